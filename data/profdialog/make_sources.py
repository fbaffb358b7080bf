#!/usr/bin/env python3
"""Writes the professor's dialogs' interface, animation and picture sources in this folder.

The four dialogs of "ProfDialog.gkv" ("ProfTypeSolved", "ProfIntro", "ProfPlayfieldHelp",
"ProfHowTo") share one look, drawn with the front end's helpers: a panel, the professor's face
whose mouth has ten frames (the sixth closed), a text box with a scroll bar and the image that
stands in its place, and push buttons. With --check the script compares the files instead of
writing them and exits 1 when one differs.
"""
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.dont_write_bytecode = True
sys.path.insert(0, str(HERE.parent / "frontend"))
import make_sources as fe  # noqa: E402

W, H = 560, 320
TABLE = "ProfDialogArt"
TEXT_FONT = "ProfText.gkf"
TEXT_BOX = (120, 56, 392, 196)
BAR = (516, 56, 20, 196)
MOUTH_FRAMES = 10
ICON = 48
TEXT_COLOURS = [fe.rgb_word(fe.CREAM), -1, fe.rgb_word(fe.CREAM), fe.rgb_word("#7e2553"), fe.rgb_word("#ffffff"), 0]


def face_sequence(a, art, number):
    face = art.cel(TABLE, fe.svg('<circle cx="40" cy="40" r="36" fill="#d7a37b"/>'
                                 '<path d="M8 30 Q40 -6 72 30 Z" fill="#dfdfe1"/>'
                                 '<circle cx="28" cy="34" r="4" fill="%s"/><circle cx="52" cy="34" r="4" fill="%s"/>'
                                 '<rect x="18" y="26" width="20" height="14" rx="4" fill="none" stroke="%s" stroke-width="2"/>'
                                 '<rect x="42" y="26" width="20" height="14" rx="4" fill="none" stroke="%s" stroke-width="2"/>'
                                 % (fe.NIGHT, fe.NIGHT, fe.NIGHT, fe.NIGHT), 80, 80))
    lips, inside = fe.rgb565("#7e2553"), fe.fill565("#500818")
    mouths = []
    for k in range(MOUTH_FRAMES):
        opening = 1 if k == 5 else 2 + abs(9 - k) % 9
        mouths.append(fe.frame(80, 80, fe.bitmap(1, face), fe.rect(24, 58 - opening // 2, 32, max(2, opening), lips, inside)))
    return a.sequence(number, mouths)


def bar_sequences(a, first):
    parts = []
    for number, (w, h, fill) in enumerate([(20, 20, fe.fill565("#5a6e8c")), (20, 20, fe.fill565("#5a6e8c")),
                                           (20, 24, fe.fill565("#7a5a30")), (20, 20, fe.fill565("#2c3a5c"))]):
        parts.append(a.sequence(first + number, [fe.frame(w, h, fe.rect(0, 0, w, h, fe.rgb565(fe.CREAM), fill))]))
    return parts


def dialog(art, title, base, ids, pushes, extra=()):
    """ids: text, scroll bar, mouth, image; pushes: (id, label, x, width, more flags)."""
    text_id, bar_id, mouth_id, image_id = ids
    a = fe.Animation(W, H, {1: TABLE + ".gkb"})
    a.sequence(1, [fe.frame(W, H, fe.bitmap(1, fe.panel(art, TABLE, W, H, title)))])
    mouth = face_sequence(a, art, 2)
    parts = bar_sequences(a, 10)
    image = art.cel(TABLE, fe.svg('<rect x="4" y="4" width="12" height="188" rx="6" fill="%s" stroke="%s" stroke-width="2"/>'
                                  % (fe.NIGHT, fe.BRASS), 20, 196))
    a.sequence(3, [fe.frame(20, 196, fe.bitmap(1, image))])
    buttons = [
        fe.button(base, "user", (0, 0, W, H), 1),
        fe.button(mouth_id, "user", (24, 56, 80, 80), mouth, flags=["TRACK"]),
        {"id": text_id, "type": "edit", "rect": list(TEXT_BOX), "flags": ["TRACK"],
         "style": ["READONLY", "MULTILINE", "CLIPLINES"], "maxLength": 2000, "margins": [8, 6, 8, 6],
         "colours": TEXT_COLOURS, "text": "", "font": TEXT_FONT},
        {"id": bar_id, "type": "scrollbar", "rect": list(BAR), "style": ["SMOOTH"], "buddy": text_id,
         "repeat": 4, "step": 1, "parts": parts, "flags": ["HIDDEN", "DISABLED"]},
        fe.button(image_id, "user", BAR, 3),
    ]
    for tab, (id, label, x, w, more) in enumerate(pushes):
        sequence = fe.looks(a, art, TABLE, 20 + tab, w, 40, label)
        buttons.append(fe.push(id, (x, H - 56, w, 40), sequence, flags=["TABSTOP"] + list(more), tab=tab + 1))
    buttons += list(extra)
    return a, buttons


def type_solved(art):
    return dialog(art, "Well done!", 22100, (22104, 22105, 22108, 22109),
                  [(22106, "Again", 300, 110, ()), (22103, "OK", 430, 110, ("DEFAULT",))])


def intro(art):
    strip = fe.button(22312, "user", (120, 210, 392, 44), 0, flags=["TRACK"])
    return dialog(art, "The professor", 22300, (22302, 22303, 22306, 22311),
                  [(22309, "<", 150, 50, ()), (22310, ">", 210, 50, ("DEFAULT",)),
                   (22304, "Again", 300, 110, ()), (22301, "Close", 430, 110, ())], [strip])


def playfield_help(art):
    return dialog(art, "Ask the professor", 22200, (22204, 22205, 22208, 22209),
                  [(22202, "Point at it", 120, 160, ()), (22206, "Again", 300, 110, ()),
                   (22201, "OK", 430, 110, ("DEFAULT",))])


def how_to(art):
    return dialog(art, "Building a puzzle", 22000, (22004, 22005, 22008, 22009),
                  [(22002, "Leave", 24, 100, ()), (22010, "Take me there", 134, 156, ()),
                   (22006, "Again", 300, 110, ()), (22003, "Go on", 430, 110, ("DEFAULT",))])


def prof_icons():
    """Sequence t + 1 is part type t's icon: cel t of the parts bin's table, in a 48-pixel box."""
    types = len([d for d in (HERE.parent / "parts").iterdir() if d.name.isdigit()])
    a = fe.Animation(ICON, ICON, {1: "PartIcons.gkb"})
    for t in range(types):
        a.sequence(t + 1, [fe.frame(ICON, ICON, fe.bitmap(1, t))])
    return a


def files():
    art = fe.Art()
    icons = {"ProfIcons.json": prof_icons().source()}
    return fe.screen_files(art, (("ProfTypeSolved", type_solved), ("ProfIntro", intro),
                                 ("ProfPlayfieldHelp", playfield_help), ("ProfHowTo", how_to)), icons)


def main():
    return fe.write_or_check(HERE, files(), "--check" in sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
