#!/usr/bin/env bash
# Runs the real program (SDL back-end) on virtual X displays as a player meets it and checks it
# from the outside, with input sent through X (keys, clicks, the window's close button, signals):
#   1. without a window manager: default placement, full screen covers the screen and shows the
#      splash; clicked through to the main menu, Alt+Enter to windowed play (the picture on the
#      wallpaper) and back; SIGTERM asks the quit question in the game's own box, "No" is clicked
#      and the game goes on;
#   2. under a window manager (openbox): full screen covers the screen; on the main menu, Alt+Enter
#      gives windowed play with the whole picture on the wallpaper, at the same place after two more
#      switches and after a minimise and a return from the task bar; the close button asks in the
#      game's box, "No" keeps the game (not minimised), the close button again and "Yes" quits with
#      0; a restart puts the window where it was; a hundred switches in a row end without an error;
#      minimised, SIGTERM asks in the system box, and a second SIGTERM while it shows is yes: the
#      program ends with 0, the question going with it; minimised on a display where the system box
#      cannot be shown, SIGTERM quits with 0;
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
#      the desktop's opener as one argument; Quit ends it with 0 within a second;
#   9. under openbox, a player's first session with the mouse and the keyboard, the sound on SDL's
#      disk audio driver, a save planted for the last player (sound effects off, no music): the
#      showcase ends by itself and a click cuts the intro; resting on Play shows its tooltip; Play
#      asks who is playing, "Ann" is typed, OK and Yes make her save; the professor's first words,
#      the title card; puzzle select from the puzzle screen, its categories, a planted home-made
#      puzzle; back, each built-in category after the Tutorial opened, each showing a list of its
#      own, and its first puzzle opened from the list (the title card, the puzzle), Run: the
#      playfield changes, a click stops it and the machine is put back; the Tutorial and its
#      first puzzle: the ramp dragged from the parts bin to its place and
#      mirrored with X, Run: the machine moves, the ball rolls into the box, the solved
#      dialog's Stay, and the machine is put back with the ramp placed; the menu, whose web page
#      (holding what a shell would take apart) reaches a stand-in opener as one argument; a close
#      and Yes quit with 0. What was played is silent through the showcase and the intro, with
#      sound in the span the debug log gives for each line the professor started. Restarted, Play
#      shows sign-in with Ann selected. Each button clicked is found in its interface, dumped by
#      gk.
#  10. the optimised tree's present benchmark once on the X11 driver: its figures and the dirty
#      frame's time over the whole frame's are printed; every frame went through shared memory;
#  11. the screen's tests of the program's own tree on the X11 driver: a frame of small changes,
#      sent through shared memory, shows on the display what a whole frame shows; on a display
#      without shared memory it goes through the window surface and shows the same.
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
for tool in Xvfb openbox xdotool xwininfo xprop xset; do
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
scripts=$(cd "$(dirname "$0")" && pwd)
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
    if [[ -n ${xhelper_PID:-} ]]; then kill "$xhelper_PID" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# Talks to the X server where the command-line tools cannot: the cursor shown (its hot spot and
# size), a window manager's close request, the window manager's maximised state, and the screen
# itself: screenshots, and waits that poll the screen for a state (one process for the whole wait,
# reading only the pixels it tests, since a screenshot and a colour read per poll take seconds on
# a loaded machine).
cat >"$work/x.py" <<'PYTHON'
import contextlib, io, os, struct, sys, time, zlib
from Xlib import X, display, error
from Xlib.ext import xfixes
from Xlib.protocol import event
d = root = None
title = corner = ""
found = None
picture_w, picture_h = 800, 600

def alive(pid):
    # An ended child not yet waited for is a zombie: it counts as ended.
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False

def window_named(name):
    # The absolute geometry (w, h, x, y) of the first window named exactly `name`, or None. The
    # window found last is asked first: a walk of the whole tree takes a request per window.
    global found
    def geometry(w):
        g = w.get_geometry()
        at = root.translate_coords(w, 0, 0)
        return g.width, g.height, at.x, at.y
    if found is not None:
        try:
            if found.get_wm_name() == name:
                return geometry(found)
        except error.XError:
            pass
        found = None
    stack = [root]
    while stack:
        w = stack.pop()
        try:
            if w != root and w.get_wm_name() == name:
                found = w
                return geometry(w)
            stack.extend(reversed(w.query_tree().children))
        except error.XError:
            continue
    return None

def piece(x, y, w, h, screen=None):
    # The pixels (r, g, b) of a piece of the screen, or None when it is not all on the screen. With
    # a screen grabbed by grab_screen, the piece is read from that picture instead of a new one.
    if screen:
        sw, sh = screen[0], screen[1]
    else:
        g = root.get_geometry()
        sw, sh = g.width, g.height
    if x < 0 or y < 0 or w <= 0 or h <= 0 or x + w > sw or y + h > sh:
        return None
    if screen:
        data = b"".join(screen[2][((y + r) * sw + x) * 4:((y + r) * sw + x + w) * 4] for r in range(h))
    else:
        data = root.get_image(x, y, w, h, X.ZPixmap, 0xffffffff).data
    return [(data[i + 2], data[i + 1], data[i]) for i in range(0, len(data), 4)]

def brightness(x, y, w, h, screen=None):
    # The mean brightness (0..255) of a piece, as a grey conversion gives it.
    pixels = piece(x, y, w, h, screen)
    if pixels is None:
        return -1
    return int(sum(0.2126 * r + 0.7152 * g + 0.0722 * b for r, g, b in pixels) / len(pixels))

def near(c, r, g, b):
    return c is not None and max(abs(c[0] - r), abs(c[1] - g), abs(c[2] - b)) <= 12

def matches(spec, ox, oy):
    # A screen's description from the picture's corner (ox, oy): points "X Y R G B", and
    # "area X Y W H R G B N" for at least N pixels of that colour in the piece.
    v = spec.split()
    i = 0
    while i < len(v):
        if v[i] == "area":
            x, y, w, h, r, g, b, n = (int(a) for a in v[i + 1:i + 9])
            pixels = piece(ox + x, oy + y, w, h)
            if pixels is None or sum(near(c, r, g, b) for c in pixels) < n:
                return False
            i += 9
        else:
            x, y, r, g, b = (int(a) for a in v[i:i + 5])
            pixels = piece(ox + x, oy + y, 1, 1)
            if not near(pixels and pixels[0], r, g, b):
                return False
            i += 5
    return True

def grab_screen():
    # The whole screen once: (width, height, its pixels as the X server gives them).
    s = root.get_geometry()
    return s.width, s.height, root.get_image(0, 0, s.width, s.height, X.ZPixmap, 0xffffffff).data

def write_png(path, screen=None):
    w, h, data = screen or grab_screen()
    rgb = bytearray(w * h * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
    rows = b"".join(b"\0" + rgb[y * w * 3:(y + 1) * w * 3] for y in range(h))
    chunk = lambda kind, body: struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))

def origin(g):
    # The picture's corner: centred in the window, or the window's own corner with
    # $XCHECK_CORNER set (a window that is all picture, as the launcher's).
    w, h, x, y = g
    if corner:
        return x, y
    return x + (w - picture_w) // 2, y + (h - picture_h) // 2

def run(argv):
    # One request; its answer is what it prints, and the code it exits with.
    command = argv[1]
    if command == "cursor":
        d.xfixes_query_version()
        c = d.xfixes_get_cursor_image(root)
        print(c.xhot, c.yhot, c.width, c.height)
    elif command == "close":
        win = d.create_resource_object("window", int(argv[2]))
        win.send_event(event.ClientMessage(window=win, client_type=d.intern_atom("WM_PROTOCOLS"),
                       data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0])))
    elif command == "maximise":
        win = d.create_resource_object("window", int(argv[2]))
        on = 1 if argv[3] == "on" else 0
        root.send_event(event.ClientMessage(window=win, client_type=d.intern_atom("_NET_WM_STATE"),
                        data=(32, [on, d.intern_atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                                   d.intern_atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1, 0])),
                        event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    elif command == "shot":
        # shot OUT.png [X Y W H]...: the screen to OUT.png, then the mean brightness of each piece
        # (from the game picture's corner), one a line.
        # The pieces are read from the picture written, so that the file shows what was measured.
        screen = grab_screen()
        write_png(argv[2], screen)
        g = window_named(title)
        ox, oy = origin(g) if g else (0, 0)
        v = [int(a) for a in argv[3:]]
        for i in range(0, len(v), 4):
            print(brightness(ox + v[i], oy + v[i + 1], v[i + 2], v[i + 3], screen))
    elif command == "watch":
        # watch PID OUT.png SECONDS STATE SCREEN...: polls until the game's window (named
        # $XCHECK_TITLE) is in STATE, writes the screen to OUT.png (the last one seen when the time
        # runs out or the program PID ends) and prints the window's "W H X Y". STATE is
        #   shown    the picture shows one of the SCREENs;
        #   gone     the picture shows none of them;
        #   full     one of them, the window covering the screen, black around the picture;
        #   windowed one of them, not black around the picture (the window does not cover the screen,
        #            or the wallpaper is around it);
        # Exits 0 when it came, 1 when the time ran out, 2 when the program ended.
        pid, png, seconds, state = int(argv[2]), argv[3], float(argv[4]), argv[5]
        screens = argv[6:]
        screen = root.get_geometry()
        def reached(g):
            if g is None:
                return False
            ox, oy = origin(g)
            shown = any(matches(s, ox, oy) for s in screens)
            if state == "gone":
                return not shown
            if not shown:
                return False
            around = brightness(ox - 40, oy + 100, 32, 32) if ox >= 40 else 0
            if state == "full":
                return g == (screen.width, screen.height, 0, 0) and around == 0
            if state == "windowed":
                return around > 0
            return True
        until = time.monotonic() + seconds
        g = None
        # "gone" holds only when two polls in a row, with the window in one place, show none of
        # the screens: while a window manager moves the window, one poll can look at the wrong
        # place and miss a box that is still up.
        gone_at = None
        while True:
            running = alive(pid)
            g = window_named(title)
            if state == "gone" and g is not None and reached(g):
                if gone_at == g:
                    result = 0
                    break
                gone_at = g
            elif state == "gone":
                gone_at = None
            elif reached(g):
                result = 0
                break
            if not running:
                result = 2
                break
            if time.monotonic() >= until:
                result = 1
                break
            time.sleep(0.1)
        if png != "-":
            write_png(png)
        if g:
            print(*g)
        return result
    d.flush()
    return 0

# Serves requests, one a line on stdin: the X server (its display and how many servers the check
# had started), the game window's title, whether the picture is at the window's corner, then the
# request's arguments, each ended by a tab. Answers with what the request prints and a line of its
# exit code after a 0x04 byte. One process serves the whole check (Python and Xlib take a
# noticeable while to start on a loaded machine); a new server gets a new connection.
def serve():
    global d, root, title, corner, found
    connected = None
    for line in sys.stdin:
        fields = line.rstrip("\n").split("\t")[:-1]
        where, title, corner, argv = fields[0], fields[1], fields[2], ["x.py"] + fields[3:]
        answer = io.StringIO()
        try:
            if where != connected:
                if d is not None:
                    with contextlib.suppress(Exception):
                        d.close()
                found = None
                d = display.Display(where.split(" ")[0])
                root = d.screen().root
                connected = where
            with contextlib.redirect_stdout(answer):
                code = run(argv)
        except Exception as e:
            # A display that went away, or a request that failed: the next request connects anew.
            print(f"x.py: {argv[1]}: {e!r}", file=sys.stderr)
            code, connected = 3, None
        sys.stdout.write(answer.getvalue() + "\x04%d\n" % (code or 0))
        sys.stdout.flush()

if __name__ == "__main__":
    serve()
PYTHON
# Asks the helper above, started once for the whole check, for the request "$@" on $DISPLAY.
coproc xhelper { exec /usr/bin/python3 "$work/x.py"; }
xtool() {
    local line code=3
    printf '%s\t' "$DISPLAY $servers" "${XCHECK_TITLE:-}" "${XCHECK_CORNER:-}" "$@" >&"${xhelper[1]}"
    printf '\n' >&"${xhelper[1]}"
    while IFS= read -r line <&"${xhelper[0]}"; do
        if [[ $line == $'\x04'* ]]; then
            code=${line#$'\x04'}
            break
        fi
        printf '%s\n' "$line"
    done
    return "$code"
}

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
# server does not reset when its last client goes, so that the next one started finds it. The
# server also takes the options in xvfb_options.
servers=0
xvfb_options=()
start_display() {
    local fdfile=$work/display.$RANDOM
    servers=$((servers + 1))
    if [[ -n ${XVFB_CHECK_DISPLAY:-} ]]; then
        Xvfb ":$XVFB_CHECK_DISPLAY" -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp -noreset "${xvfb_options[@]}" \
            >"$out/xvfb.txt" 2>&1 &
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
    Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp -noreset "${xvfb_options[@]}" \
        3>"$fdfile" >"$out/xvfb.txt" 2>&1 &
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
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XCHECK_TITLE=$title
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

# The screen as $1.png; with pieces "X Y W H" of the picture after it, prints the mean
# brightness of each, one a line, as they were in that screenshot.
shot() { xtool shot "$out/$1.png" "${@:2}"; }

# The 800 x 600 picture, unscaled, centred in the game's window: its corner on the screen.
picture_origin() {
    local w h x y
    read -r w h x y < <(game_geometry) || return 1
    echo $((x + (w - 800) / 2)) $((y + (h - 600) / 2))
}

# The screens, each told by a few of its colours, "X Y R G B" with X and Y from the picture's
# corner: the splash (the night sky, the big gear's body and its axle hole, the small gear's body
# and the ground); the publisher's showcase (its night and its gear's ring); the intro (its floor,
# the floor's edge and a rail); the main menu (the dial's rim and the floor).
splash_points="40 40 24 40 82 590 350 255 162 0 560 350 24 40 82 702 301 255 235 33 40 550 41 48 107"
showcase_points="40 40 16 28 49 400 160 231 178 66"
intro_points="40 550 24 32 49 40 471 90 105 140 62 300 41 56 90"
menu_points="400 134 90 105 140 40 585 24 32 49"
# The main menu ready, once its first loading dialog is gone (the dial's rim where it was).
menu_ready_points="$menu_points 595 330 90 105 140"
# The splash while the game loads, then the screens that follow it by themselves.
picture_screens=("$splash_points" "$showcase_points" "$intro_points" "$menu_points")
# The game's message box: the face of its first button, up, under the mouse or pressed, at x $1
# of the picture (default 276, the left button of two; one button sits in the middle).
game_box_faces() {
    local x=${1:-276}
    box_faces=("$x 342 255 236 39" "$x 342 255 246 160" "$x 342 217 184 0")
}

# Waits (up to $3 s) for the game's window to reach state $2 (see x.py's watch) showing one of the
# screens $4...; the screenshot is kept as $1.png and `seen` set to the window's "W H X Y".
# Returns 0 when it came, 1 when the time ran out, 2 when the program ended.
watch_screen() {
    local name=$1 state=$2 seconds=$3 rc=0
    shift 3
    seen=$(xtool watch "$pid" "$out/$name.png" "$seconds" "$state" "$@") || rc=$?
    return $rc
}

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
#   shown    the picture is shown, whatever is around it.
# The picture is the splash or a screen that follows it by itself (picture_screens).
wait_for() {
    local rc=0
    watch_screen "$1" "$3" "$2" "${picture_screens[@]}" || rc=$?
    waited "$rc" "$1" "$3"
}
# Fails unless wait_for $2 (for state $3) ended with $1 = 0.
waited() {
    (($1 != 2)) || fail "the program ended while waiting for $2"
    (($1 == 0)) || fail "$2: the window never reached the state '$3' (last window: ${seen:-none})"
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
# Clicks the picture's top-left corner, over no button, until the main menu is ready (up to $2 s):
# the showcase and the intro go at a click. Keys pressed while the game loads are not read, and
# the menu is the screen it rests on. Keeps the screenshot as $1.png.
skip_to_menu() {
    local until=$((SECONDS + $2)) ox oy rc
    while :; do
        rc=0
        watch_screen "$1" shown 1 "$menu_ready_points" || rc=$?
        ((rc != 0)) || return 0
        ((rc != 2)) || fail "the program ended while waiting for $1"
        ((SECONDS < until)) || fail "$1: the main menu was not shown (last screenshot $1.png)"
        read -r ox oy < <(picture_origin) || fail "$1: no game window"
        xdotool mousemove $((ox + 4)) $((oy + 4)) click 1
    done
}
# Waits (up to $2 s) for the window to settle: its place and size the same over two seconds, a
# picture of the game in it. Keeps the screenshot as $1.png.
wait_settled() {
    local until=$((SECONDS + $2)) before= same=0 rc
    while :; do
        rc=0
        watch_screen "$1" shown 1 "${picture_screens[@]}" || rc=$?
        ((rc != 2)) || fail "the program ended while waiting for $1"
        if ((rc == 0)) && [[ $seen == "$before" ]]; then same=$((same + 1)); else same=0; fi
        before=$seen
        ((same < 2)) || return 0
        ((SECONDS < until)) || fail "$1: the window did not settle (last: $seen)"
        sleep 1
    done
}
# Alt+Enter as a hand types it, Alt held until the game has switched: a loaded machine may draw
# a frame a second. Then as wait_for $1 $2 $3.
alt_enter() {
    focus_game
    xdotool keydown alt
    xdotool key Return
    local rc=0
    watch_screen "$1" "$3" "$2" "${picture_screens[@]}" || rc=$?
    xdotool keyup alt
    waited "$rc" "$1" "$3"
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
    # The box is aimed at where it is when clicked: the window manager may still place it after
    # it is first seen, so a click that did not answer it is aimed again from its place then.
    local bx by clicked=0
    until=$((SECONDS + 10))
    while sleep 0.3 && read -r w h x y < <(geometry_of "$title"); do
        ((SECONDS < until)) || fail "clicking the message box at ($bx, $by) did not answer it"
        if ((clicked % 7 == 0)); then
            bx=$((x + w / 2 + ($2 * 2 - $3 - 1) * 45)) by=$((y + h - 27))
            xdotool mousemove "$bx" "$by" click 1
        fi
        clicked=$((clicked + 1))
    done
}

# Waits (up to $1 s) for the game's box (its button face at x $3, as game_box_faces) to be
# shown ($4 empty; the screenshot kept as $2.png) or, with $4 "gone", to go, the game still
# running ($2-after.png).
game_box_state() {
    local rc=0
    game_box_faces "$3"
    watch_screen "$2${4:+-after}" "${4:-shown}" "$1" "${box_faces[@]}" || rc=$?
    if [[ -n $4 ]]; then
        ((rc != 2)) || fail "$2: the program ended"
        ((rc == 0)) || fail "$2: the game's message box stayed"
    else
        ((rc != 2)) || fail "$2: the program ended instead of asking"
        ((rc == 0)) || fail "$2: the game's message box was not shown"
    fi
}
wait_game_box() { game_box_state "$1" "$2" "${3:-}" ""; }
wait_box_gone() { game_box_state "$1" "$2" "${3:-}" gone; }
# Waits (up to $1 s) for the game's own quit box, keeps its screenshot as $2.png and clicks its
# button $3 (1 Yes, 2 No) inside the label, pressed and released over two frames; then waits for
# the box to go (or the program to end).
click_game_box() {
    local ox oy rc=0
    wait_game_box "$1" "$2"
    read -r ox oy < <(picture_origin) || fail "$2: no game window"
    local bx=$((ox + ($3 == 1 ? 320 : 479))) by=$((oy + 341))
    xdotool mousemove "$bx" "$by"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.2
    xdotool mouseup 1
    game_box_faces
    watch_screen "$2-answered" gone 10 "${box_faces[@]}" || rc=$?
    ((rc != 1)) || fail "clicking the game's message box at ($bx, $by) did not answer it"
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
skip_to_menu nowm-menu 90
alt_enter nowm-windowed 20 windowed
say "Alt+Enter: windowed play, the picture on the wallpaper"
alt_enter nowm-fullscreen 20 full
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
skip_to_menu wm-menu 90
alt_enter wm-windowed 20 windowed
placed=$(game_geometry)
say "Alt+Enter: windowed play, the whole picture on the wallpaper ($placed)"
alt_enter wm-fullscreen 20 full
alt_enter wm-windowed-again 20 windowed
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
skip_to_menu wm-restart-menu 90
focus_game
xdotool keydown alt
xdotool key --delay 120 --repeat 100 Return
xdotool keyup alt
# A switch redraws the whole screen: the game may still be working through them.
wait_settled wm-hundred 60
! grep -qi 'X Error\|BadWindow' "$log" || fail "the switches caused an X error"
say "a hundred switches in a row: no error, the game goes on"
# Two presses the game reads in one frame switch once: it may have ended in full screen.
[[ $(game_geometry) != "$screen_w $screen_h 0 0" ]] || alt_enter wm-hundred-windowed 20 windowed
# Minimised, the question is the system box.
id=$(xdotool search --name "^$title\$" | head -n 1)
xdotool windowminimize --sync "$id"
kill -TERM "$pid"
until=$((SECONDS + 30))
until geometry_of "$box_title" | grep -q .; do
    kill -0 "$pid" 2>/dev/null || fail "SIGTERM ended the program without asking"
    ((SECONDS < until)) || fail "minimised, SIGTERM showed no system box"
    sleep 0.1
done
kill -TERM "$pid"
wait_exit 10 "a second SIGTERM"
((code == 0)) || fail "a second SIGTERM ended with exit code $code"
until=$((SECONDS + 10))
while geometry_of "$box_title" | grep -q .; do
    ((SECONDS < until)) || fail "the quit question stayed on the screen"
    sleep 0.1
done
say "minimised, SIGTERM asked in the system box; a second SIGTERM while it asked was yes (exit code 0), and the question went with it"
# Minimised on a display without fonts for the system box: it cannot be shown, and SIGTERM quits.
launch wm-nofonts
wait_for wm-nofonts 60 shown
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
# The game at play, past its loading: a screen of its own loop.
running=0
watch_screen lost-running shown 90 "$showcase_points" "$intro_points" "$menu_points" || running=$?
waited "$running" lost-running shown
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
# Asks the window manager to maximise window $1 (on) or restore it (off) and waits for it.
set_maximised() {
    local until=$((SECONDS + 10)) want=$([[ $2 == on ]] && echo 0 || echo 1)
    xtool maximise "$1" "$2"
    until xprop -id "$1" _NET_WM_STATE | grep -q MAXIMIZED_HORZ; (($? == want)); do
        ((SECONDS < until)) || fail "the window manager did not turn maximised $2"
        sleep 0.1
    done
}
no_system_box() { ! geometry_of "$box_title" | grep -q .; }

# One run of the quit box's ways out, at the screen size set, in mode $1 (full or windowed).
quit_box_run() {
    local name=$1-${screen_w}x${screen_h}${wmpid:+-wm} hot ox oy
    fresh_user
    [[ $1 == windowed ]] && play_windowed
    launch "$name"
    wait_for "$name-splash" 60 $([[ $1 == windowed ]] && echo shown || echo full)
    read -r ox oy < <(picture_origin)
    xdotool mousemove $((ox + 400)) $((oy + 300))
    # The arrow's hot spot is its tip near the top-left corner; the busy cursor's is its middle.
    local until=$((SECONDS + 10))
    until read -r hx hy cw ch < <(xtool cursor) && ((hx * 4 < cw && hy * 4 < ch)); do
        ((SECONDS < until)) || fail "$name: the cursor over the splash is not the arrow (hot spot $hx,$hy, ${cw}x$ch)"
        sleep 0.2
    done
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
wait_for placement 60 shown
placed=$(game_geometry)
read -r pw ph px py <<<"$placed"
id=$(game_window)
IFS=', ' read -r _ _ top _ < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //')
for round in 1 2 3; do
    set_maximised "$id" on
    set_maximised "$id" off
    # Restored once the window is narrower than the screen again.
    until=$((SECONDS + 10))
    until read -r w h x y < <(game_geometry) && ((w < screen_w)); do
        ((SECONDS < until)) || fail "restored ($round), the window stayed as wide as the screen: ${w}x$h+$x+$y"
        sleep 0.1
    done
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
    # The window may show before it is put in its place (on a loaded machine, long enough to be
    # read there): its place is read again until it is centred or the time allowed runs out.
    until=$((SECONDS + 30))
    w= h= x= y=
    until read -r w h x y < <(geometry_of "$name") && ((x == (screen_w - w) / 2 && y == (screen_h - h) / 2)); do
        kill -0 "$pid" 2>/dev/null || fail "the launcher ended before its window showed"
        [[ -n $w ]] || ((SECONDS < until)) || fail "the launcher's window did not show"
        ((SECONDS < until)) || break
        sleep 0.1
    done
    ((w == 480 && h == 360)) || fail "the launcher's window is ${w}x$h, not 480x360"
    ((x == (screen_w - w) / 2 && y == (screen_h - h) / 2)) || fail "the launcher is not centred: at $x,$y"
    id=$(xdotool search --name "^$name\$" | head -n 1)
    # The window manager sets the frame's extents a moment after the window shows: wait for them.
    local extents=
    until=$((SECONDS + 10))
    until extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null) && [[ $extents == *=* ]]; do
        ((SECONDS < until)) || break
        sleep 0.1
    done
    [[ $extents == *'= 0, 0, 0, 0'* ]] || fail "the launcher has a frame: $extents"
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
    XCHECK_TITLE=$name XCHECK_CORNER=1 watch_screen autorun-page1 shown 10 "262 122 0 51 102" ||
        fail "the launcher does not show page one"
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
    local dx
    until=$((SECONDS + 10))
    while read -r w h dx y < <(geometry_of "$name") || fail "the launcher's window went away while dragged"; ((dx != x + 100)); do
        ((SECONDS < until)) || fail "dragged 100 px, the launcher moved from $x to $dx"
        sleep 0.1
    done
    x=$dx
    shot autorun-dragged
    say "dragged by its background 100 px: the window followed, now at $x,$y"
    # A click pressed and released over two frames; then (up to 10 s) the launcher showing the
    # colour $4 at ($3) of its window, the screenshot kept as $5.png.
    launcher_click() {
        xdotool mousemove $((x + $1)) $((y + $2))
        sleep 0.2
        xdotool mousedown 1
        sleep 0.2
        xdotool mouseup 1
        [[ -n ${3:-} ]] || return 0
        XCHECK_TITLE=$name XCHECK_CORNER=1 watch_screen "$5" shown 10 "$3 $4"
    }
    # Where Play sits: empty on page one (the game is not installed), a link on page two.
    launcher_click 350 278 "262 122" "51 102 153" autorun-page2 || fail "More did not show page two"
    launcher_click 350 330 "262 122" "0 51 102" autorun-back || fail "Back did not show page one"
    say "More showed page two and Back page one (screenshots autorun-page2.png, autorun-back.png)"
    launcher_click 350 226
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

# ---------------------------------------------------------------------------------------------
# 9. A player's first session and the next, with the mouse and the keyboard.

# What the game played, written by SDL's disk audio driver (44,100 Hz, 16-bit stereo): a sampler
# writes down how far the file had got at each moment, and the check reads the file at the
# moments the game's debug log gives for each line it started.
cat >"$work/audio.py" <<'PYTHON'
import array, os, re, sys, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x import alive
def size(path):
    try:
        return os.stat(path).st_size
    except OSError:
        return 0
if sys.argv[1] == "sample":
    # sample PID AUDIO OUT: "time size" every 50 ms while the program PID runs, and once after.
    pid, audio = int(sys.argv[2]), sys.argv[3]
    with open(sys.argv[4], "w") as out:
        while alive(pid):
            out.write(f"{time.time():.3f} {size(audio)}\n")
            out.flush()
            time.sleep(0.05)
        out.write(f"{time.time():.3f} {size(audio)}\n")
    sys.exit(0)
def read_marks(samples):
    return [tuple(float(v) for v in line.split()) for line in open(samples) if len(line.split()) == 2]
def read_lines(log):
    return [(m.group(1), float(m.group(2)), float(m.group(3))) for m in
            re.finditer(r"voice: (\S+) starts (\d+) ms after the start, (\d+) ms long", open(log).read())]
def offset(marks, t):
    # How far the file had got at time t (seconds since the epoch), whole frames.
    before = [(mt, ms) for mt, ms in marks if mt <= t]
    after = [(mt, ms) for mt, ms in marks if mt > t]
    if not before:
        return 0
    t0, s0 = before[-1]
    if not after:
        return int(s0) // 4 * 4
    t1, s1 = after[0]
    return int(s0 + (s1 - s0) * (t - t0) / (t1 - t0)) // 4 * 4
if sys.argv[1] == "played":
    # played SAMPLES LOG LAUNCHED SECONDS: waits (up to SECONDS) until a line was started and the
    # output has gone 1.5 s past the end of the last one started: the professor has finished.
    samples, log, launched, until = sys.argv[2], sys.argv[3], float(sys.argv[4]), time.monotonic() + float(sys.argv[5])
    while time.monotonic() < until:
        marks, lines = read_marks(samples), read_lines(log)
        if lines and marks:
            name, start, length = lines[-1]
            if marks[-1][1] >= offset(marks, launched + start / 1000) + (length + 1500) * 176.4:
                sys.exit(0)
        time.sleep(0.2)
    sys.exit(1)
# check AUDIO SAMPLES LOG LAUNCHED QUIET: silence until the time QUIET, and sound in the span the
# log gives for each line started; prints a line per span, exits 1 at the first that fails.
audio, samples, log, launched, quiet = sys.argv[2], sys.argv[3], sys.argv[4], float(sys.argv[5]), float(sys.argv[6])
raw = open(audio, "rb").read()
raw = raw[:len(raw) // 4 * 4]
marks, lines = read_marks(samples), read_lines(log)
if not lines:
    print("the debug log names no line started")
    sys.exit(1)
until = offset(marks, quiet)
heard = len(raw) - len(raw.lstrip(b"\0"))
if until == 0 or heard < until:
    print(f"not silent through the showcase and the intro: sound {heard / 176.4:.0f} ms into the output, "
          f"the intro cut at {until / 176.4:.0f} ms")
    sys.exit(1)
print(f"silent through the showcase and the intro ({until / 176.4:.0f} ms of output), the first sound "
      f"{heard / 176.4:.0f} ms in, {lines[0][0]} started at {offset(marks, launched + lines[0][1] / 1000) / 176.4:.0f} ms")
samples16 = array.array("h")
samples16.frombytes(raw)
for name, start, length in lines:
    a, b = offset(marks, launched + start / 1000), offset(marks, launched + (start + length) / 1000)
    # 10-ms windows (441 frames, 882 samples) whose peak passes 512.
    windows = [samples16[w:min(w + 882, b // 2)] for w in range(a // 2, b // 2, 882)]
    loud = sum(1 for v in windows if v and (max(v) >= 512 or min(v) <= -512))
    print(f"{name}: {loud * 10} ms loud in its {(b - a) / 176.4:.0f} ms of output")
    if loud < 5:
        sys.exit(1)
PYTHON

# The places clicked come from the interfaces themselves, dumped by gk: `centre[INTERFACE:ID]` is
# the middle "X Y" of a button in the picture. A dialog (the title card, the solved dialog, the
# professor's) is centred in the picture, its first button its backdrop.
gk=$(dirname "$program")/../tools/gk
ui=$work/ui
declare -A centre
# Takes the interfaces out of their volumes and dumps them (run beside the showcase, which goes
# at its own pace).
dump_interfaces() {
    local volume member
    mkdir -p "$ui"
    for member in MainMenu:MainMenu FanglerTitle:FanglerTitle PlayfieldFangler:PlayfieldFangler \
        FanglerSelect:FanglerSelect FangleratorSolved:FangleratorSolved SignIn:SignIn ProfDialog:ProfIntro; do
        volume=${member%%:*} member=${member#*:}
        "$gk" vol extract "$(dirname "$program")/$volume.gkv" "$ui" "$member.gki" >/dev/null ||
            fail "gk cannot take $member.gki out of $volume.gkv"
        "$gk" gki dump "$ui/$member.gki" >"$ui/$member.json" || fail "gk cannot dump $member.gki"
    done
}
# Fills `centre` from the dumps.
read_interfaces() {
    local key x y
    while read -r key x y; do centre[$key]="$x $y"; done < <(/usr/bin/python3 - "$ui" <<'PYTHON'
import json, os, sys
dialogs = ("FanglerTitle", "FangleratorSolved", "ProfIntro")
for f in sorted(os.listdir(sys.argv[1])):
    if not f.endswith(".json"):
        continue
    name = f[:-5]
    buttons = json.load(open(os.path.join(sys.argv[1], f)))["buttons"]
    ox = oy = 0
    if name in dialogs:
        back = buttons[0]["rect"]
        ox, oy = (800 - back[2]) // 2, (600 - back[3]) // 2
    for b in buttons:
        r = b["rect"]
        print(f"{name}:{b['id']}", ox + r[0] + r[2] // 2, oy + r[1] + r[3] // 2)
PYTHON
    )
    [[ -n ${centre[MainMenu:10005]:-} ]] || fail "the interfaces dumped by gk name no Play button"
}
# Moves the pointer to the picture point ($1, $2).
pointer_to() {
    local ox oy
    read -r ox oy < <(picture_origin) || fail "no game window"
    xdotool mousemove $((ox + $1)) $((oy + $2))
}
# A press and release at the picture point ($1, $2), the pointer resting over it first and the
# button held over a few frames (a loaded machine draws slowly), then moved off to the picture's
# top-left corner, over no button.
click_at() {
    pointer_to "$1" "$2"
    sleep 0.5
    xdotool mousedown 1
    sleep 0.3
    xdotool mouseup 1
    sleep 0.3
    pointer_to 4 4
}
# Clicks button $2 of interface $1.
click_button() {
    [[ -n ${centre[$1:$2]:-} ]] || fail "no button $2 in $1"
    click_at ${centre[$1:$2]}
}
# Waits (up to $2 s) for the screen of the points $3... and keeps the screenshot as $1.png.
wait_screen() {
    local name=$1 seconds=$2 rc=0
    shift 2
    watch_screen "$name" shown "$seconds" "$*" || rc=$?
    ((rc != 2)) || fail "the program ended while waiting for $name"
    ((rc == 0)) || fail "$name: not shown in $seconds s (last screenshot $name.png)"
}

# The screens this step meets besides those above, as their points: the puzzle screen (the
# playfield's green, the parts bin's panel and the floor), with the large bin open (a button of
# its group and the first tab, pressed) and with the small one (its panel where the tab was);
# puzzle select with a list (its scroll's paper, the floor and Play), with the home-made list (and
# Load), and with the categories (no Play); the title card (its face and the professor), the
# professor's first words to a new player (the professor and its next-page button) and the solved
# dialog (its face and a button); sign-in (the list's paper, the name field's frame and
# inside, the scroll bar) and its second row selected.
puzzle_points="300 100 107 219 0 300 520 198 215 214 300 410 33 48 99"
large_bin_points="660 480 74 77 74 64 444 41 40 41"
small_bin_points="64 444 198 215 214"
select_points="300 385 239 231 206 400 520 24 32 49 690 545 33 48 74"
homemade_points="$select_points 700 490 33 48 74"
categories_points="300 385 239 231 206 400 520 24 32 49 690 545 24 32 49"
title_card_points="440 360 33 48 74 200 230 214 162 123"
prof_intro_points="160 246 214 162 123 338 412 231 178 66 487 316 33 48 74"
solved_points="400 250 33 48 74 191 300 231 178 66"
sign_in_points="500 226 239 227 206 200 141 231 178 66 487 141 33 48 74 601 296 41 56 90"
second_row_points="500 256 123 36 82"
# Whether the screen of the points $2... stays away for $1 s.
stays_away() {
    local seconds=$1 rc=0
    shift
    watch_screen away shown "$seconds" "$*" || rc=$?
    ((rc == 1))
}
# The puzzle screen whatever its playfield shows, with the large bin open: the text's panel
# (its lower right corner, which no text reaches) and Run's arrow.
any_puzzle_points="789 230 24 32 41 677 261 107 219 0 $large_bin_points"
# The professor's words whatever the state of the next-page button (lit under the pointer in
# some runs and not in others): his face, the dialog's frame and its face.
prof_words_points="160 246 214 162 123 121 300 231 178 66 487 316 33 48 74"
# Closes the professor's words with Close; $1 names the screenshots, the words told by the points
# $2... (default $prof_intro_points).
close_professor() {
    local name=$1
    shift
    local points=${*:-$prof_intro_points}
    wait_screen "$name" 30 $points
    click_button ProfIntro 22301
    # The title card comes where the professor was, and looks much as he did.
    watch_screen "$name-gone" gone 30 "$points" || fail "Close: the professor stayed ($name-gone.png)"
}
# Closes the title card that comes over the puzzle screen with its Go; $1 names the screenshots.
# The puzzle screen is told by $puzzle_points, or by the points $2... (the card gone first).
close_title_card() {
    local name=$1
    shift
    wait_screen "$name-card" 30 $title_card_points
    click_button FanglerTitle 34001
    if (($#)); then
        watch_screen "$name-card-gone" gone 30 "$title_card_points" || fail "Go: the title card stayed ($name-card-gone.png)"
    fi
    wait_screen "$name" 30 "${@:-$puzzle_points}"
}
# The mean brightness of the pieces "X Y W H"... of the picture, taking screenshot $1.png, one a
# line.
pieces() {
    shot "$@" || fail "no screenshot $1"
}

# The first puzzle: the ramp from the parts bin dragged to where the ball lands and mirrored with
# X, then Run: the machine moves, the ball rolls into the box, the solved dialog's Stay keeps the
# puzzle, and the machine is put back with the ramp where it was placed.
play_first_puzzle() {
    # The playfield's corner is at (56, 44) of the picture; the ramp (32 x 32 from the bin) goes
    # where the ball lands, its corner at (40, 328) of the playfield: held by its middle, the
    # pointer at (112, 388). The ramp's icon is the bin's first, at (72, 470). The box the ball
    # is to roll into, the goal, is at (320, 324) of the picture.
    local ramp="96 372 32 32" ball="104 244 16 16" box="320 324 96 80"
    local left="96 372 16 32" right="112 372 16 32"
    local empty in_box still placed dropped left_now right_now
    { read -r empty; read -r in_box; read -r still; } < <(pieces fe-first-puzzle-pieces $ramp $box $ball)
    pointer_to 72 470
    sleep 0.3
    xdotool mousedown 1
    sleep 0.2
    pointer_to 100 420
    sleep 0.2
    pointer_to 112 388
    # Held past half a second, the release drops the part where it is.
    sleep 0.8
    xdotool mouseup 1
    # Dropped: the ramp's piece changes. X over it then mirrors it: the ramp comes from the bin with
    # its high side on the right, so the half that holds more of it, the darker, moves from right
    # to left. The key is pressed a second after the drop is seen, with the pointer just moved over
    # the ramp as a hand would: right after the drop the game rebuilds the hovered part and its
    # frame, and the selection frame's change alone must not pass for the mirror.
    local until=$((SECONDS + 20))
    until read -r dropped < <(pieces puzzle-dropped $ramp) && ((dropped != empty)); do
        ((SECONDS < until)) || fail "puzzle-dropped: no ramp where it was dropped (brightness $dropped, empty $empty)"
        sleep 0.3
    done
    sleep 1
    pointer_to 113 389
    sleep 0.2
    pointer_to 112 388
    sleep 0.2
    xdotool key x
    until=$((SECONDS + 10))
    until { read -r left_now; read -r right_now; } < <(pieces puzzle-mirrored $left $right) && ((left_now < right_now)); do
        ((SECONDS < until)) ||
            fail "X over the ramp did not mirror it: its left half is not the darker (brightness $left_now left, $right_now right; puzzle-dropped.png, puzzle-mirrored.png)"
        sleep 0.3
    done
    # The pointer leaves the ramp; the piece is read once the game has drawn the frame that takes
    # the ramp's edit handles away (the playfield's green back where the right-hand one was), as
    # the run will leave it.
    pointer_to 400 200
    wait_screen puzzle-placed 20 "146 387 107 219 0"
    read -r placed < <(pieces puzzle-placed $ramp)
    ((placed != empty)) || fail "puzzle-placed: no ramp where it was dropped (brightness $placed, empty $empty)"
    say "the ramp dragged from the bin and dropped under the ball, then mirrored with X (puzzle-placed.png)"

    click_button PlayfieldFangler 25036
    local moved=0 n=0 now
    until=$((SECONDS + 30))
    while ((SECONDS < until && moved == 0)); do
        n=$((n + 1))
        read -r now < <(pieces "puzzle-running-$n" $ball)
        ((now != still)) && moved=1
        sleep 0.2
    done
    ((moved)) || fail "Run: the ball never left its place"
    say "Run: the machine moves (puzzle-running-$n.png)"
    wait_screen puzzle-solved 60 $solved_points
    read -r now < <(pieces puzzle-solved $box)
    ((now != in_box)) || fail "solved, but no ball in the box (puzzle-solved.png)"
    click_button FangleratorSolved 18002
    stays_away 2 $solved_points || fail "Stay: the solved dialog came back (away.png)"
    # The machine is put back as it was built: the ball at its start, the ramp where it was placed.
    until=$((SECONDS + 30))
    until { read -r now; read -r ramp_now; } < <(pieces puzzle-after $ball $ramp) && ((now == still)); do
        ((SECONDS < until)) || fail "after the run the machine was not put back (puzzle-after.png)"
        sleep 0.3
    done
    ((ramp_now == placed)) || fail "after the run the ramp is not where it was placed (puzzle-after.png)"
    say "the ball rolled into the box, the solved dialog's Stay, the machine put back with the ramp placed (puzzle-solved.png, puzzle-after.png)"
}

# The first puzzle of the list shown, opened as a new player opens it: the professor's word on the
# category when $2 is 1, the title card, then the puzzle screen; Run: the playfield's picture
# changes; a press stops the machine and it is put back as it was built; then puzzle select
# again. $1 names the screenshots.
run_listed_puzzle() {
    local name=$1 tiles x y still now
    click_at 370 $((104 + 14))
    click_button FanglerSelect 16010
    # On the first Easy puzzle the professor says a word on the category first.
    ((!$2)) || close_professor "$name-professor" $prof_words_points
    close_title_card "$name" $any_puzzle_points
    # The playfield, (56, 44) to (624, 422) of the picture, in 72 pieces of 71 x 42: a part that
    # moves changes the mean brightness of one of them before long. Then the run indicator beside
    # Run in pieces of 6 x 6, small enough that each of its turning frames changes one. The
    # machine at rest is read until two reads agree.
    tiles=""
    for ((y = 44; y < 422; y += 42)); do
        for ((x = 56; x < 624; x += 71)); do tiles+=" $x $y 71 42"; done
    done
    for ((y = 244; y < 280; y += 6)); do
        for ((x = 719; x < 791; x += 6)); do tiles+=" $x $y 6 6"; done
    done
    local until=$((SECONDS + 20)) last=""
    until still=$(pieces "$name-still" $tiles) && [[ $still == "$last" ]]; do
        ((SECONDS < until)) || fail "$name: the puzzle screen never came to rest ($name-still.png)"
        last=$still
    done
    # Run: the picture changes, and changes again (the hints going away on Run change it once).
    # Some first puzzles hold nothing that moves before the player's parts are in: there the run
    # indicator alone shows the machine running. `field_moved` says whether the playfield changed.
    click_button PlayfieldFangler 25036
    local changes=0
    last=$still field_moved=0
    until=$((SECONDS + 30))
    while ((changes < 2)); do
        ((SECONDS < until)) || fail "$name: Run, but the picture did not change ($name-running.png)"
        now=$(pieces "$name-running" $tiles)
        [[ $now == "$last" ]] || changes=$((changes + 1))
        [[ $(head -n 72 <<<"$now") == "$(head -n 72 <<<"$still")" ]] || field_moved=1
        last=$now
    done
    # A press anywhere stops the run: here on the frame left of the playfield, which takes no
    # click itself. The machine is put back: the playfield as it was (the indicator stays where
    # it stopped).
    click_button PlayfieldFangler 24997
    until=$((SECONDS + 30))
    until now=$(pieces "$name-stopped" $tiles) && [[ $(head -n 72 <<<"$now") == "$(head -n 72 <<<"$still")" ]]; do
        ((SECONDS < until)) || fail "$name: stopped, but the machine was not put back ($name-still.png, $name-stopped.png)"
        sleep 0.3
    done
    click_button PlayfieldFangler 25016
    wait_screen "$name-select" 30 $select_points
}

# Rests the pointer on the menu's Play until its tooltip comes, below and right of the pointer
# (which also shows that the menu, loaded, reads the mouse); the screenshot kept as $1.png.
rest_on_play() {
    local px py
    read -r px py <<<"${centre[MainMenu:10005]}"
    pointer_to "$px" "$py"
    wait_screen "$1" 30 "area $((px + 12)) $((py + 23)) 60 12 255 243 66 100"
}

first_session() {
    say "9. a player's first session and the next under openbox, with the mouse and the keyboard"
    dump_interfaces &
    local dumping=$!
    start_display
    start_window_manager
    fresh_user
    # A save planted for the last player, sound effects off and no music device, so that all
    # the game plays is the professor's lines; a home-made puzzle where the game keeps them; a
    # web page holding what a shell would take apart, and a stand-in opener that writes down what
    # it got.
    local page='https://example.invalid/a page; $(touch '"$work"'/shell-ran) `id`.html'
    local saves=$XDG_DATA_HOME/fanglerators/Saves
    mkdir -p "$XDG_CONFIG_HOME/fanglerators" "$XDG_DATA_HOME/fanglerators/Homemade" "$saves" "$work/bin"
    printf '[Fanglerators]\r\nWebPage=%s\r\n[Database]\r\nLastUser=Fanglerators02.sav\r\n' "$page" \
        >"$XDG_CONFIG_HOME/fanglerators/Fanglerators.INI"
    printf '{ "displayName": "Bea", "soundOn": 0, "musicDevice": 0 }\n' >"$work/bea.json"
    "$gk" save make "$work/bea.json" "$saves/Fanglerators02.sav" >/dev/null || fail "gk cannot make the planted save"
    printf '#!/bin/sh\nprintf "%%s\\n" "$#" "$@" >"%s/opened.txt"\n' "$work" >"$work/bin/xdg-open"
    chmod +x "$work/bin/xdg-open"
    printf '{ "name": "Planted", "parts": [ { "type": 1, "at": [8, 360], "size": [560, 16], "locked": true } ] }\n' \
        >"$work/planted.json"
    "$gk" level build "$work/planted.json" "$XDG_DATA_HOME/fanglerators/Homemade/Planted.kog" \
        --parts "$(dirname "$program")/Parts.gkv" >/dev/null || fail "gk cannot build the home-made puzzle"
    local audio=$work/audio.raw launched=$EPOCHREALTIME
    PATH=$work/bin:$PATH SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$audio FANGLERATORS_DEBUG=1 launch first-session
    /usr/bin/python3 "$work/audio.py" sample "$pid" "$audio" "$work/audio-marks.txt" &
    local sampler=$!
    wait_screen fe-showcase 60 $showcase_points
    wait_screen fe-intro 60 $intro_points
    say "the showcase ended by itself (fe-showcase.png, fe-intro.png)"
    wait "$dumping" || fail "the interfaces could not be dumped"
    read_interfaces
    focus_game
    local quiet=$EPOCHREALTIME
    click_at 400 200
    skip_to_menu fe-menu 90
    say "a click cut the intro; the parts loaded, the menu (fe-menu.png)"

    rest_on_play fe-tooltip
    say "resting on Play, its tooltip (fe-tooltip.png)"
    # The greeting is heard to its end: Play would cut it short.
    /usr/bin/python3 "$work/audio.py" played "$work/audio-marks.txt" "$log" "$launched" 60 ||
        fail "the professor's greeting did not end in 60 s"

    # Nobody has signed in this session: Play asks who is playing. "Ann" is typed, OK, and Yes to
    # making a new player; the professor's first words to her, closed, and the title card's Go.
    click_button MainMenu 10005
    wait_screen fe-sign-in 30 $sign_in_points
    xdotool type --delay 100 Ann
    click_button SignIn 15013
    click_game_box 20 fe-new-player 1
    close_professor fe-professor
    close_title_card fe-puzzle
    [[ -f $saves/Fanglerators01.sav ]] || fail "signing in Ann made no Saves/Fanglerators01.sav"
    say "Play: sign-in, \"Ann\" typed, OK, Yes: Saves/Fanglerators01.sav; the professor's words and the title card closed (fe-sign-in.png, fe-professor.png, fe-puzzle.png)"

    # Puzzle select is in the large bin's group of buttons: the bin is opened first, and it stays
    # open from then on.
    click_button PlayfieldFangler 25004
    wait_screen fe-large-bin 30 $large_bin_points
    click_button PlayfieldFangler 25016
    wait_screen fe-select 30 $select_points
    click_button FanglerSelect 16016
    wait_screen fe-categories 30 $categories_points
    # The categories' rows are 36 pixels high from the list's top: Homemade is the seventh.
    click_at 370 $((104 + 6 * 36 + 18))
    wait_screen fe-homemade 30 $homemade_points
    # The puzzles' rows are 29 pixels high: the planted puzzle is the first.
    click_at 370 $((104 + 14))
    click_button FanglerSelect 16010
    close_title_card fe-homemade-puzzle
    say "puzzle select, its categories, Homemade and its puzzle (fe-select.png, fe-categories.png, fe-homemade.png, fe-homemade-puzzle.png)"

    click_button PlayfieldFangler 25016
    wait_screen fe-select-again 30 $homemade_points
    click_button FanglerSelect 16017
    wait_screen fe-categories-again 30 $categories_points
    # Every other built-in category opened from the list, as a new player may: its puzzles shown,
    # each list its own (no screenshot the same as the one before it), its first puzzle played,
    # and back to the list.
    local row field_moved still_rows=""
    for row in 1 2 3 4 5; do
        click_at 370 $((104 + row * 36 + 18))
        wait_screen "fe-category-$row" 30 $select_points
        if ((row > 1)) && cmp -s "$out/fe-category-$((row - 1)).png" "$out/fe-category-$row.png"; then
            fail "category row $row shows the list of the row before it (fe-category-$row.png)"
        fi
        run_listed_puzzle "fe-category-$row-puzzle" $((row == 1))
        ((field_moved)) || still_rows+=" $row"
        click_button FanglerSelect 16017
        wait_screen "fe-categories-$row" 30 $categories_points
    done
    say "each built-in category after the Tutorial opened from the list, its first puzzle run and stopped; parts moving on each but row(s) [${still_rows# }] (fe-category-1.png to fe-category-5.png, fe-category-1-puzzle-running.png to fe-category-5-puzzle-running.png)"
    click_at 370 $((104 + 18))
    wait_screen fe-tutorial 30 $select_points
    click_at 370 $((104 + 14))
    click_button FanglerSelect 16010
    close_title_card fe-first-puzzle-large-bin
    # The first puzzle is played from the small bin, as a new player meets it.
    click_button PlayfieldFangler 25033
    wait_screen fe-first-puzzle 30 $puzzle_points $small_bin_points
    say "back to the categories, Tutorial and its first puzzle (fe-select-again.png, fe-tutorial.png, fe-first-puzzle.png)"

    play_first_puzzle

    click_button PlayfieldFangler 25001
    wait_screen fe-menu-again 30 $menu_points
    click_button MainMenu 10009
    local until=$((SECONDS + 20))
    until [[ -s $work/opened.txt ]]; do
        ((SECONDS < until)) || fail "the web page never reached the opener"
        sleep 0.2
    done
    [[ $(head -n 1 "$work/opened.txt") == 1 && $(sed -n 2p "$work/opened.txt") == "$page" ]] ||
        fail "the opener got other arguments: $(cat "$work/opened.txt")"
    [[ ! -e $work/shell-ran ]] || fail "a shell took the web page apart"
    say "the menu again; its web page reached the opener as one argument, untouched (fe-menu-again.png)"

    request_close
    click_game_box 20 fe-quit 1
    wait_exit 30 "Yes at the end"
    ((code == 0)) || fail "Yes ended with exit code $code"
    wait "$sampler" || true
    say "closed, Yes: exit code 0"
    local heard
    heard=$(/usr/bin/python3 "$work/audio.py" check "$audio" "$work/audio-marks.txt" "$log" "$launched" "$quiet") ||
        fail "what was played does not follow the professor's lines: $heard"
    say "heard on the disk audio driver: $(tr '\n' ';' <<<"$heard" | sed 's/;$//; s/;/; /g')"

    # The next session: Play asks again, with Ann selected.
    launch next-session
    wait_for next-session-splash 60 full
    skip_to_menu next-session-menu 90
    rest_on_play next-session-tooltip
    click_button MainMenu 10005
    wait_screen next-session-sign-in 30 $sign_in_points $second_row_points
    [[ -f $saves/Fanglerators01.sav ]] || fail "after the restart there is no Saves/Fanglerators01.sav"
    say "restarted, Play: sign-in with Ann, the second row, selected (next-session-sign-in.png); Saves/Fanglerators01.sav is there"
    request_close
    click_game_box 20 next-session-quit 1
    wait_exit 30 "Yes in the next session"
    ((code == 0)) || fail "Yes in the next session ended with exit code $code"
    stop_display
}
first_session

# The optimised tree's present benchmark, once, on a display of its own: the frame of 30 changed
# rectangles against the whole frame on the real X11 driver. XVFB_CHECK_PRESENT_BENCH names
# another build of it; a tree without benchmarks skips the step.
present_figure() {
    local bench=${XVFB_CHECK_PRESENT_BENCH:-$scripts/../build/rel/bench/bench_present}
    if [[ ! -x $bench ]]; then
        say "the present benchmark is not built ($bench): skipped"
        return
    fi
    start_display
    SDL_VIDEODRIVER=x11 "$bench" --benchmark_min_time=0.2 --benchmark_format=csv >"$out/present.csv" \
        2>"$out/present-stderr.txt" || fail "the present benchmark failed under X11 (present-stderr.txt)"
    stop_display
    # name, iterations, real time (ms), ..., label (8: the driver), error_occurred (9), ...,
    # sent_pixels (12), sent_rects (13), x11_shared (14: the share of frames sent through shared
    # memory)
    awk -F, 'NR > 1 && ($9 == "true" || $8 != "\"x11\"" || $14 != 1) { bad = 1 } /WholeFrame/ { whole = $3 } /DirtyFrame/ { dirty = $3; px = $12; rects = $13 }
        END {
            if (bad || !whole || !dirty) exit 1
            printf "the present benchmark under X11: whole frame %.3f ms, dirty frame %.3f ms (%.1f rectangles, %d pixels sent), dirty/whole %.2f, every frame through shared memory\n", whole, dirty, rects, px, dirty / whole
        }' "$out/present.csv" >"$work/present.txt" ||
        fail "the present benchmark gave no figure under X11, or sent frames otherwise than through shared memory: $(cat "$out/present.csv")"
    say "$(cat "$work/present.txt")"
}
present_figure

# The screen's tests of the program's own tree, on the X11 driver without a window manager (the
# window is where it asks to be, at its size): frames of small changes go through memory shared
# with the display, and what the display then shows is read back from it. Again on a display
# without shared memory, where the frames go through the window surface and show the same.
# XVFB_CHECK_PLATFORM_TESTS names another build of them.
screen_tests_on_x11() {
    local tests=${XVFB_CHECK_PLATFORM_TESTS:-$(dirname "$program")/../tests/platform_tests}
    if [[ ! -x $tests ]]; then
        say "the platform tests are not built ($tests): skipped"
        return
    fi
    start_display
    SDL_VIDEODRIVER=x11 "$tests" --gtest_filter='ScreenSdl.*' >"$out/screen-tests.txt" 2>&1 ||
        fail "the screen's tests failed on the X11 driver (screen-tests.txt)"
    stop_display
    xvfb_options=(-extension MIT-SHM)
    start_display
    SDL_VIDEODRIVER=x11 SCREEN_TESTS_NO_SHARED_MEMORY=1 "$tests" --gtest_filter='ScreenSdl.*' \
        >"$out/screen-tests-no-shm.txt" 2>&1 ||
        fail "the screen's tests failed on an X11 display without shared memory (screen-tests-no-shm.txt)"
    stop_display
    xvfb_options=()
    say "the screen's tests on the X11 driver: $(grep -c '^\[       OK \]' "$out/screen-tests.txt") passed, and $(grep -c '^\[       OK \]' "$out/screen-tests-no-shm.txt") on a display without shared memory"
}
screen_tests_on_x11

say "passed in $((SECONDS - started)) s; screenshots in $out"
