#!/bin/sh
# The real program on a display of its own size: the host window fills the display, F10
# and Alt open the first menu, a click opens a menu that a second click chooses from, the
# wheel scrolls the console, and a host window shrunk to 800x600 and grown back leaves the
# plot's zoom and grow boxes within reach. Every wait polls, with a bound.
#   run-under-xvfb.sh --screen WxH sh live_screen_fit_test.sh path/to/ilvaron WxH

set -u
. "$LIVE_LIB"
program=$1
size=$2
W=${size%x*}
H=${size#*x}
export LIBGL_ALWAYS_SOFTWARE=1
unset ILVARON_WINDOW ILVARON_SCALE
tag="fit-$size"

# The program's layout for this screen (under Xvfb the work area is the whole display):
# the first plot a square at the left, the console beside it.
t0=64
side=$((H - t0 - 10))
[ $((side % 2)) -eq 1 ] && side=$((side + 1))
con_l=$((2 + side + 3))
console="$((W - con_l - 16))x$((H - 40 - t0 - 16))+$con_l+$t0"
plot="${side}x$side+2+$t0"
first_menu="200x60+0+22"
window_menu="210x230+302+23"
# A point of the plot's background clear of its curves: x = 0.2, y = 0.1 in its frame.
probe_x=$((2 + side * 25 / 110))
probe_y=$((t0 + side * 95 / 110))

# keep NAME: the last screenshot, kept for later comparisons.
keep() { cp "$LIVE_SHOT" "$LIVE_WORK/$1.png"; }
# The screen did not change between two screenshots in a row: the program has caught up.
settled() {
    if [ -f "$LIVE_WORK/previous.png" ] && ! live_differs "${W}x$H+0+0" "$LIVE_WORK/previous.png"; then
        rm -f "$LIVE_WORK/previous.png"
        return 0
    fi
    keep previous
    return 1
}
window_size() { xdotool getwindowgeometry "$LIVE_WID" | sed -n 's/.*Geometry: //p'; }

live_launch "$program"
live_wait_window Ilvaron 60
[ "$(window_size)" = "$size" ] || live_fail "the host window is $(window_size), not the display's $size"
live_pass "the host window fills the $size display"
# Ready: the console white with its help text, the plot with its red graph.
live_shot_until 300 "help text in the console at $console and the plot's graph" "$tag-start" \
    '[ "$(live_count_near $console "#ffffff" 10%)" -gt 10000 ] && [ "$(live_count_near $console "#000000")" -gt 200 ] &&
     [ "$(live_count_near $plot "#ff0000")" -gt 200 ]'
live_shot_until 120 "the screen to settle after start-up" "$tag-poll" settled
keep start
live_pass "the console lies beside the plot, where the layout puts it for $size"

# F10, and the left Alt key alone, open the first menu; Escape closes it.
xdotool mousemove 300 300
for key in F10 Alt_L; do
    xdotool key $key
    live_shot_until 60 "the first menu opened by $key" "$tag-$key" 'live_differs $first_menu "$LIVE_WORK/start.png"'
    xdotool key Escape
    live_shot_until 60 "the first menu closed by Escape after $key" "$tag-poll" \
        '! live_differs $first_menu "$LIVE_WORK/start.png"'
done
live_pass "F10 and Alt open the first menu, Escape closes it"

# A click on the Window menu's title keeps it open; a click on Black Background (item 13)
# chooses it.
xdotool mousemove 334 10 click 1
live_shot_until 60 "the Window menu held open after a click" "$tag-menu-open" \
    'live_differs $window_menu "$LIVE_WORK/start.png" && [ "$(live_count_near $window_menu "#000000")" -gt 150 ]'
xdotool mousemove 360 218 click 1
live_shot_until 60 "a black plot after choosing Black Background" "$tag-poll" \
    'live_pixel_is $probe_x $probe_y 0 0 0 0'
live_pass "a click opens a menu and a second click chooses from it"

# A hundred lines in the console, then the wheel over it: two notches up, two back down.
# The lines all read the same, so the Up key after them tells when they are done: it
# changes the plot's title.
xdotool mousemove $((con_l + 100)) $((t0 + 100))
live_shot "$tag-poll"
keep before-lines
xdotool key --delay 5 --repeat 100 r
xdotool key Up
live_shot_until 600 "the 100 lines and the Up key handled" "$tag-poll" \
    'live_differs 700x20+2+$((t0 - 20)) "$LIVE_WORK/before-lines.png"'
live_shot_until 120 "the console to settle after 100 lines" "$tag-console-bottom" settled
keep bottom
xdotool click 4 click 4
live_shot_until 60 "the console scrolled up by the wheel" "$tag-wheel-up" 'live_differs $console "$LIVE_WORK/bottom.png"'
xdotool click 5 click 5
live_shot_until 60 "the console scrolled back down by the wheel" "$tag-poll" \
    '! live_differs $console "$LIVE_WORK/bottom.png"'
live_pass "the wheel scrolls the console up and back"

# The host window shrinks to 800x600: the plot keeps its title bar and zoom box on screen,
# its frame's right end at the screen's right edge when it is wider than the screen.
frame_w=$((side + 2))
if [ $frame_w -le 800 ]; then zoom_x=$((1 + frame_w - 8 - 6)); else zoom_x=$((800 - 8 - 6)); fi
xdotool windowsize "$LIVE_WID" 800 600
live_shot_until 60 "the host window at 800x600" "$tag-small" '[ "$(window_size)" = 800x600 ] && settled'
xdotool mousemove $zoom_x 32 click 1
# Zoomed to fit, the plot shows its grow box in the screen's bottom right corner.
live_shot_until 60 "the plot zoomed to fit 800x600, its grow box in the corner" "$tag-zoomed" \
    '[ "$(live_count_near 14x14+785+585 "#ffffff" 20%)" -gt 20 ]'
live_pass "the zoom box fits the plot to the smaller screen"

# Back to the display's size: the grow box is still there to grow the plot with.
xdotool windowsize "$LIVE_WID" "$W" "$H"
live_shot_until 60 "the host window back at $size" "$tag-poll" 'live_pixel_is 400 650 90 110 140 0'
xdotool mousemove 791 591 mousedown 1
xdotool mousemove 850 650
xdotool mousemove 900 700 mouseup 1
live_shot_until 60 "the plot grown with its grow box" "$tag-grown" 'live_pixel_is 400 650 0 0 0 0'
live_pass "after 800x600 and back, the grow box still grows the plot"

xdotool key --window "$LIVE_WID" ctrl+q
live_wait_exit 20
[ "$LIVE_STATUS" -eq 0 ] || live_fail "Ctrl+Q ended ilvaron with status $LIVE_STATUS"
live_pass "Ctrl+Q ends the program"
