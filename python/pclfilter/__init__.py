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
# Output kinds of which one file holds any number of pages.
DOCUMENT_KINDS = ("pdf", "pcl", "plt")
_UNITS_PER_INCH = 300  # drawing units


def open(path):  # pylint: disable=redefined-builtin
    """Identifies `path` and counts its pages; raises an Error subclass when refused."""
    return Document(path)


class Document:
    """A PCL 5 or HP-GL/2 file: `format` ("PCL" or "HP-GL/2"), `page_count`,
    and its pages (iterating walks the file once)."""

    def __init__(self, path, _known=None):
        self.path = os.fspath(path)
        if _known:
            # Identified before, elsewhere: (format code, page count).
            self.format_code, self.page_count = _known
            self._first = None
        else:
            first = _pclfilter.load(self.path, 1, True)
            self.format_code, self.page_count = first.format, first.page_count
            self._first = Page(self, first)
        self.format = FORMATS[self.format_code]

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
        if number == 1 and self._first:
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
        return self._save(os.fspath(path), dpi, size, antialias, keep_text, force, "force=True")

    def _save(self, path, dpi, size, antialias, keep_text, force, hint):
        kind = _kind_of(path)
        if kind in ("pcl", "plt"):
            # Through the document writer, as the tool converts a page.
            return _write_document(path, kind, [self], antialias, keep_text, force, hint)
        with replacing(path, force, hint) as temp:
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
    return _write_pages(doc, _select(doc, pages), os.fspath(dst), dpi, size, antialias,
                        keep_text, force)


def _write_pages(doc, numbers, dst, dpi, size, antialias, keep_text, force, hint="force=True"):
    kind = _kind_of(dst)
    has_field = _pclfilter.output_pattern_has_field(dst)
    if len(numbers) > 1 and not has_field and kind not in DOCUMENT_KINDS:
        raise ValueError(f'{len(numbers)} pages selected but "{dst}" names one file: put %d in '
                         f"the name (page-%d.{kind}) or select one page")
    if len(numbers) == 1:
        pages_in = [doc.page(numbers[0])]
    else:
        pages_in = _selected(doc, numbers)
    if not has_field and kind in DOCUMENT_KINDS:
        return _write_document(dst, kind, pages_in, antialias, keep_text, force, hint)
    return [page._save(_pclfilter.expand_output_pattern(dst, page.number), dpi, size, antialias,
                       keep_text, force, hint)
            for page in pages_in]


def _write_document(dst, kind, pages, antialias, keep_text, force, hint):
    with replacing(dst, force, hint) as temp:
        if kind == "pdf":
            document = _pclfilter.VectorDocument(temp, kind, antialias)
        else:
            document = _pclfilter.SavedDocument(temp, kind, keep_text)
        try:
            for page in pages:
                document.add(page._handle)
            document.close()
        finally:
            document.discard()
    return [dst]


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
