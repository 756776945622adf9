#!/bin/sh
# Installs a built tree into a temporary prefix, compiles each public header
# as C, and builds the example hosts (C++ and C) against it: with
# find_package (shared and static) and with pkg-config (shared, and --static
# with no shared pclfilter library needed at run time).
# Usage: scripts/package-test.sh BUILD_DIR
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

# Every installed header compiles on its own as C99 and C11.
for header in $(cd "$PREFIX/include/pclfilter" && find . -name '*.h' | sort); do
  for std in c99 c11; do
    printf '#include "%s"\n' "$header" |
      cc -std=$std -Wall -Wextra -Werror -I"$PREFIX/include/pclfilter" -fsyntax-only -x c -
  done
done

cmake -S examples -B "$WORK/cmake" -DCMAKE_PREFIX_PATH="$PREFIX" >/dev/null
cmake --build "$WORK/cmake" >/dev/null
"$WORK/cmake/pclinfo" "$SAMPLE" >/dev/null
"$WORK/cmake/pclinfo_static" "$SAMPLE" >/dev/null
"$WORK/cmake/pclpages" "$SAMPLE" >/dev/null

PCDIR=$(dirname "$(ls "$PREFIX"/lib*/pkgconfig/pclfilter.pc)")
LIBDIR=$(dirname "$PCDIR")
# shellcheck disable=SC2046
c++ -std=c++20 -o "$WORK/pclinfo-pc" examples/pclinfo.cpp \
  $(PKG_CONFIG_PATH="$PCDIR" pkg-config --cflags --libs pclfilter) -Wl,-rpath,"$LIBDIR"
"$WORK/pclinfo-pc" "$SAMPLE" >/dev/null
# shellcheck disable=SC2046
cc -std=c99 -o "$WORK/pclpages-pc" examples/pclpages.c \
  $(PKG_CONFIG_PATH="$PCDIR" pkg-config --cflags --libs pclfilter) -Wl,-rpath,"$LIBDIR"
"$WORK/pclpages-pc" "$SAMPLE" >/dev/null
# shellcheck disable=SC2046
cc -std=c99 -o "$WORK/pclpages-static" examples/pclpages.c \
  $(PKG_CONFIG_PATH="$PCDIR" pkg-config --static --cflags --libs pclfilter)
if readelf -d "$WORK/pclpages-static" | grep -E 'NEEDED.*lib(pclfilter|vostcore)'; then
  echo "pkg-config --static still links a shared pclfilter library" >&2
  exit 1
fi
env -u LD_LIBRARY_PATH "$WORK/pclpages-static" "$SAMPLE" >/dev/null
echo "package: ok"
