#!/bin/sh
# The desktop entry's command starts the installed program in a real window, alone and
# with a document as a double click on it gives, and Ctrl+Q ends it with status 0. Run by
# run-under-xvfb.sh.
#   desktop_launch.sh BUILD_DIR
set -u
. "$LIVE_LIB"
build="$1"
root="$LIVE_WORK/root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >"$LIVE_WORK/install.log" 2>&1 ||
    live_fail "cmake --install failed"
entry="$root/usr/share/applications/org.ilvaron.Ilvaron.desktop"
command=$(sed -n 's/^Exec=//p' "$entry")
[ "$command" = "ilvaron %f" ] || live_fail "unexpected Exec line: $command"

export LIBGL_ALWAYS_SOFTWARE=1
export ILVARON_WINDOW=1280x1024+0+0
# A double click on a document: %f is its path. A bifurcation diagram on black shows.
doc="$LIVE_WORK/on black.ilvaron"
printf 'format = 1\n[[plot]]\nmap = "logistic"\nkind = "bifurcation"\nbackground = [0.0, 0.0, 0.0]\n' >"$doc"
PATH="$root/usr/bin:$PATH" live_launch ${command% %f} "$doc"
live_wait_window Ilvaron 60
live_shot_until 90 "the document's black bifurcation diagram" desktop-document \
    '[ "$(live_count_near 320x900+958+70 "#ffffff")" -gt 100000 ] && [ "$(live_count_near 950x950+2+64 "#000000")" -gt 400000 ]'
live_pass "a document given to the entry's command opens"
# Ended as the desktop ends a program at logout; Ctrl+Q is tried below.
kill -TERM "$LIVE_PID"
live_wait_exit 60

# As a menu would: the command looked up on the PATH, %f left out without a file.
PATH="$root/usr/bin:$PATH" live_launch ${command% %f}
live_wait_window Ilvaron 60
# Started once the console shows its help and the first cobweb its red graph.
live_shot_until 90 "console text and red graph" desktop-entry \
    '[ "$(live_count_near 320x900+958+70 "#000000")" -gt 200 ] && [ "$(live_count_near 950x950+2+64 "#ff0000")" -gt 200 ]'
live_pass "started from the desktop entry"
xdotool windowfocus "$LIVE_WID" >/dev/null 2>&1
xdotool mousemove 480 500
xdotool key --window "$LIVE_WID" ctrl+q
live_wait_exit 60
[ "$LIVE_STATUS" = 0 ] || live_fail "Ctrl+Q ended it with status $LIVE_STATUS"
live_pass "Ctrl+Q ended it with status 0"

