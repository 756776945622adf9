"""Output files as the tool writes them: under a temporary name beside the
final one, put in place when complete, and never over an existing file
unless asked to."""

import contextlib
import os
import secrets

from .errors import OutputError


def refusal(name, force, hint="force=True"):
    """The tool's reason not to write `name`, or None; `hint` names the way to force it."""
    if not force and os.path.lexists(name):
        return f"exists (use {hint} to overwrite)"
    return None


@contextlib.contextmanager
def replacing(name, force, hint="force=True"):
    """Yields a temporary file name to write; on success it becomes `name`."""
    reason = refusal(name, force, hint)
    if reason:
        raise OutputError(name, reason)
    directory, base = os.path.split(name)
    temp = _create_temp(name, directory, base)
    try:
        yield temp
        _commit(temp, name, force, hint)
    finally:
        if os.path.lexists(temp):
            os.unlink(temp)


def _create_temp(name, directory, base):
    # O_EXCL with mode 0666 leaves the permissions to the umask, as for any
    # new file, without touching the process's umask.
    while True:
        temp = os.path.join(directory, f".{base}.{secrets.token_hex(4)}.part")
        try:
            os.close(os.open(temp, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o666))
            return temp
        except FileExistsError:
            continue
        except OSError as error:
            raise OutputError(name, error.strerror.lower()) from error


def _commit(temp, name, force, hint):
    try:
        if force:
            os.replace(temp, name)
            return
        try:
            # A hard link never replaces a file that appeared meanwhile.
            os.link(temp, name)
            return
        except FileExistsError:
            raise OutputError(name, refusal(name, False, hint)) from None
        except OSError:
            if os.path.lexists(name):
                raise OutputError(name, refusal(name, False, hint)) from None
        os.rename(temp, name)  # file systems without hard links
    except OutputError:
        raise
    except OSError as error:
        raise OutputError(name, error.strerror.lower()) from error
