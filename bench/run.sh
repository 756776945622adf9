#!/bin/sh
# Whole-process benchmarks: generates the large inputs (once, into
# $BENCH_DATA, default build/bench-data), then times `pclfilter info` and
# `pclfilter render` on them and prints throughput and peak memory; then
# compares with GhostPCL side by side (bench/compare.py; the gpcl6 columns
# only when $GPCL6 names its binary); then runs the micro-benchmarks.
# Usage: [GPCL6=/path/to/gpcl6] bench/run.sh
set -e
cd "$(dirname "$0")/.."
PCLFILTER_EXTRA_PACKAGES="hyperfine time groff" ./scripts/install-deps.sh
export BUILD_DIR=${BUILD_DIR:-build-bench}
export CMAKE_ARGS="-DCMAKE_BUILD_TYPE=Release -DPCLFILTER_BENCH=ON -DPCLFILTER_TESTS=OFF"
./scripts/build.sh > /dev/null
DATA=${BENCH_DATA:-build/bench-data}
python3 bench/generate.py "$DATA"
TOOL="$BUILD_DIR/pclfilter"
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

# name, command, megabytes of input, pages handled
measure() {
  name=$1
  cmd=$2
  mb=$3
  pages=$4
  hyperfine --warmup 1 --runs ${BENCH_RUNS:-3} --export-json "$OUT/h.json" "$cmd" > /dev/null 2>&1 || {
    echo "$name: command failed: $cmd"
    return
  }
  mean=$(python3 -c "import json;print(json.load(open('$OUT/h.json'))['results'][0]['mean'])")
  /usr/bin/time -o "$OUT/peak" -f %M sh -c "$cmd" > /dev/null 2>&1 || true
  peak=$(tail -1 "$OUT/peak")
  python3 -c "
m=$mean; mb=$mb; p=$pages; kb=$peak
print('%-34s %8.3f s %9.1f MB/s %8.1f pages/s %8.1f MB peak' % ('$name', m, mb/m, p/m, kb/1024))"
}

size_mb() { python3 -c "import os;print(os.path.getsize('$1')/1e6)"; }

R="$DATA/raster-200p-600dpi.pcl"
R1="$DATA/raster-1p-300dpi.pcl"
T="$DATA/text-50p.pcl"
P="$DATA/plot-1m.hpgl"
echo "input                              time       throughput   pages         memory"
measure "info raster-200p-600dpi" "$TOOL info $R" "$(size_mb "$R")" 200
measure "cat raster-200p-600dpi" "cat $R" "$(size_mb "$R")" 200
measure "info text-50p" "$TOOL info $T" "$(size_mb "$T")" 50
measure "info plot-1m" "$TOOL info $P" "$(size_mb "$P")" 1
measure "render 300-dpi raster page to PNG" "$TOOL render $R1 -r 300 --force -q -o $OUT/s.png" "$(size_mb "$R1")" 1
measure "render 300-dpi raster page to PPM" "$TOOL render $R1 -r 300 --force -q -o $OUT/s.ppm" "$(size_mb "$R1")" 1
measure "render raster page 1 at 75 dpi" "$TOOL render $R -f 1 -l 1 -r 75 --force -q -o $OUT/r%d.png" "$(size_mb "$R")" 1
measure "render raster all pages at 75 dpi" "$TOOL render $R -r 75 --force -q -o $OUT/r%d.png" "$(size_mb "$R")" 200
measure "render text all pages at 75 dpi" "$TOOL render $T -r 75 --force -q -o $OUT/t%d.png" "$(size_mb "$T")" 50
measure "render plot at 75 dpi" "$TOOL render $P -r 75 --force -q -o $OUT/p%d.png" "$(size_mb "$P")" 1

echo
python3 bench/compare.py "$TOOL" "$DATA" "${PCLFILTER_CORPUS:-../shared/corpus-public}"

if [ -d "$BUILD_DIR/bench" ]; then
  for b in "$BUILD_DIR"/bench/bench_*; do
    [ -x "$b" ] && "$b" --benchmark_min_time=0.2
  done
fi
