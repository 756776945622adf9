"""Converts many files on a Dask cluster: a local one of this machine by
default, a running scheduler with --scheduler. Each task converts one file,
or one range of pages of a long one.

    python3 -m pclfilter.batch IN... -o OUTDIR [--format png|pdf|pcl|plt]
        [-r DPI] [--scheduler ADDRESS] [--workers N] [--force]
"""

import argparse
import logging
import os
import sys

import pclfilter
from pclfilter import _pclfilter

FORMATS = ["png", "ppm", "pgm", "pbm", "pdf", "svg", "pcl", "plt"]


def identify(path):
    """Task: (format code, page count), or the reason the file is refused."""
    try:
        doc = pclfilter.open(path)
    except pclfilter.Error as error:
        return None, error.reason
    return (doc.format_code, doc.page_count), None


def convert_pages(path, known, first, last, pattern, dpi, force):
    """Task: writes pages first..last of an identified file; (pages written,
    reason or None). A failed task counts no page."""
    doc = pclfilter.Document(path, _known=known)
    numbers = list(range(first, last + 1))
    try:
        pclfilter._write_pages(doc, numbers, pattern, dpi, None, True, False, force, "--force")
    except (pclfilter.Error, ValueError) as error:
        reason = str(error)
        return 0, reason[len(path) + 2:] if reason.startswith(f"{path}: ") else reason
    return len(numbers), None


def page_ranges(count, kind, per_task):
    """The tasks of a file of `count` pages: one PDF holds all its pages."""
    if kind == "pdf":
        return [(1, count)]
    return [(first, min(first + per_task - 1, count)) for first in range(1, count + 1, per_task)]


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


def run(client, inputs, outdir, kind, dpi, force, per_task, quiet=True):
    """Converts `inputs` on `client`; returns (files, pages, {input: reason})."""
    from distributed import as_completed  # pylint: disable=import-outside-toplevel

    failures = {}
    pages = 0
    names = {}
    bar = ProgressBar(quiet)
    total = len(inputs)
    done = 0
    futures = as_completed()
    for path in inputs:
        futures.add(client.submit(identify, path, key=f"identify-{path}", pure=False))
    for future in futures:
        done += 1
        result = future.result() if future.status == "finished" else None
        if future.key.startswith("identify-"):
            path = future.key[len("identify-"):]
            if result is None:
                failures[path] = f"the task failed: {future.exception()}"
                continue
            known, reason = result
            if reason:
                failures[path] = reason
                continue
            count = known[1]
            several = count > 1 and kind != "pdf"
            pattern = os.path.join(outdir, _pclfilter.default_output_name(path, kind, several))
            if pattern in names:
                failures[path] = f"its output {pattern} is also that of {names[pattern]}"
                continue
            names[pattern] = path
            for first, last in page_ranges(count, kind, per_task):
                total += 1
                futures.add(client.submit(convert_pages, path, known, first, last, pattern, dpi,
                                          force, key=f"convert-{first}-{last}-{path}", pure=False))
        else:
            path = future.key.split("-", 3)[3]
            if result is None:
                failures.setdefault(path, f"the task failed: {future.exception()}")
                continue
            written, reason = result
            pages += written
            if reason:
                failures.setdefault(path, reason)
        bar.show(done, total)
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
    os.makedirs(args.output, exist_ok=True)

    from distributed import Client, LocalCluster  # pylint: disable=import-outside-toplevel

    if args.scheduler:
        client = Client(args.scheduler)
        cluster = None
    else:
        cluster = LocalCluster(n_workers=args.workers, processes=True, dashboard_address=None,
                               silence_logs=logging.ERROR)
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
