#!/usr/bin/env python3
"""Times pclfilter against GhostPCL's gpcl6 side by side in one run.

usage: bench/compare.py PCLFILTER DATA_DIR CORPUS_DIR

Each work item runs both programs in turn (median of $BENCH_RUNS, default
3, whole process), both writing every page at 300 dpi (gpcl6's slow PNG
pages only for the first job) under $TMPDIR (a RAM disk such as /dev/shm
keeps the disk out), and prints wall time, CPU time (user + system) and
peak memory, and the ratio of ours to theirs (below 1: pclfilter is
faster). Without $GPCL6 (the gpcl6 binary) only pclfilter's columns are
printed. Work items: the generated jobs in
DATA_DIR (bench/generate.py), a groff manual page when groff can write
one, and every file of the public corpus that both programs read.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = int(os.environ.get("BENCH_RUNS", "3"))


def run_once(cmd, out_dir):
    """Wall seconds, CPU seconds and peak MB of one run, or None on failure."""
    for name in os.listdir(out_dir):
        os.remove(os.path.join(out_dir, name))
    start = time.monotonic()
    child = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=out_dir)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    child.returncode = status  # reaped here; Popen must not wait for it again
    if status != 0:
        return None
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


def measure(ours, theirs, out_dir):
    """Alternates the two commands RUNS times; medians per program."""
    results = {"ours": [], "theirs": []}
    for _ in range(RUNS):
        for key, cmd in (("ours", ours), ("theirs", theirs)):
            if cmd is None:
                continue
            r = run_once(cmd, out_dir)
            if r is None:
                results[key] = None
            elif results[key] is not None:
                results[key].append(r)
    medians = {}
    for key, runs in results.items():
        if runs:
            medians[key] = tuple(statistics.median(r[i] for r in runs) for i in range(3))
    return medians


def row(name, medians, pages):
    ours = medians.get("ours")
    theirs = medians.get("theirs")
    cells = ["%-40s" % name[:40], "%5s" % pages]
    for m in (ours, theirs):
        cells.append("%8.3f %8.3f %6.0f" % m if m else "%8s %8s %6s" % ("-", "-", "-"))
    if ours and theirs:
        cells.append("%6.2f %6.2f" % (ours[0] / theirs[0], ours[1] / theirs[1]))
    print("  ".join(cells), flush=True)
    return ours, theirs


def gpcl6_cmd(gpcl6, device, path, out, extra=()):
    cmd = [gpcl6, "-dNOPAUSE", "-dBATCH", "-dQUIET", "-sDEVICE=" + device, "-r300", *extra]
    if out:
        cmd += ["-o", out]
    if path.endswith((".hpgl", ".hp", ".plt", ".hgl")):
        cmd.append("-lRTL")
    return cmd + [path]


def page_count(tool, path):
    out = subprocess.run([tool, "info", "--json", path], capture_output=True, text=True)
    if out.returncode != 0:
        return 0
    return json.loads(out.stdout)[0].get("pages", 0)


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    tool, data, corpus = (os.path.abspath(a) for a in sys.argv[1:])
    gpcl6 = os.environ.get("GPCL6")
    if gpcl6 and not shutil.which(gpcl6):
        print("GPCL6=%s is not a program: its columns are left out" % gpcl6)
        gpcl6 = None
    out_dir = tempfile.mkdtemp(prefix="pclfilter-bench-")
    made_dir = tempfile.mkdtemp(prefix="pclfilter-bench-input-")
    jobs = []
    man = os.path.join(made_dir, "bash-man.pcl")
    page = "/usr/share/man/man1/bash.1.gz"
    if shutil.which("groff") and os.path.exists(page):
        with open(man, "wb") as f:
            made = subprocess.run("zcat %s | groff -Tlj4 -man" % page, shell=True, stdout=f,
                                  stderr=subprocess.DEVNULL)
        if made.returncode == 0 and os.path.getsize(man) > 0:
            jobs.append(("groff bash manual page", man))
    if not jobs:
        print("no groff with its lj4 device (Debian's groff package): the bash manual page is left out")
    for name in ("text-50p.pcl", "raster-20p-600dpi.pcl"):
        if os.path.exists(os.path.join(data, name)):
            jobs.append(("generated " + name, os.path.join(data, name)))

    print("each cell: wall s, CPU s, peak MB; ratio = pclfilter / gpcl6 (wall, CPU)")
    header = "%-40s  %5s  %-24s  %-24s  %s" % ("work", "pages", "pclfilter", "gpcl6", "ratio")
    summary = []
    print("\nmulti-page jobs, every page at 300 dpi\n" + header)
    for label, path in jobs:
        pages = page_count(tool, path)
        for fmt, device in (("ppm", "ppmraw"), ("png", "png16m")):
            ours = [tool, "render", path, "-r", "300", "-q", "--force", "-o", "p-%d." + fmt]
            theirs = gpcl6_cmd(gpcl6, device, path, "p-%d." + fmt) if gpcl6 else None
            # gpcl6's PNG pages take many times its PPM pages: once is enough.
            if fmt == "png" and any(k == "png" and t for k, _, t in summary):
                theirs = None
            o, t = row("%s, %s" % (label, fmt.upper()), measure(ours, theirs, out_dir), pages)
            summary.append((fmt, o, t))
        ours = [tool, "render", path, "-r", "300", "-q", "--force", "-j", "1", "-o", "p-%d.ppm"]
        theirs = gpcl6_cmd(gpcl6, "ppmraw", path, "p-%d.ppm") if gpcl6 else None
        row("%s, PPM, -j 1" % label, measure(ours, theirs, out_dir), pages)
        ours = [tool, "info", path]
        theirs = gpcl6_cmd(gpcl6, "nullpage", path, None) if gpcl6 else None
        o, t = row("%s, page count" % label, measure(ours, theirs, out_dir), pages)
        summary.append(("count", o, t))

    print("\npublic corpus, every page at 300 dpi to PPM\n" + header)
    plots = []
    for name in sorted(os.listdir(corpus)):
        path = os.path.join(corpus, name)
        if not os.path.isfile(path) or name.endswith((".md", ".tsv")):
            continue
        pages = page_count(tool, path)
        if pages == 0:
            continue
        ours = [tool, "render", path, "-r", "300", "-q", "--force", "-o", "p-%d.ppm"]
        theirs = gpcl6_cmd(gpcl6, "ppmraw", path, "p-%d.ppm") if gpcl6 else None
        o, t = row(name, measure(ours, theirs, out_dir), pages)
        if path.endswith((".hpgl", ".hp", ".plt", ".hgl")):
            plots.append((o, t))
        summary.append(("corpus", o, t))

    if gpcl6:
        print("\nsummary (geometric means of the ratios, wall / CPU)")
        def geo(values):
            values = [v for v in values if v > 0]
            return statistics.geometric_mean(values) if values else float("nan")
        for kind, label in (("ppm", "multi-page jobs to PPM"), ("png", "multi-page jobs to PNG"),
                            ("count", "page counting vs nullpage"), ("corpus", "corpus files to PPM")):
            pairs = [(o, t) for k, o, t in summary if k == kind and o and t]
            if pairs:
                print("  %-30s %6.2f %6.2f" % (label, geo([o[0] / t[0] for o, t in pairs]),
                                              geo([o[1] / t[1] for o, t in pairs])))
        pairs = [(o, t) for o, t in plots if o and t]
        if pairs:
            print("  %-30s %6.2f %6.2f" % ("HP-GL/2 plot files to PPM", geo([o[0] / t[0] for o, t in pairs]),
                                          geo([o[1] / t[1] for o, t in pairs])))
    shutil.rmtree(out_dir)
    shutil.rmtree(made_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main())
