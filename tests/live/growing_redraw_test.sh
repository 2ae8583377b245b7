#!/bin/sh
# A long redraw grows on screen: the bifurcation diagram at a million iterations takes
# seconds, and screenshots taken meanwhile must catch it with its left part drawn and its
# right part still empty, before it ends whole.
#   run-under-xvfb.sh --screen 1280x1024 sh growing_redraw_test.sh path/to/ilvaron [ITERATIONS]
set -u
. "$LIVE_LIB"
program=$1
iterations=${2:-1000000}

plot=$LIVE_PLOT
left=300x900+60+90      # mu from about 0.25 to 1.5: a single curve
right=60x900+880+90     # mu near 4: dense dots

live_start_ilvaron "$program"
xdotool mousemove 480 500

# A million iterations (or as many as given) through the dialog, which opens with its field selected.
cp "$LIVE_SHOT" "$LIVE_WORK/start.png"
xdotool key ctrl+i
live_shot_until 60 "the iterations dialog" dialog 'live_differs 1280x1004+0+20 "$LIVE_WORK/start.png"'
xdotool type "$iterations"
xdotool key Return
live_shot_until 120 "the dialog gone" cobweb '! live_differs 400x100+880+780 "$LIVE_WORK/start.png"'
xdotool key ctrl+b

partial=0
deadline=$(($(date +%s) + 400))
while :; do
    live_shot growing
    red=$(live_count_near $plot "#ff0000")
    l=$(live_count_near $left "#0000ff")
    r=$(live_count_near $right "#0000ff")
    if [ "$red" -lt 20 ] && [ "$l" -gt 50 ] && [ "$r" -eq 0 ]; then
        partial=$((partial + 1))
        cp "$LIVE_SHOT" "$LIVE_SHOTS/partial.png"
    fi
    [ "$r" -gt 2000 ] && break
    live_running || live_fail "the program ended while drawing"
    [ "$(date +%s)" -ge "$deadline" ] && live_fail "the diagram was not whole within 400 s"
done
[ "$partial" -gt 0 ] || live_fail "no screenshot showed the diagram partly drawn ($LIVE_SHOT)"
live_pass "$partial screenshots showed the diagram growing"
xdotool key ctrl+q
live_wait_exit 60
[ "$LIVE_STATUS" = 0 ] || live_fail "Ctrl+Q ended the program with status $LIVE_STATUS"
