#!/usr/bin/env bash
# Runs one Windows test executable under Wine for ctest. A test process that
# has not exited 30 seconds after Qt Test's closing line hangs in its exit
# (a thread left behind, a lock a dead thread held): it is ended, and the
# test fails however its test functions went.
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
        echo "FAIL: $1 hung in its exit: still running 30 s after its last test, so it was ended"
        exit 1
    fi
    sleep 1
done
wait "$pid"
status=$?
cat "$log"
exit "$status"
