#!/bin/sh
# The real program in a real window: keys and the mouse from xdotool, screenshots checked,
# then Ctrl+Q must end it with status 0. Every wait is for a condition, and bounded.
#   run-under-xvfb.sh --screen 1280x1024 sh live_program.sh path/to/ilvaron
set -u
. "$LIVE_LIB"
program=$1
plot=$LIVE_PLOT

# The splash ends with the console's help text and the first cobweb with its red graph.
live_start_ilvaron "$program"
live_pass "console text and the plot's red graph"
xdotool windowfocus "$LIVE_WID" >/dev/null 2>&1
xdotool mousemove 480 500

# Up raises µ: the picture must change. Then space draws one more cobweb step.
before="$LIVE_SHOT"
cp "$before" "$LIVE_WORK/before-up.png"
xdotool key --window "$LIVE_WID" Up
live_shot_until 60 "a new picture after Up" after-up 'live_differs $plot "$LIVE_WORK/before-up.png"'
cp "$LIVE_SHOT" "$LIVE_WORK/before-space.png"
xdotool key --window "$LIVE_WID" space
live_shot_until 60 "a cobweb step after space" after-space \
    'live_differs $plot "$LIVE_WORK/before-space.png" && [ "$(live_count_near $plot "#ff0000")" -gt 200 ]'
live_pass "Up and space redraw the plot"

# Pull the Map menu down with the mouse, look at it while held, release outside it.
menu=140x14+150+25
items=140x120+150+25
xdotool mousemove 164 10 mousedown 1
live_shot_until 30 "the pulled-down Map menu" menu \
    '[ "$(live_count_near $menu "#ffffff" 10%)" -gt 1200 ] && [ "$(live_count_near $items "#000000")" -gt 100 ]'
cp "$LIVE_SHOT" "$LIVE_WORK/menu.png"
xdotool mousemove 640 900 mouseup 1
live_shot_until 30 "the menu to close" menu-closed 'live_differs $items "$LIVE_WORK/menu.png"'
live_pass "the Map menu pulls down and closes"

xdotool key --window "$LIVE_WID" ctrl+q
live_wait_exit 30
[ "$LIVE_STATUS" -eq 0 ] || live_fail "Ctrl+Q ended ilvaron with status $LIVE_STATUS"
live_pass "Ctrl+Q ends with status 0"
