#!/usr/bin/env bash
# Builds every test and the fuzz targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/, runs each fuzz target for
# FUZZ_SECONDS (default 60; 0 skips fuzzing) on the generated seed corpus,
# then runs every test there.
set -euo pipefail
cd "$(dirname "$0")/.."

# unoptimised: it builds in half the time, and the tests and one minute of
# fuzzing are short either way; in CI with line tables alone, which is all
# the sanitizers' reports name
ci=()
[ -z "${CI:-}" ] || ci=(-DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only)
. scripts/compiler-cache.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DQVN_FUZZ=ON \
    "${ci[@]}" "${launcher[@]}" >/dev/null
cmake --build build-asan -j"$(nproc)"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

seconds="${FUZZ_SECONDS:-60}"
if [ "$seconds" -gt 0 ]; then
    fuzz/run.sh build-asan "$seconds"
fi
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
