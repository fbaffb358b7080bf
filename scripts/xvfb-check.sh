#!/usr/bin/env bash
# Runs the real program (SDL back-end) on a virtual X display and checks, from the outside, that
# its window opens full screen and shows the splash, that Alt+Enter switches to a window and back
# to full screen, and that closing the window asks and then quits with exit code 0.
#   scripts/xvfb-check.sh PROGRAM [OUTPUT_DIR]
# The input is an input script fed through the SDL back-end (FANGLERATORS_INPUT_SCRIPT); the
# screenshots, the script and the program's output are left in OUTPUT_DIR (default: xvfb-check
# beside PROGRAM). The splash screenshot is kept for review, not compared exactly: scaling and
# the X server may vary.
set -euo pipefail

if [[ ${1:-} != --inside ]]; then
    program=${1:?usage: xvfb-check.sh PROGRAM [OUTPUT_DIR]}
    for tool in xvfb-run xauth import identify; do
        if ! command -v "$tool" >/dev/null; then
            echo "xvfb-check: SKIPPED: $tool is missing (apt-get install xvfb xauth imagemagick)"
            exit 0
        fi
    done
    program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
    out=${2:-$(dirname "$program")/xvfb-check}
    mkdir -p "$out"
    out=$(cd "$out" && pwd)
    exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" --inside "$program" "$out"
fi

program=$2
out=$3
screen_w=1024
screen_h=768
title="Kogworks: Fanglerators"
rm -f "$out"/*.png "$out"/*.txt

work=$(mktemp -d)
pid=
cleanup() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "xvfb-check: FAILED: $*"
    echo "--- program output ($out/stderr.txt):"
    tail -n 20 "$out/stderr.txt" || true
    exit 1
}

# A fresh user: no settings, saves or lock of another run. The window is placed at the screen's
# corner: without a window manager nobody moves a window that is maximised or made full screen.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME/fanglerators" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[WinInfo]\r\nChildX=0\r\nChildY=0\r\n' >"$XDG_CONFIG_HOME/fanglerators/Fanglerators.INI"
unset FANGLERATORS_HOME
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
# Under the sanitizers, memory errors still end the run; leaks are left to the test suites: the
# system's X and message-bus libraries keep memory at exit that no suppression can name (their
# stacks do not unwind).
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# Times count from the window's opening; the first key waits until start-up is surely over (keys
# that pile up meanwhile arrive in one frame, where Alt is no longer held), and each state lasts
# long enough to be seen from outside. The window has the focus before each key, as after a
# click (without a window manager a switch of display mode may take it away); Alt is held across
# frames, as a hand does.
cat >"$out/input.txt" <<'EOF'
focus
wait 12000
focus
wait 1000
keydown alt
wait 200
key enter
wait 200
keyup alt
wait 4000
focus
wait 1000
keydown alt
wait 200
key enter
wait 200
keyup alt
wait 5000
answer yes
close
EOF
export FANGLERATORS_INPUT_SCRIPT=$out/input.txt

"$program" >"$out/stdout.txt" 2>"$out/stderr.txt" </dev/null &
pid=$!

# Takes a screenshot of the program's window into $out/$1.png; fails quietly while there is no
# such window (import then waits for a click: the timeout ends it).
shot() {
    timeout 3 import -silent -window "$title" "$out/$1.png" 2>/dev/null
}

# The colour "R G B" at (x, y) of the 800 x 600 picture drawn at scale $4, centred in the window.
colour_at() {
    local file=$1 px py w h
    read -r w h < <(identify -format '%w %h\n' "$file")
    read -r px py < <(awk -v x="$2" -v y="$3" -v s="$4" -v w="$w" -v h="$h" 'BEGIN {
        printf "%d %d\n", (w - 800 * s) / 2 + (x + 0.5) * s, (h - 600 * s) / 2 + (y + 0.5) * s }')
    identify -format "%[fx:int(255*p{$px,$py}.r)] %[fx:int(255*p{$px,$py}.g)] %[fx:int(255*p{$px,$py}.b)]\n" "$file"
}

# Whether the colour at (x, y) of the picture at scale $4 is near $5 $6 $7.
colour_near() {
    local r g b
    read -r r g b < <(colour_at "$1" "$2" "$3" "$4") || return 1
    awk -v r="$r" -v g="$g" -v b="$b" -v er="$5" -v eg="$6" -v eb="$7" 'BEGIN {
        d = r - er; if (d < 0) d = -d; if (d > 12) exit 1
        d = g - eg; if (d < 0) d = -d; if (d > 12) exit 1
        d = b - eb; if (d < 0) d = -d; if (d > 12) exit 1 }'
}

# Whether the screenshot shows the splash at scale $2: the night sky, the big gear's body and its
# axle hole, the small gear's body and the ground (565 colours widened as the screen shows them).
# The last point tells the two scales apart.
shows_splash() {
    colour_near "$1" 40 40 "$2" 24 40 82 && colour_near "$1" 590 350 "$2" 255 162 0 &&
        colour_near "$1" 560 350 "$2" 24 40 82 && colour_near "$1" 702 301 "$2" 255 235 33 &&
        colour_near "$1" 40 550 "$2" 41 48 107
}

# Waits (up to $2 seconds) until the window is at least $4 x $5 and shows the splash at scale $3,
# keeping its screenshot as $1.
wait_for_state() {
    local name=$1 until=$((SECONDS + $2)) size=none
    while ((SECONDS < until)); do
        kill -0 "$pid" 2>/dev/null || fail "the program ended early while waiting for $name"
        if shot "$name"; then
            size=$(identify -format '%wx%h' "$out/$name.png")
            local w=${size%x*} h=${size#*x}
            ((w >= $4 && h >= $5)) && shows_splash "$out/$name.png" "$3" && return 0
        fi
        sleep 0.1
    done
    fail "the window never showed the splash at scale $3 for $name (last window: $size)"
}

fullscreen_scale=$(awk -v w="$screen_w" -v h="$screen_h" 'BEGIN { s = w / 800; if (h / 600 < s) s = h / 600; print s }')

# 1. The window opens full screen and shows the splash at the desktop's scale. Screenshots wait
# until the window is there: a screenshot of a missing window grabs the X server meanwhile.
until=$((SECONDS + 30))
until grep -q '^input script started' "$out/stderr.txt"; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its window opened"
    ((SECONDS < until)) || fail "the window did not open"
    sleep 0.1
done
wait_for_state splash 40 "$fullscreen_scale" "$screen_w" "$screen_h"
echo "xvfb-check: the window opened full screen and shows the splash"

# 2. Alt+Enter: windowed play, the picture at its own size (in a maximised frame, centred);
# Alt+Enter again: full screen.
wait_for_state windowed 15 1 800 600
echo "xvfb-check: Alt+Enter switched to windowed play: the picture unscaled in a $(identify -format '%w x %h' "$out/windowed.png") window"
wait_for_state fullscreen 15 "$fullscreen_scale" "$screen_w" "$screen_h"
echo "xvfb-check: Alt+Enter switched back to full screen"

# 3. Closing asks the quit question; the scripted answer is yes and the program ends with 0.
until=$((SECONDS + 30))
while ((SECONDS < until)) && kill -0 "$pid" 2>/dev/null; do
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not quit after closing"
code=0
wait "$pid" || code=$?
pid=
grep -q 'Do you really want to quit Fanglerators?' "$out/stderr.txt" || fail "closing did not ask the quit question"
((code == 0)) || fail "the program ended with exit code $code"
echo "xvfb-check: closing asked the quit question and the program ended with exit code 0"
echo "xvfb-check: passed; splash screenshot: $out/splash.png"
