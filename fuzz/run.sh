#!/usr/bin/env bash
# Generates the seed corpus and runs each fuzz target for SECONDS, one
# process at a time and niced, since the machine is shared.
#   fuzz/run.sh BUILD_DIR [SECONDS] [TARGET...]
# New inputs collect in fuzz/corpus/TARGET, findings in fuzz/artifacts/TARGET.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

if [ $# -lt 1 ]; then
    echo "usage: fuzz/run.sh BUILD_DIR [SECONDS] [TARGET...]" >&2
    exit 2
fi
build="$(cd "$1" && pwd)"
seconds="${2:-60}"
shift $(( $# < 2 ? $# : 2 ))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_preview_content fuzz_install_from_zip)

seeds="$here/corpus-seed"
rm -rf "$seeds"
python3 "$here/make_corpus.py" "$seeds"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

status=0
for target in "${targets[@]}"; do
    corpus="$here/corpus/$target"
    artifacts="$here/artifacts/$target"
    log="$here/artifacts/$target.log"
    mkdir -p "$corpus" "$artifacts"
    if nice -n 10 "$build/fuzz/$target" -max_total_time="$seconds" -max_len=16384 -timeout=30 \
        -rss_limit_mb=2048 -dict="$here/zip.dict" -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" "$seeds" >"$log" 2>&1; then
        runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
        echo "$target: ${runs:-?} inputs in ${seconds} s, no finding"
    else
        echo "$target: FINDING, artifacts in $artifacts" >&2
        tail -n 60 "$log" >&2
        status=1
    fi
done
exit "$status"
