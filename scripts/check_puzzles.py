#!/usr/bin/env python3
"""Plays every built-in puzzle of categories 01-05 headless and holds it to what a shipped puzzle
needs of its solution.

For each data/levels/FnglCCNN.json (CC 01 to 05) the script builds the level with gk and runs it:
  - in mode 9 (the solution shown, spares in the bin) it solves by frame 900;
  - in mode 0 (every free part in the bin) it does not solve within a run's 1350 frames;
  - in mode 9 with any one needed free part left in the bin (made spare) it does not either;
and the source keeps its category's counts: free parts, spares (categories 03 and 04 only), 1-3
hints. gk level check, which the data build runs over the set, holds each file to the rest (--check
runs it here too).

Usage: check_puzzles.py --gk GK --parts Parts.gkv [--jobs N] [--check] [--free-parts-only] [--png DIR]
                        [SOURCE...]
Without sources it takes every puzzle of categories 01-05 in data/levels. --png DIR also writes a
contact sheet of each puzzle's mode-9 run (every 40th frame) as DIR/<name>.png, for a look.
--free-parts-only leaves out the mode-9 and mode-0 runs, as CI does: ShippedPuzzlesTest runs both
for every built-in puzzle and the batch checker's check over the set runs mode 9 again.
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
LIMIT = 900  # the solution solves by this frame
RUN_FRAMES = 1350  # the frames a run is given: nothing less than the solution solves within them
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


class Puzzle:
    """One source with what its check needs: the faults found reading it and the level files to run."""

    def __init__(self, path):
        self.path, self.name, self.faults = path, path.stem, []
        self.variants = {}  # level name -> the free part left in the bin (None: the solution itself)
        self.needed, self.spares = [], []


def prepare(path, src_dir):
    """Reads a puzzle, holds it to its category's counts and writes it and its variants, each with
    one needed free part made spare, into src_dir."""
    puzzle = Puzzle(path)
    try:
        source = load(path)
    except (OSError, ValueError) as e:
        puzzle.faults.append(f"cannot read: {e}")
        return puzzle
    cat = category_of(path)
    parts = source.get("parts", [])
    for i, p in enumerate(parts):
        p.setdefault("name", f"#{i}")
    free = [p for p in parts if not p.get("locked")]
    puzzle.spares = [p for p in free if p.get("spare")]
    puzzle.needed = [p["name"] for p in free if not p.get("spare")]
    if cat in CATEGORIES:
        low, high, spares_allowed = CATEGORIES[cat]
        if not low <= len(free) <= high:
            puzzle.faults.append(f"{len(free)} free parts, not {low}-{high}")
        if puzzle.spares and not spares_allowed:
            puzzle.faults.append("spares outside Difficult and Expert")
    if not 1 <= len(source.get("hints", [])) <= 3:
        puzzle.faults.append(f"{len(source.get('hints', []))} hints, not 1-3")
    (src_dir / (puzzle.name + ".json")).write_text(json.dumps(source), encoding="utf-8")
    puzzle.variants[puzzle.name] = None
    for k, name in enumerate(puzzle.needed):
        variant = json.loads(json.dumps(source))
        for q in variant["parts"]:
            if q["name"] == name:
                q["spare"] = True
        level = f"{puzzle.name}-without-{k}"
        (src_dir / (level + ".json")).write_text(json.dumps(variant), encoding="utf-8")
        puzzle.variants[level] = name
    return puzzle


class Checker:
    def __init__(self, gk, parts, work, check_files, free_parts_only=False):
        self.gk, self.parts, self.work, self.check_files = gk, parts, work, check_files
        self.free_parts_only = free_parts_only

    def gk_run(self, *args):
        return subprocess.run([self.gk, *args, "--parts", self.parts], capture_output=True, text=True)

    def build_all(self, src_dir, lev_dir):
        """Every source built into lev_dir: in one call where gk takes many sources, else one by one.
        Returns the build errors by level name."""
        sources = sorted(src_dir.glob("*.json"))
        r = self.gk_run("level", "build", "--out", str(lev_dir), *map(str, sources))
        if r.returncode == 0:
            return {}
        errors = {}
        for src in sources:
            r = self.gk_run("level", "build", str(src), str(lev_dir / (src.stem + ".lev")))
            if r.returncode:
                errors[src.stem] = (r.stdout + r.stderr).strip()
        return errors

    def run(self, lev, mode, png=None, limit=LIMIT):
        """(solved, frames) of a headless run in a mode."""
        args = ["level", "run", str(lev), "--mode", str(mode), "--limit", str(limit)]
        if png:
            args += ["--png", str(png)]
        r = self.gk_run(*args)
        m = re.match(r"(solved|stopped) frames=(\d+)", r.stdout)
        if not m:
            return None, (r.stdout + r.stderr).strip()
        return m.group(1) == "solved", int(m.group(2))

    def check(self, puzzle, lev_dir, errors, png_dir=None):
        faults = puzzle.faults
        if puzzle.name in errors or not puzzle.variants:
            faults.append(errors.get(puzzle.name, "not built"))
            return [f"{puzzle.name}: {f}" for f in faults], None
        lev = lev_dir / (puzzle.name + ".lev")
        if self.check_files:
            r = self.gk_run("level", "check", str(lev))
            if r.returncode:
                faults.append("gk level check: " + (r.stdout + r.stderr).strip().replace("\n", "; "))
        png = None
        if png_dir:
            png = self.work / (puzzle.name + "-frames")
            shutil.rmtree(png, ignore_errors=True)
        solved, frames = None, "not run"
        if png or not self.free_parts_only:
            solved, frames = self.run(lev, 9, png)
            if solved is None:
                faults.append(f"mode 9: {frames}")
            elif not solved:
                faults.append(f"mode 9 does not solve by frame {LIMIT}")
        if png:
            sheet(png, pathlib.Path(png_dir) / (puzzle.name + ".png"))
        if not self.free_parts_only and self.run(lev, 0, limit=RUN_FRAMES)[0]:
            faults.append("mode 0 (free parts in the bin) solves")
        for level, part in puzzle.variants.items():
            if part is None:
                continue
            if level in errors:
                faults.append(f"without {part}: {errors[level]}")
            elif self.run(lev_dir / (level + ".lev"), 9, limit=RUN_FRAMES)[0]:
                faults.append(f"solves with {part} left in the bin")
        shown = "solution not run" if solved is None and frames == "not run" else (
            f"{'solved' if solved else 'UNSOLVED'} at {frames}")
        summary = f"{puzzle.name}: {shown}, free {len(puzzle.needed)}" + (
            f" + {len(puzzle.spares)} spare" if puzzle.spares else "")
        return [f"{puzzle.name}: {f}" for f in faults], summary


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
    ap.add_argument("--free-parts-only", action="store_true", help="only the runs without one free part")
    ap.add_argument("sources", nargs="*")
    args = ap.parse_args()
    sources = [pathlib.Path(s) for s in args.sources] or sorted(
        p for p in LEVELS.glob("Fngl*.json") if category_of(p) in CATEGORIES)
    if args.png:
        pathlib.Path(args.png).mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="puzzles-") as tmp:
        work = pathlib.Path(tmp)
        src_dir, lev_dir = work / "sources", work / "levels"
        src_dir.mkdir()
        lev_dir.mkdir()
        puzzles = [prepare(p, src_dir) for p in sources]
        checker = Checker(args.gk, args.parts, work, args.check, args.free_parts_only)
        errors = checker.build_all(src_dir, lev_dir)
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            results = list(pool.map(lambda p: checker.check(p, lev_dir, errors, args.png), puzzles))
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
