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
    # Under the sanitizers the process grows by about a megabyte a thousand inputs while the
    # heap it uses stays small (and a plain build replaying the corpus keeps one size): the
    # default 2 GB limit would end a run of more than about fifteen minutes for that.
    if ! UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
            -artifact_prefix="$crashes/$target-" "$@" "$scratch" "$here/corpus/$target"; then
        echo "$target failed; the input is in $crashes (replay: $program FILE)" >&2
        exit 1
    fi
done
