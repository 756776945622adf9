#!/bin/sh
# The tests of code that runs on several threads (the library from two
# threads at once, the tool's page pool) built with ThreadSanitizer; only
# what they need is built.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD_DIR=${TSAN_BUILD_DIR:-build-tsan}
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPCLFILTER_TSAN=ON
fi
cmake --build "$BUILD_DIR" -j"$(nproc)" --target test_threads test_reliability test_cli pclfilter_cli
TSAN_OPTIONS="halt_on_error=1 suppressions=$(pwd)/scripts/tsan.supp" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" -R 'Concurrency|Parallel'
