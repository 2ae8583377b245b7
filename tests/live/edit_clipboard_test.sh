#!/bin/sh
# The Edit menu against the X11 clipboard, as another program sees it: a plot copied with
# Ctrl+C is offered as image/png of the plot's size, console text copied out arrives as
# UTF-8, and text put on the clipboard by xclip is pasted into the console.
# When the program quits, a clipboard manager (clipboard_keeper stands in for one) keeps
# the picture.
#   run-under-xvfb.sh --screen 1280x1024 sh edit_clipboard_test.sh path/to/ilvaron path/to/clipboard_keeper

set -u
. "$LIVE_LIB"
program=$1
keeper=$2
export LIBGL_ALWAYS_SOFTWARE=1
export ILVARON_WINDOW=1280x1024+0+0
command -v xclip >/dev/null 2>&1 || { echo "live test skipped: xclip is not installed"; exit 77; }

# The plot's content and the console's first line, as the program lays them out on a
# 1280x1024 screen.
plot_geometry=950x950+2+64
first_line='Window Bounds: (-0.05,1.05,-0.05,1.05)'

clip_out() { timeout 10 xclip -selection clipboard -o "$@" 2>/dev/null; }

# wait_clip WHAT SECONDS COMMAND...: polls until the command succeeds.
wait_clip() {
    _what=$1 _deadline=$(($(date +%s) + $2))
    shift 2
    until "$@"; do
        live_running || live_fail "the program ended while waiting for $_what"
        [ "$(date +%s)" -ge "$_deadline" ] &&
            live_fail "no $_what on the clipboard within the wait; it holds: $(clip_out -t TARGETS | tr '\n' ' ')/ $(clip_out)"
        sleep 0.2
    done
}
has_target() { clip_out -t TARGETS | grep -qx "$1"; }
lacks_target() { ! clip_out -t TARGETS | grep -qx "$1"; }
# The clipboard's text, its CRs dropped (xclip's text ends its line with CR LF).
text_is() { [ "$(clip_out -t UTF8_STRING | tr -d '\r')" = "$1" ]; }

red_in_plot() {
    convert "$1" -crop $plot_geometry +repage -fuzz 25% -fill black +opaque '#ff0000' \
        -fill white -opaque '#ff0000' -colorspace gray -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}

kept="$LIVE_WORK/kept.png"
"$keeper" "$kept" >"$LIVE_WORK/keeper.out" 2>&1 &
keeper_pid=$!
keeper_says() { grep -q "$1" "$LIVE_WORK/keeper.out" 2>/dev/null; }
deadline=$(($(date +%s) + 20))
until keeper_says '^keeper: ready$'; do
    [ "$(date +%s)" -ge "$deadline" ] && live_fail "the clipboard keeper did not start"
    sleep 0.1
done

live_launch "$program"
live_wait_window "Ilvaron" 30
win=$LIVE_WID

# The first plot is drawn when its red graph of f^n shows.
deadline=$(($(date +%s) + 120))
while :; do
    live_shot start
    [ "$(red_in_plot "$LIVE_SHOT")" -gt 200 ] 2>/dev/null && break
    [ "$(date +%s)" -ge "$deadline" ] && live_fail "the plot was not drawn within 120 s"
    live_running || live_fail "the program ended before the plot was drawn"
    sleep 0.5
done
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus "$win" >/dev/null 2>&1
xdotool mousemove 480 40

# Every wait is generous: under the sanitizers the program composes its screen slowly.

# --- Ctrl+C with the plot in front: a PNG of the plot's content.
xdotool key --window "$win" ctrl+c
wait_clip "image/png target" 120 has_target image/png
live_pass "a copied plot offers image/png"
picture="$LIVE_SHOTS/clipboard-plot.png"
clip_out -t image/png >"$picture" || live_fail "xclip could not read the image/png"
size=$(identify -format '%wx%h' "$picture" 2>/dev/null)
[ "$size" = 950x950 ] || live_fail "the clipboard's PNG is $size, expected the plot's 950x950"
corner=$(convert "$picture" -crop 1x1+0+0 -depth 8 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
[ "$corner" = "0 0 0" ] || live_fail "the picture's border is ($corner), not black"
red=$(convert "$picture" -fuzz 25% -fill black +opaque '#ff0000' -fill white -opaque '#ff0000' \
    -colorspace gray -format "%[fx:int(mean*w*h+0.5)]" info:)
[ "$red" -gt 200 ] || live_fail "the clipboard's PNG shows no red graph ($red red pixels)"
live_pass "the PNG is the plot: 950x950, black border, $red red pixels"

# select_first_line: a click before the console's first line, a Shift-click before the
# second (a drag as quick as xdotool's ends before the text engine sees it move).
select_first_line() {
    xdotool mousemove 959 69 click 1
    xdotool mousemove 959 80 keydown shift click 1 keyup shift
}

# --- The console's first line selected and copied out as text.
xdotool mousemove 1100 54 click 1
select_first_line
live_shot selected
xdotool key --window "$win" ctrl+c
wait_clip "console text" 120 text_is "$first_line"
lacks_target image/png || live_fail "text copied after the picture left image/png on offer"
live_pass "console text copied out; the image is gone"

# --- Two lines put on the clipboard by another program, pasted over the same selection;
# the first line copied back is then the proof, as it differs from what xclip offers.
printf 'µ pasted\r\nfrom xclip' | xclip -selection clipboard -i
wait_clip "xclip's text" 120 text_is "$(printf 'µ pasted\nfrom xclip')"
xdotool key --window "$win" ctrl+v
live_shot pasted
select_first_line
xdotool key --window "$win" ctrl+c
wait_clip "the pasted line copied back" 120 text_is "µ pasted"
live_pass "text from xclip pasted into the console"

# --- The plot copied again, then Ctrl+Q: the clipboard manager is handed the picture.
xdotool mousemove 400 54 click 1
xdotool key --window "$win" ctrl+c
wait_clip "image/png target" 120 has_target image/png
xdotool key --window "$win" ctrl+q
live_wait_exit 60
[ "$LIVE_STATUS" = 0 ] || live_fail "Ctrl+Q ended the program with status $LIVE_STATUS"
live_pass "Ctrl+Q ends it with status 0"
deadline=$(($(date +%s) + 60))
until keeper_says '^keeper: saved$'; do
    [ "$(date +%s)" -ge "$deadline" ] && { cat "$LIVE_WORK/keeper.out" >&2; live_fail "the clipboard keeper saved nothing"; }
    sleep 0.1
done
keeper_says '^keeper: targets.* image/png' || live_fail "the keeper was not offered image/png"
size=$(identify -format '%wx%h' "$kept" 2>/dev/null)
[ "$size" = 950x950 ] || { cat "$LIVE_WORK/keeper.out" >&2; live_fail "the kept PNG is '$size', not 950x950"; }
live_pass "the picture outlives the program in the clipboard manager"
wait "$keeper_pid" 2>/dev/null
