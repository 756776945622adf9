#!/bin/sh
# The whole test suite built with AddressSanitizer, UBSan and leak detection.
set -e
cd "$(dirname "$0")/.."
export BUILD_DIR=${SAN_BUILD_DIR:-build-asan}
export CMAKE_ARGS="-DPCLFILTER_SANITIZE=ON"
./scripts/build.sh
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(pwd)/scripts/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)"
