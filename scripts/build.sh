#!/bin/sh
# Installs what is missing, configures and builds into build/ (or $BUILD_DIR).
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
# Always configure: CMake keeps what it found before, and a configure that
# failed (a tool missing, say) is redone instead of leaving a broken tree.
cmake -S . -B "$BUILD_DIR" $CMAKE_ARGS
cmake --build "$BUILD_DIR" -j"$(nproc)"
