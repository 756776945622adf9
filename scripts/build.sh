#!/bin/sh
# Installs what is missing, configures and builds into build/ (or $BUILD_DIR).
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo $CMAKE_ARGS
fi
cmake --build "$BUILD_DIR" -j"$(nproc)"
