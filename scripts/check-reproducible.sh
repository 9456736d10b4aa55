#!/usr/bin/env bash
# scripts/check-reproducible.sh [COMMIT]
# Builds COMMIT (default HEAD) twice with scripts/build-windows.sh, from two
# fresh clones in two different folders, the compiler cache off, and
# compares the unsigned release files byte for byte: qvn_installer.exe, the
# ZIP and SHA256SUMS. Exit status 0 when they are the same, 1 when not (the
# differing files are named, with the first differing bytes). Not part of
# CI: it takes two full Windows builds. Set QVN_WINDOWS_DEPS_SEED as for
# build-windows.sh; both builds use the same dependency folder.
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse "${1:-HEAD}")
work=$(mktemp -d /tmp/qvn-reproducible.XXXXXX)
echo "building $commit twice below $work"

for side in first second-build; do
    git clone -q --no-local . "$work/$side"
    git -C "$work/$side" checkout -q "$commit"
    # no compiler cache: each build compiles everything itself
    (cd "$work/$side" && env -u QVN_SIGN_PKCS12 CCACHE_DISABLE=1 nice scripts/build-windows.sh >"$work/$side.log" 2>&1) ||
        { echo "the build in $work/$side failed: see $work/$side.log" >&2; exit 1; }
done

status=0
for file in $(cd "$work/first/dist" && ls qvn_installer.exe QuorvaneInstaller-[0-9]*-win64.zip SHA256SUMS); do
    if cmp "$work/first/dist/$file" "$work/second-build/dist/$file" >/dev/null; then
        echo "same: $file"
    else
        echo "DIFFERENT: $file"
        cmp -l "$work/first/dist/$file" "$work/second-build/dist/$file" | head -n 20 || true
        status=1
    fi
done
[ "$status" -eq 0 ] && rm -rf "$work"
exit "$status"
