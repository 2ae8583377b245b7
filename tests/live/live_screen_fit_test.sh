#!/bin/sh
# The real program on a display of its own size: the host window fills the display, a
# click opens a menu that a second click chooses from, the wheel scrolls the console, and
# a host window shrunk to 800x600 and grown back leaves the plot's zoom and grow boxes
# within reach. Every wait polls, with a bound.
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

# The layout of the program for this screen (no panels under Xvfb: the work area is the
# display): the console beside the first plot on a wide screen.
t0=64
side=$((H - t0 - 10))
[ $((side % 2)) -eq 1 ] && side=$((side + 1))
con_l=$((2 + side + 3))
con_t=$t0
con_r=$W
con_b=$((H - 40))

# crop NAME GEOMETRY: a part of the last screenshot as $LIVE_WORK/NAME.png.
crop() { convert "$LIVE_SHOT" -crop "$2" +repage "$LIVE_WORK/$1.png" || live_fail "cannot crop $LIVE_SHOT"; }
# differing A B: how many pixels differ between two crops.
differing() { compare -metric AE "$LIVE_WORK/$1.png" "$LIVE_WORK/$2.png" null: 2>&1 | sed 's/[^0-9].*//'; }
# dark GEOMETRY: dark pixels in that part of the last screenshot.
dark() {
    convert "$LIVE_SHOT" -crop "$1" +repage -fuzz 25% -fill white +opaque black -negate \
        -colorspace gray -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
console_geometry="$((con_r - con_l - 16))x$((con_b - con_t - 16))+$con_l+$con_t"

# until SECONDS WHAT COMMAND...: takes screenshots until the command succeeds on one.
until_shot() {
    _limit=$1 _what=$2
    shift 2
    _deadline=$(($(date +%s) + _limit))
    while :; do
        live_shot "$tag-poll"
        "$@" && return 0
        live_running || live_fail "the program ended while waiting for $_what"
        [ "$(date +%s)" -ge "$_deadline" ] && live_fail "no $_what within $_limit s"
    done
}
# The screen stays the same over two shots in a row (the program has caught up).
settled() {
    crop settle-new "${W}x$H+0+0"
    if [ -f "$LIVE_WORK/settle-old.png" ] && [ "$(differing settle-old settle-new)" = 0 ]; then
        rm -f "$LIVE_WORK/settle-old.png"
        return 0
    fi
    mv "$LIVE_WORK/settle-new.png" "$LIVE_WORK/settle-old.png"
    return 1
}
console_has_text() { [ "$(dark "$console_geometry")" -gt 200 ]; }

live_launch "$program"
live_wait_window "Ilvaron" 30
geometry=$(xdotool getwindowgeometry "$LIVE_WID" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "$size" ] || live_fail "the host window is $geometry, not the display's $size"
live_pass "the host window fills the $size display"
until_shot 60 "help text in the console at $console_geometry" console_has_text
live_shot "$tag-start"
live_pass "the console lies beside the plot, at the place the layout gives for $size"

# F10, and the left Alt key alone, open the first menu; Escape closes it.
xdotool mousemove 300 300
crop first-closed 200x60+0+22
for key in F10 Alt_L; do
    xdotool key $key
    first_open() { crop first-now 200x60+0+22; [ "$(differing first-closed first-now)" -gt 1000 ]; }
    until_shot 20 "the first menu opened by $key" first_open
    live_shot "$tag-$key"
    xdotool key Escape
    first_closed() { crop first-now 200x60+0+22; [ "$(differing first-closed first-now)" = 0 ]; }
    until_shot 20 "the first menu closed by Escape after $key" first_closed
done
live_pass "F10 and Alt open the first menu, Escape closes it"

# A click on the Window menu's title keeps it open; a click on Black Background (item 13)
# chooses it.
crop menu-closed 210x230+302+23
xdotool mousemove 334 10 click 1
menu_open() { crop menu-now 210x230+302+23; [ "$(differing menu-closed menu-now)" -gt 3000 ]; }
until_shot 20 "the Window menu held open after a click" menu_open
live_shot "$tag-menu-open"
xdotool mousemove 360 218 click 1
# A point of the plot's background, clear of its curves: x = 0.2, y = 0.1 in its frame.
probe_x=$((2 + side * 25 / 110))
probe_y=$((t0 + side * 95 / 110))
plot_black() { [ "$(live_pixel $probe_x $probe_y)" = "0 0 0" ]; }
until_shot 20 "a black plot after choosing Black Background" plot_black
live_pass "a click opens a menu and a second click chooses from it"

# A hundred lines in the console, then the wheel over it.
xdotool mousemove $((con_l + 100)) $((con_t + 100))
xdotool key --delay 5 --repeat 100 r
until_shot 60 "the console to settle after 100 lines" settled
live_shot "$tag-console-bottom"
crop bottom "$console_geometry"
xdotool click 4 click 4
wheeled_up() { crop now "$console_geometry"; [ "$(differing bottom now)" -gt 100 ]; }
until_shot 20 "the console scrolled up by the wheel" wheeled_up
live_shot "$tag-wheel-up"
xdotool click 5 click 5
back_down() { crop now "$console_geometry"; [ "$(differing bottom now)" = 0 ]; }
until_shot 20 "the console scrolled back down by the wheel" back_down
live_pass "the wheel scrolls the console up and back"

# The host window shrinks to 800x600: the plot keeps its title bar and zoom box on screen,
# its frame's right end at the screen's right edge when it is wider than the screen.
frame_w=$((side + 2))
if [ $frame_w -le 800 ]; then zoom_x=$((1 + frame_w - 8 - 6)); else zoom_x=$((800 - 8 - 6)); fi
xdotool windowsize "$LIVE_WID" 800 600
small() { [ "$(xdotool getwindowgeometry "$LIVE_WID" | sed -n 's/.*Geometry: //p')" = 800x600 ] && settled; }
until_shot 20 "the host window at 800x600" small
live_shot "$tag-small"
xdotool mousemove $zoom_x 32 click 1
# Zoomed to fit, the plot's grow box shows at the screen's bottom right corner.
white_in_grow_box() {
    convert "$LIVE_SHOT" -crop 14x14+785+585 +repage -fuzz 20% -fill black +opaque white \
        -colorspace gray -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}
fitted() { [ "$(white_in_grow_box)" -gt 20 ]; }
until_shot 20 "the plot zoomed to fit 800x600, its grow box in the corner" fitted
live_shot "$tag-zoomed"
live_pass "the zoom box fits the plot to the smaller screen"

# Back to the display's size: the grow box is still there to grow the plot with.
xdotool windowsize "$LIVE_WID" "$W" "$H"
desktop_below() { [ "$(live_pixel 400 650)" = "90 110 140" ]; }
until_shot 20 "the host window back at $size" desktop_below
xdotool mousemove 791 591 mousedown 1
xdotool mousemove 850 650
xdotool mousemove 900 700 mouseup 1
grown() { [ "$(live_pixel 400 650)" = "0 0 0" ]; }
until_shot 20 "the plot grown with its grow box" grown
live_shot "$tag-grown"
live_pass "after 800x600 and back, the grow box still grows the plot"

xdotool key --window "$LIVE_WID" ctrl+q
live_wait_exit 20
[ "$LIVE_STATUS" -eq 0 ] || live_fail "ilvaron ended with status $LIVE_STATUS"
live_pass "Ctrl+Q ends the program"
