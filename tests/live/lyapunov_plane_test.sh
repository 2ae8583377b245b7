#!/bin/sh
# The Lyapunov plane in the real program: it shows coarse at once and sharpens while the
# window is presented, then stands whole.
#   run-under-xvfb.sh --screen 1280x1024 sh lyapunov_plane_test.sh path/to/ilvaron [ITERATIONS]

set -u
. "$LIVE_LIB"
program=$1
iterations=${2:-3000}
export LIBGL_ALWAYS_SOFTWARE=1
export ILVARON_WINDOW=1280x1024+0+0

# Long orbits, so that the passes take seconds even on a fast machine.
doc="$LIVE_WORK/plane.ilvaron"
printf 'format = 1\n[[plot]]\nmap = "logistic"\nkind = "lyapunov-plane"\nsequence = "AABAB"\niterations = %s\nframe = [2.5, 4.0, 2.5, 4.0]\n' "$iterations" >"$doc"

# Gold or blue pixels of the plane in the plot's picture of the last screenshot.
plane_pixels() {
    echo $(($(live_count_near $LIVE_PLOT '#ffd900' 35%) + $(live_count_near $LIVE_PLOT '#000080' 35%)))
}

live_launch "$program" "$doc"
live_wait_window Ilvaron 60
deadline=$(($(date +%s) + 180))
# After the start's splash, which has colours of its own: the console is up.
while :; do
    live_shot partly
    text=$(live_count_near 320x900+958+70 '#ffffff')
    plane=$(plane_pixels)
    [ "${text:-0}" -gt 100000 ] && [ "${plane:-0}" -gt 20000 ] && break
    live_running || live_fail "the program ended before the plane showed"
    [ "$(date +%s)" -ge "$deadline" ] && live_fail "no plane within 180 s"
    sleep 0.2
done
cp "$LIVE_SHOT" "$LIVE_WORK/first.png"
live_pass "the plane shows while it is computed"

# Whole when two screenshots a few seconds apart no longer differ.
deadline=$(($(date +%s) + 600))
previous="$LIVE_WORK/first.png"
while :; do
    sleep 3
    live_shot later
    if ! live_differs $LIVE_PLOT "$previous"; then break; fi
    cp "$LIVE_SHOT" "$LIVE_WORK/previous.png"
    previous="$LIVE_WORK/previous.png"
    live_running || live_fail "the program ended while the plane was drawn"
    [ "$(date +%s)" -ge "$deadline" ] && live_fail "the plane was still changing after 600 s"
done
cp "$LIVE_SHOT" "$LIVE_SHOTS/whole.png"
live_differs $LIVE_PLOT "$LIVE_WORK/first.png" ||
    live_fail "the first picture seen was already the whole one: nothing showed while it was computed"
live_pass "the plane was seen coarse, then whole"

xdotool windowactivate --sync "$LIVE_WID" >/dev/null 2>&1 || xdotool windowfocus "$LIVE_WID" >/dev/null 2>&1
xdotool key --window "$LIVE_WID" ctrl+q
live_wait_exit 60
[ "$LIVE_STATUS" = 0 ] || live_fail "Ctrl+Q ended the program with status $LIVE_STATUS"
live_pass "the program ends cleanly"
