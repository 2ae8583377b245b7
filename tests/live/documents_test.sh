#!/bin/sh
# Documents in the real program: one named on the command line opens at start, Save writes
# it again, Save As... and Open... go through the file dialogs, Copy offers the picture and
# the plot's numbers, and a changed document asks before it is closed.
#   run-under-xvfb.sh --screen 1280x1024 sh documents_test.sh path/to/ilvaron

set -u
. "$LIVE_LIB"
program=$1
export LIBGL_ALWAYS_SOFTWARE=1
export ILVARON_WINDOW=1280x1024+0+0
command -v xclip >/dev/null 2>&1 || { echo "live test skipped: xclip is not installed"; exit 77; }
# The dialogs start in the documents folder: this test's own.
export HOME="$LIVE_WORK/home"
export XDG_CONFIG_HOME="$HOME/.config"
docs="$HOME/Documents"
mkdir -p "$docs"
export XDG_DOCUMENTS_DIR="$docs"

clip_out() { timeout 10 xclip -selection clipboard -o "$@" 2>/dev/null; }
plots_in() { grep -c '^\[\[plot\]\]$' "$1" 2>/dev/null; }
# Pixels of the first plot's picture near a colour, in a fresh screenshot.
count_in_plot() { live_shot "$1" && live_count_near $LIVE_PLOT "$2"; }
# The File menu by the mouse, then one of its items (the rows as the menu lays them out).
file_item() {
    xdotool mousemove 87 10 click 1
    sleep 0.3
    xdotool mousemove 120 "$1" click 1
}

# A bifurcation diagram on black, as a user might have written it by hand.
first="$docs/first.ilvaron"
printf 'format = 1\n[[plot]]\nmap = "logistic"\nkind = "bifurcation"\nbackground = [0.0, 0.0, 0.0]\n' >"$first"

live_launch "$program" "$first"
live_wait_window Ilvaron 60
win=$LIVE_WID
deadline=$(($(date +%s) + 120))
until [ "$(count_in_plot opened '#000000')" -gt 400000 ] 2>/dev/null; do
    live_running || live_fail "the program ended before the document showed"
    [ "$(date +%s)" -ge "$deadline" ] && live_fail "the document named on the command line did not show"
    sleep 0.5
done
live_pass "a document named on the command line opens at start"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus "$win" >/dev/null 2>&1

# A new cobweb in front, then Save: the document it came from holds both plots.
xdotool key --window "$win" ctrl+n
xdotool key --window "$win" ctrl+s
live_wait_for 60 "both plots saved into first.ilvaron" sh -c "[ \"\$(grep -c '^\[\[plot\]\]\$' '$first')\" = 2 ]"
head -n 4 "$first" | grep -q '^map = .logistic.$' || live_fail "the front plot is not first in the document"
live_pass "Save writes every plot into the document it came from"

# Save As... through the save dialog: a name typed, Return.
file_item 111
sleep 1
live_shot save-dialog
xdotool type --delay 50 copy
xdotool key --window "$win" Return
live_wait_for 60 "copy.ilvaron written" sh -c "[ \"\$(grep -c '^\[\[plot\]\]\$' '$docs/copy.ilvaron')\" = 2 ]"
live_pass "Save As... writes a new document through the save dialog"

# Copy with the cobweb in front: its picture and its numbers.
xdotool key --window "$win" ctrl+c
live_wait_for 60 "image/png and text targets" sh -c \
    "clip() { timeout 10 xclip -selection clipboard -o \"\$@\" 2>/dev/null; }; t=\$(clip -t TARGETS); echo \"\$t\" | grep -qx image/png && echo \"\$t\" | grep -qx UTF8_STRING"
[ "$(clip_out -t UTF8_STRING | head -n 2 | tr -d '\r' | tr '\t' ' ')" = "$(printf 'step x\n0 0.5')" ] ||
    live_fail "the clipboard's text is not the cobweb's table: $(clip_out -t UTF8_STRING | head -n 2)"
live_pass "Copy offers image/png and the plot's table as text"

# The cobweb closed: the document changed, so Open... asks first; Save, then first.ilvaron.
xdotool key --window "$win" ctrl+w
file_item 75
sleep 1
live_shot save-changes
xdotool key --window "$win" Return
live_wait_for 60 "copy.ilvaron saved with one plot" sh -c "[ \"\$(grep -c '^\[\[plot\]\]\$' '$docs/copy.ilvaron')\" = 1 ]"
sleep 1
live_shot open-dialog
xdotool type --delay 50 fi
xdotool key --window "$win" Return
deadline=$(($(date +%s) + 120))
until [ "$(count_in_plot reopened '#ff0000')" -gt 200 ] 2>/dev/null; do
    live_running || live_fail "the program ended while opening first.ilvaron"
    [ "$(date +%s)" -ge "$deadline" ] && live_fail "first.ilvaron's cobweb did not come back in front"
    sleep 0.5
done
live_pass "Open... asks to save the changed document, then opens the chosen one"

# Unchanged since it was opened: Quit asks nothing.
xdotool key --window "$win" ctrl+q
live_wait_exit 60
[ "$LIVE_STATUS" = 0 ] || live_fail "Ctrl+Q ended the program with status $LIVE_STATUS"
live_pass "an unchanged document quits without a question"
