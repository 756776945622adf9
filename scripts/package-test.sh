#!/bin/sh
# Installs a built tree into a temporary prefix and builds the example host
# against it twice: with find_package (shared and static) and with
# pkg-config. Usage: scripts/package-test.sh BUILD_DIR
set -e
cd "$(dirname "$0")/.."
BUILD_DIR=$(cd "${1:-build}" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/pclfilter-package-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
PREFIX="$WORK/prefix"
SAMPLE="$(pwd)/samples/sample.pcl"

cmake --install "$BUILD_DIR" --prefix "$PREFIX" >/dev/null
test -x "$PREFIX/bin/pclfilter"
test -f "$PREFIX/include/pclfilter/filter/pclfilter.h"
exported=$(nm -D --defined-only "$PREFIX"/lib*/libpclfilter.so | awk '{print $3}' | sort | tr '\n' ' ')
if [ "$exported" != "fltFreeData fltInfo fltLoad fltSave fltSaveBegin fltSaveEnd fltSavePage fltWalkPages " ]; then
  echo "libpclfilter.so exports: $exported" >&2
  exit 1
fi

cmake -S examples -B "$WORK/cmake" -DCMAKE_PREFIX_PATH="$PREFIX" >/dev/null
cmake --build "$WORK/cmake" >/dev/null
"$WORK/cmake/pclinfo" "$SAMPLE" >/dev/null
"$WORK/cmake/pclinfo_static" "$SAMPLE" >/dev/null

PCDIR=$(dirname "$(ls "$PREFIX"/lib*/pkgconfig/pclfilter.pc)")
LIBDIR=$(dirname "$PCDIR")
# shellcheck disable=SC2046
c++ -std=c++20 -o "$WORK/pclinfo-pc" examples/pclinfo.cpp \
  $(PKG_CONFIG_PATH="$PCDIR" pkg-config --cflags --libs pclfilter) -Wl,-rpath,"$LIBDIR"
"$WORK/pclinfo-pc" "$SAMPLE" >/dev/null
echo "package: ok"
