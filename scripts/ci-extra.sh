#!/bin/sh
# The parts of CI beyond the README's test command.
set -e
cd "$(dirname "$0")/.."
./scripts/test-sanitized.sh
./scripts/test-tsan.sh
./scripts/fuzz.sh
