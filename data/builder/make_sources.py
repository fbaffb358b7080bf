#!/usr/bin/env python3
"""Writes the puzzle builder's interface, animation and picture sources in this folder.

The save screen "SaveFangler", the builder's save-or-load chooser "SaveLoad", the game's own
file chooser "FileChooser", the goal editor "SolutionDialog" (four layouts over one animation), the hint
markers' dialogs "Hints" and the programmable parts' dialogs "ProgPartDialog" are
volumes of their own, drawn in the front end's look with its
helpers (frontend/make_sources.py) and its dialog fonts. With --check the script compares the
files instead of writing them and exits 1 when one differs.
"""
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.dont_write_bytecode = True
sys.path.insert(0, str(HERE.parent / "frontend"))
import make_sources as fe  # noqa: E402

LIST_FONT = "FanglerSelectList.gkf"
NAME_COLOURS = [fe.rgb_word(fe.INK), fe.rgb_word(fe.PAPER), fe.rgb_word(fe.INK), fe.rgb_word("#7e2553"),
                fe.rgb_word("#ffffff"), 0]


def bar_parts(a, first, height):
    parts = []
    for number, (w, h, fill) in enumerate([(16, 16, fe.fill565("#5a6e8c")), (16, 16, fe.fill565("#5a6e8c")),
                                           (16, 28, fe.fill565("#7a5a30")), (16, 16, fe.fill565("#2c3a5c"))]):
        parts.append(a.sequence(first + number, [fe.frame(w, h, fe.rect(0, 0, w, h, fe.rgb565(fe.CREAM), fill))]))
    return parts


def string_list(id, r, rows, flags=("TRACK", "TABSTOP")):
    return {"id": id, "type": "stringlist", "rect": list(r), "flags": list(flags), "style": ["NOTIFY", "WHOLEITEMS"],
            "itemHeight": r[3] // rows, "sortOrder": 0, "colours": fe.LIST_COLOURS, "textFlags": 0, "font": LIST_FONT}


def name_field(id, r, limit):
    return {"id": id, "type": "edit", "rect": list(r), "flags": ["TRACK", "TABSTOP"], "style": ["VCENTRE"],
            "maxLength": limit, "margins": [6, 4, 6, 4], "colours": NAME_COLOURS, "text": "", "font": fe.DIALOG_FONT}


SAVE_LIST = (150, 150, 440, 270)  # nine rows of 30


def save_screen(art):
    table = "SaveFanglerArt"
    a = fe.Animation(800, 600, {1: table + ".gkb"})
    lx, ly, lw, lh = SAVE_LIST
    backdrop = art.cel(table, fe.svg(
        fe.BACKGROUND + '<rect y="510" width="800" height="90" fill="#1a2236"/>' +
        '<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>' % (lx - 8, ly - 4, lw + 16, lh + 8, fe.PAPER),
        800, 600))
    a.sequence(1, [fe.frame(800, 600, fe.bitmap(1, backdrop))])
    W, H = 120, 44
    seq = {}
    for number, (name, w, h, label) in enumerate([("cancel", W, H, "Cancel"), ("help", 64, H, "?"),
                                                  ("folder", 160, H, "Folder..."), ("save", 140, H, "Save"),
                                                  ("credits", W, H, "Credits")]):
        seq[name] = fe.looks(a, art, table, 10 + number, w, h, label)
    parts = bar_parts(a, 40, lh)
    a.sequence(44, [fe.frame(16, lh, fe.rect(0, 0, 16, lh, fe.rgb565(fe.STEEL), fe.fill565("#2c3a5c")))])
    credits_panel = art.cel(table, fe.svg('<rect width="%d" height="%d" rx="6" fill="%s"/>' % (lw, lh, "#e8dcc0"), lw, lh))
    a.sequence(45, [fe.frame(lw, lh, fe.bitmap(1, credits_panel))])
    a.sequence(46, [fe.frame(lw + 40, lh + 16, fe.rect(0, 0, lw + 40, lh + 16, fe.rgb565(fe.BRASS)))])
    heading = lambda id, words, flags=("TRACK",): {
        "id": id, "type": "edit", "rect": [lx, 40, lw, 40], "flags": list(flags),
        "style": ["READONLY", "CENTRE", "VCENTRE"], "maxLength": 80, "margins": [4, 4, 4, 4],
        "colours": fe.HEADING_COLOURS, "text": words, "font": fe.DIALOG_TITLE_FONT}
    buttons = [
        fe.button(23000, "user", (0, 0, 800, 600), 1, flags=["NOMESSAGE"]),
        fe.push(23001, (40, 530, W, H), seq["cancel"], flags=["TABSTOP", "CANCEL"]),
        fe.push(23002, (312, 530, 64, H), seq["help"]),
        fe.push(23003, (420, 530, 160, H), seq["folder"], flags=["TABSTOP"]),
        fe.push(23004, (620, 530, 140, H), seq["save"], flags=["TABSTOP", "DEFAULT"]),
        fe.push(23005, (176, 530, W, H), seq["credits"]),
        fe.button(23006, "user", SAVE_LIST, 45, flags=["HIDDEN", "NOMESSAGE"]),
        heading(23008, "Save Fanglerator"),
        fe.field(23009, (lx, 96, 120, 40), style=("READONLY", "VCENTRE"), words="Name:"),
        string_list(23010, SAVE_LIST, 9),
        {"id": 23011, "type": "scrollbar", "rect": [lx + lw + 16, ly, 16, lh], "style": ["SMOOTH", "ENDSTATE"],
         "buddy": 23010, "repeat": 4, "step": 1, "parts": parts},
        name_field(23012, (lx + 120, 96, lw - 120, 40), 39),
        heading(23013, "", ("TRACK", "HIDDEN")),
        fe.button(23014, "user", SAVE_LIST, 0, flags=["TRACK", "HIDDEN"]),
        fe.button(23016, "user", (lx - 12, ly - 8, lw + 40, lh + 16), 46, flags=["NOMESSAGE"]),
        fe.button(23017, "user", (lx + lw + 16, ly, 16, lh), 44, flags=["NOMESSAGE", "HIDDEN"]),
    ]
    return a, buttons


def save_load(art):
    """The builder's chooser: load or save, each offered twice, and cancel."""
    table = "SaveLoadArt"
    a = fe.Animation(340, 220, {1: table + ".gkb"})
    a.sequence(1, [fe.frame(340, 220, fe.bitmap(1, fe.panel(art, table, 340, 220, "Puzzle")))])
    load = fe.looks(a, art, table, 2, 130, 40, "Load")
    save = fe.looks(a, art, table, 3, 130, 40, "Save")
    cancel = fe.looks(a, art, table, 4, 130, 36, "Cancel")
    buttons = [
        fe.button(24000, "user", (0, 0, 340, 220), 1),
        fe.push(24002, (26, 64, 130, 40), load, flags=["TABSTOP"], tab=1),
        fe.push(24004, (26, 112, 130, 40), load, flags=["TABSTOP"], tab=2),
        fe.push(24003, (184, 64, 130, 40), save, flags=["TABSTOP"], tab=3),
        fe.push(24005, (184, 112, 130, 40), save, flags=["TABSTOP"], tab=4),
        fe.push(24001, (105, 168, 130, 36), cancel, flags=["TABSTOP", "CANCEL"], tab=5),
    ]
    return a, buttons


CHOOSER_LIST = (20, 96, 440, 240)  # eight rows of 30


def file_chooser(art):
    """The game's file chooser: title, folder line, folders and puzzles, name, OK and Cancel."""
    table = "FileChooserArt"
    a = fe.Animation(500, 460, {1: table + ".gkb"})
    lx, ly, lw, lh = CHOOSER_LIST
    back = art.cel(table, fe.svg('<rect x="1" y="1" width="498" height="458" rx="12" fill="%s" stroke="%s" '
                                 'stroke-width="3"/><rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>'
                                 % (fe.DUSK, fe.BRASS, lx - 2, ly - 2, lw + 4, lh + 4, fe.PAPER), 500, 460))
    a.sequence(1, [fe.frame(500, 460, fe.bitmap(1, back))])
    ok = fe.looks(a, art, table, 2, 110, 40, "OK")
    cancel = fe.looks(a, art, table, 3, 110, 40, "Cancel")
    parts = bar_parts(a, 10, lh)
    buttons = [
        fe.button(27000, "user", (0, 0, 500, 460), 1),
        fe.field(27001, (20, 56, 460, 34), style=("READONLY", "VCENTRE")),
        string_list(27002, CHOOSER_LIST, 8),
        {"id": 27003, "type": "scrollbar", "rect": [lx + lw + 4, ly, 16, lh], "style": ["SMOOTH", "ENDSTATE"],
         "buddy": 27002, "repeat": 4, "step": 1, "parts": parts},
        name_field(27004, (20, 348, 460, 36), 255),
        fe.push(27005, (250, 400, 110, 40), ok, flags=["TABSTOP", "DEFAULT"], tab=2),
        fe.push(27006, (370, 400, 110, 40), cancel, flags=["TABSTOP", "CANCEL"], tab=3),
        fe.field(27007, (20, 12, 460, 40), fe.DIALOG_TITLE_FONT),
    ]
    return a, buttons





# The hint markers' dialogs, one volume: the viewer, the builder's prompt and the editor of a marker.
MOUTH_FRAMES = 10


def dialog_backs(art, table, w, h, panels):
    """An animation of w x h over the bitmap table `table`, and its panels (name, w, h, title) as
    sequences 1, 2, ...: the backgrounds of a volume's dialogs, by name."""
    a = fe.Animation(w, h, {1: table + ".gkb"})
    backs = {}
    for number, (name, pw, ph, title) in enumerate(panels):
        backs[name] = a.sequence(1 + number, [fe.frame(pw, ph, fe.bitmap(1, fe.panel(art, table, pw, ph, title)))])
    return a, backs


def hint_dialogs(art):
    table = "HintsArt"
    a, backs = dialog_backs(art, table, 480, 300, [("viewer", 440, 260, "Hint"), ("prompt", 420, 230, "Hints"),
                                                   ("make", 480, 300, None)])
    place = fe.looks(a, art, table, 4, 130, 40, "Place")
    seq = {}
    for number, (name, w, label) in enumerate([("ok", 110, "OK"), ("help", 50, "?"), ("again", 110, "Again"),
                                               ("new", 170, "New hint"), ("hide", 170, "Hide hints"),
                                               ("show", 170, "Show hints"), ("cancel", 110, "Cancel"),
                                               ("done", 110, "Done"), ("remove", 110, "Remove")]):
        seq[name] = fe.looks(a, art, table, 10 + number, w, 40, label)
    moved = fe.looks(a, art, table, 8, 130, 40, "Move")
    assert place == 4 and moved == 8
    # The professor's mouth: frame F + k open by k's distance from closed (F + 5).
    mouths = []
    for k in range(MOUTH_FRAMES):
        opening = 2 if k == 5 else 4 + 2 * abs(5 - k)
        body = ('<circle cx="40" cy="40" r="36" fill="#d7a37b"/><ellipse cx="40" cy="58" rx="14" ry="%d" fill="#500818"/>'
                % (opening // 2))
        mouths.append(fe.frame(80, 80, fe.bitmap(1, art.cel(table, fe.svg(body, 80, 80)))))
    a.sequence(31, mouths)
    viewer = [
        fe.button(19000, "user", (0, 0, 440, 260), backs["viewer"]),
        fe.button(19010, "user", (20, 60, 80, 80), 31, flags=["TRACK"]),
        fe.field(19004, (110, 60, 310, 130), style=("READONLY", "MULTILINE", "VCENTRE")),
        fe.push(19002, (20, 204, 50, 40), seq["help"], flags=["TABSTOP"], tab=3),
        fe.push(19008, (160, 204, 110, 40), seq["again"], flags=["TABSTOP"], tab=2),
        fe.push(19001, (310, 204, 110, 40), seq["ok"], flags=["TABSTOP", "DEFAULT", "CANCEL"], tab=1),
    ]
    prompt = [
        fe.button(19100, "user", (0, 0, 420, 230), backs["prompt"]),
        fe.field(19106, (20, 56, 380, 40)),
        fe.push(19102, (20, 110, 170, 40), seq["new"], flags=["TABSTOP"], tab=1),
        fe.push(19103, (230, 110, 170, 40), seq["hide"], flags=["TABSTOP"], tab=2),
        fe.push(19104, (230, 110, 170, 40), seq["show"], flags=["TABSTOP"], tab=3),
        fe.push(19101, (155, 170, 110, 40), seq["cancel"], flags=["TABSTOP", "CANCEL"], tab=4),
    ]
    text = {"id": 19207, "type": "edit", "rect": [20, 64, 440, 130], "flags": ["TRACK", "TABSTOP"],
            "style": ["MULTILINE", "NOTIFY"], "maxLength": 255, "margins": [6, 4, 6, 4], "colours": NAME_COLOURS,
            "text": "", "font": fe.DIALOG_FONT}
    make = [
        fe.button(19200, "user", (0, 0, 480, 300), backs["make"]),
        fe.field(19205, (20, 14, 440, 40), fe.DIALOG_TITLE_FONT),
        text,
        fe.field(19206, (20, 196, 440, 30), words="Place the hint, then write it."),
        fe.push(19202, (20, 244, 50, 40), seq["help"], flags=["TABSTOP"], tab=5),
        fe.push(19203, (84, 244, 110, 40), seq["remove"], flags=["TABSTOP"], tab=4),
        fe.push(19204, (206, 244, 130, 40), place, flags=["TABSTOP"], tab=3),
        fe.push(19201, (350, 244, 110, 40), seq["done"], flags=["TABSTOP", "DEFAULT", "CANCEL"], tab=2),
    ]
    return a, {"Hints": viewer, "HintPrompt": prompt, "HintMake": make}



# The programmable parts' dialogs, one volume: the ball's look and properties, the paint part's
# pattern and the other types' choice.
LAUNCHER_FRAMES = 4


def prog_part_dialogs(art):
    table = "ProgPartDialogArt"
    a, backs = dialog_backs(art, table, 460, 330, [("ball", 460, 330, "Magic ball"), ("paint", 400, 270, "Paint"),
                                                   ("parts", 400, 270, "Choose")])
    # Sequence 6: the type-81 frames the preview draws from its own animation.
    launchers = []
    for k in range(LAUNCHER_FRAMES):
        arm = 10 + 12 * k
        body = ('<rect x="8" y="70" width="84" height="14" fill="%s"/><line x1="20" y1="72" x2="%d" y2="%d" '
                'stroke="%s" stroke-width="6"/>' % (fe.STEEL, 20 + 60, 72 - arm, fe.BRASS))
        launchers.append(fe.frame(100, 90, fe.bitmap(1, art.cel(table, fe.svg(body, 100, 90)))))
    assert a.sequence(6, launchers) == 6
    # Sequence 7: the shown field's frames, of which frame 5 is the "does not fit" overlay.
    blank = art.cel(table, fe.svg('', 120, 120))
    cross = art.cel(table, fe.svg('<path d="M14 14 L106 106 M106 14 L14 106" stroke="#d01030" stroke-width="10"/>',
                                  120, 120))
    assert a.sequence(7, [fe.frame(120, 120, fe.bitmap(1, blank))] * 5 + [fe.frame(120, 120, fe.bitmap(1, cross))]) == 7
    seq = {}
    for number, (name, w, label) in enumerate([("ok", 110, "OK"), ("help", 50, "?"), ("down", 40, "<"),
                                               ("up", 40, ">")]):
        seq[name] = fe.looks(a, art, table, 10 + number, w, 40, label)
    bar_w, arrow, knob = 280, 16, 20
    bar = []
    for number, (x, w, fill) in enumerate([(0, arrow, fe.fill565("#5a6e8c")), (bar_w - arrow, arrow, fe.fill565("#5a6e8c")),
                                           (arrow, knob, fe.fill565("#7a5a30")),
                                           (arrow, bar_w - 2 * arrow, fe.fill565("#2c3a5c"))]):
        bar.append(a.sequence(20 + number, [fe.frame(w, 20, fe.rect(0, 0, w, 20, fe.rgb565(fe.CREAM), fill), x=x)]))
    slider = lambda id, x, y: {"id": id, "type": "scrollbar", "rect": [x, y, bar_w, 20],
                               "style": ["SMOOTH", "HORIZONTAL"], "repeat": 4, "step": 1, "parts": bar,
                               "flags": ["TABSTOP"]}
    preview = lambda id, x, y: fe.button(id, "user", (x, y, 120, 120), 0, flags=["TRACK"])
    ball = [fe.button(28000, "user", (0, 0, 460, 330), backs["ball"]), preview(28001, 20, 64),
            fe.push(28002, (20, 196, 40, 40), seq["down"], flags=["TABSTOP"], tab=2),
            fe.push(28003, (100, 196, 40, 40), seq["up"], flags=["TABSTOP"], tab=3),
            fe.push(28004, (20, 274, 50, 40), seq["help"], flags=["TABSTOP"], tab=8),
            fe.push(28005, (330, 274, 110, 40), seq["ok"], flags=["TABSTOP", "DEFAULT", "CANCEL"], tab=1)]
    for k, (id, words) in enumerate([(28006, "Weight"), (28008, "Bounce"), (28010, "Density"), (28012, "Grip")]):
        y = 64 + 52 * k
        ball += [fe.field(id, (160, y, bar_w, 24), style=("READONLY", "VCENTRE"), words=words),
                 slider(id + 1, 160, y + 26)]
    paint = [fe.button(28100, "user", (0, 0, 400, 270), backs["paint"]), preview(28103, 140, 56),
             {**slider(28102, 60, 186), "flags": ["TABSTOP"]},
             fe.push(28101, (270, 218, 110, 40), seq["ok"], flags=["TABSTOP", "DEFAULT", "CANCEL"], tab=1)]
    shown = {"id": 28203, "type": "edit", "rect": [140, 56, 120, 120], "flags": ["TRACK", "HIDDEN"],
             "style": ["READONLY", "CENTRE", "VCENTRE"], "maxLength": 8, "margins": [4, 4, 4, 4],
             "colours": NAME_COLOURS, "text": "", "font": fe.DIALOG_TITLE_FONT, "sequence": 7}
    parts = [fe.button(28200, "user", (0, 0, 400, 270), backs["parts"]),
             fe.button(28202, "user", (140, 56, 120, 120), 6, flags=["TRACK"]), shown,
             {**slider(28204, 60, 186), "flags": ["TABSTOP"]},
             fe.push(28201, (270, 218, 110, 40), seq["ok"], flags=["TABSTOP", "DEFAULT", "CANCEL"], tab=1)]
    return a, {"ProgBallDialog": ball, "ProgPaintDialog": paint, "ProgPartsDialog": parts}


# The goal editor's four layouts: M (moving parts) and S (fixed parts, judged by states only), each
# N (plain) and A (with the order number and the minimum test count).
GOAL_LAYOUTS = {"MN": (False, False), "SN": (True, False), "MA": (False, True), "SA": (True, True)}
GOAL_W = 480
GOAL_H = {False: 350, True: 430}
GOAL_KINDS = [(30018, "No goal"), (30019, "Leaves at the top"), (30020, "Leaves at the bottom"),
              (30021, "Leaves the playfield"), (30022, "Reaches the state"), (30023, "Reaches an area")]
FIXED_KINDS = {30018, 30022}


def choice_cels(art, table, w, h, label, marks):
    """A radio button's or check box's looks: a mark drawn left of the label per look."""
    cels = []
    for face, mark in marks:
        body = ('<rect x="1" y="1" width="%d" height="%d" rx="6" fill="%s"/>' % (w - 2, h - 2, face) +
                mark + fe.text(34, h / 2 + 5, label, 15, fe.CREAM, "start", "normal"))
        cels.append(art.cel(table, fe.svg(body, w, h)))
    return cels


def goal_dialog_looks(art):
    table = "SolutionDialogArt"
    a = fe.Animation(GOAL_W, GOAL_H[True], {1: table + ".gkb"})
    seq = {}
    for advanced in (False, True):
        h = GOAL_H[advanced]
        back = fe.panel(art, table, GOAL_W, h, "Goal")
        seq["back", advanced] = a.sequence(1 + advanced, [fe.frame(GOAL_W, h, fe.bitmap(1, back))])
    for number, (name, w, label) in enumerate([("ok", 110, "OK"), ("help", 50, "?"), ("more", 150, "More..."),
                                               ("less", 150, "Less..."), ("next", 50, ">"), ("previous", 50, "<")]):
        seq[name] = fe.looks(a, art, table, 10 + number, w, 36 if name in ("next", "previous") else 40, label)
    ring = '<circle cx="16" cy="14" r="7" fill="none" stroke="%s" stroke-width="2"/>' % fe.CREAM
    dot = ring + '<circle cx="16" cy="14" r="4" fill="%s"/>' % fe.BRASS
    box = '<rect x="9" y="7" width="14" height="14" fill="none" stroke="%s" stroke-width="2"/>' % fe.CREAM
    tick = box + '<path d="M11 14 L15 18 L22 8" fill="none" stroke="%s" stroke-width="3"/>' % fe.BRASS
    for number, (id, label) in enumerate(GOAL_KINDS):
        cels = choice_cels(art, table, 240, 28, label, [(fe.DUSK, ring), ("#34466e", ring), ("#34466e", dot)])
        seq[id] = a.sequence(20 + number, [fe.frame(240, 28, fe.bitmap(1, c)) for c in cels])
    for number, (id, label) in enumerate([(30024, "Parts needed"), (30025, "Minimum tests")]):
        cels = choice_cels(art, table, 150, 28, label,
                           [(fe.DUSK, box), ("#34466e", box), (fe.DUSK, tick), ("#34466e", tick)])
        seq[id] = a.sequence(30 + number, [fe.frame(150, 28, fe.bitmap(1, c)) for c in cels])
    return a, seq


def digits_field(id, r):
    return {"id": id, "type": "edit", "rect": list(r), "flags": ["TRACK", "TABSTOP"],
            "style": ["DIGITS", "NOTIFY", "VCENTRE"], "maxLength": 5, "margins": [6, 2, 6, 2],
            "colours": NAME_COLOURS, "text": "", "font": fe.DIALOG_FONT}


def goal_layout(seq, fixed, advanced):
    h = GOAL_H[advanced]
    bottom = h - 52
    buttons = [
        fe.button(30000, "user", (0, 0, GOAL_W, h), seq["back", advanced]),
        fe.field(30004, (20, 50, 440, 34)),
        fe.button(30005, "user", (20, 92, 180, 130)),
        fe.push(30007, (20, 228, 50, 36), seq["previous"], flags=["TABSTOP"], tab=1),
        fe.push(30006, (150, 228, 50, 36), seq["next"], flags=["TABSTOP"], tab=2),
        fe.field(30008, (20, 266, 180, 28)),
    ]
    y = 92
    for id, _ in GOAL_KINDS:
        if fixed and id not in FIXED_KINDS:
            continue
        buttons.append(fe.push(id, (220, y, 240, 28), seq[id], style=("RADIO", "HIGHLIGHT"), flags=["TABSTOP"],
                               tab=id - 30015))
        y += 32
    if advanced:
        for row, (toggle, number) in enumerate([(30024, 30009), (30025, 30010)]):
            ty = 302 + 36 * row
            buttons.append(fe.push(toggle, (220, ty, 150, 28), seq[toggle], style=("TOGGLE", "HIGHLIGHT"),
                                   flags=["TABSTOP"], tab=10 + 2 * row))
            buttons.append(digits_field(number, (380, ty, 80, 28)))
    buttons += [
        fe.push(30002, (20, bottom, 50, 40), seq["help"], flags=["TABSTOP"], tab=20),
        fe.push(30001, (84, bottom, 150, 40), seq["less" if advanced else "more"], flags=["TABSTOP"], tab=21),
        fe.push(30003, (350, bottom, 110, 40), seq["ok"], flags=["TABSTOP", "DEFAULT", "CANCEL"], tab=22),
    ]
    return buttons


def files():
    art = fe.Art()
    anim, seq = goal_dialog_looks(art)
    goal = {"SolutionDialogAnim.json": anim.source()}
    hints, layouts = hint_dialogs(art)
    goal["HintsAnim.json"] = hints.source()
    for name, buttons in layouts.items():
        goal[name + ".json"] = fe.interface("Hints.gka", buttons)
    prog, layouts = prog_part_dialogs(art)
    goal["ProgPartDialogAnim.json"] = prog.source()
    for name, buttons in layouts.items():
        goal[name + ".json"] = fe.interface("ProgPartDialog.gka", buttons)
    for layout, (fixed, advanced) in GOAL_LAYOUTS.items():
        goal["SolutionDialog%s.json" % layout] = fe.interface("SolutionDialog.gka", goal_layout(seq, fixed, advanced))
    return fe.screen_files(art, (("SaveFangler", save_screen), ("SaveLoad", save_load), ("FileChooser", file_chooser)),
                           goal)


def main():
    return fe.write_or_check(HERE, files(), "--check" in sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
