#!/bin/sh
# With no display to show on, the program must say so and end with a non-zero status, not
# run on a driver that shows nothing.
#   no_display.sh path/to/ilvaron
set -u
program=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/nodisplay.XXXXXX") || exit 2
pid=""
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
# A display number that no server of this machine uses.
n=$((4000 + $$ % 2000))
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
status=0

# name | SDL_VIDEODRIVER (- for unset) | DISPLAY (- for unset) | text the message must hold
while IFS='|' read -r name driver display expect; do
    (
        unset WAYLAND_DISPLAY XDG_RUNTIME_DIR SDL_VIDEODRIVER DISPLAY
        [ "$driver" = - ] || export SDL_VIDEODRIVER="$driver"
        [ "$display" = - ] || export DISPLAY="$display"
        exec "$program"
    ) >"$work/out" 2>"$work/err" &
    pid=$!
    # Bounded: a few seconds of retries, then the message; a busy machine gets plenty more.
    i=0
    while kill -0 "$pid" 2>/dev/null && [ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done
    if kill -0 "$pid" 2>/dev/null; then
        echo "FAIL $name: still running after 60 s without a display"
        kill -9 "$pid"; wait "$pid" 2>/dev/null; pid=""
        status=1
        continue
    fi
    wait "$pid"
    rc=$?
    pid=""
    if [ "$rc" -eq 0 ]; then
        echo "FAIL $name: ended with status 0"; status=1
    elif ! grep -q -F -e "$expect" "$work/err"; then
        echo "FAIL $name: the message does not name \"$expect\":"; cat "$work/err"; status=1
    else
        echo "ok $name: status $rc, $(head -n 1 "$work/err")"
    fi
done <<LIST
no server on DISPLAY|-|:$n|X display :$n
no display at all|-|-|DISPLAY is not set
only drivers that show nothing|offscreen,dummy|:$n|offscreen, dummy
a windowing driver first, then offscreen|x11,offscreen|:$n|X display :$n
LIST
exit $status
