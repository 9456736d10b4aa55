#!/usr/bin/env bash
# Runs one Windows test executable under Wine for ctest. Wine 8 now and then
# leaves a process hanging in its exit after the last test has passed; such
# a process is ended 30 seconds after Qt Test's closing line and judged by
# the totals it printed.
set -u
log=$(mktemp)
trap 'rm -f "$log"' EXIT
wine64 "$@" >"$log" 2>&1 &
pid=$!
finished_at=""
while kill -0 "$pid" 2>/dev/null; do
    if [ -z "$finished_at" ] && grep -q '^\*\*\*\*\*\*\*\*\* Finished testing of' "$log"; then
        finished_at=$SECONDS
    fi
    if [ -n "$finished_at" ] && [ $((SECONDS - finished_at)) -ge 30 ]; then
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        cat "$log"
        echo "(ended by scripts/windows/wine-test.sh: the process did not exit after its last test)"
        grep -Eq '^Totals: [0-9]+ passed, 0 failed' "$log"
        exit
    fi
    sleep 1
done
wait "$pid"
status=$?
cat "$log"
exit "$status"
