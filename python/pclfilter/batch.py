"""Converts many files on a Dask cluster: a local one of this machine by
default, a running scheduler with --scheduler. Each task converts one file,
or one range of pages of a long one into pictures.

    python3 -m pclfilter.batch IN... -o OUTDIR [--format png|pdf|pcl|plt]
        [-r DPI] [--scheduler ADDRESS] [--workers N] [--force]
"""

import argparse
import asyncio
import logging
import os
import sys

import pclfilter
from pclfilter import _pclfilter

FORMATS = ["png", "ppm", "pgm", "pbm", "pdf", "svg", "pcl", "plt"]


def convert_file(path, outdir, kind, dpi, force, per_task):
    """Task: identifies a file and writes its first `per_task` pages (all of
    them into a PDF, PCL job or plot file); (pages written, reason or None, (format code, page
    count, output pattern) for the tasks of the other pages)."""
    try:
        doc = pclfilter.open(path)
    except pclfilter.Error as error:
        return 0, error.reason, None
    whole = kind in pclfilter.DOCUMENT_KINDS
    several = doc.page_count > 1 and not whole
    pattern = os.path.join(outdir, _pclfilter.default_output_name(path, kind, several))
    last = doc.page_count if whole else min(per_task, doc.page_count)
    written, reason = _write(doc, 1, last, pattern, dpi, force)
    return written, reason, (doc.format_code, doc.page_count, pattern)


def convert_pages(path, known, first, last, dpi, force):
    """Task: writes pages first..last of a file `convert_file` identified;
    (pages written, reason or None, None)."""
    format_code, page_count, pattern = known
    doc = pclfilter.Document(path, _known=(format_code, page_count))
    return (*_write(doc, first, last, pattern, dpi, force), None)


def _write(doc, first, last, pattern, dpi, force):
    # A failed task counts no page.
    try:
        pclfilter._write_pages(doc, list(range(first, last + 1)), pattern, dpi, None, True,
                               False, force, "--force")
    except (pclfilter.Error, ValueError) as error:
        reason = str(error)
        prefix = f"{doc.path}: "
        return 0, reason[len(prefix):] if reason.startswith(prefix) else reason
    return last - first + 1, None


class ProgressBar:
    """A one-line bar on standard error, when it is a terminal."""

    def __init__(self, quiet):
        self.shown = not quiet and sys.stderr.isatty()

    def show(self, done, total):
        if self.shown and total:
            filled = 30 * done // total
            sys.stderr.write(f"\r[{'#' * filled}{'.' * (30 - filled)}] {done}/{total} tasks")
            sys.stderr.flush()

    def clear(self):
        if self.shown:
            sys.stderr.write("\r" + " " * 60 + "\r")
            sys.stderr.flush()


def local_cluster(workers=None, **options):
    """A cluster of worker processes of this machine, reached on 127.0.0.1 only."""
    from distributed import LocalCluster  # pylint: disable=import-outside-toplevel

    # Without a dashboard the scheduler still serves its status pages, by
    # default on 8787, where a running Dask dashboard (or another batch) often
    # is: Dask then warns on standard error and takes another port. A free port
    # from the start keeps clusters side by side quiet.
    return LocalCluster(n_workers=workers, processes=True, host="127.0.0.1",
                        dashboard_address=None, scheduler_kwargs={"dashboard_address": ":0"},
                        **options)


def _drop_abandoned_timeouts(record):
    # The Dask client's sender waits on a timer between batches. When the
    # scheduler closes the stream first (likely on a busy machine) the client
    # skips stopping that sender, its loop ends with the timer fired but not
    # collected, and asyncio reports the dropped TimeoutError at exit, after
    # the command's own messages. A timeout nobody waits for says nothing.
    exception = record.exc_info[1] if record.exc_info else None
    return not (record.getMessage().startswith("Future exception was never retrieved")
                and isinstance(exception, asyncio.TimeoutError))


def run(client, inputs, outdir, kind, dpi, force, per_task, quiet=True):
    """Converts `inputs` on `client`; returns (files, pages, {input: reason})."""
    from distributed import as_completed  # pylint: disable=import-outside-toplevel

    failures = {}
    pages = 0
    bar = ProgressBar(quiet)
    futures = as_completed()
    tasks = {}  # future key -> input
    names = {}  # output name of a one-page file -> input
    for path in inputs:
        name = _pclfilter.default_output_name(path, kind, False)
        if name in names:
            failures[path] = f"its output name {name} is that of {names[name]}"
            continue
        names[name] = path
        future = client.submit(convert_file, path, outdir, kind, dpi, force, per_task, pure=False)
        tasks[future.key] = path
        futures.add(future)
    done = 0
    for future in futures:
        done += 1
        path = tasks[future.key]
        if future.status != "finished":
            failures.setdefault(path, f"the task failed: {future.exception()}")
            continue
        written, reason, known = future.result()
        pages += written
        if reason:
            failures.setdefault(path, reason)
        if known and kind not in pclfilter.DOCUMENT_KINDS:
            # The pages past the first task's, a task per range.
            count = known[1]
            for first in range(per_task + 1, count + 1, per_task):
                last = min(first + per_task - 1, count)
                more = client.submit(convert_pages, path, known, first, last, dpi, force,
                                     pure=False)
                tasks[more.key] = path
                futures.add(more)
        bar.show(done, len(tasks))
    bar.clear()
    return len(inputs), pages, failures


def main(argv=None):
    parser = argparse.ArgumentParser(prog="python3 -m pclfilter.batch",
                                     description="Converts PCL 5 and HP-GL/2 files on a Dask cluster.")
    parser.add_argument("inputs", nargs="+", metavar="IN")
    parser.add_argument("-o", "--output", required=True, metavar="OUTDIR",
                        help="directory for the output files (made when missing)")
    parser.add_argument("--format", choices=FORMATS, default="png")
    parser.add_argument("-r", "--resolution", type=float, default=150, metavar="DPI")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="a running Dask scheduler (default: a local cluster of this machine)")
    parser.add_argument("--workers", type=int, metavar="N",
                        help="worker processes of the local cluster (default: Dask's choice)")
    parser.add_argument("--pages-per-task", type=int, default=50, metavar="N")
    parser.add_argument("--force", action="store_true", help="overwrite existing files")
    parser.add_argument("-q", "--quiet", action="store_true", help="no progress bar")
    args = parser.parse_args(argv)
    if not 1 <= args.resolution <= 4800:
        parser.error(f"bad resolution {args.resolution} (dots per inch, 1 to 4800)")
    if args.pages_per_task < 1:
        parser.error("--pages-per-task must be at least 1")
    try:
        os.makedirs(args.output, exist_ok=True)
    except OSError as error:
        parser.error(f"{args.output}: {error.strerror.lower()}")

    from distributed import Client  # pylint: disable=import-outside-toplevel

    logging.getLogger("asyncio").addFilter(_drop_abandoned_timeouts)
    if args.scheduler:
        client = Client(args.scheduler)
        cluster = None
    else:
        cluster = local_cluster(args.workers, silence_logs=logging.ERROR)
        client = Client(cluster)
    try:
        files, pages, failures = run(client, args.inputs, args.output, args.format,
                                     args.resolution, args.force, args.pages_per_task,
                                     args.quiet)
    finally:
        client.close()
        if cluster:
            cluster.close()
    for path in args.inputs:
        if path in failures:
            print(f"pclfilter: {path}: {failures[path]}", file=sys.stderr)
    print(f"{files} files, {pages} pages written, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    # Through the package's module, so that tasks pickle by reference to it.
    from pclfilter.batch import main as batch_main  # pylint: disable=import-self
    sys.exit(batch_main())
