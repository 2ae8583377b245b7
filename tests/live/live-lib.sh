# Helpers for live tests, sourced by a test script that run-under-xvfb.sh runs: start the
# program, wait for its window and its output lines, take screenshots, read pixels. Every
# wait is bounded; a failure prints what the program said and ends the test with status 1.

LIVE_WORK=${LIVE_WORK:-$(mktemp -d)}
LIVE_SHOTS=${LIVE_SHOTS:-$LIVE_WORK/shots}
LIVE_OUT="$LIVE_WORK/program.out"
LIVE_ERR="$LIVE_WORK/program.err"
LIVE_PID=""
LIVE_SEEN=0   # output lines already matched by live_expect_line
LIVE_LINE=""  # the line it matched last
mkdir -p "$LIVE_SHOTS"

live_dump() {
    echo "--- program output:" >&2
    cat "$LIVE_OUT" >&2 2>/dev/null
    echo "--- program errors:" >&2
    cat "$LIVE_ERR" >&2 2>/dev/null
}

live_fail() {
    echo "FAIL: $*" >&2
    live_dump
    [ -n "$LIVE_PID" ] && kill -9 "$LIVE_PID" 2>/dev/null
    exit 1
}

live_pass() { echo "ok: $*"; }

# The first plot's picture, (2,64)-(952,1014), when the program fills a 1280x1024 screen.
LIVE_PLOT=950x950+2+64

# live_start_ilvaron PROGRAM: starts the program filling the 1280x1024 screen, drawing with
# the software renderer, and waits until the splash has ended with the console's help text
# and the first cobweb's red graph.
live_start_ilvaron() {
    export LIBGL_ALWAYS_SOFTWARE=1
    export ILVARON_WINDOW=1280x1024+0+0
    live_launch "$1"
    live_wait_window Ilvaron 60
    live_shot_until 90 "console text and red graph" start \
        '[ "$(live_count_near 320x900+958+70 "#000000")" -gt 200 ] && [ "$(live_count_near $LIVE_PLOT "#ff0000")" -gt 200 ]'
}

# live_launch PROGRAM [ARGS...]: starts it in the background, output to files.
live_launch() {
    : >"$LIVE_OUT"
    : >"$LIVE_ERR"
    LIVE_SEEN=0
    "$@" >"$LIVE_OUT" 2>"$LIVE_ERR" &
    LIVE_PID=$!
}

live_running() { [ -n "$LIVE_PID" ] && kill -0 "$LIVE_PID" 2>/dev/null; }

# Whatever ends the test, the program it started does not outlive it.
live_cleanup() {
    [ -n "$LIVE_PID" ] && kill -9 "$LIVE_PID" 2>/dev/null
    LIVE_PID=""
}
trap live_cleanup EXIT
trap 'exit 143' INT TERM HUP

# live_wait_for SECONDS WHAT COMMAND...: runs COMMAND until it succeeds, at most SECONDS
# long; fails the test naming WHAT when it never does or the program ends first.
live_wait_for() {
    _limit=$1 _what=$2
    shift 2
    _deadline=$(($(date +%s) + _limit))
    while :; do
        "$@" && return 0
        live_running || live_fail "the program ended while waiting for $_what"
        [ "$(date +%s)" -ge "$_deadline" ] && live_fail "no $_what within $_limit s"
        sleep 0.1
    done
}

# live_wait_window TITLE [SECONDS]: waits for a mapped window with that exact name; sets
# LIVE_WID.
live_wait_window() {
    _deadline=$(($(date +%s) + ${2:-20}))
    while :; do
        LIVE_WID=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
        [ -n "$LIVE_WID" ] && return 0
        live_running || live_fail "the program ended before its window \"$1\" appeared"
        [ "$(date +%s)" -ge "$_deadline" ] && live_fail "no window \"$1\" within ${2:-20} s"
        sleep 0.1
    done
}

# live_expect_line REGEX [SECONDS]: waits for an output line after the last one matched.
live_expect_line() {
    _deadline=$(($(date +%s) + ${2:-10}))
    while :; do
        _hit=$(tail -n +$((LIVE_SEEN + 1)) "$LIVE_OUT" | grep -n -E -m 1 -e "$1")
        if [ -n "$_hit" ]; then
            LIVE_SEEN=$((LIVE_SEEN + ${_hit%%:*}))
            LIVE_LINE=${_hit#*:}
            return 0
        fi
        if ! live_running; then
            # The last lines may have come just before the end.
            _hit=$(tail -n +$((LIVE_SEEN + 1)) "$LIVE_OUT" | grep -n -E -m 1 -e "$1")
            if [ -n "$_hit" ]; then
                LIVE_SEEN=$((LIVE_SEEN + ${_hit%%:*}))
                LIVE_LINE=${_hit#*:}
                return 0
            fi
            live_fail "the program ended without printing /$1/"
        fi
        [ "$(date +%s)" -ge "$_deadline" ] && live_fail "no line /$1/ within ${2:-10} s (after line $LIVE_SEEN)"
        sleep 0.05
    done
}

# live_field NAME: the four numbers after NAME in LIVE_LINE ("content 1 2 3 4").
live_field() {
    echo "$LIVE_LINE" | sed -n "s/.* $1 \(-\{0,1\}[0-9]*\) \(-\{0,1\}[0-9]*\) \(-\{0,1\}[0-9]*\) \(-\{0,1\}[0-9]*\).*/\1 \2 \3 \4/p"
}

# live_shot NAME: a screenshot of the whole display as $LIVE_SHOTS/NAME.png; later
# live_pixel calls read it.
live_shot() {
    LIVE_SHOT="$LIVE_SHOTS/$1.png"
    timeout 20 import -window root "$LIVE_SHOT" || live_fail "screenshot $1 failed"
    LIVE_SHOT_W=$(timeout 20 identify -format '%w' "$LIVE_SHOT") || live_fail "cannot read $LIVE_SHOT"
    timeout 20 convert "$LIVE_SHOT" -depth 8 "rgb:$LIVE_WORK/shot.rgb" || live_fail "cannot convert $LIVE_SHOT"
}

# live_pixel X Y: "R G B" of the last screenshot.
live_pixel() {
    od -An -tu1 -j $((($2 * LIVE_SHOT_W + $1) * 3)) -N 3 "$LIVE_WORK/shot.rgb" | awk '{print $1, $2, $3}'
}

# live_pixel_is X Y R G B TOLERANCE: true when the last screenshot has that colour there.
live_pixel_is() {
    _got=$(live_pixel "$1" "$2")
    awk -v r="$3" -v g="$4" -v b="$5" -v t="$6" -v got="$_got" 'BEGIN {
        split(got, c, " "); d = r - c[1]; if (d < 0) d = -d; e = g - c[2]; if (e < 0) e = -e;
        f = b - c[3]; if (f < 0) f = -f; exit (d <= t && e <= t && f <= t) ? 0 : 1 }'
}

# live_expect_pixel X Y R G B TOLERANCE WHAT
live_expect_pixel() {
    live_pixel_is "$1" "$2" "$3" "$4" "$5" "$6" ||
        live_fail "$7: pixel ($1,$2) is ($(live_pixel "$1" "$2")), expected ($3 $4 $5) +-$6 in $LIVE_SHOT"
}

# live_wait_exit [SECONDS]: waits for the program to end; sets LIVE_STATUS.
live_wait_exit() {
    _deadline=$(($(date +%s) + ${1:-10}))
    while live_running; do
        if [ "$(date +%s)" -ge "$_deadline" ]; then
            live_fail "the program did not end within ${1:-10} s"
        fi
        sleep 0.05
    done
    wait "$LIVE_PID"
    LIVE_STATUS=$?
    LIVE_PID=""
}

# live_count_near GEOMETRY COLOUR [FUZZ]: how many pixels of the last screenshot inside
# GEOMETRY (WxH+X+Y) are within FUZZ (default 25%) of COLOUR ('#rrggbb').
live_count_near() {
    # The matching pixels made transparent, then counted in the alpha channel: recolouring
    # the rest first would count everything when the colour is black.
    convert "$LIVE_SHOT" -crop "$1" +repage -alpha off -fuzz "${3:-25%}" -transparent "$2" \
        -alpha extract -negate -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null
}

# live_shot_until SECONDS WHAT NAME CONDITION...: takes screenshots named NAME until the
# shell CONDITION holds for one of them (it may call live_pixel and live_count_near).
live_shot_until() {
    _limit=$1 _what=$2 _name=$3
    shift 3
    _deadline=$(($(date +%s) + _limit))
    while :; do
        live_shot "$_name"
        eval "$*" && return 0
        live_running || live_fail "the program ended while waiting for $_what"
        [ "$(date +%s)" -ge "$_deadline" ] && live_fail "no $_what within $_limit s (last screenshot $LIVE_SHOT)"
        sleep 0.2
    done
}

# live_differs GEOMETRY OLD_PNG: true when the last screenshot differs from OLD_PNG inside
# GEOMETRY.
live_differs() {
    _n=$(compare -metric AE "$LIVE_SHOT[$1]" "$2[$1]" null: 2>&1 >/dev/null)
    case "$_n" in
    0) return 1 ;;
    [0-9]*) return 0 ;;
    *) live_fail "cannot compare $LIVE_SHOT with $2: $_n" ;;
    esac
}
