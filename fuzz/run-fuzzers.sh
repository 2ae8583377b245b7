#!/bin/sh
# Runs each fuzzer of a libFuzzer build for a while from its seeds; what it finds stays in the build folder.
# usage: run-fuzzers.sh BUILD_DIR SECONDS_PER_FUZZER
set -e
build=$(cd "$1" && pwd)
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
crashes=$build/fuzz-crashes
mkdir -p "$crashes"
for target in formula_fuzz number_fuzz format_fuzz; do
    program=$build/fuzz/$target
    if [ ! -x "$program" ]; then
        echo "$program is not built" >&2
        exit 1
    fi
    # New inputs go to the first folder, so the seeds in the source tree stay as they are.
    scratch=$build/fuzz-corpus/$target
    mkdir -p "$scratch"
    set --
    if [ -f "$here/$target.dict" ]; then set -- -dict="$here/$target.dict"; fi
    echo "== $target, ${seconds}s"
    # The recursive parser gives allocations ever new call stacks, and AddressSanitizer
    # keeps each one: short stacks and more room keep a long run from ending for that.
    if ! UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=8} \
        "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
            -artifact_prefix="$crashes/$target-" "$@" "$scratch" "$here/corpus/$target"; then
        echo "$target failed; the input is in $crashes (replay: $program FILE)" >&2
        exit 1
    fi
done
