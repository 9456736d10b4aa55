#!/usr/bin/env bash
# Builds the Windows program (scripts/build-windows.sh), checks the release's
# signing step (scripts/windows/check-signing.sh) and runs every test
# executable under Wine, in a fresh Wine prefix of its own: Wine processes
# of one prefix share a server, and one started without a display keeps
# later ones from opening windows.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build-windows.sh
# the signing step alone, with throw-away certificates (seconds)
scripts/windows/check-signing.sh dist/qvn_installer.exe

WINEPREFIX=$(mktemp -d /tmp/qvn-wine.XXXXXX)
export WINEPREFIX WINEDEBUG=-all PATH=$PATH:/usr/lib/wine
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
wine64 wineboot -i >/dev/null 2>&1

# each test runs through scripts/windows/wine-test.sh, which fails a test
# process that hangs in its exit
ctest --preset windows-mingw -j"$(nproc)"
