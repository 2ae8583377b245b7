#!/bin/sh
# Several plot windows while long redraws run one after another, set off in quick
# succession as a new user would: every screenshot must show each window's own picture,
# never a black band read from somewhere else, and the program must end cleanly.
#   run-under-xvfb.sh --screen 1280x1024 sh long_redraw_test.sh path/to/ilvaron
set -u
. "$LIVE_LIB"
program=$1

plot=$LIVE_PLOT
# Inside the content of every plot window in this run, whichever is in front.
inner=880x820+70+120

# band: true when the last screenshot has four or more neighbouring rows inside $inner
# that are black nearly all across. A plot draws lines of one pixel; a band is foreign.
band() {
    convert "$LIVE_SHOT" -crop "$inner" +repage -colorspace gray -scale "1x820!" -depth 8 txt:- 2>/dev/null |
        awk -F'[(),]' 'NR > 1 { if ($3 + 0 < 20) { run++; if (run >= 4) found = 1 } else run = 0 }
                       END { exit found ? 0 : 1 }'
}

live_start_ilvaron "$program"
xdotool mousemove 480 500
band && live_fail "a black band at start-up ($LIVE_SHOT)"

# A second plot, then n = 2001 in it through the parameter dialog.
cp "$LIVE_SHOT" "$LIVE_WORK/one.png"
xdotool key ctrl+n
live_shot_until 60 "a second plot" two 'live_differs $plot "$LIVE_WORK/one.png"'
cp "$LIVE_SHOT" "$LIVE_WORK/two.png"
xdotool key ctrl+p
live_shot_until 60 "the parameter dialog" dialog 'live_differs 400x100+880+780 "$LIVE_WORK/two.png"'
xdotool key Tab
xdotool type 2001
xdotool key Return
sleep 0.3
# New plot, next plot, Lyapunov exponent, bifurcation diagram, without waiting between.
xdotool key ctrl+n ctrl+grave ctrl+l ctrl+b

# Screenshots while the redraws run, until the screen has stood still for a while.
deadline=$(($(date +%s) + 240))
still=0 n=0
cp "$LIVE_SHOT" "$LIVE_WORK/last.png"
while [ "$still" -lt 4 ]; do
    live_shot "redraw-$n"
    band && live_fail "a black band in a plot window while redrawing ($LIVE_SHOT)"
    if live_differs 1280x1004+0+20 "$LIVE_WORK/last.png"; then still=0; else still=$((still + 1)); fi
    cp "$LIVE_SHOT" "$LIVE_WORK/last.png"
    n=$((n + 1))
    live_running || live_fail "the program ended while redrawing"
    [ "$(date +%s)" -ge "$deadline" ] && live_fail "the redraws did not end within 240 s"
    sleep 0.2
done
live_pass "$n screenshots while redrawing, none with a foreign band"

xdotool key ctrl+q
live_wait_exit 120
[ "$LIVE_STATUS" -eq 0 ] || live_fail "Ctrl+Q ended ilvaron with status $LIVE_STATUS"
live_pass "Ctrl+Q ends with status 0"
