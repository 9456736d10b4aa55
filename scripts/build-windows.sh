#!/usr/bin/env bash
# Makes the Windows program on Debian 12: installs what is missing, builds
# the Windows dependencies once (scripts/windows-deps.sh), cross-builds with
# MinGW-w64 into build-windows-mingw/, and leaves the release in dist/
# (scripts/windows/package.sh): qvn_installer.exe (self-contained, stripped,
# signed when QVN_SIGN_PKCS12 names a certificate), a ZIP holding it,
# SHA256SUMS and the test bundle for a real Windows.
set -euo pipefail
# the certificate's files as named from where this was started
for variable in QVN_SIGN_PKCS12 QVN_SIGN_PASSWORD_FILE QVN_SIGN_CAFILE; do
    [ -z "${!variable:-}" ] || export "$variable=$(realpath -m "${!variable}")"
done
cd "$(dirname "$0")/.."

# One commit gives the same bytes wherever and whenever it is built: the
# linker's and strip's PE time stamps, rcc's file times and the ZIP's
# entry times all come from the last commit's date.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH QT_RCC_SOURCE_DATE_OVERRIDE=$SOURCE_DATE_EPOCH

scripts/install-deps.sh --windows
QVN_WINDOWS_DEPS=$(scripts/windows-deps.sh)
export QVN_WINDOWS_DEPS

werror=OFF
[ -n "${CI:-}" ] && werror=ON
. scripts/compiler-cache.sh
cmake --preset windows-mingw -DQVN_WERROR="$werror" -DQVN_WINE="$PWD/scripts/windows/wine-test.sh" "${launcher[@]}" >/dev/null
cmake --build --preset windows-mingw -j"$(nproc)"

# the release files, signed when QVN_SIGN_PKCS12 names a certificate
# (scripts/windows/sign.sh); a failure leaves no dist/
scripts/windows/package.sh dist
