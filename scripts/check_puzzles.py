#!/usr/bin/env python3
"""Plays every built-in puzzle of categories 01-05 headless and holds it to what a shipped puzzle
needs of its solution.

For each data/levels/FnglCCNN.json (CC 01 to 05) the script builds the level with gk and runs it:
  - in mode 9 (the solution shown, spares in the bin) it solves by frame 900;
  - in mode 0 (every free part in the bin) it does not solve;
  - in mode 9 with any one needed free part left in the bin (made spare) it does not solve;
and the source keeps its category's counts: free parts, spares (categories 03 and 04 only), 1-3
hints. gk level check, which the data build runs over the set, holds each file to the rest (--check
runs it here too).

Usage: check_puzzles.py --gk GK --parts Parts.gkv [--jobs N] [--check] [--png DIR] [SOURCE...]
Without sources it takes every puzzle of categories 01-05 in data/levels. --png DIR also writes a
contact sheet of each puzzle's mode-9 run (every 40th frame) as DIR/<name>.png, for a look.
Exit 0 when every puzzle keeps every rule; 1 with a line per fault.
"""
import argparse
import concurrent.futures
import json
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

LEVELS = pathlib.Path(__file__).resolve().parent.parent / "data" / "levels"
LIMIT = 900
# Category: (fewest free parts, most free parts, spares allowed).
CATEGORIES = {1: (2, 4, False), 2: (3, 6, False), 3: (4, 8, True), 4: (5, 12, True), 5: (4, 8, False)}


def strip_comments(text):
    """The source without its // and /* */ comments (outside strings)."""
    out, i, n, in_string = [], 0, len(text), False
    while i < n:
        c = text[i]
        if in_string:
            out.append(c)
            if c == "\\" and i + 1 < n:
                out.append(text[i + 1])
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            out.append(c)
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
            continue
        else:
            out.append(c)
        i += 1
    return "".join(out)


def load(path):
    return json.loads(strip_comments(path.read_text(encoding="utf-8")))


def category_of(path):
    m = re.fullmatch(r"Fngl(\d\d)(\d\d)", path.stem)
    return int(m.group(1)) if m else None


class Checker:
    def __init__(self, gk, parts, work, check_files):
        self.gk, self.parts, self.work, self.check_files = gk, parts, work, check_files

    def gk_run(self, *args):
        return subprocess.run([self.gk, *args, "--parts", self.parts], capture_output=True, text=True)

    def build(self, source, name):
        """The level built from a source object; (path, error)."""
        src = self.work / (name + ".json")
        src.write_text(json.dumps(source), encoding="utf-8")
        lev = self.work / (name + ".lev")
        r = self.gk_run("level", "build", str(src), str(lev))
        return lev, (r.stdout + r.stderr).strip() if r.returncode else ""

    def run(self, lev, mode, png=None):
        """(solved, frames) of a headless run in a mode."""
        args = ["level", "run", str(lev), "--mode", str(mode), "--limit", str(LIMIT)]
        if png:
            args += ["--png", str(png)]
        r = self.gk_run(*args)
        m = re.match(r"(solved|stopped) frames=(\d+)", r.stdout)
        if not m:
            return None, (r.stdout + r.stderr).strip()
        return m.group(1) == "solved", int(m.group(2))

    def check(self, path, png_dir=None):
        faults = []
        name = path.stem
        try:
            source = load(path)
        except (OSError, ValueError) as e:
            return [f"{name}: cannot read: {e}"], None
        cat = category_of(path)
        parts = source.get("parts", [])
        free = [p for p in parts if not p.get("locked")]
        spares = [p for p in free if p.get("spare")]
        needed = [p for p in free if not p.get("spare")]
        if cat in CATEGORIES:
            low, high, spares_allowed = CATEGORIES[cat]
            if not low <= len(free) <= high:
                faults.append(f"{len(free)} free parts, not {low}-{high}")
            if spares and not spares_allowed:
                faults.append("spares outside Difficult and Expert")
        if not 1 <= len(source.get("hints", [])) <= 3:
            faults.append(f"{len(source.get('hints', []))} hints, not 1-3")
        for i, p in enumerate(parts):
            if not p.get("name"):
                p["name"] = f"#{i}"

        lev, error = self.build(source, name)
        if error:
            return [f"{name}: {error}"], None
        if self.check_files:
            r = self.gk_run("level", "check", str(lev))
            if r.returncode:
                faults.append("gk level check: " + (r.stdout + r.stderr).strip().replace("\n", "; "))

        png = None
        if png_dir:
            png = self.work / (name + "-frames")
            shutil.rmtree(png, ignore_errors=True)
        solved, frames = self.run(lev, 9, png)
        if solved is None:
            faults.append(f"mode 9: {frames}")
        elif not solved:
            faults.append(f"mode 9 does not solve by frame {LIMIT}")
        if png:
            sheet(png, pathlib.Path(png_dir) / (name + ".png"))
        if self.run(lev, 0)[0]:
            faults.append("mode 0 (free parts in the bin) solves")
        for p in needed:
            variant = json.loads(json.dumps(source))
            for q in variant["parts"]:
                if q.get("name") == p["name"]:
                    q["spare"] = True
            vlev, error = self.build(variant, f"{name}-without-{len(p['name'])}-{abs(hash(p['name']))}")
            if error:
                faults.append(f"without {p['name']}: {error}")
            elif self.run(vlev, 9)[0]:
                faults.append(f"solves with {p['name']} left in the bin")
        summary = f"{name}: {'solved' if solved else 'UNSOLVED'} at {frames}, free {len(needed)}" + (
            f" + {len(spares)} spare" if spares else "")
        return [f"{name}: {f}" for f in faults], summary


def sheet(frames_dir, out, step=40):
    """Every 40th frame of a run side by side, shrunk, for a look at the machine."""
    frames = sorted(frames_dir.glob("frame*.png"))
    picked = frames[::step][:19] + frames[-1:]
    if picked and shutil.which("montage"):
        subprocess.run(["montage", *map(str, picked), "-tile", "5x", "-geometry", "284x189+2+2", str(out)],
                       check=False)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--gk", required=True)
    ap.add_argument("--parts", required=True)
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--png")
    ap.add_argument("--quiet", action="store_true")
    ap.add_argument("--check", action="store_true", help="also run gk level check on each puzzle")
    ap.add_argument("sources", nargs="*")
    args = ap.parse_args()
    sources = [pathlib.Path(s) for s in args.sources] or sorted(
        p for p in LEVELS.glob("Fngl*.json") if category_of(p) in CATEGORIES)
    if args.png:
        pathlib.Path(args.png).mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="puzzles-") as tmp:
        checker = Checker(args.gk, args.parts, pathlib.Path(tmp), args.check)
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            results = list(pool.map(lambda p: checker.check(p, args.png), sources))
    faults = [f for fs, _ in results for f in fs]
    if not args.quiet:
        for _, summary in results:
            if summary:
                print(summary)
    for f in faults:
        print(f, file=sys.stderr)
    print(f"{len(sources)} puzzles, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
