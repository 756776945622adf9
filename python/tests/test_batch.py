import contextlib
import os
import socket
import subprocess
import sys

import pytest

distributed = pytest.importorskip("distributed")

from pclfilter import batch  # noqa: E402  (after the skip)

# Dask's own use of tornado is deprecated there.
pytestmark = pytest.mark.filterwarnings("ignore::DeprecationWarning")

FILES = ["gnuplot-pcl5_multipage-5p.pcl", "ghostpcl-examples_fills.pcl",
         "plotutils-pic2plot-hpgl2_shapes.hpgl", "gs-pxlmono-600dpi_tiger.pxl"]


@pytest.fixture(scope="module")
def client():
    cluster = batch.local_cluster(2, threads_per_worker=1)
    with distributed.Client(cluster) as connected:
        yield connected
    cluster.close()


@pytest.fixture
def inputs(corpus):
    return [os.path.join(corpus, name) for name in FILES]


def test_batch_on_two_workers(client, inputs, tmp_path):
    # Two pages a task: the five-page file is three tasks.
    files, pages, failures = batch.run(client, inputs, str(tmp_path), "png", 30, False, 2)
    assert (files, pages) == (4, 7)
    assert failures == {inputs[3]: "not a PCL 5 or HP-GL/2 stream this reader accepts"}
    assert sorted(os.listdir(tmp_path)) == sorted(
        [f"gnuplot-pcl5_multipage-5p-{n}.png" for n in range(1, 6)] +
        ["ghostpcl-examples_fills.png", "plotutils-pic2plot-hpgl2_shapes.png"])

    # Again: nothing is overwritten without force.
    files, pages, failures = batch.run(client, inputs[:2], str(tmp_path), "png", 30, False, 2)
    assert pages == 0
    assert failures[inputs[0]].endswith("exists (use --force to overwrite)")
    assert batch.run(client, inputs[:2], str(tmp_path), "png", 30, True, 2)[1:] == (6, {})


@pytest.mark.parametrize("kind", ["pdf", "pcl"])
def test_one_document_per_file(client, inputs, tmp_path, kind):
    files, pages, failures = batch.run(client, inputs[:1], str(tmp_path), kind, 150, False, 2)
    assert (pages, failures) == (5, {})
    assert os.listdir(tmp_path) == [f"gnuplot-pcl5_multipage-5p.{kind}"]


def _command(args):
    env = dict(os.environ)
    return subprocess.run([sys.executable, "-m", "pclfilter.batch", *args], env=env,
                          capture_output=True, text=True, timeout=300, check=False)


@contextlib.contextmanager
def _port_taken(port):
    # Held here unless something else already holds it: either way no cluster gets it.
    with socket.socket() as held:
        with contextlib.suppress(OSError):
            held.bind(("127.0.0.1", port))
            held.listen()
        yield


def test_command_on_a_scheduler_and_on_its_own_cluster(client, inputs, tmp_path):
    # Standard error holds the command's own messages and nothing of Dask's.
    done = _command([*inputs, "-o", str(tmp_path / "a"), "--format", "plt",
                     "--scheduler", client.scheduler.address])
    assert done.returncode == 1
    assert done.stdout.strip().splitlines()[-1] == "4 files, 7 pages written, 1 failed"
    assert len(os.listdir(tmp_path / "a")) == 3  # a plot file holds all pages of its input
    assert done.stderr == \
        f"pclfilter: {inputs[3]}: not a PCL 5 or HP-GL/2 stream this reader accepts\n"

    # Dask's default status port in use (a dashboard of the user's, another batch).
    with _port_taken(8787):
        done = _command([*inputs[:2], "-o", str(tmp_path / "b"), "-r", "40", "--workers", "2"])
    assert (done.returncode, done.stdout.strip(), done.stderr) == \
        (0, "2 files, 6 pages written, 0 failed", "")
    assert len(os.listdir(tmp_path / "b")) == 6
