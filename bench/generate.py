#!/usr/bin/env python3
"""Writes the large inputs the whole-process benchmarks run on.

usage: bench/generate.py OUTDIR

  raster-200p-600dpi.pcl  200 A4 pages, each a full-page 600-dpi raster image
                          (PackBits rows with a drawing-like pattern)
  raster-20p-600dpi.pcl   the first 20 of those pages
  text-50p.pcl            50 pages of text in several fonts and sizes
  plot-1m.hpgl            a plot file with a million PD coordinates
The files are deterministic: the same script gives the same bytes.
"""
import os
import random
import sys

ESC = b"\x1b"


def packbits(row):
    out = bytearray()
    i = 0
    n = len(row)
    while i < n:
        j = i
        while j + 1 < n and row[j + 1] == row[i] and j - i < 127:
            j += 1
        if j > i:
            out.append(257 - (j - i + 1))
            out.append(row[i])
            i = j + 1
            continue
        j = i
        while j + 1 < n and row[j + 1] != row[j] and j - i < 127:
            j += 1
        out.append(j - i)
        out += row[i:j + 1]
        i = j + 1
    return bytes(out)


def raster_job(path, pages=200, dpi=600):
    # A full A4 page less the quarter-inch margins at `dpi`.
    width_px, height_px = 8 * dpi, 34 * dpi // 3
    row_bytes = width_px // 8
    rng = random.Random(1)
    # A few hundred distinct rows, reused in bands: real scans repeat a lot.
    rows = []
    for k in range(256):
        row = bytearray(row_bytes)
        for _ in range(rng.randint(2, 12)):
            a = rng.randrange(row_bytes)
            b = min(row_bytes, a + rng.randint(1, 60))
            for x in range(a, b):
                row[x] = 0xFF if rng.random() < 0.7 else rng.randrange(256)
        rows.append(packbits(bytes(row)))
    with open(path, "wb") as f:
        f.write(ESC + b"%-12345X@PJL JOB\r\n@PJL ENTER LANGUAGE = PCL\r\n")
        for page in range(pages):
            f.write(ESC + b"E" + ESC + b"&l26A" + ESC + b"&l0O" + ESC + b"*t%dR" % dpi)
            f.write(ESC + b"*p60x60Y" + ESC + b"*r%dS" % width_px + ESC + b"*r1A" + ESC + b"*b2M")
            for y in range(height_px):
                data = rows[(y // 16 + page) % len(rows)]
                f.write(ESC + b"*b%dW" % len(data) + data)
            f.write(ESC + b"*rB" + b"\x0c")
        f.write(ESC + b"E" + ESC + b"%-12345X")


def text_job(path, pages=50):
    rng = random.Random(2)
    words = (b"the quick brown fox jumps over a lazy dog printer stream page "
             b"raster vector plot label font symbol cursor margin").split()
    fonts = [b"(s0p12h10v0s0b4099T", b"(s1p12v0s0b4101T", b"(s1p10v0s3b4148T",
             b"(s1p14v1s0b16901T", b"(s0p16.67h8.5v0s0b4102T"]
    with open(path, "wb") as f:
        f.write(ESC + b"E" + ESC + b"&l26A" + ESC + b"(0N")
        for page in range(pages):
            for line in range(60):
                f.write(ESC + b"*p150x%dY" % (150 + line * 55))
                f.write(ESC + fonts[(line + page) % len(fonts)])
                text = b" ".join(rng.choice(words) for _ in range(12))
                f.write(text + b"\r\n")
            f.write(b"\x0c")
        f.write(ESC + b"E")


def plot_file(path, coordinates=1_000_000):
    rng = random.Random(3)
    with open(path, "wb") as f:
        f.write(b"IN;SP1;PU0,0;")
        x, y = 5000, 5000
        left = coordinates
        while left:
            n = min(left, 200)
            pts = []
            for _ in range(n):
                x = max(0, min(10000, x + rng.randint(-40, 40)))
                y = max(0, min(7000, y + rng.randint(-40, 40)))
                pts.append(b"%d,%d" % (x, y))
            f.write(b"PD" + b",".join(pts) + b";\n")
            left -= n
        f.write(b"PU;SP0;")


def main():
    if len(sys.argv) != 2 or sys.argv[1].startswith("-"):
        print(__doc__)
        return 0 if sys.argv[1:] in (["-h"], ["--help"]) else 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, make in (("raster-200p-600dpi.pcl", raster_job),
                       ("raster-20p-600dpi.pcl", lambda path: raster_job(path, 20)),
                       ("raster-1p-300dpi.pcl", lambda path: raster_job(path, 1, 300)),
                       ("text-50p.pcl", text_job), ("plot-1m.hpgl", plot_file)):
        path = os.path.join(out, name)
        if not os.path.exists(path):
            make(path)
        print("%-24s %8.1f MB" % (name, os.path.getsize(path) / 1e6))
    return 0


if __name__ == "__main__":
    sys.exit(main())
