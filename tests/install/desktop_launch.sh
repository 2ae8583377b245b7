#!/bin/sh
# The desktop entry's command starts the installed program in a real window, and
# Ctrl+Q ends it with status 0. Run by run-under-xvfb.sh.
#   desktop_launch.sh BUILD_DIR
set -u
. "$LIVE_LIB"
build="$1"
root="$LIVE_WORK/root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >"$LIVE_WORK/install.log" 2>&1 ||
    live_fail "cmake --install failed"
entry="$root/usr/share/applications/org.ilvaron.Ilvaron.desktop"
command=$(sed -n 's/^Exec=//p' "$entry")
[ "$command" = ilvaron ] || live_fail "unexpected Exec line: $command"

# As a menu would: the command looked up on the PATH.
PATH="$root/usr/bin:$PATH" ILVARON_WINDOW=1280x1024+0+0 live_launch "$command"
live_wait_window Ilvaron 30
# Started when the console's white text area stands where the desktop was.
deadline=$(($(date +%s) + 60))
until live_shot desktop-entry && [ "$(live_pixel 1100 400)" = "255 255 255" ]; do
    [ "$(date +%s)" -ge "$deadline" ] && live_fail "the console never appeared"
    live_running || live_fail "the program ended"
    sleep 0.5
done
live_pass "started from the desktop entry"
xdotool key --window "$LIVE_WID" ctrl+q
live_wait_exit 30
[ "$LIVE_STATUS" = 0 ] || live_fail "Ctrl+Q ended it with status $LIVE_STATUS"
live_pass "Ctrl+Q ended it with status 0"
