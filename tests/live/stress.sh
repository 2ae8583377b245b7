#!/bin/sh
# Runs a live test command N times in a row while BUSY processes keep the processors busy,
# and prints how many runs passed. Proves that the live tests do not depend on an idle
# machine.
#
#   tests/live/stress.sh [-n RUNS] [-b BUSY] [-l LOGDIR] -- COMMAND [ARGS...]
#
# For example, all live tests of a build:
#   tests/live/stress.sh -n 20 -b 1 -- ctest --test-dir build -L live --output-on-failure
# The exit status is 0 when every run passed, 1 otherwise.

set -u
runs=10
busy=1
logs=""
while [ $# -gt 0 ]; do
    case "$1" in
    -n) runs="$2"; shift 2 ;;
    -b) busy="$2"; shift 2 ;;
    -l) logs="$2"; shift 2 ;;
    --) shift; break ;;
    *) break ;;
    esac
done
if [ $# -eq 0 ]; then
    echo "usage: stress.sh [-n RUNS] [-b BUSY] [-l LOGDIR] -- COMMAND [ARGS...]" >&2
    exit 2
fi
[ -n "$logs" ] || logs=$(mktemp -d "${TMPDIR:-/tmp}/stress.XXXXXX")
mkdir -p "$logs"

loops=""
stop_busy() {
    for p in $loops; do kill "$p" 2>/dev/null; done
    loops=""
}
trap stop_busy EXIT
trap 'exit 130' INT TERM HUP
b=0
while [ "$b" -lt "$busy" ]; do
    sh -c 'while :; do :; done' &
    loops="$loops $!"
    b=$((b + 1))
done

passed=0
failed=0
i=1
while [ "$i" -le "$runs" ]; do
    start=$(date +%s)
    if "$@" >"$logs/run$i.log" 2>&1; then
        passed=$((passed + 1))
        verdict=pass
    else
        failed=$((failed + 1))
        verdict="FAIL (see $logs/run$i.log)"
    fi
    echo "run $i: $verdict in $(($(date +%s) - start)) s"
    i=$((i + 1))
done
echo "$passed of $runs runs passed with $busy busy processes"
[ "$failed" -eq 0 ]
