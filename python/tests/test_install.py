import os
import subprocess
import sys
import sysconfig

import pytest


def test_installed_package_is_where_python_looks(tmp_path, sample):
    build = os.environ.get("PCLFILTER_BUILD_DIR")
    if not build:
        pytest.skip("no build tree to install from")
    subprocess.run(["cmake", "--install", build, "--prefix", str(tmp_path)], check=True,
                   capture_output=True)
    # The directory python3 reports for its default scheme, relative to that scheme's prefix:
    # under /usr/local it is on python3's path.
    relative = os.path.relpath(sysconfig.get_path("platlib"), sysconfig.get_path("data"))
    assert os.path.join(sysconfig.get_path("data"), relative) in sys.path
    installed = tmp_path / relative
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env["PYTHONPATH"] = str(installed)
    done = subprocess.run([sys.executable, "-c", "import pclfilter; "
                           f"print(pclfilter.__file__, pclfilter.open({sample!r}).page_count)"],
                          cwd=tmp_path, env=env, capture_output=True, text=True, check=True)
    assert done.stdout.split() == [str(installed / "pclfilter" / "__init__.py"), "1"]
