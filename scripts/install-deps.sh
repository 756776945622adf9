#!/bin/sh
# Installs the Debian packages the build, the fonts and the tests need, and
# only those that are missing. Safe to run again. Every tool the scripts, CMake
# and the tests run is listed: a minimal Debian has none of them (make is only
# a recommendation of cmake, which --no-install-recommends leaves out).
set -e
PACKAGES="cmake make g++ g++-multilib pkg-config libcairo2-dev libfontconfig-dev libfreetype-dev \
libpng-dev fonts-liberation2 fonts-urw-base35 fonts-dejavu-core libgtest-dev libgmock-dev \
libbenchmark-dev python3 python3-dev python3-pybind11 python3-numpy python3-pytest python3-dask python3-distributed"
[ -n "$PCLFILTER_EXTRA_PACKAGES" ] && PACKAGES="$PACKAGES $PCLFILTER_EXTRA_PACKAGES"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
