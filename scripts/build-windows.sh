#!/usr/bin/env bash
# Makes the Windows program on Debian 12: installs what is missing, builds
# the Windows dependencies once (scripts/windows-deps.sh), cross-builds with
# MinGW-w64 into build-windows-mingw/, and leaves the release in dist/:
# qvn_installer.exe (self-contained, stripped) and a ZIP holding it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --windows
QVN_WINDOWS_DEPS=$(scripts/windows-deps.sh)
export QVN_WINDOWS_DEPS

werror=OFF
[ -n "${CI:-}" ] && werror=ON
. scripts/compiler-cache.sh
cmake --preset windows-mingw -DQVN_WERROR="$werror" -DQVN_WINE="$PWD/scripts/windows/wine-test.sh" "${launcher[@]}" >/dev/null
cmake --build --preset windows-mingw -j"$(nproc)"

rm -rf dist
mkdir -p dist
(cd build-windows-mingw && cpack -G ZIP -B "$PWD/../dist" >/dev/null)
rm -rf dist/_CPack_Packages
unzip -q -j -o dist/*.zip '*/qvn_installer.exe' -d dist

# Every test executable with a script that runs them all, for a real
# Windows 10 or 11 machine: what Wine cannot show (UAC, junctions, long paths
# without LongPathsEnabled, access lists) is tested there.
bundle=$(mktemp -d)
trap 'rm -rf "$bundle"' EXIT
tests="$bundle/QuorvaneInstaller-tests"
mkdir -p "$tests/assets"
for exe in build-windows-mingw/tst_*.exe build-windows-mingw/install_child.exe build-windows-mingw/qvn_installer.exe; do
    x86_64-w64-mingw32-strip -o "$tests/$(basename "$exe")" "$exe"
done
cp assets/qvn.ico "$tests/assets/"
cp scripts/windows/run-tests.cmd "$tests/"
(cd "$bundle" && zip -q -r "$OLDPWD/dist/QuorvaneInstaller-tests-win64.zip" QuorvaneInstaller-tests)
