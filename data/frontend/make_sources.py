#!/usr/bin/env python3
"""Writes the front end's interface, animation and picture sources in this folder.

Each screen or dialog is a volume of its own: an interface ("<Screen>.json" -> .gki), its
animation ("<Screen>Anim.json" -> .gka) and the bitmap tables the animation draws from, each
table packed from the pictures "<Table>-NN.svg" in name order. Most moving parts are drawn by the
animation's own rectangle commands, so the pictures stay few. With --check the script compares
the files instead of writing them and exits 1 when one differs.
"""
import json
import math
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
FONT = "DejaVu Sans"


def rgb565(hex_colour):
    v = int(hex_colour.lstrip("#"), 16)
    r, g, b = v >> 16, (v >> 8) & 0xFF, v & 0xFF
    return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)


def fill565(hex_colour):
    """A rectangle's fill: the word's top bit marks the fill, so the colour keeps 15 bits."""
    c = rgb565(hex_colour)
    assert c < 0x8000, hex_colour
    return c


def svg(body, w, h):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>\n'
            % (w, h, w, h, body))


def text(x, y, words, size, fill="#ffffff", anchor="middle", weight="bold"):
    words = words.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    return ('<text x="%g" y="%g" font-family="%s" font-weight="%s" font-size="%d" fill="%s" text-anchor="%s">%s</text>'
            % (x, y, FONT, weight, size, fill, anchor, words))


def gear_path(cx, cy, r_in, r_out, teeth, turn_deg):
    """A gear's outline: `teeth` flat-topped teeth between the two radii."""
    pts = []
    for i in range(teeth * 4):
        a = math.radians(turn_deg + i * 360.0 / (teeth * 4))
        r = r_out if i % 4 in (1, 2) else r_in
        pts.append("%.1f %.1f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join(pts) + " Z"


class Art:
    """The pictures of the bitmap tables, in the order they are packed."""

    def __init__(self):
        self.tables = {}  # table name -> [svg text]

    def cel(self, table, body):
        cels = self.tables.setdefault(table, [])
        cels.append(body)
        return len(cels) - 1

    def files(self):
        out = {}
        for table, cels in self.tables.items():
            for i, body in enumerate(cels):
                out["%s-%02d.svg" % (table, i)] = body
        return out


class Animation:
    """Frames and sequences in the order of their starts."""

    def __init__(self, width, height, tags):
        self.width, self.height, self.tags = width, height, tags
        self.frames, self.sequences = [], []

    def sequence(self, number, frames):
        assert not self.sequences or number > 0
        self.sequences.append({"id": number, "start": len(self.frames)})
        self.frames.extend(frames)
        return number

    def source(self):
        return {"width": self.width, "height": self.height, "tags": {str(k): v for k, v in self.tags.items()},
                "frames": self.frames, "sequences": self.sequences}


def frame(w, h, *commands, x=0, y=0):
    return {"box": [x, y, w, h], "commands": list(commands)}


def bitmap(tag, cel, at=(0, 0)):
    return {"bitmap": tag, "cel": cel, "at": list(at)}


def rect(x, y, w, h, outline, fill=None):
    c = {"rect": [x, y, w, h], "outline": outline}
    if fill is not None:
        c["fill"] = fill
    return c


def sound(number, priority=0, flags=0):
    return {"sound": number, "priority": priority, "flags": flags}


def button(id, kind, r, sequence=0, **more):
    b = {"id": id, "type": kind, "rect": list(r), "sequence": sequence}
    b.update(more)
    return b


def push(id, r, sequence, style=("HIGHLIGHT", "EVERYPRESS"), **more):
    return button(id, "push", r, sequence, style=list(style), **more)


# The front end's colours.
NIGHT, DUSK, STEEL, BRASS, CREAM, EMBER = "#141c30", "#23304f", "#5a6e8c", "#e0b040", "#f4ecd8", "#e05a28"
BACKGROUND = ('<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
              '<stop offset="0" stop-color="#1d2b53"/><stop offset="1" stop-color="#0c1224"/></linearGradient></defs>'
              '<rect width="800" height="600" fill="url(#sky)"/>')


# ---------------------------------------------------------------------------------------------
# The publisher's showcase: the name uncovered from the middle outward by two sliding shutters,
# a chime at the first frame.

SHOWCASE_FRAMES = 24
SHOWCASE_OPENING = 18


def showcase(art):
    a = Animation(800, 600, {1: "AmuzoriaShow.gkb"})
    back = art.cel("AmuzoriaShow", svg(
        '<rect width="800" height="600" fill="%s"/>' % NIGHT +
        '<circle cx="400" cy="250" r="90" fill="none" stroke="%s" stroke-width="10"/>' % BRASS +
        '<path d="%s" fill="%s"/>' % (gear_path(400, 250, 52, 70, 10, 0), BRASS) +
        '<circle cx="400" cy="250" r="22" fill="%s"/>' % NIGHT +
        text(400, 410, "AMUZORIA", 64, CREAM) + text(400, 450, "puzzles and playthings", 22, BRASS, weight="normal"),
        800, 600))
    shutter = fill565("#0a0e18")
    frames = []
    for k in range(SHOWCASE_FRAMES):
        commands = [bitmap(1, back)]
        if k == 0:
            commands.append(sound(3400))
        half = max(0, 400 - (400 * k) // SHOWCASE_OPENING)
        if half:
            commands.append(rect(0, 120, half, 360, shutter, shutter))
            commands.append(rect(800 - half, 120, half, 360, shutter, shutter))
        frames.append(frame(800, 600, *commands))
    a.sequence(1, frames)
    return a, [button(33000, "user", (0, 0, 800, 600), 1, flags=["TRACK"])]


# ---------------------------------------------------------------------------------------------
# The intro: a ball drops onto a piston that pumps five times; the title rises; the ball rolls
# away, the lamps blink in turn and the great gear turns until the intro ends.

INTRO_SEQUENCES = {
    "backdrop": 1, "gear": 11, "title": 21, "ballDrop": 31, "ballBounce": 32, "ballRoll": 33,
    "pistonRise": 41, "pistonPump": 42, "pistonRest": 43, "bigGear": 51, "lamp1": 61, "lamp2": 71, "lamp3": 81,
}
BALL_DROP, BALL_BOUNCE, BALL_ROLL = 10, 6, 16
PISTON_RISE, PISTON_PUMP, PISTON_REST = 20, 6, 8
TITLE_FRAMES = 6


def intro(art):
    s = INTRO_SEQUENCES
    a = Animation(800, 600, {1: "IntroArt.gkb"})
    floor = '<rect y="470" width="800" height="130" fill="#1a2236"/><rect y="470" width="800" height="4" fill="%s"/>' % STEEL
    rails = ''.join('<rect x="%d" y="120" width="6" height="350" fill="#2c3a5c"/>' % x for x in (60, 740))
    back0 = art.cel("IntroArt", svg(BACKGROUND + floor + rails, 800, 600))
    title_svg = text(250, 70, "FANGLERATORS", 58, BRASS)
    back1 = art.cel("IntroArt", svg(BACKGROUND + floor + rails + '<g transform="translate(150 40)">%s</g>' % title_svg +
                                    text(400, 560, "Click to go on", 18, STEEL, weight="normal"), 800, 600))
    gears = [art.cel("IntroArt", svg('<path d="%s" fill="%s"/><circle cx="48" cy="48" r="12" fill="%s"/>'
                                     % (gear_path(48, 48, 34, 46, 8, 11.25 * i), STEEL, NIGHT), 96, 96)) for i in range(4)]
    title = art.cel("IntroArt", svg(title_svg, 500, 90))
    ball = art.cel("IntroArt", svg('<circle cx="16" cy="16" r="15" fill="%s"/><circle cx="11" cy="10" r="4" fill="#ffd0c0"/>'
                                   % EMBER, 32, 32))
    big = [art.cel("IntroArt", svg('<path d="%s" fill="%s"/><circle cx="80" cy="80" r="20" fill="%s"/>'
                                   % (gear_path(80, 80, 58, 76, 12, 7.5 * i), BRASS, NIGHT), 160, 160)) for i in range(4)]
    lamps = [art.cel("IntroArt", svg('<circle cx="16" cy="16" r="12" fill="%s" stroke="%s" stroke-width="3"/>'
                                     % (colour, STEEL), 32, 32)) for colour in ("#303848", "#ffe070")]

    a.sequence(s["backdrop"], [frame(800, 600, bitmap(1, back0)), frame(800, 600, bitmap(1, back1))])
    a.sequence(s["gear"], [frame(96, 96, bitmap(1, g)) for g in gears])
    # The title rises 50 pixels inside its box.
    a.sequence(s["title"], [frame(500, 140, bitmap(1, title, (0, 10 * (TITLE_FRAMES - 1 - k)))) for k in range(TITLE_FRAMES)])
    # The ball's region is 500 x 260; it falls onto the piston's head at (40, 200).
    a.sequence(s["ballDrop"], [frame(500, 260, bitmap(1, ball, (40, 20 * k))) for k in range(BALL_DROP)])
    a.sequence(s["ballBounce"], [frame(500, 260, bitmap(1, ball, (40, y))) for y in (200, 188, 180, 178, 184, 196)])
    a.sequence(s["ballRoll"], [frame(500, 260, bitmap(1, ball, (40 + 30 * k, 200))) for k in range(BALL_ROLL)])
    # The piston (60 x 160) rises, pumps and settles.
    body, edge = fill565("#3a4a6a"), rgb565(STEEL)

    def piston(height):
        return frame(60, 160, rect(10, 160 - height, 40, height, edge, body), rect(0, 160 - height, 60, 8, edge, body))

    a.sequence(s["pistonRise"], [piston(8 + 3 * k) for k in range(PISTON_RISE)])
    a.sequence(s["pistonPump"], [piston(h) for h in (68, 60, 52, 48, 56, 64)])
    a.sequence(s["pistonRest"], [piston(68 - 7 * k) for k in range(PISTON_REST)])
    a.sequence(s["bigGear"], [frame(160, 160, bitmap(1, g)) for g in big])
    for name in ("lamp1", "lamp2", "lamp3"):
        a.sequence(s[name], [frame(32, 32, bitmap(1, lamps[0])), frame(32, 32, bitmap(1, lamps[1]))])

    hidden = {"flags": ["HIDDEN", "RESTOREBACK"]}
    moving = {"flags": ["RESTOREBACK"]}
    buttons = [
        button(35000, "user", (0, 0, 800, 600), s["backdrop"]),
        button(35001, "user", (80, 150, 96, 96), s["gear"], **moving),
        button(35002, "user", (150, 40, 500, 140), s["title"], **moving),
        button(35003, "user", (280, 170, 500, 260), s["ballDrop"], **moving),
        button(35004, "user", (310, 310, 60, 160), s["pistonRise"], **moving),
        button(35005, "user", (560, 290, 160, 160), s["bigGear"], **hidden),
        button(35006, "user", (120, 420, 32, 32), s["lamp1"], **hidden),
        button(35007, "user", (170, 420, 32, 32), s["lamp2"], **hidden),
        button(35008, "user", (220, 420, 32, 32), s["lamp3"], **hidden),
    ]
    return a, buttons


# ---------------------------------------------------------------------------------------------
# Loading the parts: a runner moves along a filling bar; two lamps flicker.

LOADING_RUNNER_FRAMES = 8
LOADING_BAR = (40, 104, 400, 20)


def loading(art):
    a = Animation(480, 160, {1: "LoadingArt.gkb"})
    bx, by, bw, bh = LOADING_BAR
    panel = art.cel("LoadingArt", svg(
        '<rect x="1" y="1" width="478" height="158" rx="10" fill="%s" stroke="%s" stroke-width="2"/>' % (DUSK, BRASS) +
        text(240, 36, "Oiling the parts...", 20, CREAM) +
        '<rect x="%d" y="%d" width="%d" height="%d" rx="3" fill="%s"/>' % (bx - 3, by - 3, bw + 6, bh + 6, NIGHT), 480, 160))
    bar = art.cel("LoadingArt", svg(
        '<defs><linearGradient id="b" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#b07020"/>'
        '<stop offset="1" stop-color="%s"/></linearGradient></defs><rect width="%d" height="%d" fill="url(#b)"/>' % (BRASS, bw, bh),
        bw, bh))
    runner = []
    for k in range(LOADING_RUNNER_FRAMES):
        swing = 9 * math.sin(2 * math.pi * k / LOADING_RUNNER_FRAMES)
        runner.append(art.cel("LoadingArt", svg(
            '<circle cx="16" cy="8" r="6" fill="%s"/>' % CREAM +
            '<path d="M16 14 V28 M16 28 L%.1f 40 M16 28 L%.1f 40 M16 18 L%.1f 26 M16 18 L%.1f 26" stroke="%s" '
            'stroke-width="3" stroke-linecap="round"/>' % (16 + swing, 16 - swing, 16 - swing, 16 + swing, CREAM),
            32, 42)))
    lamps = [art.cel("LoadingArt", svg('<circle cx="8" cy="8" r="6" fill="%s"/>' % c, 16, 16)) for c in ("#ffe070", "#60e060", "#e05050")]
    a.sequence(1, [frame(480, 160, bitmap(1, panel))])
    a.sequence(2, [frame(bw, bh, bitmap(1, bar))])
    a.sequence(3, [frame(32, 42, bitmap(1, r)) for r in runner])
    for i, lamp in enumerate(lamps):
        a.sequence(4 + i, [frame(16, 16, bitmap(1, lamp))])
    buttons = [
        button(9000, "user", (0, 0, 480, 160), 1),
        button(9001, "user", LOADING_BAR, 2, image=[-bw, 0]),
        button(9002, "user", (bx - 16, by - 46, 32, 42), 3, flags=["TRACK", "RESTOREBACK"]),
        button(9003, "user", (420, 52, 16, 16), 4, flags=["RESTOREBACK"]),
        button(9004, "user", (444, 52, 16, 16), 5, flags=["RESTOREBACK"]),
        button(9005, "user", (444, 52, 16, 16), 6, flags=["HIDDEN", "RESTOREBACK"]),
    ]
    return a, buttons


# ---------------------------------------------------------------------------------------------
# The main menu: a dial of nine buttons over one picture (the hub and eight wedges), told apart
# by the mask; a treadmill wheel whose speed drives two walkers; the professor's mouth; the
# sign-in sign riding along its rail.

DIAL_CENTRE, DIAL_RADIUS, HUB_RADIUS = (400, 330), 190, 62
# Mask values 1 to 9 name these buttons; each wedge is centred on its angle (screen degrees,
# clockwise from the right). The hub is Play.
MENU = [
    (1, 10005, "Play", None),
    (2, 10006, "Build", 270),
    (3, 10007, "How to", 315),
    (4, 10008, "Two players", 0),
    (5, 10009, "Web page", 180),
    (6, 10010, "Settings", 45),
    (7, 10011, "Quit", 90),
    (8, 10014, "Hello again", 225),
    (9, 10012, "Help", 135),
]
WALKER_FRAMES = {10001: 24, 10002: 12}
WHEEL_FRAMES = 4
MOUTH_FRAMES = 6
SIGNIN_FRAMES = 16
SIGNIN_RECT = (470, 8, 330, 56)
SIGNIN_SIGN = (120, 40)


def wedge_path(centre_deg, r_in, r_out):
    cx, cy = DIAL_CENTRE
    a0, a1 = math.radians(centre_deg - 22.5), math.radians(centre_deg + 22.5)
    p = lambda r, a: "%.2f %.2f" % (cx + r * math.cos(a), cy + r * math.sin(a))
    return ("M%s L%s A%d %d 0 0 1 %s L%s A%d %d 0 0 0 %s Z"
            % (p(r_in, a0), p(r_out, a0), r_out, r_out, p(r_out, a1), p(r_in, a1), r_in, r_in, p(r_in, a0)))


def menu_shape(angle):
    cx, cy = DIAL_CENTRE
    if angle is None:
        return '<circle cx="%d" cy="%d" r="%d"/>' % (cx, cy, HUB_RADIUS)
    return '<path d="%s"/>' % wedge_path(angle, HUB_RADIUS, DIAL_RADIUS)


def menu_rect(angle):
    """The bounding box of a button's shape, in whole pixels."""
    cx, cy = DIAL_CENTRE
    if angle is None:
        return (cx - HUB_RADIUS, cy - HUB_RADIUS, 2 * HUB_RADIUS, 2 * HUB_RADIUS)
    xs, ys = [], []
    for r in (HUB_RADIUS, DIAL_RADIUS):
        for i in range(91):
            a = math.radians(angle - 22.5 + 45 * i / 90)
            xs.append(cx + r * math.cos(a))
            ys.append(cy + r * math.sin(a))
    x0, y0, x1, y1 = math.floor(min(xs)), math.floor(min(ys)), math.ceil(max(xs)), math.ceil(max(ys))
    return (x0, y0, x1 - x0, y1 - y0)


def label_at(angle):
    cx, cy = DIAL_CENTRE
    if angle is None:
        return cx, cy + 8
    r = (HUB_RADIUS + DIAL_RADIUS) / 2
    return cx + r * math.cos(math.radians(angle)), cy + r * math.sin(math.radians(angle)) + 6


def menu_face(angle, label, fill, label_fill):
    x, y = label_at(angle)
    size = 24 if angle is None else 15
    return '<g fill="%s" stroke="%s" stroke-width="2">%s</g>%s' % (fill, NIGHT, menu_shape(angle), text(x, y, label, size, label_fill))


WALKER_STRIDES = 8


def walker_cel(phase):
    """A little tin walker standing (None) or at a phase of its stride."""
    swing = 0 if phase is None else 10 * math.sin(2 * math.pi * phase / WALKER_STRIDES)
    return svg('<rect x="10" y="6" width="24" height="22" rx="4" fill="%s" stroke="%s" stroke-width="2"/>' % (STEEL, CREAM) +
               '<circle cx="18" cy="16" r="3" fill="%s"/><circle cx="28" cy="16" r="3" fill="%s"/>' % (BRASS, BRASS) +
               '<path d="M22 28 V40 M22 40 L%.1f 58 M22 40 L%.1f 58" stroke="%s" stroke-width="4" stroke-linecap="round"/>'
               % (22 + swing, 22 - swing, CREAM), 44, 60)


def main_menu(art):
    a = Animation(800, 600, {1: "MainMenuArt.gkb", 2: "MainMenuSigninN.gkb", 3: "MainMenuSigninR.gkb",
                             4: "MainMenuSigninS.gkb"})
    cx, cy = DIAL_CENTRE
    faces = "".join(menu_face(angle, label, DUSK, CREAM) for _, _, label, angle in MENU)
    rail = '<rect x="470" y="62" width="330" height="4" fill="%s"/>' % STEEL
    professor = ('<g transform="translate(660 100)"><circle cx="50" cy="60" r="46" fill="#d7a37b"/>'
                 '<path d="M10 40 Q50 -10 90 40 Z" fill="#dfdfe1"/><circle cx="34" cy="54" r="6" fill="%s"/>'
                 '<circle cx="66" cy="54" r="6" fill="%s"/><path d="M0 140 Q50 90 100 140 Z" fill="#4343ff"/></g>'
                 % (NIGHT, NIGHT))
    floor = '<rect y="568" width="800" height="32" fill="#1a2236"/><rect y="566" width="800" height="3" fill="%s"/>' % STEEL
    backdrop = art.cel("MainMenuArt", svg(
        BACKGROUND + text(400, 112, "FANGLERATORS", 48, BRASS) + floor + rail + professor +
        '<circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (cx, cy, DIAL_RADIUS + 12, STEEL) + faces, 800, 600))
    highlights = []
    for _, _, label, angle in MENU:
        x, y, w, h = menu_rect(angle)
        highlights.append(art.cel("MainMenuArt", svg(
            '<g transform="translate(%d %d)">%s</g>' % (-x, -y, menu_face(angle, label, BRASS, NIGHT)), w, h)))
    wheel = [art.cel("MainMenuArt", svg(
        '<circle cx="60" cy="60" r="54" fill="none" stroke="%s" stroke-width="8"/>' % BRASS +
        '<g transform="rotate(%g 60 60)" stroke="%s" stroke-width="5">' % (11.25 * i, STEEL) +
        "".join('<path d="M60 60 L%.1f %.1f"/>' % (60 + 54 * math.cos(math.radians(45 * s)), 60 + 54 * math.sin(math.radians(45 * s)))
                for s in range(8)) + '</g><circle cx="60" cy="60" r="9" fill="%s"/>' % BRASS, 120, 120)) for i in range(WHEEL_FRAMES)]
    lamp = [art.cel("MainMenuArt", svg('<circle cx="12" cy="12" r="9" fill="%s"/>' % c, 24, 24)) for c in ("#303848", "#70e7ff")]
    # Both walkers stand for their first five frames, then stride.
    standing = art.cel("MainMenuArt", walker_cel(None))
    strides = [art.cel("MainMenuArt", walker_cel(k)) for k in range(WALKER_STRIDES)]
    walkers = {id: [standing if k < 5 else strides[(k - 5) % WALKER_STRIDES] for k in range(n)]
               for id, n in WALKER_FRAMES.items()}
    sw, sh = SIGNIN_SIGN
    signs = {}
    for tag, table, face, word in ((2, "MainMenuSigninN", DUSK, CREAM), (3, "MainMenuSigninR", BRASS, NIGHT),
                                   (4, "MainMenuSigninS", "#b07020", NIGHT)):
        signs[tag] = art.cel(table, svg('<rect x="1" y="1" width="%d" height="%d" rx="8" fill="%s" stroke="%s" stroke-width="2"/>'
                                        % (sw - 2, sh - 2, face, CREAM) + text(sw / 2, 27, "Sign in", 18, word), sw, sh))

    a.sequence(1, [frame(800, 600, bitmap(1, backdrop))])
    for i, (_, _, _, angle) in enumerate(MENU):
        x, y, w, h = menu_rect(angle)
        a.sequence(2 + i, [frame(w, h), frame(w, h, bitmap(1, highlights[i])), frame(w, h, bitmap(1, highlights[i], (1, 1)))])
    a.sequence(11, [frame(120, 120, bitmap(1, c)) for c in wheel])
    a.sequence(12, [frame(24, 24, bitmap(1, lamp[k % 2])) for k in range(4)])
    a.sequence(13, [frame(44, 60, bitmap(1, c)) for c in walkers[10001]])
    a.sequence(14, [frame(44, 60, bitmap(1, c)) for c in walkers[10002]])
    # The mouth: offset 0 closed, wider at each offset.
    lips, inside = rgb565("#7e2553"), fill565("#500818")
    a.sequence(18, [frame(40, 16, rect(4, 8 - (1 + k), 32, 2 + 2 * k, lips, inside)) for k in range(MOUTH_FRAMES)])
    # The sign rides to and fro along the rail; its box moves with it, so the mouse finds it.
    travel = SIGNIN_RECT[2] - sw - 10
    for number, tag in ((15, 2), (16, 3), (17, 4)):
        frames = []
        for k in range(SIGNIN_FRAMES):
            bx = 5 + round(travel * (1 - math.cos(2 * math.pi * k / SIGNIN_FRAMES)) / 2)
            frames.append(frame(sw, sh, bitmap(tag, signs[tag]), x=bx, y=8))
        a.sequence(number, frames)

    buttons = [button(10000, "user", (0, 0, 800, 600), 1, flags=["NOMESSAGE"])]
    buttons.append(button(10001, "user", (378, 506, 44, 60), 13, flags=["TRACK", "RESTOREBACK"]))
    buttons.append(button(10002, "user", (378, 506, 44, 60), 14, flags=["TRACK", "RESTOREBACK"]))
    buttons.append(button(10003, "user", (40, 150, 120, 120), 11, flags=["TRACK", "RESTOREBACK"]))
    buttons.append(button(10004, "user", (168, 150, 24, 24), 12, flags=["TRACK", "RESTOREBACK"]))
    for i, (_, id, _, angle) in enumerate(MENU):
        buttons.append(push(id, menu_rect(angle), 2 + i, flags=["RESTOREBACK"]))
    buttons.append(button(10013, "user", (690, 172, 40, 16), 18, flags=["TRACK", "RESTOREBACK"]))
    buttons.append(button(10015, "user", SIGNIN_RECT, 15, flags=["TRACK", "RESTOREBACK"]))
    buttons.sort(key=lambda b: b["id"])
    return a, buttons


# ---------------------------------------------------------------------------------------------
# Puzzle select: a scroll of paper between two rollers shows the puzzles of the category, or
# rolls up and down again to show the categories; the cog by the scroll bar turns with it.

def rgb_word(hex_colour):
    """A GKColor word: 0x01BBGGRR."""
    v = int(hex_colour.lstrip("#"), 16)
    return 0x01000000 | ((v & 0xFF) << 16) | (v & 0xFF00) | (v >> 16)


PAPER = "#efe4c8"
INK = "#3a2a18"
SELECT_LIST = (150, 104, 440, 290)  # ten rows of 29
ROLL_FRAMES = 12
COG_FRAMES = 8
WHITE_WORD = 0x01FFFFFF
LIST_COLOURS = [rgb_word(INK), -1, rgb_word("#ffffff"), rgb_word("#7e2553"), rgb_word(INK), -1,
                rgb_word("#ffffff"), rgb_word("#7e2553"), rgb_word(INK), -1]
HEADING_COLOURS = [rgb_word(CREAM), -1, rgb_word(CREAM), rgb_word("#7e2553"), rgb_word("#ffffff"), 0]


def labelled(art, table, w, h, label, face, word, size=18):
    return art.cel(table, svg('<rect x="1" y="1" width="%d" height="%d" rx="8" fill="%s" stroke="%s" stroke-width="2"/>'
                              % (w - 2, h - 2, face, CREAM) + text(w / 2, h / 2 + size / 3, label, size, word), w, h))


def looks(a, art, table, number, w, h, label):
    cels = [labelled(art, table, w, h, label, face, word) for face, word in
            ((DUSK, CREAM), (BRASS, NIGHT), ("#b07020", NIGHT))]
    return a.sequence(number, [frame(w, h, bitmap(1, c)) for c in cels])


def list_scroll_art(a, art, table, cog_sequence, lh):
    """A list's turning cog (its frames in sequence cog_sequence) and its scroll bar's parts
    (sequences 40-43, the track 44 of height lh); returns the parts' sequences."""
    cogs = [art.cel(table, svg('<path d="%s" fill="%s"/><circle cx="24" cy="24" r="6" fill="%s"/>'
                               % (gear_path(24, 24, 16, 22, 8, 45.0 / COG_FRAMES * k), STEEL, NIGHT), 48, 48))
            for k in range(COG_FRAMES)]
    a.sequence(cog_sequence, [frame(48, 48, bitmap(1, c)) for c in cogs])
    bar_parts = []
    for number, (w, h, fill) in enumerate([(16, 16, fill565("#5a6e8c")), (16, 16, fill565("#5a6e8c")),
                                           (16, 28, fill565("#7a5a30")), (16, 16, fill565("#2c3a5c"))]):
        bar_parts.append(a.sequence(40 + number, [frame(w, h, rect(0, 0, w, h, rgb565(CREAM), fill))]))
    a.sequence(44, [frame(16, lh, rect(0, 0, 16, lh, rgb565(STEEL), fill565("#2c3a5c")))])
    return bar_parts


def workshop_backdrop(art, a, table, body):
    """Sequence 1: the workshop with its floor, and `body` drawn over them."""
    cel = art.cel(table, svg(BACKGROUND + '<rect y="510" width="800" height="90" fill="#1a2236"/>' + body, 800, 600))
    a.sequence(1, [frame(800, 600, bitmap(1, cel))])


def fangler_select(art):
    table = "FanglerSelectArt"
    a = Animation(800, 600, {1: table + ".gkb"})
    lx, ly, lw, lh = SELECT_LIST
    # The backdrop: the workshop, the paper the lists are written on, and the roller brackets.
    workshop_backdrop(art, a, table,
                      '<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>' % (lx - 8, ly - 4, lw + 16, lh + 8, PAPER) +
                      ''.join('<rect x="%d" y="%d" width="10" height="%d" rx="3" fill="%s"/>' % (x, ly - 24, lh + 48, STEEL)
                              for x in (lx - 22, lx + lw + 12)))
    W, H = 120, 44
    seq = {}
    for number, (name, w, h, label) in enumerate([("back", W, H, "Back"), ("credits", W, H, "Credits"),
                                                  ("help", 64, H, "?"), ("play", 140, H, "Play"),
                                                  ("categories", 160, H, "Categories"),
                                                  ("homemadeCategories", 160, H, "Categories"),
                                                  ("load", 160, 40, "Load...")]):
        seq[name] = looks(a, art, table, 10 + number, w, h, label)
    # A roller: a brass rod whose stripes, drawn as lines, turn over ROLL_FRAMES frames.
    rod = art.cel(table, svg('<rect width="%d" height="20" rx="10" fill="%s"/>' % (lw + 40, BRASS), lw + 40, 20))
    stripe = rgb565("#b07020")
    rollers = [frame(lw + 40, 20, bitmap(1, rod), *[{"line": [x + (k * 4) % 24, 3, x + (k * 4) % 24, 16], "color": stripe}
                                                    for x in range(8, lw + 32, 24)])
               for k in range(ROLL_FRAMES)]
    a.sequence(30, rollers)
    a.sequence(31, json.loads(json.dumps(rollers)))
    # The panel frame: its rails grow from rolled up (first frame) to unrolled (last, its rest).
    edge = rgb565("#7e5a30")
    for number in (32, 33):
        colour = fill565("#5a3a18") if number == 32 else fill565("#1a4a3a")
        frames = []
        for k in range(ROLL_FRAMES):
            h = 4 + (lh + 8 - 4) * k // (ROLL_FRAMES - 1)
            frames.append(frame(lw + 24, lh + 16, rect(0, 0, 6, h, edge, colour), rect(lw + 18, 0, 6, h, edge, colour)))
        a.sequence(number, frames)
    bar_parts = list_scroll_art(a, art, table, 34, lh)
    credits_panel = art.cel(table, svg('<rect width="%d" height="%d" rx="6" fill="%s"/>' % (lw, lh, "#e8dcc0"), lw, lh))
    a.sequence(45, [frame(lw, lh, bitmap(1, credits_panel))])

    font_list, font_heading = "FanglerSelectList.gkf", "FanglerSelectHead.gkf"
    heading = lambda id, hidden, words: {"id": id, "type": "edit", "rect": [lx, 40, lw, 40],
                                         "flags": ["TRACK", "HIDDEN"] if hidden else ["TRACK"],
                                         "style": ["READONLY", "CENTRE", "VCENTRE"], "maxLength": 80,
                                         "margins": [4, 4, 4, 4], "colours": HEADING_COLOURS, "text": words,
                                         "font": font_heading}
    buttons = [
        button(16000, "user", (0, 0, 800, 600), 1, flags=["NOMESSAGE"]),
        push(16001, (40, 530, W, H), seq["back"]),
        push(16002, (176, 530, W, H), seq["credits"]),
        push(16003, (312, 530, 64, H), seq["help"]),
        button(16004, "user", SELECT_LIST, 45, flags=["HIDDEN", "NOMESSAGE"]),
        heading(16005, False, ""),
        {"id": 16006, "type": "stringlist", "rect": list(SELECT_LIST), "flags": ["TRACK", "TABSTOP"],
         "style": ["NOTIFY", "WHOLEITEMS"], "itemHeight": 29, "sortOrder": 1,
         "columns": [{"width": 40}, {"width": 52, "flags": ["RIGHT"]}, {"width": lw - 92}],
         "colours": LIST_COLOURS, "textFlags": 0, "font": font_list},
        heading(16007, True, "Choose a category"),
        {"id": 16008, "type": "stringlist", "rect": list(SELECT_LIST), "flags": ["TRACK", "TABSTOP", "HIDDEN"],
         "style": ["NOTIFY", "WHOLEITEMS"], "itemHeight": 36, "sortOrder": 1,
         "colours": LIST_COLOURS, "textFlags": 0, "font": font_heading},
        button(16009, "user", (lx - 20, ly - 24, lw + 40, 20), 30, flags=["TRACK"]),
        push(16010, (620, 530, 140, H), seq["play"]),
        button(16011, "user", (lx - 20, ly + lh + 4, lw + 40, 20), 31),
        button(16012, "user", (630, 240, 48, 48), 34),
        {"id": 16013, "type": "scrollbar", "rect": [lx + lw + 16, ly, 16, lh], "style": ["SMOOTH", "ENDSTATE"],
         "buddy": 16006, "repeat": 4, "step": 1, "parts": bar_parts},
        # The lists' frames only draw: the lists beneath them take the mouse.
        button(16014, "user", (lx - 12, ly - 8, lw + 24, lh + 16), 32, flags=["NOMESSAGE"]),
        button(16015, "user", (lx - 12, ly - 8, lw + 24, lh + 16), 33, flags=["NOMESSAGE"]),
        push(16016, (440, 530, 160, H), seq["categories"]),
        push(16017, (440, 530, 160, H), seq["homemadeCategories"]),
        push(16018, (620, 470, 160, 40), seq["load"]),
        button(16019, "user", (lx + lw + 16, ly, 16, lh), 44),
        # The credits roll: hidden until it starts, then it hears every frame.
        button(16020, "user", SELECT_LIST, 0, flags=["TRACK", "HIDDEN"]),
    ]
    return a, buttons


def select_icons(art):
    """The rows' marks: frame 0 not solved, 1 solved."""
    a = Animation(24, 24, {1: "FSIconsArt.gkb"})
    unsolved = art.cel("FSIconsArt", svg('<circle cx="12" cy="12" r="9" fill="none" stroke="%s" stroke-width="2"/>' % INK +
                                         text(12, 17, "?", 14, INK), 24, 24))
    solved = art.cel("FSIconsArt", svg('<path d="M12 2 L15 9 L22 9 L16.5 13.5 L18.5 21 L12 16.5 L5.5 21 L7.5 13.5 L2 9 L9 9 Z" '
                                       'fill="%s" stroke="%s"/>' % (BRASS, INK), 24, 24))
    a.sequence(1, [frame(24, 24, bitmap(1, unsolved)), frame(24, 24, bitmap(1, solved))])
    return a


# ---------------------------------------------------------------------------------------------
# The small dialogs of the playfield: the puzzle solved, the title card, the environment and a
# part's information. Each is a framed panel with pushes and text fields in the dialogs' fonts.

DIALOG_FONT, DIALOG_TITLE_FONT = "DialogText.gkf", "DialogTitle.gkf"
FIELD_COLOURS = [rgb_word(CREAM), -1, rgb_word(CREAM), rgb_word("#7e2553"), rgb_word("#ffffff"), 0]


def panel(art, table, w, h, title=None):
    body = ('<rect x="1" y="1" width="%d" height="%d" rx="12" fill="%s" stroke="%s" stroke-width="3"/>'
            % (w - 2, h - 2, DUSK, BRASS))
    if title:
        body += text(w / 2, 40, title, 26, BRASS)
    return art.cel(table, svg(body, w, h))


def field(id, r, font=DIALOG_FONT, style=("READONLY", "CENTRE", "VCENTRE"), words="", kind="edit"):
    return {"id": id, "type": kind, "rect": list(r), "flags": ["TRACK"], "style": list(style), "maxLength": 400,
            "margins": [6, 4, 6, 4], "colours": FIELD_COLOURS, "text": words, "font": font}


def solved_dialog(art):
    table = "SolvedArt"
    a = Animation(420, 260, {1: table + ".gkb"})
    a.sequence(1, [frame(420, 260, bitmap(1, panel(art, table, 420, 260, "Solved!")))])
    buttons = [button(18000, "user", (0, 0, 420, 260), 1)]
    for i, (id, label) in enumerate([(18001, "Next puzzle"), (18002, "Stay"), (18003, "Solution"), (18004, "Run again")]):
        number = looks(a, art, table, 10 + i, 180, 44, label)
        x, y = 20 + 200 * (i % 2), 100 + 70 * (i // 2)
        more = {"flags": ["TABSTOP", "DEFAULT"] if id == 18001 else ["TABSTOP"], "tab": i + 1}
        buttons.append(push(id, (x, y, 180, 44), number, **more))
    return a, buttons


TITLE_MOUTH_FRAMES = 10


def title_card(art):
    table = "TitleArt"
    a = Animation(520, 280, {1: table + ".gkb"})
    a.sequence(1, [frame(520, 280, bitmap(1, panel(art, table, 520, 280)))])
    close = looks(a, art, table, 2, 120, 40, "Go")
    # The professor's mouth: frames F .. F + 9, F + 5 closed, the others open by loudness.
    face = art.cel(table, svg('<circle cx="40" cy="40" r="36" fill="#d7a37b"/><path d="M8 30 Q40 -6 72 30 Z" fill="#dfdfe1"/>'
                              '<circle cx="28" cy="34" r="4" fill="%s"/><circle cx="52" cy="34" r="4" fill="%s"/>'
                              % (NIGHT, NIGHT), 80, 80))
    lips, inside = rgb565("#7e2553"), fill565("#500818")
    mouths = []
    for k in range(TITLE_MOUTH_FRAMES):
        opening = 1 if k == 5 else 2 + abs(9 - k) % 9
        mouths.append(frame(80, 80, bitmap(1, face), rect(24, 56 - opening // 2, 32, max(2, opening), lips, inside)))
    a.sequence(3, mouths)
    buttons = [
        button(34000, "user", (0, 0, 520, 280), 1),
        push(34001, (380, 220, 120, 40), close, flags=["TABSTOP", "DEFAULT"], tab=1),
        button(34002, "user", (20, 20, 80, 80), 3, flags=["TRACK"]),
        field(34003, (110, 30, 390, 60), DIALOG_TITLE_FONT),
        field(34004, (110, 100, 390, 40)),
    ]
    return a, buttons



def environment_dialog(art):
    table = "EnvironmentArt"
    a = Animation(460, 300, {1: table + ".gkb"})
    back = art.cel(table, svg('<rect x="1" y="1" width="458" height="298" rx="12" fill="%s" stroke="%s" stroke-width="3"/>'
                              % (DUSK, BRASS) + text(230, 36, "Environment", 24, BRASS) +
                              text(24, 98, "Gravity", 16, CREAM, "start") + text(24, 148, "Air", 16, CREAM, "start") +
                              text(24, 210, "Background", 16, CREAM, "start"), 460, 300))
    a.sequence(1, [frame(460, 300, bitmap(1, back))])
    ok = looks(a, art, table, 2, 110, 40, "OK")
    help_looks = looks(a, art, table, 3, 50, 40, "?")
    # Previous and next: normal, lit and, third, the look they keep where they do nothing.
    arrows = {}
    for number, label in ((4, "<"), (5, ">")):
        cels = [labelled(art, table, 40, 40, label, face, word) for face, word in
                ((DUSK, CREAM), (BRASS, NIGHT), ("#2c3a5c", STEEL))]
        arrows[label] = a.sequence(number, [frame(40, 40, bitmap(1, c)) for c in cels])
    # A slider's parts lie where their frames' boxes put them along its 290 pixels: the arrows at
    # its ends, the groove between them, and the knob that starts at the groove's start.
    bar_w, arrow, knob = 290, 16, 20
    bar_parts = []
    for number, (x, w, fill) in enumerate([(0, arrow, fill565("#5a6e8c")), (bar_w - arrow, arrow, fill565("#5a6e8c")),
                                           (arrow, knob, fill565("#7a5a30")), (arrow, bar_w - 2 * arrow, fill565("#2c3a5c"))]):
        bar_parts.append(a.sequence(10 + number, [frame(w, 20, rect(0, 0, w, 20, rgb565(CREAM), fill), x=x)]))
    slider = lambda id, y: {"id": id, "type": "scrollbar", "rect": [140, y, bar_w, 20], "style": ["SMOOTH", "HORIZONTAL"],
                            "repeat": 4, "step": 8, "parts": bar_parts, "flags": ["TABSTOP"]}
    buttons = [
        button(21000, "user", (0, 0, 460, 300), 1),
        push(21001, (330, 244, 110, 40), ok, flags=["TABSTOP", "DEFAULT"], tab=1),
        push(21002, (264, 244, 50, 40), help_looks, flags=["TABSTOP"], tab=2),
        push(21003, (140, 186, 40, 40), arrows["<"], flags=["TABSTOP"], tab=3),
        push(21004, (390, 186, 40, 40), arrows[">"], flags=["TABSTOP"], tab=4),
        slider(21006, 84),
        button(21007, "user", (190, 186, 190, 40)),
        slider(21008, 134),
    ]
    return a, buttons


def info_part_dialog(art):
    """A part's information: its name over its moving picture and its description."""
    table = "InfoPartArt"
    a = Animation(480, 320, {1: table + ".gkb"})
    back = art.cel(table, svg('<rect x="1" y="1" width="478" height="318" rx="12" fill="%s" stroke="%s" stroke-width="3"/>'
                              % (DUSK, BRASS) + '<rect x="18" y="74" width="184" height="184" rx="6" fill="%s" '
                              'stroke="%s" stroke-width="2"/>' % (PAPER, STEEL), 480, 320))
    a.sequence(1, [frame(480, 320, bitmap(1, back))])
    close = looks(a, art, table, 2, 120, 40, "Close")
    buttons = [
        button(29000, "user", (0, 0, 480, 320), 1),
        push(29001, (340, 268, 120, 40), close, flags=["TABSTOP", "DEFAULT"], tab=1),
        button(29002, "user", (20, 76, 180, 180), 0, flags=["TRACK"]),
        field(29003, (216, 76, 244, 180), style=("READONLY", "MULTILINE")),
        field(29005, (20, 16, 440, 48), DIALOG_TITLE_FONT),
    ]
    return a, buttons


# ---------------------------------------------------------------------------------------------
# Sign-in: the players found in the save folder on a sheet of paper, a name field above it, the
# cog by the list's scroll bar, and the credits over the sheet.

SIGNIN_LIST = (200, 210, 380, 300)  # ten rows of 30


def sign_in(art):
    table = "SignInArt"
    a = Animation(800, 600, {1: table + ".gkb"})
    lx, ly, lw, lh = SIGNIN_LIST
    workshop_backdrop(
        art, a, table,
        '<rect x="%d" y="%d" width="%d" height="%d" rx="6" fill="%s"/>' % (lx - 8, ly - 6, lw + 16, lh + 12, PAPER) +
        '<rect x="200" y="124" width="380" height="36" rx="4" fill="%s" stroke="%s" stroke-width="2"/>' % (DUSK, BRASS))
    W, H = 120, 44
    seq = {}
    for number, (name, w, label) in enumerate([("back", W, "Back"), ("credits", W, "Credits"), ("help", 64, "?"),
                                               ("delete", 140, "Delete"), ("ok", 140, "OK")]):
        seq[name] = looks(a, art, table, 10 + number, w, H, label)
    bar_parts = list_scroll_art(a, art, table, 30, lh)
    credits_panel = art.cel(table, svg('<rect width="500" height="420" rx="6" fill="%s"/>' % "#e8dcc0", 500, 420))
    a.sequence(45, [frame(500, 420, bitmap(1, credits_panel))])

    font_list, font_heading = "FanglerSelectList.gkf", "FanglerSelectHead.gkf"

    def caption(id, r, words, font=font_list, hidden=False):
        return {"id": id, "type": "edit", "rect": list(r), "flags": ["TRACK", "HIDDEN"] if hidden else ["TRACK"],
                "style": ["READONLY", "CENTRE", "VCENTRE"], "maxLength": 80, "margins": [4, 2, 4, 2],
                "colours": HEADING_COLOURS, "text": words, "font": font}
    buttons = [
        button(15000, "user", (0, 0, 800, 600), 1, flags=["NOMESSAGE"]),
        push(15001, (40, 530, W, H), seq["back"], flags=["TABSTOP"], tab=4),
        push(15002, (176, 530, W, H), seq["credits"], flags=["TABSTOP"], tab=5),
        push(15003, (312, 530, 64, H), seq["help"], flags=["TABSTOP"], tab=6),
        button(15004, "user", (150, 90, 500, 420), 45, flags=["HIDDEN", "NOMESSAGE"]),
        caption(15005, (150, 30, 500, 44), "Who is playing?", font_heading),
        caption(15006, (150, 92, 500, 28), "Type your name"),
        {"id": 15007, "type": "edit", "rect": [204, 126, 372, 32], "flags": ["TRACK", "TABSTOP"], "tab": 1,
         "style": ["VCENTRE"], "maxLength": 20, "margins": [6, 2, 6, 2], "colours": HEADING_COLOURS, "text": "",
         "font": font_list},
        caption(15008, (150, 168, 500, 28), "or choose yourself from the list"),
        caption(15009, (600, 420, 190, 60), "Double-click a name to sign in"),
        {"id": 15010, "type": "stringlist", "rect": list(SIGNIN_LIST), "flags": ["TRACK", "TABSTOP"], "tab": 2,
         "style": ["NOTIFY", "WHOLEITEMS"], "itemHeight": 30, "sortOrder": 1,
         "colours": LIST_COLOURS, "textFlags": 0, "font": font_list},
        button(15011, "user", (630, 300, 48, 48), 30),
        {"id": 15012, "type": "scrollbar", "rect": [lx + lw + 14, ly, 16, lh], "style": ["SMOOTH", "ENDSTATE"],
         "buddy": 15010, "repeat": 4, "step": 1, "parts": bar_parts},
        push(15013, (620, 530, 140, H), seq["ok"], flags=["TABSTOP", "DEFAULT"], tab=3),
        push(15015, (460, 530, 140, H), seq["delete"], flags=["TABSTOP"], tab=7),
        button(15016, "user", (lx + lw + 14, ly, 16, lh), 44),
        # The credits roll: hidden until it starts, then it hears every frame.
        button(15017, "user", (150, 90, 500, 420), 0, flags=["TRACK", "HIDDEN"]),
        caption(15018, (150, 30, 500, 44), "", font_heading, hidden=True),
    ]
    return a, buttons


# ---------------------------------------------------------------------------------------------
# The two-player set-up: the games of a match, then each player's name and seconds per turn. The
# two dialogs share one animation.

def two_player_setup(art):
    table = "SignIn2PlayArt"
    a = Animation(420, 280, {1: table + ".gkb"})
    games_back = art.cel(table, svg(
        '<rect x="1" y="1" width="358" height="218" rx="12" fill="%s" stroke="%s" stroke-width="3"/>' % (DUSK, BRASS) +
        text(180, 40, "Two players", 24, BRASS) + text(180, 72, "Games in the match", 16, CREAM), 360, 220))
    player_back = art.cel(table, svg(
        '<rect x="1" y="1" width="418" height="278" rx="12" fill="%s" stroke="%s" stroke-width="3"/>' % (DUSK, BRASS) +
        text(24, 98, "Name", 16, CREAM, "start") + text(24, 158, "Seconds per turn", 16, CREAM, "start") +
        '<rect x="150" y="78" width="220" height="34" rx="4" fill="%s" stroke="%s" stroke-width="2"/>' % (NIGHT, BRASS),
        420, 280))
    a.sequence(1, [frame(360, 220, bitmap(1, games_back))])
    a.sequence(2, [frame(420, 280, bitmap(1, player_back))])
    seq = {}
    for number, (name, w, label) in enumerate([("cancel", 110, "Cancel"), ("ok", 110, "OK"), ("back", 110, "Back"),
                                               ("next", 110, "Next"), ("minus", 40, "-"), ("plus", 40, "+")]):
        seq[name] = looks(a, art, table, 10 + number, w, 40, label)
    games = [
        button(31000, "user", (0, 0, 360, 220), 1),
        push(31001, (24, 160, 110, 40), seq["cancel"], flags=["TABSTOP", "CANCEL"], tab=2),
        push(31002, (110, 92, 40, 40), seq["minus"], flags=["TABSTOP"], tab=3),
        push(31003, (210, 92, 40, 40), seq["plus"], flags=["TABSTOP"], tab=4),
        push(31004, (226, 160, 110, 40), seq["ok"], flags=["TABSTOP", "DEFAULT"], tab=1),
        field(31006, (150, 92, 60, 40), DIALOG_TITLE_FONT),
    ]
    player = [
        button(31100, "user", (0, 0, 420, 280), 2),
        push(31101, (24, 220, 110, 40), seq["back"], flags=["TABSTOP", "CANCEL"], tab=3),
        push(31102, (330, 140, 40, 40), seq["plus"], flags=["TABSTOP"], tab=5),
        push(31103, (210, 140, 40, 40), seq["minus"], flags=["TABSTOP"], tab=4),
        field(31104, (250, 140, 80, 40), DIALOG_TITLE_FONT),
        push(31105, (286, 220, 110, 40), seq["next"], flags=["TABSTOP", "DEFAULT"], tab=1),
        field(31106, (20, 20, 380, 44), DIALOG_TITLE_FONT),
        {"id": 31108, "type": "edit", "rect": [152, 80, 216, 30], "flags": ["TRACK", "TABSTOP"], "tab": 2,
         "style": ["VCENTRE"], "maxLength": 10, "margins": [6, 2, 6, 2], "colours": FIELD_COLOURS, "text": "",
         "font": DIALOG_FONT},
    ]
    return a, games, player


# ---------------------------------------------------------------------------------------------
# Preferences: the screen with its page tabs, and three pages that slide through one area of it
# (x 170, y 11, 479 x 370). The four interfaces share one animation.

PREF_PAGE = (170, 11, 479, 370)


def preferences(art):
    table = "PreferencesArt"
    a = Animation(800, 600, {1: table + ".gkb"})
    px, py, pw, ph = PREF_PAGE
    workshop_backdrop(art, a, table, '<rect x="%d" y="%d" width="%d" height="%d" rx="6" fill="none" stroke="%s" '
                      'stroke-width="4"/>' % (px - 4, py - 4, pw + 8, ph + 8, BRASS))
    pages = {}
    for number, title in ((2, "Sound"), (3, "Music"), (4, "Display")):
        page = art.cel(table, svg('<rect width="%d" height="%d" fill="%s"/>' % (pw, ph, DUSK) +
                                  text(pw - 20, 36, title, 26, BRASS, "end"), pw, ph))
        pages[title] = a.sequence(number, [frame(pw, ph, bitmap(1, page))])
    bar_parts = list_scroll_art(a, art, table, 30, 250)
    seq = {}
    labels = [("cancel", 140, "Cancel"), ("ok", 140, "OK"), ("help", 64, "?"), ("sound", 130, "Sound"),
              ("music", 130, "Music"), ("display", 130, "Display"), ("play", 120, "Play"),
              ("soundOn", 200, "Sound is on"), ("soundOff", 200, "Sound is off"), ("none", 200, "No music"),
              ("midi", 200, "Music: MIDI"), ("streamed", 200, "Music: recorded"),
              ("full", 300, "Full screen"), ("window", 300, "In a window"),
              ("sceneryOn", 300, "Puzzle scenery shown"), ("sceneryOff", 300, "Puzzle scenery hidden"),
              ("tipsOn", 300, "Tooltips on"), ("tipsOff", 300, "Tooltips off"),
              ("infoOn", 300, "Part information offered"), ("infoOff", 300, "No part information")]
    for number, (name, w, label) in enumerate(labels):
        seq[name] = looks(a, art, table, 50 + number, w, 44, label)

    def slider(id, x):
        return {"id": id, "type": "scrollbar", "rect": [x, py + 40, 16, 226], "style": ["SMOOTH"],
                "repeat": 4, "step": 1, "parts": bar_parts}

    def rows(id, r, height):
        return {"id": id, "type": "stringlist", "rect": list(r), "flags": ["TRACK", "TABSTOP"],
                "style": ["NOTIFY", "WHOLEITEMS"], "itemHeight": height, "sortOrder": 1,
                "colours": LIST_COLOURS, "textFlags": 0, "font": "FanglerSelectList.gkf"}

    def bar(id, buddy, r):
        return {"id": id, "type": "scrollbar", "rect": list(r), "style": ["SMOOTH", "ENDSTATE"], "buddy": buddy,
                "repeat": 4, "step": 1, "parts": bar_parts}

    main = [
        button(11006, "user", (0, 0, 1, 1), 0, flags=["TRACK", "HIDDEN"]),
        button(11000, "user", (0, 0, 800, 600), 1, flags=["NOMESSAGE"]),
        push(11001, (460, 530, 140, 44), seq["cancel"], flags=["TABSTOP", "CANCEL"], tab=5),
        push(11002, (20, 40, 130, 44), seq["sound"], flags=["TABSTOP"], tab=1),
        push(11003, (20, 100, 130, 44), seq["music"], flags=["TABSTOP"], tab=2),
        push(11004, (20, 160, 130, 44), seq["display"], flags=["TABSTOP"], tab=3),
        push(11005, (620, 530, 140, 44), seq["ok"], flags=["TABSTOP", "DEFAULT"], tab=4),
        push(11007, (40, 530, 64, 44), seq["help"], flags=["TABSTOP"], tab=6),
    ]
    sound_page = [
        button(14000, "user", PREF_PAGE, pages["Sound"], flags=["NOMESSAGE"]),
        push(14001, (px + 30, py + 60, 200, 44), seq["soundOn"], flags=["TABSTOP"], tab=1),
        push(14003, (px + 30, py + 60, 200, 44), seq["soundOff"], flags=["TABSTOP", "HIDDEN"], tab=2),
        push(14002, (px + 30, py + 300, 120, 44), seq["play"], flags=["TABSTOP"], tab=3),
        slider(14004, px + 260),
        rows(14005, (px + 300, py + 70, 140, 250), 25),
        bar(14006, 14005, (px + 446, py + 70, 16, 250)),
    ]
    music_page = [
        button(13000, "user", PREF_PAGE, pages["Music"], flags=["NOMESSAGE"]),
        slider(13001, px + 30),
        rows(13002, (px + 70, py + 70, 340, 242), 22),
        bar(13003, 13002, (px + 420, py + 70, 16, 242)),
        push(13004, (px + 70, py + 318, 200, 44), seq["none"], flags=["TABSTOP"], tab=1),
        push(13005, (px + 70, py + 318, 200, 44), seq["midi"], flags=["TABSTOP", "HIDDEN"], tab=2),
        push(13006, (px + 70, py + 318, 200, 44), seq["streamed"], flags=["TABSTOP", "HIDDEN"], tab=3),
        button(13007, "user", (px + 420, py + 70, 16, 242), 44),
    ]
    graphics_page = [button(12000, "user", PREF_PAGE, pages["Display"], flags=["NOMESSAGE"])]
    for row, (on, off, on_look, off_look) in enumerate(((12001, 12002, "full", "window"),
                                                        (12004, 12005, "sceneryOn", "sceneryOff"),
                                                        (12007, 12008, "tipsOn", "tipsOff"),
                                                        (12010, 12011, "infoOn", "infoOff"))):
        r = (px + 90, py + 70 + 70 * row, 300, 44)
        graphics_page.append(push(on, r, seq[on_look], flags=["TABSTOP"], tab=2 * row + 1))
        graphics_page.append(push(off, r, seq[off_look], flags=["TABSTOP", "HIDDEN"], tab=2 * row + 2))
    return a, {"Preferences": main, "PrefSound": sound_page, "PrefMusic": music_page, "PrefGraphics": graphics_page}


def menu_mask():
    """The mask: each button's shape painted with the palette entry of its value, 0 elsewhere."""
    # kog.pal's entries 1 to 9 (see data/CMakeLists.txt).
    entries = {1: "#9f00ff", 2: "#00a300", 3: "#70e7ff", 4: "#a30000", 5: "#000000", 6: "#f3b300", 7: "#c3c3c3",
               8: "#737373", 9: "#0000ef"}
    shapes = "".join('<g fill="%s">%s</g>' % (entries[value], menu_shape(angle)) for value, _, _, angle in MENU)
    return svg('<g shape-rendering="crispEdges">%s</g>' % shapes, 800, 600)


def interface(animation, buttons):
    return {"animation": animation, "buttons": buttons}


def screen_files(art, screens, out=None):
    """The sources of each (name, make) screen: its animation and interface, with `out`'s other
    JSON sources, written as text, and the art's pictures."""
    out = dict(out or {})
    for name, make in screens:
        anim, buttons = make(art)
        out[name + "Anim.json"] = anim.source()
        out[name + ".json"] = interface(name + ".gka", buttons)
    text_files = {name: json.dumps(value, indent=1) + "\n" for name, value in out.items()}
    text_files.update(art.files())
    return text_files


def files():
    art = Art()
    icons = {"FSIcons.json": select_icons(art).source()}
    # The two-player set-up's two dialogs share one animation.
    setup_anim, games, player = two_player_setup(art)
    icons.update({"SignIn2PlayAnim.json": setup_anim.source(),
                  "SignIn2PlayGames.json": interface("SignIn2Play.gka", games),
                  "SignIn2Play.json": interface("SignIn2Play.gka", player)})
    prefs_anim, prefs = preferences(art)
    icons["PreferencesAnim.json"] = prefs_anim.source()
    icons.update({name + ".json": interface("Preferences.gka", buttons) for name, buttons in prefs.items()})
    text_files = screen_files(art, (("Amuzoria", showcase), ("Intro", intro), ("LoadingParts", loading),
                                    ("MainMenu", main_menu), ("FanglerSelect", fangler_select),
                                    ("FangleratorSolved", solved_dialog), ("FanglerTitle", title_card),
                                    ("Environment", environment_dialog), ("InfoPart", info_part_dialog),
                                    ("SignIn", sign_in)), icons)
    text_files["MainMenuMask.svg"] = menu_mask()
    return text_files


def write_or_check(here, made, check):
    """Writes the files made into the folder, or with `check` compares them; 1 when one differs
    (or a picture lies there that nothing makes), else 0."""
    differs = False
    for name, body in made.items():
        path = here / name
        if check:
            if not path.exists() or path.read_text() != body:
                print("%s: differs from what make_sources.py makes" % path, file=sys.stderr)
                differs = True
        else:
            path.write_text(body)
    # A picture the script no longer makes would still be packed by the build.
    for path in here.glob("*-[0-9][0-9].svg"):
        if path.name not in made:
            print("%s: not made by make_sources.py" % path, file=sys.stderr)
            differs = True
    return 1 if differs else 0


def main():
    return write_or_check(HERE, files(), "--check" in sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
