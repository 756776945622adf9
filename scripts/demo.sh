#!/bin/sh
# Builds the tool, shows what it makes of the bundled sample and renders it.
set -e
cd "$(dirname "$0")/.."
./scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
"$BUILD_DIR/pclfilter" info samples/sample.pcl
"$BUILD_DIR/pclfilter" render samples/sample.pcl -r 100 -o "$BUILD_DIR/sample.png" --force
echo "rendered samples/sample.pcl to $BUILD_DIR/sample.png"
