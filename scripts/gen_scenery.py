#!/usr/bin/env python3
"""Writes the scenery part types' sources: data/parts/<id>/ for 110 and every id sharing its record.

Each id gets one picture and a one-frame animation (PART.json) drawing it; 110, the record's owner,
also gets its property file (Part.json), with no outline: scenery collides with nothing; every
other id gets a Part.json holding only its name (its motif's) and description, for the part
information dialog, since its properties are the owner's. The
pictures are data/scenery/Scenery<k>.svg, k counting the ids from 0, packed in name order into one
bitmap table "Scenery.gkb" that every scenery animation draws from: one table to rasterise and
load instead of one per id. The pictures come from a few motifs (tree, bush, rock, cloud, flower, mushroom), each id
varying its motif's size, colours and details by a small hash of the id, so the same id always
gets the same picture.
With --check the script compares the files instead of writing them and exits 1 when one differs.
"""
import json
import pathlib
import re
import sys

OWNER = 110
SHARING = ([*range(111, 116), *range(128, 136), *range(140, 148), *range(149, 203), 204,
            *range(206, 271), *range(272, 280)])

GREENS = ["#00a300", "#00d700", "#5bbb00", "#6bdb00", "#63ab63", "#6bd38b", "#5b6f4f", "#7bf300"]
DARK_GREENS = ["#1a3a1a", "#40502f", "#005f00", "#2f4f2f"]
BARKS = ["#4a3018", "#935f3f", "#6e4a24", "#3a2410"]
STONES = ["#737373", "#a0a0a0", "#808080", "#bf9787", "#935f3f", "#c3c3c3"]
PETALS = ["#ff1b1b", "#f3d700", "#f3b300", "#9f00ff", "#ffffff", "#e070e0", "#70e7ff", "#4343ff"]
SKIES = ["#ffffff", "#dfdfe1", "#bfe3ff", "#d0d0d0"]
CAPS = ["#cb0000", "#a30000", "#d7a37b", "#f3b300", "#935f3f"]


def vary(type_id, salt, count):
    """A number 0..count-1 that depends only on the id and the salt."""
    h = (type_id * 2654435761 + salt * 40503) & 0xFFFFFFFF
    h ^= h >> 15
    h = (h * 2246822519) & 0xFFFFFFFF
    h ^= h >> 13
    return h % count


def tree(t):
    w, h = 32 + 8 * vary(t, 1, 3), 48 + 8 * vary(t, 2, 3)
    trunk_w = 4 + 2 * vary(t, 3, 2)
    crown = GREENS[vary(t, 4, len(GREENS))]
    shade = DARK_GREENS[vary(t, 5, len(DARK_GREENS))]
    r = w / 2 - 1
    body = [f'<rect x="{(w - trunk_w) / 2}" y="{h / 2}" width="{trunk_w}" height="{h / 2}" '
            f'fill="{BARKS[vary(t, 6, len(BARKS))]}"/>',
            f'<circle cx="{w / 2}" cy="{r + 1}" r="{r}" fill="{crown}" stroke="{shade}"/>']
    for k in range(vary(t, 7, 3) + 1):
        body.append(f'<circle cx="{w / 2 + (k - 1) * r / 2}" cy="{r * 0.8 + k % 2 * 3}" r="{r / 4}" '
                    f'fill="{shade}" opacity="0.5"/>')
    return w, h, body


def bush(t):
    w, h = 32 + 8 * vary(t, 1, 3), 20 + 4 * vary(t, 2, 3)
    fill, shade = GREENS[vary(t, 3, len(GREENS))], DARK_GREENS[vary(t, 4, len(DARK_GREENS))]
    lobes = 3 + vary(t, 5, 2)
    body = []
    for k in range(lobes):
        cx = w * (k + 0.5) / lobes
        body.append(f'<ellipse cx="{cx}" cy="{h * 0.55}" rx="{w / lobes * 0.6}" ry="{h * 0.42}" '
                    f'fill="{fill}" stroke="{shade}"/>')
    if vary(t, 6, 2):
        berry = PETALS[vary(t, 7, len(PETALS))]
        body += [f'<circle cx="{w * f}" cy="{h * 0.5}" r="1.5" fill="{berry}"/>' for f in (0.3, 0.6)]
    return w, h, body


def rock(t):
    w, h = 24 + 8 * vary(t, 1, 4), 16 + 4 * vary(t, 2, 3)
    top = 1 + vary(t, 3, 4)
    points = [(1, h - 1), (w * 0.15, h * 0.35), (w * 0.4, top), (w * 0.7, top + 2),
              (w - 1, h * 0.5), (w - 1, h - 1)]
    path = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
    stone = STONES[vary(t, 4, len(STONES))]
    return w, h, [f'<polygon points="{path}" fill="{stone}" stroke="#404040"/>',
                  f'<path d="M{w * 0.4:.1f} {top + 3} L{w * 0.5:.1f} {h * 0.6:.1f}" stroke="#dfdfe1" '
                  f'stroke-width="1" opacity="0.6"/>']


def cloud(t):
    w, h = 48 + 8 * vary(t, 1, 3), 20 + 4 * vary(t, 2, 2)
    fill = SKIES[vary(t, 3, len(SKIES))]
    puffs = 3 + vary(t, 4, 2)
    body = [f'<ellipse cx="{w / 2}" cy="{h * 0.65}" rx="{w / 2 - 1}" ry="{h * 0.3}" fill="{fill}"/>']
    for k in range(puffs):
        body.append(f'<circle cx="{w * (k + 1) / (puffs + 1)}" cy="{h * 0.45}" r="{h * (0.3 + 0.05 * (k % 2))}" '
                    f'fill="{fill}"/>')
    return w, h, body


def flower(t):
    w, h = 16 + 4 * vary(t, 1, 3), 24 + 8 * vary(t, 2, 2)
    petal, centre = PETALS[vary(t, 3, len(PETALS))], "#f3d700" if vary(t, 4, 2) else "#935f3f"
    cx, cy, r = w / 2, w / 2, w / 4
    body = [f'<path d="M{cx} {cy} V{h}" stroke="#00a300" stroke-width="2"/>',
            f'<ellipse cx="{cx + 3}" cy="{h * 0.75}" rx="3" ry="1.5" fill="#5bbb00"/>']
    count = 5 + vary(t, 5, 3)
    for k in range(count):
        body.append(f'<circle cx="{cx}" cy="{cy - r}" r="{r * 0.7:.2f}" fill="{petal}" '
                    f'transform="rotate({360 * k / count:.1f} {cx} {cy})"/>')
    body.append(f'<circle cx="{cx}" cy="{cy}" r="{r * 0.6:.2f}" fill="{centre}"/>')
    return w, h, body


def mushroom(t):
    w, h = 16 + 8 * vary(t, 1, 3), 16 + 4 * vary(t, 2, 3)
    cap = CAPS[vary(t, 3, len(CAPS))]
    body = [f'<rect x="{w * 0.35}" y="{h * 0.45}" width="{w * 0.3}" height="{h * 0.55}" fill="#dfdfe1"/>',
            f'<path d="M1 {h * 0.55} Q{w / 2} {-h * 0.3} {w - 1} {h * 0.55} Z" fill="{cap}" stroke="#3a2410"/>']
    if vary(t, 4, 3):
        body += [f'<circle cx="{w * f}" cy="{h * 0.3}" r="1.5" fill="#ffffff"/>' for f in (0.3, 0.55, 0.75)]
    return w, h, body


MOTIFS = [tree, bush, rock, cloud, flower, mushroom]
MOTIF_NAMES = ["Tree", "Bush", "Rock", "Cloud", "Flower", "Mushroom"]
DESCRIPTION = "A piece of scenery that does nothing."


def sources(k, t):
    """The files of the k-th scenery id t, by path below data/."""
    w, h, body = MOTIFS[t % len(MOTIFS)](t)
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n' +
           "".join(f"  {line}\n" for line in body) + "</svg>\n")
    svg = re.sub(r"\d+\.\d{2,}", lambda m: f"{float(m.group()):.1f}", svg)
    anim = {"width": w, "height": h, "tags": {"1": "Scenery.gkb"},
            "frames": [{"box": [0, 0, w, h], "commands": [{"bitmap": 1, "cel": k, "at": [0, 0]}]}],
            "sequences": [{"id": 1, "start": 0}]}
    files = {f"scenery/Scenery{k:03d}.svg": svg, f"parts/{t}/PART.json": json.dumps(anim, indent=1) + "\n"}
    if t == OWNER:
        part = {"type": t, "name": "Picture", "description": DESCRIPTION,
                "density": 0, "mass": 1000, "elasticity": 0, "friction": 0, "image": [w, h],
                "minSize": [w, h], "maxSize": [w, h], "frames": []}
    else:
        part = {"type": t, "name": MOTIF_NAMES[t % len(MOTIFS)], "description": DESCRIPTION}
    files[f"parts/{t}/Part.json"] = json.dumps(part, indent=2) + "\n"
    return files


def main():
    check = "--check" in sys.argv[1:]
    data = pathlib.Path(__file__).resolve().parent.parent / "data"
    differ = []
    for k, t in enumerate([OWNER, *SHARING]):
        for name, text in sources(k, t).items():
            path = data / name
            if check:
                if not path.exists() or path.read_text() != text:
                    differ.append(str(path))
            else:
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
    for path in differ:
        print(f"{path}: differs from what scripts/gen_scenery.py makes", file=sys.stderr)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
