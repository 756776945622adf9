import csv
import json
import os
import subprocess
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pytest

import pclfilter


def test_corpus_formats_and_page_counts(corpus):
    with open(os.path.join(corpus, "MANIFEST.tsv"), encoding="utf-8") as manifest:
        rows = list(csv.DictReader(manifest, delimiter="\t"))
    for row in rows:
        path = os.path.join(corpus, row["file"])
        if row["expected_format"] == "refused":
            with pytest.raises(pclfilter.FormatError):
                pclfilter.open(path)
            continue
        doc = pclfilter.open(path)
        assert (doc.format_code, doc.page_count) == (int(row["expected_format"]),
                                                     int(row["expected_pages"])), row["file"]
        assert doc.format == {"251": "PCL", "137": "HP-GL/2"}[row["expected_format"]]


def test_page_size_and_render(sample):
    doc = pclfilter.open(sample)
    page = doc.page(1)
    # The sample is a PJL job on A4 paper.
    assert page.size_inches == pytest.approx((8.27, 11.69), abs=0.01)
    assert page.size_points == pytest.approx((595.3, 841.7), abs=1)
    pixels = page.render(dpi=50)
    assert pixels.dtype == np.uint8 and pixels.flags.c_contiguous
    assert pixels.shape[2] == 3
    assert pixels.shape[:2] == pytest.approx((11.69 * 50, 8.27 * 50), abs=1)
    ink = (pixels < 128).any(axis=2)
    assert 0.001 < ink.mean() < 0.5
    assert not ink[0].any()  # the top margin is white
    assert page.render(size=(200, None)).shape[1] == 200
    assert page.render(size=(None, 100)).shape[0] == 100
    with pytest.raises(ValueError):
        page.render(dpi=0)


def test_rows_come_top_first(tmp_path):
    # A plot file: a tall line with a filled square at its foot.
    path = tmp_path / "square.hpgl"
    path.write_bytes(b"IN;SP1;PU0,0;PD0,4000;PU;PA0,0;RA300,300;")
    ink = (pclfilter.open(path).page(1).render(dpi=30) < 128).any(axis=2)
    assert ink[-1].mean() > 0.9 and ink[0].mean() < 0.5


def test_walk_gives_the_pages_a_single_load_gives(corpus):
    doc = pclfilter.open(os.path.join(corpus, "gnuplot-pcl5_multipage-5p.pcl"))
    walked = list(doc)
    assert [p.number for p in walked] == [1, 2, 3, 4, 5]
    assert [p.number for p in doc.pages(4)] == [4, 5]
    for page in walked:
        alone = doc.page(page.number)
        assert page.size_inches == alone.size_inches
        assert np.array_equal(page.render(dpi=40), alone.render(dpi=40))


def test_a_walk_left_early_ends(corpus):
    doc = pclfilter.open(os.path.join(corpus, "gs-ljet4pjl-300dpi_annots.pcl"))
    pages = doc.pages()
    assert next(pages).number == 1
    pages.close()  # the walk's thread stops at its next page
    assert [p.number for p in doc] == [1, 2, 3, 4, 5, 6]


def test_threads_render_as_one_thread(corpus):
    names = ["gnuplot-pcl5_multipage-5p.pcl", "gs-ljet4pjl-300dpi_annots.pcl",
             "ghostpcl-examples_pattern.pcl", "plotutils-graph-hpgl2_lorenz.hpgl",
             "groff-lj4_letter-mm.pcl", "gs-cdj550-150dpi_escher.pcl"]
    pages = [page for name in names for page in pclfilter.open(os.path.join(corpus, name))]
    alone = [page.render(dpi=60) for page in pages]
    # Each page twice: the same page is also rendered by two threads at once.
    with ThreadPoolExecutor(max_workers=4) as pool:
        together = list(pool.map(lambda page: page.render(dpi=60), pages + pages))
    for i, pixels in enumerate(together):
        assert np.array_equal(pixels, alone[i % len(pages)]), pages[i % len(pages)]


def test_dump_is_the_tools_dump(corpus):
    path = os.path.join(corpus, "gnuplot-pcl5_multipage-5p.pcl")
    dump = pclfilter.open(path).page(2).dump()
    assert {"file", "format", "page", "pages", "bounds", "penColors", "objects"} <= dump.keys()
    assert dump["page"] == 2 and dump["pages"] == 5 and dump["objects"]
    tool = os.path.join(os.environ.get("PCLFILTER_BUILD_DIR", ""), "pclfilter")
    if os.access(tool, os.X_OK):
        printed = subprocess.run([tool, "dump", path, "-p", "2"], capture_output=True,
                                 check=True).stdout
        assert json.loads(printed) == dump


@pytest.mark.parametrize("name, content, error, code, reason", [
    ("missing.pcl", None, pclfilter.OpenError, -14, "no such file or directory"),
    ("empty.pcl", b"", pclfilter.OpenError, -14, "empty file"),
    ("job.ps", b"\x1b%-12345X@PJL JOB\r\n@PJL ENTER LANGUAGE = POSTSCRIPT\r\n%!PS-Adobe-3.0\n"
     b"72 72 moveto (hi) show showpage\n\x1b%-12345X",
     pclfilter.FormatError, -9, "a PostScript job, not PCL"),
    ("folder", "directory", pclfilter.OpenError, -14, "is a directory"),
    ("text.txt", b"just a line of text, nothing a printer language would say\n",
     pclfilter.FormatError, -9, "not a PCL 5 or HP-GL/2 stream this reader accepts"),
])
def test_refusals(tmp_path, name, content, error, code, reason):
    path = tmp_path / name
    if content == "directory":
        path.mkdir()
    elif content is not None:
        path.write_bytes(content)
    with pytest.raises(error) as raised:
        pclfilter.open(path)
    assert (raised.value.code, raised.value.reason) == (code, reason)
    assert str(raised.value) == f"{path}: {reason}"
    assert isinstance(raised.value, pclfilter.Error)


def test_pcl_xl_is_refused(corpus):
    with pytest.raises(pclfilter.FormatError) as raised:
        pclfilter.open(os.path.join(corpus, "gs-pxlmono-600dpi_tiger.pxl"))
    assert raised.value.code == -9


def test_page_past_the_end(sample):
    with pytest.raises(pclfilter.PageError, match=r"page 2 is past the last page \(1\)"):
        pclfilter.open(sample).page(2)
    with pytest.raises(pclfilter.PageError):
        pclfilter.convert(sample, "never.png", pages="3")


def test_save_by_extension_and_never_over_a_file(sample, tmp_path):
    page = pclfilter.open(sample).page(1)
    magic = {"png": b"\x89PNG", "ppm": b"P6", "pdf": b"%PDF", "svg": b"<?xml",
             "pcl": b"\x1b%-12345X", "plt": b"IN;"}
    for extension, start in magic.items():
        out = tmp_path / f"page.{extension}"
        page.save(out, dpi=40)
        assert out.read_bytes().startswith(start), extension
    with pytest.raises(pclfilter.OutputError, match="exists"):
        page.save(tmp_path / "page.png")
    page.save(tmp_path / "page.png", force=True)
    assert sorted(os.listdir(tmp_path)) == sorted(f"page.{e}" for e in magic)  # no temporary left
    with pytest.raises(ValueError, match="output format"):
        page.save(tmp_path / "page.doc")
    with pytest.raises(pclfilter.OutputError, match="no such file or directory"):
        page.save(tmp_path / "missing" / "page.png")


def test_convert(corpus, tmp_path):
    src = os.path.join(corpus, "gnuplot-pcl5_multipage-5p.pcl")
    with pytest.raises(ValueError, match="names one file"):
        pclfilter.convert(src, tmp_path / "all.png")
    written = pclfilter.convert(src, tmp_path / "p-%d.png", pages="2-3,5", dpi=30)
    assert [os.path.basename(w) for w in written] == ["p-2.png", "p-3.png", "p-5.png"]
    assert pclfilter.convert(src, tmp_path / "all.pdf") == [str(tmp_path / "all.pdf")]
    assert b"/Count 5" in (tmp_path / "all.pdf").read_bytes()
    # PCL jobs read back with the pages written into them.
    for name, pages, count in [("four.pcl", [4], 1), ("all.pcl", None, 5), ("two.pcl", "2-3", 2)]:
        assert pclfilter.convert(src, tmp_path / name, pages=pages) == [str(tmp_path / name)]
        again = pclfilter.open(tmp_path / name)
        assert (again.format, again.page_count) == ("PCL", count), name
    assert len(pclfilter.convert(src, tmp_path / "page-%d.plt", pages="4-5")) == 2

