#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info).
set -euo pipefail
cd "$(dirname "$0")/.."

werror=OFF
ci=()
if [ -n "${CI:-}" ]; then
    werror=ON
    # line tables alone: a failing test's backtrace still names file and
    # line, and the build takes a quarter less time
    ci=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
fi
. scripts/compiler-cache.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVN_WERROR="$werror" "${ci[@]}" "${launcher[@]}" >/dev/null
cmake --build build -j"$(nproc)"
