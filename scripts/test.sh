#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: on Linux, then the
# Windows build's under Wine (scripts/test-windows.sh).
# With --sanitize, implied when CI is set, it also runs scripts/sanitize.sh
# between the two: every test again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and each fuzz target for 60 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=""
[ -z "${CI:-}" ] || sanitize=1
for arg in "$@"; do
    case "$arg" in
        --sanitize) sanitize=1 ;;
        *) echo "usage: scripts/test.sh [--sanitize]" >&2; exit 2 ;;
    esac
done

scripts/install-deps.sh
scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"
if [ -n "$sanitize" ]; then
    scripts/sanitize.sh
fi
scripts/test-windows.sh
