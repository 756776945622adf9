#!/bin/sh
# Builds the tool and shows what it makes of the bundled sample.
set -e
cd "$(dirname "$0")/.."
./scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
"$BUILD_DIR/pclfilter" info samples/sample.pcl
