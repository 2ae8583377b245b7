#!/bin/sh
# The parameter dialog in the live program: Ctrl+P (Command-P) opens the mu and n dialog,
# a typed mu and Return change the plot's title. Each step is awaited by comparing the
# live screen with the same step drawn by the scenario driver on a screen of the same size.
#   run-under-xvfb.sh --screen 1280x1024 sh param_dialog_test.sh ilvaron ilvaron-script

set -u
. "$LIVE_LIB"
program=$1
driver=$2
export LIBGL_ALWAYS_SOFTWARE=1

# The references: the first screen, the dialog just opened, the screen after OK.
ref="$LIVE_WORK/ref"
mkdir -p "$ref"
printf 'shot %s/start.png\nkey p cmd\nshot %s/dialog.png\ntype 3.25\nkey return\nshot %s/done.png\n' \
    "$ref" "$ref" "$ref" | timeout 60 "$driver" --screen 1280x1024 >"$LIVE_WORK/driver.out" 2>&1 ||
    live_fail "the scenario driver could not draw the references: $(cat "$LIVE_WORK/driver.out")"

title_bar=948x18+3+44    # the first plot's title bar, title text included
console=320x200+956+66   # the console's first lines: the help text printed last at start-up
plot=940x940+7+69        # the first plot's picture, drawn once the program is idle
dialog=400x100+880+780   # the mu and n dialog with its frame

# same GEOMETRY REFERENCE: the region of the last screenshot equals the reference's.
same() {
    _diff=$(compare -metric AE "$LIVE_SHOT[$1]" "$2[$1]" null: 2>&1)
    [ "$_diff" = 0 ]
}

# all_same GEOMETRY REFERENCE...: every pair matches in the last screenshot.
all_same() {
    while [ $# -ge 2 ]; do
        same "$1" "$2" || return 1
        shift 2
    done
}

# await WHAT SECONDS GEOMETRY REFERENCE...: screenshots until every region matches.
await() {
    _what=$1
    _deadline=$(($(date +%s) + $2))
    shift 2
    while :; do
        live_shot "$(echo "$_what" | tr ' ' '-')"
        if all_same "$@"; then return 0; fi
        live_running || live_fail "the program ended while waiting for $_what"
        [ "$(date +%s)" -ge "$_deadline" ] && live_fail "no $_what within the time allowed (see $LIVE_SHOT)"
        sleep 0.2
    done
}

export ILVARON_WINDOW=1280x1024+0+0
live_launch "$program"
live_wait_window Ilvaron 60
await "first screen" 120 "$title_bar" "$ref/start.png" "$console" "$ref/start.png" "$plot" "$ref/start.png"
live_pass "the plot and the console are up"

# Keys go to the window under the pointer.
xdotool mousemove 480 500
xdotool key ctrl+p
await "dialog" 60 "$dialog" "$ref/dialog.png"
live_pass "Command-P opened the dialog at its place"

xdotool type 3.25
xdotool key Return
await "new title" 60 "$title_bar" "$ref/done.png"
same "$title_bar" "$ref/start.png" && live_fail "the title did not change"
live_pass "the typed mu is in the title"

xdotool key ctrl+q
live_wait_exit 20
[ "$LIVE_STATUS" -eq 0 ] || live_fail "ilvaron ended with status $LIVE_STATUS"
live_pass "Command-Q ended the program"
