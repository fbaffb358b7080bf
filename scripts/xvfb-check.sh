#!/usr/bin/env bash
# Runs the real program (SDL back-end) on virtual X displays as a player meets it and checks it
# from the outside, with input sent through X (keys, clicks, the window's close button, signals):
#   1. without a window manager: default placement, full screen covers the screen and shows the
#      splash; Alt+Enter to windowed play (the picture on the wallpaper) and back; SIGTERM asks
#      the quit question in the game's own box, "No" is clicked and the game goes on;
#   2. under a window manager (openbox): full screen covers the screen; Alt+Enter gives windowed
#      play with the whole picture on the wallpaper, at the same place after two more switches
#      and after a minimise and a return from the task bar; the close button asks in the game's
#      box, "No" keeps the game (not minimised), the close button again and "Yes" quits with 0; a
#      restart puts the window where it was; a hundred switches in a row end without an error;
#      minimised, SIGTERM asks in the system box, and a second SIGTERM while it shows is yes: the
#      program ends with 0, the question going with it; minimised on a display where the system box cannot be
#      shown, SIGTERM quits with 0;
#   3. a corrupt "System.gkv": the message names the file and the program ends non-zero;
#   4. the display killed under the running game: the program ends within a second, non-zero;
#   5. full screen and windowed, without and under openbox, at 1024 x 768 and 1920 x 1080: the
#      cursor over the splash is the arrow; Escape (and a held Escape) at the quit box keeps the
#      game; a second close while the box shows brings no second box; SIGTERM, No, SIGTERM again
#      asks again; Enter quits with 0; a second SIGTERM while the question shows quits with 0
#      and the exit steps run (LastUser written);
#   6. under openbox, windowed: maximise and restore (three times) keep the title bar on the
#      screen, a resize keeps the window's place, and the placement saved is on the screen;
#   7. a System.gkv cut to half and a missing help file each give a message and a non-zero exit;
#      a home that cannot be written gives the can't-save message once, and the game quits with 0;
#   8. the launcher (fanglerators -a) under openbox: borderless, centred and shaped like its
#      picture; dragged by its background; page two and back; Read me hands the readme's path to
#      the desktop's opener as one argument; Quit ends it with 0 within a second.
#   scripts/xvfb-check.sh PROGRAM [OUTPUT_DIR]
# Screenshots and the program's output are left in OUTPUT_DIR (default: xvfb-check beside
# PROGRAM).
#   scripts/xvfb-check.sh --start-up RUNS PROGRAM [OUTPUT_DIR]
# measures start-up instead: RUNS starts from a fresh user without a window manager and as many
# under openbox, each to the splash on the screen, with the time since the start and the peak
# memory the program's debug line gives (measure an optimised build, pinned with taskset).
set -euo pipefail

start_up_runs=0
if [[ ${1:-} == --start-up ]]; then
    start_up_runs=${2:?usage: xvfb-check.sh --start-up RUNS PROGRAM [OUTPUT_DIR]}
    shift 2
fi
program=${1:?usage: xvfb-check.sh PROGRAM [OUTPUT_DIR]}
for tool in Xvfb openbox xdotool xwininfo xprop xset import identify convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "xvfb-check: SKIPPED: $tool is missing (scripts/setup.sh installs it)"
        exit 0
    fi
done
if ! /usr/bin/python3 -c 'import Xlib.ext.xfixes' 2>/dev/null; then
    echo "xvfb-check: SKIPPED: python3-xlib is missing (scripts/setup.sh installs it)"
    exit 0
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
out=${2:-$(dirname "$program")/xvfb-check}
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/*.png "$out"/*.txt

screen_w=1024
screen_h=768
title="Kogworks: Fanglerators"
box_title="Fanglerators"
work=$(mktemp -d)
pid= xpid= wmpid=
started=$SECONDS

stop_program() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null || true; fi
    [[ -n $pid ]] && wait "$pid" 2>/dev/null || true
    pid=
}
stop_display() {
    stop_program
    if [[ -n $wmpid ]]; then kill "$wmpid" 2>/dev/null || true; wait "$wmpid" 2>/dev/null || true; fi
    if [[ -n $xpid ]]; then kill "$xpid" 2>/dev/null || true; wait "$xpid" 2>/dev/null || true; fi
    wmpid= xpid=
}
cleanup() {
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT

# Talks to the X server where the command-line tools cannot: the cursor shown (its hot spot and
# size), a window manager's close request, and the window manager's maximised state.
cat >"$work/x.py" <<'PYTHON'
import sys
from Xlib import X, display
from Xlib.ext import xfixes
from Xlib.protocol import event
d = display.Display()
root = d.screen().root
if sys.argv[1] == "cursor":
    d.xfixes_query_version()
    c = d.xfixes_get_cursor_image(root)
    print(c.xhot, c.yhot, c.width, c.height)
elif sys.argv[1] == "close":
    win = d.create_resource_object("window", int(sys.argv[2]))
    win.send_event(event.ClientMessage(window=win, client_type=d.intern_atom("WM_PROTOCOLS"),
                   data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0])))
elif sys.argv[1] == "maximise":
    win = d.create_resource_object("window", int(sys.argv[2]))
    on = 1 if sys.argv[3] == "on" else 0
    root.send_event(event.ClientMessage(window=win, client_type=d.intern_atom("_NET_WM_STATE"),
                    data=(32, [on, d.intern_atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                               d.intern_atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1, 0])),
                    event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
d.flush()
PYTHON
xtool() { /usr/bin/python3 "$work/x.py" "$@"; }

log=$out/stderr.txt
fail() {
    echo "xvfb-check: FAILED: $*"
    echo "--- program output ($log):"
    tail -n 20 "$log" 2>/dev/null || true
    exit 1
}
say() { echo "xvfb-check: $*"; }

# A new X server of the screen's size; DISPLAY points at it. XVFB_CHECK_DISPLAY names the display
# number to take (on a machine shared by several checks); else the server picks a free one. The
# server does not reset when its last client goes, so that the next one started finds it.
start_display() {
    local fdfile=$work/display.$RANDOM
    if [[ -n ${XVFB_CHECK_DISPLAY:-} ]]; then
        Xvfb ":$XVFB_CHECK_DISPLAY" -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp -noreset >"$out/xvfb.txt" 2>&1 &
        xpid=$!
        local until=$((SECONDS + 30))
        until xdpyinfo -display ":$XVFB_CHECK_DISPLAY" >/dev/null 2>&1; do
            kill -0 "$xpid" 2>/dev/null || fail "the X server did not start on :$XVFB_CHECK_DISPLAY"
            ((SECONDS < until)) || fail "the X server did not start in time"
            sleep 0.1
        done
        export DISPLAY=:$XVFB_CHECK_DISPLAY
        return
    fi
    Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp -noreset 3>"$fdfile" \
        >"$out/xvfb.txt" 2>&1 &
    xpid=$!
    local until=$((SECONDS + 30))
    while [[ ! -s $fdfile ]]; do
        kill -0 "$xpid" 2>/dev/null || fail "the X server did not start"
        ((SECONDS < until)) || fail "the X server did not start in time"
        sleep 0.1
    done
    export DISPLAY=:$(head -n 1 "$fdfile")
}

start_window_manager() {
    openbox --sm-disable >"$out/openbox.txt" 2>&1 &
    wmpid=$!
    local until=$((SECONDS + 30))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        ((SECONDS < until)) || fail "the window manager did not start"
        sleep 0.1
    done
}

# A fresh user: no settings, saves or lock of another run.
fresh_user() {
    local home=$work/user.$RANDOM
    export HOME=$home/home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/run
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}
# A data folder of links to the program's files but $2, which the caller replaces or leaves out.
data_folder() {
    local data=$work/$1
    mkdir -p "$data"
    for f in "$(dirname "$program")"/*; do ln -s "$f" "$data/"; done
    rm -f "$data/$2"
    echo "$data"
}
# As data_folder, with a copy of the program in it: the game looks beside the program for its
# help file too, and a linked program is still where it was built.
program_folder() {
    local data
    data=$(data_folder "$@")
    rm -f "$data/$(basename "$program")"
    cp "$program" "$data/"
    echo "$data"
}
# Runs the game of the data folder $2 as $1, answers its message box titled $6 (default: the
# game's name) with button $3 of $4, and checks that it ends non-zero with a message saying $5
# on its output.
bad_data_run() {
    export FANGLERATORS_HOME=$2
    launch "$1" "$2/$(basename "$program")"
    click_box 60 "$3" "$4" "${6:-$box_title}"
    wait_exit 30 "$1: after the message"
    unset FANGLERATORS_HOME
    ((code != 0)) || fail "$1: ended with exit code 0"
    grep -qF "$5" "$log" || fail "$1: the message does not say '$5'"
}
settings() { cat "$XDG_CONFIG_HOME/fanglerators/Fanglerators.INI" 2>/dev/null | tr -d '\r'; }

unset FANGLERATORS_HOME FANGLERATORS_INPUT_SCRIPT
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
# Under the sanitizers, memory errors still end the run; leaks are left to the test suites: the
# system's X and message-bus libraries keep memory at exit that no suppression can name.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# Starts the program (or the copy $2) as $1, its output kept under that name.
launch() {
    log=$out/stderr-$1.txt
    "${2:-$program}" >"$out/stdout-$1.txt" 2>"$log" </dev/null &
    pid=$!
}

# Waits for the program to end (up to $1 seconds) and sets `code` to its exit code.
wait_exit() {
    local until=$((SECONDS + $1))
    while kill -0 "$pid" 2>/dev/null; do
        ((SECONDS < until)) || fail "the program did not end ($2)"
        sleep 0.05
    done
    code=0
    wait "$pid" || code=$?
    pid=
}

# The absolute geometry "W H X Y" of the client window named exactly $1, or nothing.
geometry_of() {
    xwininfo -root -tree 2>/dev/null | grep -F "\"$1\":" | head -n 1 |
        sed -E 's/.* ([0-9]+)x([0-9]+)[-+][0-9-]+[-+][0-9-]+ +\+(-?[0-9]+)\+(-?[0-9]+).*/\1 \2 \3 \4/'
}
game_geometry() { geometry_of "$title"; }

shot() { import -silent -window root "$out/$1.png"; }

# The colour "R G B" at (x, y) of a screenshot.
colour_at() {
    identify -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]\n" "$1"
}
# Whether the colour at (x, y) is near "R G B".
colour_near() {
    local r g b
    read -r r g b < <(colour_at "$1" "$2" "$3") || return 1
    awk -v r="$r" -v g="$g" -v b="$b" -v er="$4" -v eg="$5" -v eb="$6" 'BEGIN {
        d = r - er; if (d < 0) d = -d; if (d > 12) exit 1
        d = g - eg; if (d < 0) d = -d; if (d > 12) exit 1
        d = b - eb; if (d < 0) d = -d; if (d > 12) exit 1 }'
}
# The mean brightness (0..255) of a w x h piece at (x, y).
brightness() {
    convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -format '%[fx:int(255*mean)]' info:
}

# The 800 x 600 picture, unscaled, centred in the game's window: its corner on the screen.
picture_origin() {
    local w h x y
    read -r w h x y < <(game_geometry) || return 1
    echo $((x + (w - 800) / 2)) $((y + (h - 600) / 2))
}

# Whether screenshot $1 shows the splash with its corner at ($2, $3): the night sky, the big
# gear's body and its axle hole, the small gear's body and the ground.
shows_splash() {
    local f=$1 x=$2 y=$3
    colour_near "$f" $((x + 40)) $((y + 40)) 24 40 82 && colour_near "$f" $((x + 590)) $((y + 350)) 255 162 0 &&
        colour_near "$f" $((x + 560)) $((y + 350)) 24 40 82 && colour_near "$f" $((x + 702)) $((y + 301)) 255 235 33 &&
        colour_near "$f" $((x + 40)) $((y + 550)) 41 48 107
}

# The game's first screens after the splash, each told by a few of its colours with the
# picture's corner at ($2, $3) of screenshot $1: the publisher's showcase (its night and its gear's
# ring), the intro (its floor, the floor's edge and a rail) and the main menu (the dial's rim and
# the floor).
shows_showcase() {
    colour_near "$1" $(($2 + 40)) $(($3 + 40)) 16 28 49 && colour_near "$1" $(($2 + 400)) $(($3 + 160)) 231 178 66
}
shows_intro() {
    colour_near "$1" $(($2 + 40)) $(($3 + 550)) 24 32 49 && colour_near "$1" $(($2 + 40)) $(($3 + 471)) 90 105 140 &&
        colour_near "$1" $(($2 + 62)) $(($3 + 300)) 41 56 90
}
shows_main_menu() {
    colour_near "$1" $(($2 + 400)) $(($3 + 134)) 90 105 140 && colour_near "$1" $(($2 + 40)) $(($3 + 585)) 24 32 49
}
# The splash while the game loads, then the screens that follow it by themselves.
shows_picture() { shows_splash "$@" || shows_showcase "$@" || shows_intro "$@" || shows_main_menu "$@"; }

# The start-up figures (see the top), one line per run and the least, middle and most of each.
start_up_figures() {
    local wm n line ms mb
    for wm in none openbox; do
        start_display
        [[ $wm == openbox ]] && start_window_manager
        local times=() peaks=()
        for ((n = 1; n <= start_up_runs; ++n)); do
            fresh_user
            export FANGLERATORS_DEBUG=1
            launch "start-up-$wm-$n"
            unset FANGLERATORS_DEBUG
            local until=$((SECONDS + 30))
            until line=$(grep -m1 'start-up: the splash is shown' "$log" 2>/dev/null); do
                kill -0 "$pid" 2>/dev/null || fail "start-up run $n ($wm): the program ended before the splash"
                ((SECONDS < until)) || fail "start-up run $n ($wm): no splash in 30 s"
                sleep 0.05
            done
            stop_program
            ms=$(sed -E 's/.* shown ([0-9.]+) ms .*/\1/' <<<"$line")
            mb=$(sed -E 's/.* memory ([0-9.]+) MB.*/\1/' <<<"$line")
            say "start-up ($wm) run $n: splash after $ms ms, peak memory $mb MB"
            times+=("$ms") peaks+=("$mb")
        done
        stop_display
        say "start-up ($wm), $start_up_runs runs: splash after $(spread "${times[@]}") ms, peak memory $(spread "${peaks[@]}") MB"
    done
}
# "least / middle / most" of its arguments.
spread() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "%s / %s / %s", v[1], v[int((NR + 1) / 2)], v[NR] }'; }
if ((start_up_runs > 0)); then
    start_up_figures
    exit 0
fi

# Waits (up to $2 s) for state $3 and keeps the screenshot as $1.png:
#   full     the window covers the screen and the picture is in it, with black around;
#   windowed the window does not cover the whole screen, or the picture has the wallpaper around;
#   splash   the picture is shown, whatever is around it.
# The picture is the splash or a screen that follows it by itself (shows_picture).
wait_for() {
    local name=$1 until=$((SECONDS + $2)) want=$3 seen=none
    while ((SECONDS < until)); do
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for $name"
        local w h x y ox oy
        if read -r w h x y < <(game_geometry) && read -r ox oy < <(picture_origin); then
            seen="${w}x${h}+${x}+${y}"
            if shot "$name" && shows_picture "$out/$name.png" "$ox" "$oy"; then
                local around=0
                ((ox >= 40)) && around=$(brightness "$out/$name.png" $((ox - 40)) $((oy + 100)) 32 32)
                case $want in
                    full) ((w == screen_w && h == screen_h && x == 0 && y == 0 && around == 0)) && return 0 ;;
                    windowed) ((around > 0)) && return 0 ;;
                    splash) return 0 ;;
                esac
            fi
        fi
        sleep 0.2
    done
    fail "$name: the window never reached the state '$want' (last window: $seen)"
}

focus_game() {
    local id
    id=$(xdotool search --name "^$title\$" | head -n 1) || true
    [[ -n $id ]] || fail "no window to give the keys to"
    if [[ -n $wmpid ]]; then
        xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
    else
        xdotool windowfocus --sync "$id"
    fi
}
# Alt+Enter as a hand types it: Alt held across frames.
alt_enter() {
    focus_game
    xdotool keydown alt
    sleep 0.2
    xdotool key Return
    sleep 0.2
    xdotool keyup alt
}

# Waits (up to $1 s) for the message box titled $4 (default: the game's name) and clicks button
# $2 of $3 (the buttons sit centred in its bottom row, 90 px apart).
click_box() {
    local until=$((SECONDS + $1)) w h x y title=${4:-$box_title}
    until read -r w h x y < <(geometry_of "$title"); do
        kill -0 "$pid" 2>/dev/null || fail "the program ended instead of asking"
        ((SECONDS < until)) || fail "no message box was shown"
        sleep 0.1
    done
    sleep 0.3
    local bx=$((x + w / 2 + ($2 * 2 - $3 - 1) * 45)) by=$((y + h - 27))
    xdotool mousemove "$bx" "$by" click 1
    until=$((SECONDS + 10))
    while geometry_of "$title" | grep -q .; do
        ((SECONDS < until)) || fail "clicking the message box at ($bx, $by) did not answer it"
        sleep 0.1
    done
}

# Whether screenshot $1 shows the game's message box in the picture at ($2, $3): the face of its
# first button, up, under the mouse or pressed, at x $4 in the picture (default 276, the left
# button of two; one button sits in the middle).
shows_game_box() {
    local x=$(($2 + ${4:-276})) y=$(($3 + 342))
    colour_near "$1" $x $y 255 236 39 || colour_near "$1" $x $y 255 246 160 || colour_near "$1" $x $y 217 184 0
}

# Waits (up to $1 s) for the game's own quit box, keeps its screenshot as $2.png and clicks its
# button $3 (1 Yes, 2 No) inside the label, pressed and released over two frames.
click_game_box() {
    local until=$((SECONDS + $1)) ox oy
    while :; do
        kill -0 "$pid" 2>/dev/null || fail "the program ended instead of asking"
        if read -r ox oy < <(picture_origin) && shot "$2" && shows_game_box "$out/$2.png" "$ox" "$oy"; then
            break
        fi
        ((SECONDS < until)) || fail "$2: the game's message box was not shown"
        sleep 0.2
    done
    local bx=$((ox + ($3 == 1 ? 320 : 479))) by=$((oy + 341))
    xdotool mousemove "$bx" "$by"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.2
    xdotool mouseup 1
    until=$((SECONDS + 10))
    while kill -0 "$pid" 2>/dev/null && shot "$2-answered" && shows_game_box "$out/$2-answered.png" "$ox" "$oy"; do
        ((SECONDS < until)) || fail "clicking the game's message box at ($bx, $by) did not answer it"
        sleep 0.2
    done
}

# The close button of the frame the window manager draws: the rightmost button of its title bar.
click_close_button() {
    local w h x y
    read -r w h x y < <(game_geometry) || fail "no window to close"
    xdotool mousemove $((x + w - 10)) $((y - 10)) click 1
}

# ---------------------------------------------------------------------------------------------
say "1. without a window manager"
start_display
fresh_user
launch nowm
wait_for nowm-splash 60 full
say "the window opened full screen at the screen's corner and shows the splash"
alt_enter
wait_for nowm-windowed 20 windowed
say "Alt+Enter: windowed play, the picture on the wallpaper"
alt_enter
wait_for nowm-fullscreen 20 full
say "Alt+Enter: full screen again"
kill -TERM "$pid"
click_game_box 20 nowm-question 2
sleep 1
kill -0 "$pid" 2>/dev/null || fail "answering No to the quit question ended the program"
wait_for nowm-after-no 20 full
say "SIGTERM asked the quit question in the game's box; No was clicked and the game goes on in full screen"
stop_display

# ---------------------------------------------------------------------------------------------
say "2. under a window manager"
start_display
start_window_manager
fresh_user
launch wm
wait_for wm-splash 60 full
say "the window opened full screen, covering the screen"
alt_enter
wait_for wm-windowed 20 windowed
placed=$(game_geometry)
say "Alt+Enter: windowed play, the whole picture on the wallpaper ($placed)"
alt_enter
wait_for wm-fullscreen 20 full
alt_enter
wait_for wm-windowed-again 20 windowed
[[ $(game_geometry) == "$placed" ]] || fail "after two more switches the window moved: $(game_geometry), was $placed"
say "two more switches: the same place and size"
id=$(xdotool search --name "^$title\$" | head -n 1)
xdotool windowminimize --sync "$id"
xprop -id "$id" WM_STATE | grep -q Iconic || fail "the window was not minimised"
xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowmap --sync "$id"
wait_for wm-brought-back 20 windowed
[[ $(game_geometry) == "$placed" ]] || fail "minimised and brought back, the window moved: $(game_geometry), was $placed"
say "minimised and brought back: the same place and size, the whole picture painted"
click_close_button
click_game_box 20 wm-question 2
sleep 1
kill -0 "$pid" 2>/dev/null || fail "answering No ended the program"
wait_for wm-after-no 20 windowed
say "the close button asked; No keeps the game, not minimised"
click_close_button
click_game_box 20 wm-question-yes 1
wait_exit 30 "after Yes"
((code == 0)) || fail "Yes ended the program with exit code $code"
say "the close button again, Yes clicked in the game's box: exit code 0 (screenshot wm-question-yes.png)"
settings | grep -q '^AppFullscreen=0' || fail "windowed play was not remembered: $(settings | tr '\n' ' ')"

launch wm-restart
wait_for wm-restart 60 windowed
[[ $(game_geometry) == "$placed" ]] || fail "the restarted window is at $(game_geometry), was $placed"
say "restarted: windowed, at the same place"
focus_game
xdotool keydown alt
xdotool key --delay 120 --repeat 100 Return
xdotool keyup alt
sleep 2
kill -0 "$pid" 2>/dev/null || fail "a hundred switches in a row ended the program"
wait_for wm-hundred 60 splash
! grep -qi 'X Error\|BadWindow' "$log" || fail "the switches caused an X error"
say "a hundred switches in a row: no error, the game goes on"
# Minimised, the question is the system box.
id=$(xdotool search --name "^$title\$" | head -n 1)
xdotool windowminimize --sync "$id"
kill -TERM "$pid"
until geometry_of "$box_title" | grep -q .; do
    kill -0 "$pid" 2>/dev/null || fail "SIGTERM ended the program without asking"
    sleep 0.1
done
kill -TERM "$pid"
wait_exit 10 "a second SIGTERM"
((code == 0)) || fail "a second SIGTERM ended with exit code $code"
sleep 0.5
! geometry_of "$box_title" | grep -q . || fail "the quit question stayed on the screen"
say "minimised, SIGTERM asked in the system box; a second SIGTERM while it asked was yes (exit code 0), and the question went with it"
# Minimised on a display without fonts for the system box: it cannot be shown, and SIGTERM quits.
launch wm-nofonts
wait_for wm-nofonts 60 splash
id=$(xdotool search --name "^$title\$" | head -n 1)
xdotool windowminimize --sync "$id"
mkdir -p "$work/nofonts"
echo 0 >"$work/nofonts/fonts.dir"
xset fp= "$work/nofonts"
kill -TERM "$pid"
wait_exit 30 "SIGTERM where the question cannot be shown"
((code == 0)) || fail "SIGTERM without a question ended with exit code $code"
grep -q 'quit question cannot be shown' "$log" || fail "quitting without the question was not told on stderr"
say "minimised where the system box cannot be shown, SIGTERM quit with 0 through the normal exit"
stop_display

# ---------------------------------------------------------------------------------------------
say "3. a corrupt System.gkv"
start_display
fresh_user
data=$(data_folder data System.gkv)
echo "not a volume" >"$data/System.gkv"
bad_data_run corrupt "$data" 1 1 'System.gkv" cannot be read'
say "the message names the file and the reason; exit code $code"
stop_display

# ---------------------------------------------------------------------------------------------
say "4. the display goes away"
start_display
fresh_user
launch display-lost
wait_for lost-splash 60 full
kill -KILL "$xpid"
wait "$xpid" 2>/dev/null || true
xpid=
gone=$(date +%s%N)
while kill -0 "$pid" 2>/dev/null; do
    (($(date +%s%N) - gone < 1000000000)) || fail "the program was still running a second after its display went away"
    sleep 0.02
done
code=0
wait "$pid" || code=$?
pid=
((code != 0)) || fail "the program ended with exit code 0 when its display went away"
say "the program ended within a second of losing its display, exit code $code"
stop_display


# ---------------------------------------------------------------------------------------------
# The window of the game, by its name.
game_window() { xdotool search --name "^$title\$" | head -n 1; }
# Asks the game to close as the window manager's close button does.
request_close() { xtool close "$(game_window)"; }
# Windowed play from the first start, or full screen.
play_windowed() {
    mkdir -p "$XDG_CONFIG_HOME/fanglerators"
    printf '[WinInfo]\r\nAppFullscreen=0\r\nMainFullScreen=0\r\n' >"$XDG_CONFIG_HOME/fanglerators/Fanglerators.INI"
}
# Waits (up to $1 s) for the game's box (its button face at x $3, as shows_game_box); its
# screenshot is kept as $2.png.
wait_game_box() {
    local until=$((SECONDS + $1)) ox oy
    while :; do
        kill -0 "$pid" 2>/dev/null || fail "$2: the program ended instead of asking"
        if read -r ox oy < <(picture_origin) && shot "$2" && shows_game_box "$out/$2.png" "$ox" "$oy" "${3:-}"; then
            return 0
        fi
        ((SECONDS < until)) || fail "$2: the game's message box was not shown"
        sleep 0.2
    done
}
# Waits (up to $1 s) for the game's box (as wait_game_box) to go, the game still running.
wait_box_gone() {
    local until=$((SECONDS + $1)) ox oy
    while :; do
        kill -0 "$pid" 2>/dev/null || fail "$2: the program ended"
        read -r ox oy < <(picture_origin) || fail "$2: no game window"
        shot "$2-after" && ! shows_game_box "$out/$2-after.png" "$ox" "$oy" "${3:-}" && return 0
        ((SECONDS < until)) || fail "$2: the game's message box stayed"
        sleep 0.2
    done
}
# Asks the window manager to maximise window $1 (on) or restore it (off) and waits for it.
set_maximised() {
    local until=$((SECONDS + 10)) want=$([[ $2 == on ]] && echo 0 || echo 1)
    xtool maximise "$1" "$2"
    until xprop -id "$1" _NET_WM_STATE | grep -q MAXIMIZED_HORZ; (($? == want)); do
        ((SECONDS < until)) || fail "the window manager did not turn maximised $2"
        sleep 0.1
    done
    sleep 1
}
no_system_box() { ! geometry_of "$box_title" | grep -q .; }

# One run of the quit box's ways out, at the screen size set, in mode $1 (full or windowed).
quit_box_run() {
    local name=$1-${screen_w}x${screen_h}${wmpid:+-wm} hot ox oy
    fresh_user
    [[ $1 == windowed ]] && play_windowed
    launch "$name"
    wait_for "$name-splash" 60 $([[ $1 == windowed ]] && echo splash || echo full)
    read -r ox oy < <(picture_origin)
    xdotool mousemove $((ox + 400)) $((oy + 300))
    sleep 0.5
    read -r hot < <(xtool cursor)
    read -r hx hy cw ch <<<"$hot"
    # The arrow's hot spot is its tip near the top-left corner; the busy cursor's is its middle.
    ((hx * 4 < cw && hy * 4 < ch)) || fail "$name: the cursor over the splash is not the arrow (hot spot $hx,$hy, ${cw}x$ch)"
    focus_game
    request_close
    wait_game_box 20 "$name-escape"
    xdotool key Escape
    wait_box_gone 10 "$name-escape"
    request_close
    wait_game_box 20 "$name-held-escape"
    focus_game
    xdotool keydown Escape
    sleep 0.6
    xdotool keyup Escape
    wait_box_gone 10 "$name-held-escape"
    request_close
    wait_game_box 20 "$name-second-close"
    request_close
    sleep 1
    no_system_box || fail "$name: a second close stacked the system's box on the game's"
    wait_game_box 5 "$name-second-close"
    focus_game
    xdotool key Escape
    wait_box_gone 10 "$name-second-close"
    kill -TERM "$pid"
    wait_game_box 20 "$name-sigterm"
    focus_game
    xdotool key Escape
    wait_box_gone 10 "$name-sigterm"
    kill -TERM "$pid"
    wait_game_box 20 "$name-sigterm-again"
    focus_game
    xdotool key Return
    wait_exit 30 "$name: Enter at the quit box"
    ((code == 0)) || fail "$name: Enter at the quit box ended with exit code $code"
    say "$name: the arrow over the splash; Escape and a held Escape keep the game; a second close brings no second box; SIGTERM, No, SIGTERM asks again; Enter quits with 0"
}

say "5. the quit box"
for size in 1024x768 1920x1080; do
    screen_w=${size%x*} screen_h=${size#*x}
    start_display
    quit_box_run full
    quit_box_run windowed
    start_window_manager
    quit_box_run full
    quit_box_run windowed
    stop_display
done
screen_w=1024 screen_h=768
start_display
fresh_user
launch second-sigterm
wait_for second-sigterm 60 full
kill -TERM "$pid"
wait_game_box 20 second-sigterm-question
kill -TERM "$pid"
wait_exit 20 "a second SIGTERM while the question shows"
((code == 0)) || fail "a second SIGTERM while the question shows ended with exit code $code"
settings | grep -q '^LastUser=' || fail "a second SIGTERM skipped the exit steps: $(settings | tr '\n' ' ')"
say "a second SIGTERM while the question shows is yes: exit code 0, the last player written"
stop_display

# ---------------------------------------------------------------------------------------------
say "6. maximise, restore and resize under openbox"
start_display
start_window_manager
fresh_user
play_windowed
launch placement
wait_for placement 60 splash
placed=$(game_geometry)
read -r pw ph px py <<<"$placed"
id=$(game_window)
IFS=', ' read -r _ _ top _ < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //')
for round in 1 2 3; do
    set_maximised "$id" on
    set_maximised "$id" off
    read -r w h x y < <(game_geometry)
    ((y >= top)) || fail "restored ($round), the title bar is off the screen: ${w}x$h+$x+$y"
done
restored=$(game_geometry)
xdotool windowsize "$id" $((pw + 40)) $((ph + 30))
sleep 1
[[ $(game_geometry) == "$restored" ]] || fail "resized, the window jumped to $(game_geometry) from $restored"
request_close
wait_game_box 20 placement-quit
focus_game
xdotool key Return
wait_exit 30 "quitting after the placement"
saved_x=$(settings | sed -n 's/^ChildX=//p') saved_y=$(settings | sed -n 's/^ChildY=//p')
((saved_y > 0)) || fail "the placement saved is off the screen: ChildX=$saved_x ChildY=$saved_y"
say "maximised and restored three times, then resized: the title bar on the screen, the window at $restored (first $placed), ChildX=$saved_x ChildY=$saved_y saved"
stop_display

# ---------------------------------------------------------------------------------------------
say "7. damaged data, missing help file, a home that cannot be written"
start_display
fresh_user
data=$(data_folder data-cut System.gkv)
head -c $(($(stat -L -c %s "$(dirname "$program")/System.gkv") / 2)) "$(dirname "$program")/System.gkv" >"$data/System.gkv"
bad_data_run cut "$data" 1 1 'System.gkv" cannot be read: it is damaged'
say "System.gkv cut to half: the message names the file and the fault; exit code $code"
bad_data_run nohelp "$(program_folder data-nohelp Fanglerators.hlp)" 2 2 'Fanglerators.hlp" is missing from the folder' \
    "Waiting for CD"
say "without the help file: the prompt names the file and the folder; Cancel ends with exit code $code"
fresh_user
touch "$work/not-a-folder"
export XDG_DATA_HOME=$work/not-a-folder/data XDG_CONFIG_HOME=$work/not-a-folder/config
launch readonly
# The message comes over the splash.
wait_game_box 60 readonly-message 360
focus_game
xdotool key Return
wait_box_gone 10 readonly-message 360
grep -q "progress cannot be saved: the folder \"$work/not-a-folder/data" "$log" || fail "the can't-save message does not name the folder"
kill -TERM "$pid"
wait_game_box 20 readonly-question
focus_game
xdotool key Return
wait_exit 30 "quitting with a home that cannot be written"
((code == 0)) || fail "quitting with a home that cannot be written ended with exit code $code"
(($(grep -c "cannot be saved" "$log") == 1)) || fail "the can't-save message was told more than once"
say "a home that cannot be written: told once, naming the folder and the reason; the game quits with 0"
stop_display

# ---------------------------------------------------------------------------------------------
# The launcher: a borderless window shaped like its picture, over the desktop.
autorun_check() {
    local name="Kogworks: Fanglerators - Autorun" w h x y id until
    say "8. the launcher"
    start_display
    start_window_manager
    fresh_user
    # The desktop's opener, as a fake that writes down the arguments it was given.
    mkdir -p "$work/bin"
    printf '#!/bin/sh\nprintf "%%s\\n" "$#" "$@" >"%s/opened.txt"\n' "$work" >"$work/bin/xdg-open"
    chmod +x "$work/bin/xdg-open"
    log=$out/stderr-autorun.txt
    PATH="$work/bin:$PATH" FANGLERATORS_DEBUG=1 "$program" -a >"$out/stdout-autorun.txt" 2>"$log" </dev/null &
    pid=$!
    until=$((SECONDS + 30))
    until read -r w h x y < <(geometry_of "$name"); do
        kill -0 "$pid" 2>/dev/null || fail "the launcher ended before its window showed"
        ((SECONDS < until)) || fail "the launcher's window did not show"
        sleep 0.1
    done
    ((w == 480 && h == 360)) || fail "the launcher's window is ${w}x$h, not 480x360"
    ((x == (screen_w - w) / 2 && y == (screen_h - h) / 2)) || fail "the launcher is not centred: at $x,$y"
    id=$(xdotool search --name "^$name\$" | head -n 1)
    xprop -id "$id" _NET_FRAME_EXTENTS | grep -q '= 0, 0, 0, 0' || fail "the launcher has a frame: $(xprop -id "$id" _NET_FRAME_EXTENTS)"
    xwininfo -shape -id "$id" | grep -q 'Window shape extents' || fail "xwininfo -shape shows no shape for the launcher"
    # The shape's rectangles, and whether its corner (outside the picture) and middle are in it.
    local rectangles corner middle
    read -r rectangles corner middle < <(/usr/bin/python3 - "$id" <<'PYTHON'
import sys
from Xlib import display
from Xlib.ext import shape
rects = display.Display().create_resource_object("window", int(sys.argv[1])).shape_get_rectangles(
    shape.SK.Bounding).rectangles
inside = lambda x, y: any(r.x <= x < r.x + r.width and r.y <= y < r.y + r.height for r in rects)
print(len(rects), int(inside(2, 2)), int(inside(240, 180)))
PYTHON
    ) || fail "the launcher's shape could not be read"
    ((rectangles > 1 && corner == 0 && middle == 1)) ||
        fail "the launcher is not shaped like its picture ($rectangles rectangles, corner $corner, middle $middle)"
    sleep 0.5
    shot autorun-page1
    local shown
    shown=$(sed -n 's/.*autorun: the launcher is shown \([0-9]*\) ms.*/\1/p' "$log" | head -n 1)
    say "borderless, centred at $x,$y and shaped ($rectangles bounding rectangles); shown $shown ms after the start"
    # The background dragged 100 px right: the window follows.
    xdotool mousemove $((x + 30)) $((y + 340))
    sleep 0.2
    xdotool mousedown 1
    sleep 0.3
    xdotool mousemove $((x + 130)) $((y + 340))
    sleep 0.5
    xdotool mouseup 1
    sleep 0.5
    local dx
    read -r w h dx y < <(geometry_of "$name") || fail "the launcher's window went away while dragged"
    ((dx == x + 100)) || fail "dragged 100 px, the launcher moved from $x to $dx"
    x=$dx
    shot autorun-dragged
    say "dragged by its background 100 px: the window followed, now at $x,$y"
    # A click pressed and released over two frames.
    click_at() {
        xdotool mousemove $((x + $1)) $((y + $2))
        sleep 0.2
        xdotool mousedown 1
        sleep 0.2
        xdotool mouseup 1
        sleep 0.5
    }
    # Where Play sits: empty on page one (the game is not installed), a link on page two.
    click_at 350 278
    shot autorun-page2
    colour_near "$out/autorun-page2.png" $((x + 262)) $((y + 122)) 51 102 153 || fail "More did not show page two"
    click_at 350 330
    shot autorun-back
    colour_near "$out/autorun-back.png" $((x + 262)) $((y + 122)) 0 51 102 || fail "Back did not show page one"
    say "More showed page two and Back page one (screenshots autorun-page2.png, autorun-back.png)"
    click_at 350 226
    until=$((SECONDS + 10))
    until [[ -s $work/opened.txt ]]; do
        ((SECONDS < until)) || fail "Read me started no opener"
        sleep 0.1
    done
    local count path
    count=$(sed -n 1p "$work/opened.txt") path=$(sed -n 2p "$work/opened.txt")
    ((count == 1)) || fail "the opener was given $count arguments"
    [[ $path == "$(dirname "$program")/Readme.txt" ]] || fail "the opener was given '$path'"
    say "Read me: the opener was given the readme's path as its one argument"
    xdotool mousemove $((x + 350)) $((y + 330))
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    xdotool mouseup 1
    local released ms
    released=$(date +%s%N)
    wait_exit 5 "the launcher's Quit"
    ms=$((($(date +%s%N) - released) / 1000000))
    ((code == 0)) || fail "Quit ended the launcher with exit code $code"
    ((ms <= 1000)) || fail "the launcher took $ms ms to end after Quit"
    say "Quit: the launcher ended with 0, $ms ms after the click"
    stop_display
}
autorun_check

say "passed in $((SECONDS - started)) s; screenshots in $out"
