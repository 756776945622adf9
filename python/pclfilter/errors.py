"""Refusals of pclfilter: each carries the filter's result code and the
tool's words for it."""


class Error(Exception):
    """A file, page or output the library or the package refused.

    `code` is the filter's result code (-9, -14, -1, 0, ...), None when the
    refusal did not come from the filter; `reason` is the tool's wording and
    `subject` the file (or "file: page N") it concerns.
    """

    def __init__(self, subject, reason, code=None):
        super().__init__(f"{subject}: {reason}")
        self.subject = subject
        self.reason = reason
        self.code = code


class FormatError(Error):
    """Not a PCL 5 or HP-GL/2 stream this reader accepts (-9)."""


class OpenError(Error):
    """The file cannot be opened or read (-14)."""


class MalformedError(Error):
    """A malformed escape sequence (0)."""


class OutOfMemoryError(Error):
    """The library ran out of memory (-1)."""


class PageError(Error):
    """A page that does not exist, is empty or cannot be rendered."""


class OutputError(Error):
    """An output file that exists (without force) or cannot be written."""


_BY_CODE = {-9: FormatError, -14: OpenError, 0: MalformedError, -1: OutOfMemoryError}
_BY_KIND = {"page": PageError, "output": OutputError}


def error_for(kind, code, subject, reason):
    """The error for a refusal of `kind` "filter", "page" or "output"."""
    if kind == "filter":
        return _BY_CODE.get(code, Error)(subject, reason, code)
    return _BY_KIND[kind](subject, reason, code)
