#!/usr/bin/env python3
"""Writes the puzzle builder's interface, animation and picture sources in this folder.

The save screen "SaveFangler", the builder's save-or-load chooser "SaveLoad" and the game's own
file chooser "FileChooser" are volumes of their own, drawn in the front end's look with its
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


def files():
    return fe.screen_files(fe.Art(), (("SaveFangler", save_screen), ("SaveLoad", save_load),
                                      ("FileChooser", file_chooser)))


def main():
    return fe.write_or_check(HERE, files(), "--check" in sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
