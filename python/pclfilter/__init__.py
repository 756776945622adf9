"""PCL 5 and HP-GL/2 files in Python: identify, count pages, render to NumPy
arrays, write PNG, PPM, PDF, SVG, PCL or HP-GL/2, as the pclfilter tool does.

    doc = pclfilter.open("job.pcl")
    print(doc.format, doc.page_count)
    pixels = doc.page(2).render(dpi=100)     # H x W x 3 uint8, RGB, top row first
    doc.page(2).save("page2.png")

The library runs without the GIL, so threads render pages in parallel.
"""

import json
import os

from . import _pclfilter
from .errors import (Error, FormatError, MalformedError, OpenError, OutOfMemoryError,
                     OutputError, PageError)
from .outputs import replacing

__all__ = ["open", "convert", "Document", "Page", "Error", "FormatError", "OpenError",
           "MalformedError", "OutOfMemoryError", "PageError", "OutputError"]

FORMATS = {137: "HP-GL/2", 251: "PCL"}
_UNITS_PER_INCH = 300  # drawing units


def open(path):  # pylint: disable=redefined-builtin
    """Identifies `path` and counts its pages; raises an Error subclass when refused."""
    return Document(path)


class Document:
    """A PCL 5 or HP-GL/2 file: `format` ("PCL" or "HP-GL/2"), `page_count`,
    and its pages (iterating walks the file once)."""

    def __init__(self, path):
        self.path = os.fspath(path)
        first = _pclfilter.load(self.path, 1, True)
        self.format = FORMATS[first.format]
        self.format_code = first.format
        self.page_count = first.page_count
        self._first = Page(self, first)

    def __len__(self):
        return self.page_count

    def __iter__(self):
        return self.pages()

    def __repr__(self):
        return f"<pclfilter.Document {self.path!r}: {self.format}, {self.page_count} pages>"

    def page(self, number):
        """Page `number` (1 is the first), interpreted on its own."""
        if not 1 <= number <= self.page_count:
            raise PageError(self.path, f"page {number} is past the last page ({self.page_count})"
                            if number > 0 else f"no page {number}")
        if number == 1:
            return self._first
        return Page(self, _pclfilter.load(self.path, number, False))

    def pages(self, first=1):
        """The pages from `first` on, in one pass over the file."""
        for handle in _pclfilter.PageStream(self.path, first):
            yield Page(self, handle)


class Page:
    """One page: its number, its size in inches and points, and what it renders to."""

    def __init__(self, document, handle):
        self.document = document
        self.number = handle.number
        self._handle = handle

    def __repr__(self):
        return f"<pclfilter.Page {self.number} of {self.document.path!r}>"

    @property
    def size_inches(self):
        """(width, height) of the page's drawing; (0, 0) for an empty page."""
        bounds = self._handle.bounds
        if bounds is None:
            return (0.0, 0.0)
        return ((bounds[2] - bounds[0]) / _UNITS_PER_INCH, (bounds[3] - bounds[1]) / _UNITS_PER_INCH)

    @property
    def size_points(self):
        width, height = self.size_inches
        return (width * 72, height * 72)

    def render(self, dpi=150, size=None, antialias=True):
        """The page as an H x W x 3 uint8 array (RGB, top row first), at `dpi`
        or fitted into `size` = (width, height) pixels (either may be None)."""
        return self._handle.render(dpi, _box(size), antialias)

    def save(self, path, dpi=150, size=None, antialias=True, keep_text=False, force=False):
        """Writes the page as the extension of `path` says: .png .ppm .pgm .pbm
        .pdf .svg .pcl .plt; an existing file is replaced only with `force`."""
        path = os.fspath(path)
        kind = _kind_of(path)
        with replacing(path, force) as temp:
            self._handle.write(temp, kind, dpi, _box(size), antialias, keep_text)
        return path

    def dump(self):
        """The page's drawing as the dict `pclfilter dump` prints."""
        doc = self.document
        return json.loads(self._handle.dump_json(doc.path, doc.format_code, doc.page_count))


def convert(src, dst, pages=None, dpi=150, size=None, antialias=True, keep_text=False,
            force=False):
    """Converts `src` into `dst` as `pclfilter convert` does and returns the
    names written. `pages`: None for all, a number, a list such as "1-3,7",
    or numbers. Several pages need a page-number field in `dst`
    ("page-%d.png"), except for a PDF, which holds them all."""
    doc = Document(src)
    dst = os.fspath(dst)
    kind = _kind_of(dst)
    numbers = _select(doc, pages)
    one_document = kind == "pdf" and not _pclfilter.output_pattern_has_field(dst)
    if len(numbers) > 1 and not one_document and not _pclfilter.output_pattern_has_field(dst):
        raise ValueError(f'{len(numbers)} pages selected but "{dst}" names one file: put %d in '
                         f"the name (page-%d.{kind}) or select one page")
    options = dict(dpi=dpi, size=size, antialias=antialias, keep_text=keep_text, force=force)
    if len(numbers) == 1:
        pages_in = [doc.page(numbers[0])]
    else:
        pages_in = _selected(doc, numbers)
    if one_document:
        with replacing(dst, force) as temp:
            document = _pclfilter.VectorDocument(temp, kind, antialias)
            for page in pages_in:
                document.add(page._handle)
            document.close()
        return [dst]
    return [page.save(_pclfilter.expand_output_pattern(dst, page.number), **options)
            for page in pages_in]


def _selected(doc, numbers):
    wanted = set(numbers)
    last = None
    for page in doc.pages(numbers[0]):
        if page.number in wanted:
            last = page.number
            yield page
        if page.number >= numbers[-1]:
            return
    missing = [n for n in numbers if last is None or n > last]
    raise PageError(doc.path, f"the file ended before page {missing[0]}")


def _select(doc, pages):
    if pages is None:
        text = ""
    elif isinstance(pages, (int, str)):
        text = str(pages)
    else:
        text = ",".join(str(int(n)) for n in pages)
    numbers, error = _pclfilter.resolve_pages(text, doc.page_count)
    if error:
        raise PageError(doc.path, error)
    return numbers


def _kind_of(path):
    kind = _pclfilter.output_kind(path)
    if not kind:
        raise ValueError(f'cannot tell the output format from "{path}": name it .png, .ppm, '
                         ".pgm, .pbm, .pdf, .svg, .pcl or .plt")
    return kind


def _box(size):
    if size is None:
        return (0, 0)
    width, height = size
    return (int(width or 0), int(height or 0))
