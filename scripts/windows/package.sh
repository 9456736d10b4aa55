#!/usr/bin/env bash
# scripts/windows/package.sh OUT
# Makes the release of the Windows build in build-windows-mingw/ in the
# folder OUT, made afresh: qvn_installer.exe (stripped; signed by
# scripts/windows/sign.sh when QVN_SIGN_PKCS12 is set), the ZIP holding it
# with its icon, SHA256SUMS, and the test bundle for a real Windows. The
# files are made elsewhere and OUT appears only once all are there: a
# failure (a signing that fails, say) leaves no OUT at all.
# SOURCE_DATE_EPOCH must be set: strip stamps it into the exe, the ZIP's
# entries carry it.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: scripts/windows/package.sh OUT" >&2; exit 2; }
out=$(realpath -m "$1")
# the certificate's files as named from where this was started
for variable in QVN_SIGN_PKCS12 QVN_SIGN_PASSWORD_FILE QVN_SIGN_CAFILE; do
    [ -z "${!variable:-}" ] || export "$variable=$(realpath -m "${!variable}")"
done
cd "$(dirname "$0")/../.."
: "${SOURCE_DATE_EPOCH:?SOURCE_DATE_EPOCH must be set}"
build=build-windows-mingw
mingw=x86_64-w64-mingw32

rm -rf "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=QuorvaneInstaller-$version-win64
release=$work/release
mkdir "$release"
cmake --install "$build" --prefix "$work/$name" --strip >/dev/null
exe=$release/qvn_installer.exe
cp "$work/$name/qvn_installer.exe" "$exe"
# padded as signing pads it, so that removing a signature gives this file
python3 scripts/windows/pad_for_signing.py "$exe"
cp "$exe" "$work/$name/qvn_installer.exe"
# the stripped file still loads its DLLs from System32 only
cmake -DEXE="$exe" -DOBJDUMP=$mingw-objdump -P cmake/check_windows_exe.cmake
unsigned_sum=$(sha256sum <"$exe" | cut -d' ' -f1)

if [ -n "${QVN_SIGN_PKCS12:-}" ]; then
    scripts/windows/sign.sh "$exe"
    cp "$exe" "$work/$name/qvn_installer.exe"
else
    echo "package.sh: qvn_installer.exe is unsigned (QVN_SIGN_PKCS12 is not set)"
fi
python3 scripts/windows/make_zip.py "$release/$name.zip" "$work" "$name"

# the unsigned exe's hash under its own name, so that a signed download
# with its signature removed can be checked against an own build
(
    cd "$release"
    if [ -n "${QVN_SIGN_PKCS12:-}" ]; then
        sha256sum qvn_installer.exe "$name.zip"
        echo "$unsigned_sum  qvn_installer-unsigned.exe"
    else
        sha256sum qvn_installer.exe "$name.zip"
    fi
) >"$release/SHA256SUMS"

# Every test executable with a script that runs them all, for a real
# Windows 10 or 11 machine: what Wine cannot show (UAC, junctions, long
# paths without LongPathsEnabled, access lists, the DLL search) is tested
# there. planted\version.dll is the DLL a program started from Downloads
# might find beside it; run-tests.cmd checks that Windows never loads it.
tests=$work/bundle/QuorvaneInstaller-tests
mkdir -p "$tests/assets" "$tests/planted"
for test_exe in "$build"/tst_*.exe "$build/install_child.exe"; do
    $mingw-strip -o "$tests/$(basename "$test_exe")" "$test_exe"
done
cp "$exe" "$tests/qvn_installer.exe"
cp assets/qvn.ico "$tests/assets/"
cp scripts/windows/run-tests.cmd "$tests/"
# stubs of what the program imports from version.dll, failing, so that it
# starts with the planted DLL too and the DLL's mark shows
$mingw-objdump -p "$exe" | awk '
    /DLL Name:/ { in_version = (tolower($3) == "version.dll"); next }
    in_version && NF == 3 && $1 ~ /^[0-9a-f]+$/ { print "int " $3 "(void) { return 0; }" }
    in_version && NF == 0 { in_version = 0 }' >"$work/version_stubs.c"
$mingw-gcc-posix -shared -O2 -o "$tests/planted/version.dll" scripts/windows/planted_version.c "$work/version_stubs.c"
(cd "$work/bundle" && zip -q -r -X "$release/QuorvaneInstaller-tests-win64.zip" QuorvaneInstaller-tests)

mkdir -p "$(dirname "$out")"
mv "$release" "$out"
