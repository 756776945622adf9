#!/bin/sh
# Tries the README's quick start as a newcomer's machine meets it: a minimal
# Debian bookworm (debootstrap --variant=minbase, nothing added), a fresh
# clone of this checkout's current commit, then exactly the README's two
# commands, each timed. Then it fails a configure on purpose (make hidden)
# and checks that the next build redoes it.
#
#   sudo scripts/fresh-machine-check.sh [DIR]
#
# Needs root and the network. DIR (new or empty; default a new folder under
# /tmp) receives the system; it is removed after a pass unless KEEP=1, and
# kept after a failure, with the logs in DIR/root.
set -e
REPO=$(cd "$(dirname "$0")/.." && pwd)
COMMIT=$(git -C "$REPO" rev-parse HEAD)
ROOT=${1:-$(mktemp -d "${TMPDIR:-/tmp}/pclfilter-fresh-XXXXXX")}
mkdir -p "$ROOT"
ROOT=$(cd "$ROOT" && pwd)
if [ -n "$(ls -A "$ROOT")" ]; then
  echo "$ROOT is not empty" >&2
  exit 2
fi
if ! command -v debootstrap >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi

unmount() {
  for m in "$ROOT/dev" "$ROOT/proc"; do
    mountpoint -q "$m" && umount "$m"
  done
  return 0
}
finish() {
  status=$?
  unmount
  if [ "$status" -eq 0 ] && [ -z "$KEEP" ] &&
    ! mountpoint -q "$ROOT/dev" && ! mountpoint -q "$ROOT/proc"; then
    rm -rf "$ROOT"
  else
    echo "the system stays in $ROOT (logs in $ROOT/root)"
  fi
}
trap finish EXIT

step() {
  echo "== $1"
  start=$(date +%s)
}
took() {
  echo "   $(($(date +%s) - start)) s"
}

step "debootstrap --variant=minbase bookworm"
debootstrap --variant=minbase bookworm "$ROOT" http://deb.debian.org/debian > "$ROOT.debootstrap.log" 2>&1 ||
  { tail -20 "$ROOT.debootstrap.log"; exit 1; }
mv "$ROOT.debootstrap.log" "$ROOT/root/debootstrap.log"
took
mount --bind /proc "$ROOT/proc"
mount --bind /dev "$ROOT/dev"
cp /etc/resolv.conf "$ROOT/etc/resolv.conf"
git clone -q "$REPO" "$ROOT/root/pclfilter"
git -C "$ROOT/root/pclfilter" checkout -q --detach "$COMMIT"

# A command inside the system, in the clone, with a plain login environment.
inside() {
  env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 chroot "$ROOT" /bin/sh -c "cd /root/pclfilter && $1"
}
run() {
  step "$1"
  if ! inside "$1" > "$ROOT/root/$2.log" 2>&1; then
    tail -40 "$ROOT/root/$2.log"
    echo "FAILED: $1" >&2
    exit 1
  fi
  took
}

run ./scripts/demo.sh demo
run ./scripts/test.sh test
grep -E "tests passed|tests failed|Skipped" "$ROOT/root/test.log" || true

# A configure that fails leaves a cache behind; the next run must redo it.
step "a failed configure, then a build"
inside "mv /usr/bin/make /usr/bin/make.hidden"
if inside "BUILD_DIR=build-again ./scripts/build.sh" > "$ROOT/root/failed.log" 2>&1; then
  inside "mv /usr/bin/make.hidden /usr/bin/make"
  echo "FAILED: the configure without make passed" >&2
  exit 1
fi
inside "mv /usr/bin/make.hidden /usr/bin/make"
inside "test -f build-again/CMakeCache.txt"
run "BUILD_DIR=build-again ./scripts/build.sh" again
echo "fresh machine: ok (commit $COMMIT)"
