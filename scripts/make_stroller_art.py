#!/usr/bin/env python3
"""Writes the stroller's art (type 54): one SVG cel per frame, its animation source PART.json, its
property source Part.json, and the box table simulation/world/StrollerBoxes.h that must agree with the
frame boxes. Run from the repository root after changing the poses below:

    python3 scripts/make_stroller_art.py
"""
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "parts", "54")
TABLE = os.path.join(ROOT, "simulation", "world", "StrollerBoxes.h")

# Frame 0's box is the image; other frames' boxes stand on its bottom, centred, and may stick out.
IMAGE_W, IMAGE_H = 24, 26

# Frame layout: the start frame of each sequence id its handlers look up.
IDLE_TURN, IDLE_END = 60, 120          # sequences 20 and 25
WALK, WALK_POSE = 121, 137             # sequences 3 and 15: 17 steps of the first cycle
SECOND_WALK, TUMBLE = 138, 152         # sequences 16 and 8: 15 steps of the second
LANDED, GET_UP, LYING = 168, 180, 254  # sequences 9, 11 and 51
COUNT = 276

SEQUENCES = [(1, 0), (20, IDLE_TURN), (25, IDLE_END), (3, WALK), (15, WALK_POSE), (16, SECOND_WALK),
             (8, TUMBLE), (9, LANDED), (11, GET_UP), (51, LYING)]

# Sounds the frames play: steps, hops, the idle's yawn and chirp, the tumble, landings, groans, snores.
SOUNDS = {WALK: 3054, WALK + 8: 3054, SECOND_WALK: 3154, SECOND_WALK + 7: 3154, 30: 3254,
          IDLE_TURN: 3954, 90: 3354, TUMBLE: 3454, LANDED: 3554, GET_UP: 3654, 210: 3754, LYING: 3854}

BODY, BELLY, EYE, LEG = "#e07b39", "#f6c28b", "#1d2b53", "#7a3b12"


def box_of(f):
    """(w, h) of frame f."""
    if f == 0:
        return 24, 26
    if f < WALK and 30 <= f < 40:
        return 18, 28  # the yawn's stretch
    if f < SECOND_WALK:
        return 16, 28
    if f < TUMBLE:
        return 20, 26
    if f < LANDED:
        return 24, 24
    if f < GET_UP:
        return 28 + 4 * ((f - LANDED) // 6), 20 - 4 * ((f - LANDED) // 6)
    if f < LYING:
        return 36, 14
    return 40, 11


def standing(w, h, swing, arms, eyes_shut):
    cx = w / 2
    legs = []
    for side, phase in ((-1, swing), (1, -swing)):
        x0 = cx + side * 3
        legs.append(f'<line x1="{x0:.1f}" y1="{h - 8}" x2="{x0 + phase:.1f}" y2="{h - 1}" stroke="{LEG}" '
                    f'stroke-width="2.5" stroke-linecap="round"/>')
    arm = ""
    if arms:
        arm = (f'<line x1="{cx - 6}" y1="12" x2="1" y2="9" stroke="{LEG}" stroke-width="2"/>'
               f'<line x1="{cx + 6}" y1="12" x2="{w - 1}" y2="9" stroke="{LEG}" stroke-width="2"/>')
    eye = (f'<line x1="{cx + 1}" y1="7" x2="{cx + 5}" y2="7" stroke="{EYE}" stroke-width="1.5"/>' if eyes_shut
           else f'<circle cx="{cx + 3}" cy="7" r="1.6" fill="{EYE}"/>')
    return (f'<ellipse cx="{cx}" cy="{(h - 8) / 2 + 1:.1f}" rx="{min(w, 16) / 2 - 0.5:.1f}" '
            f'ry="{(h - 8) / 2:.1f}" fill="{BODY}"/>'
            f'<ellipse cx="{cx + 1}" cy="{(h - 8) / 2 + 4:.1f}" rx="4" ry="5" fill="{BELLY}"/>'
            + eye + arm + "".join(legs))


def curled(w, h, angle):
    r = min(w, h) / 2 - 1
    dx, dy = math.cos(angle) * r * 0.55, math.sin(angle) * r * 0.55
    return (f'<circle cx="{w / 2}" cy="{h / 2}" r="{r:.1f}" fill="{BODY}"/>'
            f'<circle cx="{w / 2 + dx:.1f}" cy="{h / 2 + dy:.1f}" r="2" fill="{EYE}"/>'
            f'<circle cx="{w / 2 - dx:.1f}" cy="{h / 2 - dy:.1f}" r="3" fill="{BELLY}"/>')


def flat(w, h, wobble):
    return (f'<ellipse cx="{w / 2}" cy="{h / 2 + 0.5}" rx="{w / 2 - 1}" ry="{h / 2 - 0.5}" fill="{BODY}"/>'
            f'<ellipse cx="{w / 2 + 2}" cy="{h / 2}" rx="{w / 5:.1f}" ry="{max(h / 4, 1.5):.1f}" fill="{BELLY}"/>'
            f'<circle cx="{w - 5 + wobble:.1f}" cy="{h / 2 - 1}" r="1.4" fill="{EYE}"/>')


def cel(f):
    w, h = box_of(f)
    if f == 0:
        body = standing(w, h, 0, True, False)
    elif f < WALK:
        body = standing(w, h, math.sin(f / 9.0) * 0.8, False, 30 <= f < 40 or f % 40 == 17)
    elif f < SECOND_WALK:
        body = standing(w, h, 4 * math.sin((f - WALK) * 2 * math.pi / 16), False, False)
    elif f < TUMBLE:
        body = standing(w, h, 5 * math.sin((f - SECOND_WALK) * 2 * math.pi / 14), True, False)
    elif f < LANDED:
        body = curled(w, h, (f - TUMBLE) * 2 * math.pi / 16)
    else:
        body = flat(w, h, math.sin(f / 3.0))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'  {body}\n</svg>\n')


def frame_record(f):
    w, h = box_of(f)
    commands = [{"bitmap": 1, "cel": f, "at": [0, 0], "orient": 0}]
    if f in SOUNDS:
        commands.append({"sound": SOUNDS[f], "priority": 1, "flags": 0})
    return {"box": [(IMAGE_W - w) // 2, IMAGE_H - h, w, h], "commands": commands}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        if name.endswith(".svg"):
            os.remove(os.path.join(OUT, name))
    for f in range(COUNT):
        with open(os.path.join(OUT, f"{f:03d}.svg"), "w") as out:
            out.write(cel(f))
    anim = {"width": IMAGE_W, "height": IMAGE_H, "tags": {"1": "Part54.gkb"},
            "frames": [frame_record(f) for f in range(COUNT)],
            "sequences": [{"id": i, "start": s} for i, s in SEQUENCES]}
    with open(os.path.join(OUT, "PART.json"), "w") as out:
        json.dump(anim, out, indent=None, separators=(",", ":"))
        out.write("\n")
    # Outline 0 the standing body with a rounded foot; 1 the low shape of the state past the last frame
    # (both eight points: every outline frame has the same count).
    props = {"type": 54, "density": 120, "mass": 60, "elasticity": 32, "friction": 96, "image": [IMAGE_W, IMAGE_H],
             "frames": [[[6, 0], [17, 0], [20, 6], [20, 21], [16, 25], [7, 25], [3, 21], [3, 6]],
                        [[0, 15], [12, 15], [23, 15], [23, 20], [23, 25], [12, 25], [0, 25], [0, 20]]]}
    with open(os.path.join(OUT, "Part.json"), "w") as out:
        json.dump(props, out, indent=1)
        out.write("\n")
    rows = [box_of(f) for f in range(COUNT)]
    lines = ["#pragma once", "#include <cstdint>", "",
             "// Written by scripts/make_stroller_art.py with the stroller's art: the box size of each of its",
             "// frames, which the art's frame boxes repeat.",
             f"constexpr int32_t kStrollerBoxRows = {COUNT};",
             "// clang-format off",
             "constexpr int16_t kStrollerBoxes[kStrollerBoxRows][2] = {"]
    for i in range(0, COUNT, 8):
        lines.append("    " + " ".join(f"{{{w}, {h}}}," for w, h in rows[i:i + 8]))
    lines += ["};", "// clang-format on", ""]
    with open(TABLE, "w") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main()
