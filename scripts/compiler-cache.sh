# Sourced by the build scripts: sets `launcher` to the CMake option that
# compiles through ccache when it is there. Paths are taken relative to the
# work tree, so a fresh clone in another folder still finds what an earlier
# build compiled.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
fi
