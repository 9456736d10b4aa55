#!/usr/bin/env bash
# Builds what the Windows cross-build links, for x86_64-w64-mingw32, from
# Debian's source packages: a static release qtbase 6.4.2 with only what the
# program needs (qt-mingw/), and static libzip 1.7.3 and libdeflate 1.14
# (prefix/). The result goes into a cache folder outside the work tree named
# after this script's and the toolchain file's content, so a second run does
# nothing and a change to the options builds again. Prints that folder.
#
#   QVN_WINDOWS_DEPS_CACHE  where the cache lives (default ~/.cache/quorvane/windows-deps)
#   QVN_WINDOWS_DEPS_SEED   a .tar.zst holding qt-mingw/ and prefix/ built with exactly the Qt and
#                           libzip options below; when given it is unpacked instead of building
#                           those two
#
# Building Qt takes about 45 minutes on two cores; everything else a minute.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$top/cmake/mingw-w64.cmake

qt_version=6.4.2
libzip_version=1.7.3
libdeflate_version=1.14

qt_options=(
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no
    -DFEATURE_vulkan=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
    # Debian's +dfsg tarball has no src/3rdparty/wintab; without direct2d the
    # windows plugin links only with directwrite3 off too
    -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
    # a Debian patch turns it on when cross-compiling
    -DFEATURE_androiddeployqt=OFF
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_system_libb2=OFF -DFEATURE_system_textmarkdownreader=OFF
    # FreeType is what builds the offscreen platform plugin the tests use
    -DFEATURE_freetype=ON -DFEATURE_png=ON -DFEATURE_ico=ON
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
)
libzip_options=(
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
    # Windows' own crypto, so AES members can at least be recognised
    -DENABLE_WINDOWS_CRYPTO=ON -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
)
# The seed was built with exactly these two option lists; any change to them
# changes this hash, and then both are built from source.
seed_options_sha=45e31e0bdc580259
options_sha=$(printf '%s\n' "${qt_options[@]}" -- "${libzip_options[@]}" | sha256sum | cut -c1-16)

key=$(cat "${BASH_SOURCE[0]}" "$toolchain" | sha256sum | cut -c1-16)
cache=${QVN_WINDOWS_DEPS_CACHE:-$HOME/.cache/quorvane/windows-deps}
out=$cache/$key
mkdir -p "$cache"
# one build per key at a time; a second caller waits and then finds it done
exec 9>"$out.lock"
flock 9
if [ -f "$out/complete" ]; then
    echo "$out"
    exit 0
fi
seed=${QVN_WINDOWS_DEPS_SEED:-}

say() { echo "windows-deps: $*" >&2; }

rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d "$cache/work.XXXXXX")
trap 'rm -rf "$work"' EXIT

# apt-get source needs deb-src entries; take them from the binary ones
ensure_sources() {
    if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
                | $sudo tee /etc/apt/sources.list.d/quorvane-deb-src.sources >/dev/null
        else
            sed -n 's/^deb /deb-src /p' /etc/apt/sources.list \
                | $sudo tee /etc/apt/sources.list.d/quorvane-deb-src.list >/dev/null
        fi
        $sudo apt-get update -qq
    fi
}

# Unpacks Debian's source package $1 (with Debian's patches) into $work and
# prints the folder; stops when its upstream version is not $2.
debian_source() {
    (cd "$work" && apt-get source -qq "$1" >/dev/null 2>&1) || { say "apt-get source $1 failed"; exit 1; }
    local folder
    folder=$(find "$work" -maxdepth 1 -type d \( -name "*-$2" -o -name "*-$2+*" \) | head -n 1)
    [ -n "$folder" ] || { say "Debian's $1 is not version $2"; exit 1; }
    echo "$folder"
}

cross_configure() {
    local source=$1 build=$2 prefix=$3
    shift 3
    cmake -S "$source" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQVN_NO_EMULATOR=ON \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$work/configure.log" 2>&1 \
        || { tail -n 40 "$work/configure.log" >&2; exit 1; }
}

ensure_sources

if [ -n "$seed" ] && [ -f "$seed" ] && [ "$options_sha" = "$seed_options_sha" ]; then
    say "Qt and libzip from $seed"
    tar -I zstd -xf "$seed" -C "$out"
else
    say "building libzip $libzip_version"
    source=$(debian_source libzip "$libzip_version")
    cross_configure "$source" "$work/libzip-build" "$out/prefix" "${libzip_options[@]}"
    cmake --build "$work/libzip-build" -j"$(nproc)" >/dev/null
    cmake --install "$work/libzip-build" >/dev/null
    # 1.7.3's package file does not ask for zlib although its static target links it
    config=$out/prefix/lib/cmake/libzip/libzip-config.cmake
    sed -i 's|^include("${CMAKE_CURRENT_LIST_DIR}/libzip-targets.cmake")|include(CMakeFindDependencyMacro)\nfind_dependency(ZLIB)\n&|' "$config"
    grep -q 'find_dependency(ZLIB)' "$config" || { say "cannot add zlib to $config"; exit 1; }

    say "building qtbase $qt_version (about 45 minutes)"
    source=$(debian_source qt6-base "$qt_version")
    cross_configure "$source" "$work/qt-build" "$out/qt-mingw" "${qt_options[@]}"
    cmake --build "$work/qt-build" -j"$(nproc)" >"$work/qt-build.log" 2>&1 \
        || { tail -n 40 "$work/qt-build.log" >&2; exit 1; }
    cmake --install "$work/qt-build" >/dev/null
fi

say "building libdeflate $libdeflate_version"
source=$(debian_source libdeflate "$libdeflate_version")
make -s -C "$source" -j"$(nproc)" CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-gcc-ar-posix \
    libdeflatestatic.lib >/dev/null
install -D -m644 "$source/libdeflatestatic.lib" "$out/prefix/lib/libdeflate.a"
install -D -m644 "$source/libdeflate.h" "$out/prefix/include/libdeflate.h"

touch "$out/complete"
echo "$out"
