#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need,
# only when one is missing. With --windows, also what the Windows
# cross-build and its tests under Wine need.
set -euo pipefail

packages=(cmake ninja-build g++ ccache qt6-base-dev libgl-dev libzip-dev libdeflate-dev
          zipcmp zipmerge ziptool zip unzip libarchive-tools time
          clang libclang-rt-14-dev python3 qt6-l10n-tools qt6-translations-l10n)
if [ "${1:-}" = "--windows" ]; then
    packages+=(mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
               qt6-base-dev-tools wine64 fonts-wine xvfb xauth zstd dpkg-dev osslsigncode openssl)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
