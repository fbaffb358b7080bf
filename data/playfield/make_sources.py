#!/usr/bin/env python3
"""Writes the playfield screens' interface sources in this folder.

The puzzle screen, the builder and the tutorial share one handler, so their interfaces hold the
same buttons at the same places ("Playfield.json" lists them once); they differ only where a
screen's file says so (the puzzle screen's text field is read-only). Every button draws from one
animation ("Playfield.json" -> Playfield.gka): a frame per look, a filled box with an icon cel of
"Playfield.gkb" (the SVG pictures Icon*.svg, packed in name order). The Locking dialog has its own
interface and animation the same way. With --check the script compares the files instead of
writing them and exits 1 when one differs.
"""
import json
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent

# 565 pixels of the buttons' looks: normal, highlighted, pressed (fills stay below 0x8000).
FACE = (0x4A69, 0x6B6D, 0x2945)
EDGE = (0x9CF3, 0xFFFF, 0x9CF3)
PANEL, PANEL_EDGE = 0x31A6, 0x738E
# The fields' text, background (none: the backdrop shows), caret, selection, selected text and
# the last word, as RGB colours.
WHITE, NAVY = 0x01FFFFFF, 0x01800000
FIELD_COLOURS = [WHITE, -1, WHITE, NAVY, WHITE, 0]

# name -> SVG body of a 24 x 24 icon.
ICONS = {
    "Run": '<path d="M6 3 L20 12 L6 21 Z" fill="#6bdb00" stroke="#1a3a1a" stroke-width="1.5"/>',
    "Reset": '<circle cx="12" cy="12" r="8" fill="none" stroke="#f3d700" stroke-width="3"/>'
             '<path d="M12 0 L18 4 L12 8 Z" fill="#f3d700"/>',
    "Quit": '<path d="M5 5 L19 19 M19 5 L5 19" stroke="#ff1b1b" stroke-width="4" stroke-linecap="round"/>',
    "HintsOff": '<circle cx="12" cy="10" r="7" fill="#808080"/><rect x="9" y="16" width="6" height="5" fill="#a0a0a0"/>',
    "HintsOn": '<circle cx="12" cy="10" r="7" fill="#ffff7f"/><rect x="9" y="16" width="6" height="5" fill="#f3d700"/>',
    "Professor": '<circle cx="12" cy="9" r="6" fill="#d7a37b"/><path d="M4 23 Q12 12 20 23 Z" fill="#4343ff"/>',
    "TitleCard": '<rect x="3" y="5" width="18" height="14" fill="#dfdfe1" stroke="#1d2b53"/>'
                 '<path d="M6 10 H18 M6 14 H15" stroke="#1d2b53" stroke-width="2"/>',
    "SaveLoad": '<rect x="4" y="4" width="16" height="16" fill="#4343ff"/><rect x="8" y="4" width="8" height="6" fill="#dfdfe1"/>',
    "Locking": '<rect x="5" y="11" width="14" height="10" fill="#f3b300"/>'
               '<path d="M8 11 V7 A4 4 0 0 1 16 7 V11" fill="none" stroke="#c3c3c3" stroke-width="2.5"/>',
    "TrialRun": '<rect x="3" y="3" width="18" height="18" fill="none" stroke="#70e7ff" stroke-width="2"/>'
                '<path d="M9 7 L17 12 L9 17 Z" fill="#70e7ff"/>',
    "Preferences": '<path d="M4 7 H20 M4 12 H20 M4 17 H20" stroke="#c3c3c3" stroke-width="2"/>'
                   '<rect x="7" y="5" width="3" height="4" fill="#f3d700"/><rect x="14" y="10" width="3" height="4" fill="#f3d700"/>'
                   '<rect x="10" y="15" width="3" height="4" fill="#f3d700"/>',
    "Environment": '<circle cx="12" cy="12" r="5" fill="#f3b300"/>'
                   '<path d="M12 1 V5 M12 19 V23 M1 12 H5 M19 12 H23" stroke="#f3b300" stroke-width="2"/>',
    "OpenBin": '<path d="M4 16 L12 7 L20 16" fill="none" stroke="#ffffff" stroke-width="3"/>',
    "CloseBin": '<path d="M4 8 L12 17 L20 8" fill="none" stroke="#ffffff" stroke-width="3"/>',
    "RefreshOff": '<path d="M5 12 A7 7 0 0 1 19 12" fill="none" stroke="#808080" stroke-width="3"/>',
    "RefreshOn": '<path d="M5 12 A7 7 0 0 1 19 12 M19 12 A7 7 0 0 1 5 12" fill="none" stroke="#00ff00" stroke-width="3"/>',
}
# The run indicator's wheel, a spoke at each of its frames' angles.
WHEEL_FRAMES = 4
for i in range(WHEEL_FRAMES):
    ICONS["Wheel%d" % i] = ('<circle cx="12" cy="12" r="9" fill="none" stroke="#c3c3c3" stroke-width="2"/>'
                            '<g transform="rotate(%d 12 12)"><path d="M12 3 V21 M3 12 H21" stroke="#f3d700" '
                            'stroke-width="2"/></g>' % (i * 22))
# The category tabs: a dot pattern and colour each, no text to render.
TAB_COLOURS = ["#ff1b1b", "#f3b300", "#f3f300", "#00d700", "#63ab63", "#70e7ff", "#4343ff", "#9f00ff",
               "#e070e0", "#d7a37b", "#c3c3c3", "#ffffff"]
for i, colour in enumerate(TAB_COLOURS):
    dots = "".join('<circle cx="%d" cy="%d" r="2.5" fill="%s"/>' % (5 + 5 * (k % 4), 8 + 8 * (k // 4), colour)
                   for k in range(i + 1))
    ICONS["Tab%02d" % i] = dots
LOCK_ICONS = {
    "LockAll": ICONS["Locking"],
    "UnlockAll": '<rect x="5" y="11" width="14" height="10" fill="#f3b300"/>'
                 '<path d="M8 11 V7 A4 4 0 0 1 16 7" fill="none" stroke="#c3c3c3" stroke-width="2.5"/>',
    "Cancel": ICONS["Quit"],
}


# The backdrop's pieces (x, y, w, h): above, left of, right of and below the playfield.
BACKDROP_PIECES = [(0, 0, 800, 44), (0, 44, 56, 378), (624, 44, 176, 378), (0, 422, 800, 178)]


def svg(body, w=24, h=24, x=0, y=0):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%d %d %d %d">%s</svg>\n'
            % (w, h, x, y, w, h, body))


class Animation:
    """Frames and sequences in the order of their starts."""

    def __init__(self, width, height, table, icons, prefix):
        self.width, self.height, self.table = width, height, table
        # Cels in the order of their file names, the order the table is packed in.
        self.cels = {name: i for i, name in enumerate(sorted(icons, key=lambda n: prefix + n + ".svg"))}
        self.frames, self.sequences = [], []

    def sequence(self, number, frames):
        self.sequences.append({"id": number, "start": len(self.frames)})
        self.frames.extend(frames)
        return number

    def box(self, w, h, fill, edge, icon=None, rect=None):
        commands = [{"rect": rect or [0, 0, w, h], "outline": edge, "fill": fill}]
        if icon is not None:
            commands.append({"bitmap": 1, "cel": self.cels[icon], "at": [(w - 24) // 2, (h - 24) // 2]})
        return {"box": [0, 0, w, h], "commands": commands}

    def looks(self, number, w, h, icon):
        return self.sequence(number, [self.box(w, h, FACE[k], EDGE[k], icon) for k in range(3)])

    def source(self):
        return {"width": self.width, "height": self.height, "tags": {"1": self.table}, "frames": self.frames,
                "sequences": self.sequences}


def push(id, rect, sequence, style=("HIGHLIGHT", "EVERYPRESS"), **more):
    b = {"id": id, "type": "push", "rect": rect, "sequence": sequence, "style": list(style)}
    b.update(more)
    return b


def user(id, rect, sequence=0, **more):
    b = {"id": id, "type": "user", "rect": rect, "sequence": sequence}
    b.update(more)
    return b


# The scroll bars (width, height, thumb, arrow): the screens give the playfield's bar a 28-pixel
# thumb on a track 50 pixels shorter than the bar, the bins' bars a 48-pixel thumb on a track 78
# shorter, so the arrows take those pixels, half at each end.
PLAYFIELD_BAR = (12, 378, 28, 25)
BIN_BAR = (24, 128, 48, 39)


def bar_parts(a, first, bar):
    """A vertical bar's four part sequences from `first` on (decrease and increase arrows, thumb,
    track), each frame's box where the part lies along the bar: the arrows at its ends, the track
    between them and the thumb at the track's start."""
    w, h, thumb, arrow = bar
    places = [(0, arrow, FACE[1]), (h - arrow, arrow, FACE[1]), (arrow, thumb, 0x7BEF), (arrow, h - 2 * arrow, PANEL)]
    return [a.sequence(first + number, [{"box": [0, y, w, size], "commands": [
        {"rect": [0, 0, w, size], "outline": PANEL_EDGE, "fill": fill}]}]) for number, (y, size, fill) in enumerate(places)]


def scroll_bar(id, rect, parts):
    return {"id": id, "type": "scrollbar", "rect": rect, "style": ["SMOOTH"], "parts": parts}


def playfield(tab_base=20):
    """The playfield screens' buttons and their animation; the tabs' looks are sequences from
    `tab_base` on."""
    a = Animation(800, 600, "Playfield.gkb", ICONS, "Icon")
    # The backdrop in four pieces around the playfield (a button over the playfield would be drawn
    # again over its parts wherever they are erased), with the lowest ids: buttons are drawn in the
    # order of their ids and the mouse finds the highest first.
    pieces = [a.sequence(1, [{"box": [0, 0, w, h], "commands": [{"bitmap": 2, "cel": 0}]}])
              for (x, y, w, h) in BACKDROP_PIECES[:1]]
    B = 74, 36  # a button of the right-hand column
    seq = {}
    for number, name in [(2, "Run"), (3, "Reset"), (4, "Quit"), (5, "HintsOff"), (6, "Professor"),
                         (7, "TitleCard"), (8, "SaveLoad"), (9, "Locking"), (10, "TrialRun"), (11, "Preferences"),
                         (12, "Environment"), (13, "OpenBin"), (14, "CloseBin"), (15, "HintsOn")]:
        seq[name] = a.looks(number, *B, name)
    seq["Indicator"] = a.sequence(16, [a.box(*B, FACE[0], EDGE[0], "Wheel%d" % i) for i in range(WHEEL_FRAMES)])
    seq["Refresh"] = a.sequence(17, [a.box(*B, FACE[0], EDGE[0], "RefreshOff"), a.box(*B, FACE[2], EDGE[1], "RefreshOn")])
    seq["None"] = a.sequence(18, [a.box(*B, FACE[0], EDGE[0])])
    tabs = [a.looks(tab_base + i, 46, 28, "Tab%02d" % i) for i in range(12)]
    frame_a = a.sequence(40, [a.box(580, 36, PANEL, PANEL_EDGE)])
    frame_b = a.sequence(41, [a.box(580, 132, PANEL, PANEL_EDGE)])
    playfield_bar = bar_parts(a, 42, PLAYFIELD_BAR)
    for i, (x, y, w, h) in enumerate(BACKDROP_PIECES[1:]):
        pieces.append(a.sequence(46 + i, [{"box": [0, 0, w, h], "commands": [{"bitmap": 2, "cel": 1 + i}]}]))
    bin_bar = bar_parts(a, 56, BIN_BAR)
    column = lambda row, col: [640 + 78 * col, 244 + 44 * row, *B]
    lower = lambda row, col: [640 + 56 * col, 474 + 42 * row, 52, 38]
    buttons = [
        user(25000, list(BACKDROP_PIECES[0]), pieces[0], flags=["NOMESSAGE"]),
        *[user(24997 + i, list(r), pieces[1 + i], flags=["NOMESSAGE"]) for i, r in enumerate(BACKDROP_PIECES[1:])],
        {"id": 25037, "type": "edit", "rect": [56, 8, 568, 28], "flags": ["TRACK"],
         "style": ["READONLY", "VCENTRE"], "maxLength": 39, "margins": [4, 2, 4, 2], "colours": FIELD_COLOURS, "font": "PlayfieldName.gkf"},
        {"id": 25007, "type": "edit", "rect": [640, 44, 152, 190], "flags": ["TRACK"],
         "style": ["MULTILINE"], "maxLength": 399, "margins": [6, 6, 6, 6], "colours": FIELD_COLOURS, "font": "PlayfieldText.gkf"},
        user(25008, [56, 44, 568, 378]),
        scroll_bar(25010, [626, 44, PLAYFIELD_BAR[0], PLAYFIELD_BAR[1]], playfield_bar),
        push(25036, column(0, 0), seq["Run"]),
        user(25035, column(0, 1), seq["Indicator"]),
        push(25002, column(1, 0), seq["HintsOff"]),
        push(25003, column(1, 1), seq["Professor"]),
        push(25006, column(2, 0), seq["TitleCard"]),
        push(25001, column(2, 1), seq["Quit"]),
        user(25038, column(3, 0), seq["Refresh"]),
        user(25005, column(3, 1), seq["None"]),
        # The small bin and what goes with it.
        user(25009, [56, 440, 568, 150]),
        push(25004, [640, 432, 96, 36], seq["OpenBin"]),
        scroll_bar(25011, [752, 472, BIN_BAR[0], BIN_BAR[1]], bin_bar),
        # The large bin: its frame, tabs, bin, scroll bar and the builder's buttons.
        user(25012, [50, 426, 580, 36], frame_a),
        user(25013, [50, 462, 580, 132], frame_b),
    ]
    buttons += [push(25021 + i, [54 + 48 * i, 430, 46, 28], tabs[i], style=("RADIO", "HIGHLIGHT"), tab=20)
                for i in range(12)]
    buttons += [
        user(25034, [56, 466, 568, 124]),
        scroll_bar(25014, [768, 472, BIN_BAR[0], BIN_BAR[1]], bin_bar),
        push(25033, [640, 432, 96, 36], seq["CloseBin"]),
        push(25015, lower(0, 0), seq["Reset"]),
        push(25016, lower(0, 1), seq["SaveLoad"]),
        push(25019, lower(1, 0), seq["Preferences"]),
        push(25020, lower(1, 1), seq["Environment"]),
        push(25017, lower(2, 0), seq["Locking"]),
        push(25018, lower(2, 1), seq["TrialRun"]),
    ]
    return a, buttons


# The two-player screen: the playfield's buttons with a shorter text field, the turn indicator in
# the hints button's place, the player markers, their scores, the rolling turn clock and the
# end-of-turn button. The counters draw from vertical strips of digits (0 to 9, then 0 again) in
# "Playfield2PlayTray.gkb"; the tabs' looks move to sequences 60 on, since 31 and 33 are the strips.
PLAYER_FACE = (0x79E8, 0x4D1F)  # the two players' colours (fills keep 15 bits)
CLOCK_DIGIT, SCORE_DIGIT = (36, 36), (18, 18)


def digit_strip(w, h, size):
    body = '<rect width="%d" height="%d" fill="#0c1018"/>' % (w, h * 11)
    for k in range(11):
        body += ('<text x="%g" y="%g" font-family="DejaVu Sans" font-weight="bold" font-size="%d" fill="#f4ecd8" '
                 'text-anchor="middle">%d</text>' % (w / 2, h * k + h * 0.8, size, k % 10))
    return svg(body, w, h * 11)


def two_player():
    a, buttons = playfield(tab_base=60)
    a.frames = [json.loads(json.dumps(f)) for f in a.frames]
    # The strips: sequence 33 the clock's digits, 31 the scores'.
    a.sequence(31, [{"box": [0, 0, SCORE_DIGIT[0], SCORE_DIGIT[1] * 11], "commands": [{"bitmap": 3, "cel": 1}]}])
    a.sequence(33, [{"box": [0, 0, CLOCK_DIGIT[0], CLOCK_DIGIT[1] * 11], "commands": [{"bitmap": 3, "cel": 0}]}])
    # The indicator: five looks per player, by the bin shown (small or large) and whether it scrolls.
    indicator = []
    for player in range(2):
        for part in range(5):
            bar = [{"rect": [6, 26, 62, 6], "outline": EDGE[0], "fill": FACE[2]}] if part in (1, 4) else []
            big = [{"rect": [6, 6, 62, 16], "outline": EDGE[0], "fill": FACE[1]}] if part >= 2 else []
            indicator.append({"box": [0, 0, 74, 36], "commands": [
                {"rect": [0, 0, 74, 36], "outline": EDGE[1], "fill": PLAYER_FACE[player]}] + big + bar})
    a.sequence(50, indicator)
    for player in range(2):
        a.sequence(51 + player, [a.box(74, 22, FACE[0], EDGE[0]), a.box(74, 22, PLAYER_FACE[player], EDGE[1])])
    end_turn = a.looks(53, 74, 36, "Quit")
    own = []
    for b in buttons:
        if b["id"] == 25007:
            b["rect"] = [640, 44, 152, 80]
        if b["id"] == 25002:
            b = user(25002, b["rect"], 50, flags=["NOMESSAGE"])
        if b["id"] == 25005:
            b = push(25039, b["rect"], end_turn)
        own.append(b)
    own += [
        user(25042, [652, 182, 36, 56]),
        user(25043, [690, 182, 36, 56]),
        user(25044, [736, 182, 36, 56]),
        user(25048, [668, 152, 18, 28]),
        user(25049, [746, 152, 18, 28]),
        user(25050, [640, 126, 74, 22], 51),
        user(25051, [718, 126, 74, 22], 52),
    ]
    source = a.source()
    source["tags"]["2"] = "PlayfieldBackdrop.gkb"
    source["tags"]["3"] = "Playfield2PlayTray.gkb"
    return source, sorted(own, key=lambda b: b["id"])


def locking():
    a = Animation(320, 200, "Locking.gkb", LOCK_ICONS, "LockIcon")
    back = a.sequence(1, [{"box": [0, 0, 320, 200], "commands": [
        {"rect": [0, 0, 320, 200], "outline": 0xFFFF, "fill": PANEL}]}])
    lock = a.looks(2, 120, 36, "LockAll")
    unlock = a.looks(3, 120, 36, "UnlockAll")
    cancel = a.looks(4, 120, 28, "Cancel")
    buttons = [
        user(26000, [0, 0, 320, 200], back),
        push(26001, [24, 24, 120, 36], lock, flags=["TABSTOP"], tab=1),
        push(26004, [24, 72, 120, 36], lock, flags=["TABSTOP"], tab=2),
        push(26002, [176, 24, 120, 36], unlock, flags=["TABSTOP"], tab=3),
        push(26005, [176, 72, 120, 36], unlock, flags=["TABSTOP"], tab=4),
        push(26003, [100, 152, 120, 28], cancel, flags=["TABSTOP", "CANCEL"], tab=5),
    ]
    return a, buttons


def interface(animation, buttons):
    return {"animation": animation, "buttons": buttons}


def files():
    out = {}
    anim, buttons = playfield()
    source = anim.source()
    source["tags"]["2"] = "PlayfieldBackdrop.gkb"
    out["Playfield.json"] = source
    for screen, read_only_text in [("PlayfieldFangler", True), ("PlayfieldBuild", False), ("PlayfieldHowTo", False)]:
        own = json.loads(json.dumps(buttons))
        if read_only_text:
            next(b for b in own if b["id"] == 25007)["style"].insert(0, "READONLY")
        out[screen + ".json"] = interface("Playfield.gka", own)
    two_anim, two_buttons = two_player()
    out["Playfield2PlayAnim.json"] = two_anim
    own = two_buttons
    next(b for b in own if b["id"] == 25007)["style"].insert(0, "READONLY")
    out["Playfield2Play.json"] = interface("Playfield2Play.gka", own)
    lock_anim, lock_buttons = locking()
    out["LockingAnim.json"] = lock_anim.source()
    out["Locking.json"] = interface("LockingAnim.gka", lock_buttons)
    text = {name: json.dumps(value, indent=1) + "\n" for name, value in out.items()}
    for name, body in ICONS.items():
        text["Icon%s.svg" % name] = svg(body)
    text["TrayClock.svg"] = digit_strip(*CLOCK_DIGIT, 30)
    text["TrayScore.svg"] = digit_strip(*SCORE_DIGIT, 15)
    for name, body in LOCK_ICONS.items():
        text["LockIcon%s.svg" % name] = svg(body)
    backdrop = (
        '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="600" gradientUnits="userSpaceOnUse">'
        '<stop offset="0" stop-color="#283c5a"/><stop offset="1" stop-color="#141e2d"/></linearGradient></defs>'
        '<rect width="800" height="600" fill="url(#g)"/>'
        '<rect x="50" y="38" width="592" height="388" rx="4" fill="#0c1018" stroke="#738e9c" stroke-width="2"/>'
        '<rect x="50" y="434" width="580" height="160" rx="4" fill="#18202c" stroke="#738e9c" stroke-width="2"/>'
        '<rect x="634" y="38" width="162" height="202" rx="4" fill="#18202c" stroke="#738e9c" stroke-width="2"/>')
    for i, (x, y, w, h) in enumerate(BACKDROP_PIECES):
        text["Backdrop%d.svg" % i] = svg(backdrop, w, h, x, y)
    return text


def main():
    check = "--check" in sys.argv[1:]
    differs = False
    for name, body in files().items():
        path = HERE / name
        if check:
            if not path.exists() or path.read_text() != body:
                print("%s: differs from what make_sources.py makes" % path, file=sys.stderr)
                differs = True
        else:
            path.write_text(body)
    return 1 if differs else 0


if __name__ == "__main__":
    sys.exit(main())
