// gk level: level files (.lev) built from a readable source, dumped back to it, checked for what
// a shipped puzzle keeps, and run headless.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/GKByteSource.h"
#include "core/GKFile.h"
#include "game/LevelState.h"
#include "platform/Files.h"
#include "platform/LastError.h"
#include "simulation/run/Goals.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "tools/gk/Command.h"
#include "tools/gk/LevelTool.h"
#include "tools/gk/SimMachine.h"

namespace {

// Help text for the level format, handed to AddFormat in RegisterLevel.
constexpr const char* kLevelSource =
    R"(A level is written from gk sim's machine JSON, with the level's settings and hints, and per
part the puzzle's marks and its value. Parts may be named and referred to by name. A level file
keeps no starting speeds, fixture types or run settings, so its source gives none; it keeps the
places of a part's anchors and wheel but takes which it has from its type, so a source places only
those:

    { "name": "First steps", "text": "Roll the ball into the box.", "background": 106,
      "flagByte": 0, "music": 1012, "size": [568, 378], "air": 67, "gravity": 272,
      "hints": [ { "at": [120, 90], "orientation": 1, "text": "Try the ramp" } ],
      "parts": [ { "name": "floor", "type": 1, "at": [8, 360], "size": [560, 16], "locked": true },
                 { "name": "ramp", "type": 2, "at": [24, 120], "frame": 3 },
                 { "name": "ball", "type": 0, "at": [40, 40], "locked": true, "value": 0 },
                 { "name": "spare ramp", "type": 2, "at": [200, 200], "spare": true } ],
      "goals": [ { "part": "ball", "rect": [300, 300, 200, 60] } ] }

"locked" parts stay placed when the puzzle is played; the others go to the parts bin, and in a
reload (mode 9) stay placed unless they are "spare". Names and texts are at most 39 and 399
characters, a hint's text at most 255. A part may also give "activation" (its start value),
"placedByPuzzle", "list" ("fixed" or "moving": stored in the other list than its type's),
"hasBeltBit" (where it differs from what its type and belts give) and, for a part with
properties of its own, "density", "elasticity", "friction" and "mass". "pairs" join a plunger
(22) and its charge (55): [ { "plunger": "p", "charge": "c" } ]. "unusedAnchors" (two places,
[x, y] or null) and "unusedWheel" ([x, y, r]) keep the places a file stores for anchors and a
wheel its type has not.

build --out DIR takes many sources and writes each as DIR/NAME.lev. dump prints the source back:
build, dump, build gives the same bytes, and for any file the game reads, dump then build gives
the bytes the game saves after reading it; --raw prints the fields as stored. check says what a
shipped puzzle keeps: references its parts can take, a name of 1 to 35 characters, a text, 1 to 8
hints, goals (rows without a gap, has-goals 1, no minimum test count), parts, hints and goals inside
the playfield, a free part, a solution the player rebuilds from the bin (sizes the handles reach,
frames turning reaches, flips its type allows), and the batch checker's moves made as it makes them
(each part it moves taken by its pick, dropped back on the editor's grid where it was with nothing
there refusing it and its belt's wheels in reach, its list keeping its order); with --music
the game's music volume, a track both its lists hold; with --screens the folder of the playfield
screens' volumes, a text that wrapped fits the play screen's text box (PlayfieldFangler.gkv) and,
for category 05, the match screen's (Playfield2Play.gkv). A folder or volume is also checked as the
set the game finds: FnglCCNN.lev from 00 without gaps in categories 00 to 05, at least 10 in each,
at most 375, no two of one name, every type the builder lists in category A used but the
holiday ones, 32, 33, 34 and 65. list prints a line per puzzle of a folder or volume: its name,
free parts and spares (type x count), hints, goals, the frame its solution solves by in mode 9,
and the types no puzzle before it uses. run opens the level in a mode and runs it headless, printing
"solved|stopped frames=N hash=H" (exit 0 solved, 1 not, 2 a bad file); --png DIR writes each
frame's playfield as gk sim run --png does:

    gk level build Fngl0000.json Fngl0000.lev
    gk level build --out Levels/ levels/*.json
    gk level dump Fngl0000.lev
    gk level check Levels/
    gk level check Levels/ --parts Parts.gkv --music Music.gkv --screens .
    gk level list Levels.gkv
    gk level run Fngl0000.lev --mode 9 --limit 1350
    gk level run Fngl0000.lev --png frames/
)";

// Category whose puzzle texts Check also fits against the match screen's text box.
constexpr int32_t kTwoPlayerCategory = 5;

// A single instance, filled by the option parser, is shared by every level subcommand.
struct LevelOptions {
    std::string input, output, parts, png, outDir, music, screens;
    std::vector<std::string> paths;
    bool raw = false;
    int32_t mode = 9, options = 0;
    int64_t limit = 1350;
    // Set from root.PartTypes() in RegisterLevel and passed through to every loader.
    gk::PartTypeCache* partTypes = nullptr;  // the run's
};

// The world and level state emptied for the next command, the shared hooks kept.
void EmptyWorld() {
    // The hooks are copied out before the reset and put back after it, because the reset acts on
    // the same world object that holds them.
    SimHooks hooks = Sim().hooks;
    ResetSimWorld(Sim());
    ResetLevelState();
    Sim().hooks = hooks;
}

int BuildOne(const std::string& source, const std::string& output, const LevelOptions& o) {
    std::vector<uint8_t> bytes;
    // The world is emptied whether or not the build worked, so each source starts from an empty
    // world.
    bool built = gk::BuildLevelBytes(source, o.parts, bytes, o.partTypes);
    EmptyWorld();
    if (!built) return 1;
    // Reached only after a successful build, so a refused source writes no file.
    if (!platform::WriteFileAtomic(output, bytes.data(), bytes.size()))
        return gk::ToolError(output, "cannot write the level file");
    return 0;
}

// A source's file name without its folder and its last extension.
std::string Stem(const std::string& path) {
    // Handles both slash kinds: "levels\\Fngl0000.json" and "levels/Fngl0000.json" both give
    // "Fngl0000", and "a.b.json" gives "a.b".
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    // A name whose only dot comes first, such as ".lev", is kept whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// SOURCE OUT, or with --out every source into the folder as NAME.lev. Every source is built; a
// refused one writes no file.
int BuildLevel(const LevelOptions& o) {
    if (o.outDir.empty()) {
        if (o.paths.size() != 2)
            return gk::ToolError("gk level build", "give SOURCE OUT, or --out DIR and the sources");
        return BuildOne(o.paths[0], o.paths[1], o);
    }
    if (!platform::MakeDirectories(o.outDir))
        return gk::ToolError(o.outDir, "cannot make the folder: " + platform::FileErrorText());
    std::vector<std::string> stems;
    int code = 0;
    for (const std::string& source : o.paths) {
        std::string stem = Stem(source);
        // A later source with a stem already taken is reported and skipped, and the earlier
        // source's file stands.
        if (std::find(stems.begin(), stems.end(), stem) != stems.end()) {
            code = gk::ToolError(source, "another source gives " + stem + ".lev too");
            continue;
        }
        stems.push_back(stem);
        // A failure sets the exit code without stopping the loop, so every remaining source is
        // still built.
        if (BuildOne(source, o.outDir + "/" + stem + ".lev", o) != 0) code = 1;
    }
    return code;
}

int DumpLevel(const LevelOptions& o) {
    gk::StoredLevel level;
    if (!gk::ReadStoredLevel(o.input, level)) return 1;
    // --raw prints the stored fields without preparing the world or running the game's loader.
    if (o.raw) {
        std::fputs(gk::LevelRawText(level).c_str(), stdout);
        return 0;
    }
    // The world must hold the level's part types before the game's loader reads the file.
    if (!gk::PrepareLevelWorld(level, o.parts, o.partTypes)) return gk::ToolError(o.input, GKLastErrorText());
    if (!LoadLevelFile(o.input.c_str())) return gk::ToolError(o.input, "the game refuses to load it");
    // The source text is produced from the state the game's loader left.
    std::fputs(gk::LevelSourceText().c_str(), stdout);
    EmptyWorld();
    return 0;
}

// Each file for what a shipped puzzle keeps; a folder or volume also as the set of puzzles the game
// finds there.
int Check(const LevelOptions& o) {
    // Each complaint clears fine but the checking goes on, so one run reports every fault. Only
    // missing music, screens, files or a world that cannot be prepared end it early.
    bool fine = true;
    std::set<int32_t> tracks;
    std::string missing;
    if (!o.music.empty() && !gk::ShippedTracks(o.music, tracks, missing))
        return gk::ToolError(o.music, missing);
    // Each text as the play screen shows it and, for the Two Player puzzles, the match screen.
    struct ShownText {
        std::string file, text;
        bool inMatches;
    };
    std::vector<ShownText> texts;
    for (const std::string& path : o.paths) {
        std::vector<std::string> files = gk::LevelFilesIn(path);
        // An empty file list ends the check with 1 and no further message here.
        if (files.empty()) return 1;
        std::vector<gk::PuzzleSummary> set;
        for (const std::string& file : files) {
            gk::StoredLevel level;
            if (!gk::ReadStoredLevel(file, level)) {
                fine = false;
                continue;
            }
            // strnlen stops at the field's size, so a name without a terminating zero ends at the
            // field's end.
            gk::PuzzleSummary summary{
                file, std::string(level.data.name, strnlen(level.data.name, sizeof level.data.name)), {}};
            for (const LevelPartRecord& r : level.data.parts) summary.types.push_back(r.type);
            // The summary is added before the game's loader runs, so the set check also counts
            // files the game refuses.
            set.push_back(summary);
            if (!gk::PrepareLevelWorld(level, o.parts, o.partTypes))
                return gk::ToolError(file, GKLastErrorText());
            std::vector<std::string> refused;
            if (!LoadLevelFile(file.c_str(), &refused)) {
                fine = gk::ToolError(file, "the game refuses to load it") == 0;
                EmptyWorld();
                continue;
            }
            // Each part the loader read as none is its own complaint.
            for (const std::string& r : refused) fine = gk::ToolError(file, r + ": read as none") == 0;
            // Only texts with a nonzero stored length are fitted against the screens' text boxes.
            if (level.textLength)
                texts.push_back(
                    {file, std::string(level.data.text, strnlen(level.data.text, sizeof level.data.text)),
                     gk::PuzzleCategory(file) == kTwoPlayerCategory});
            // Tracks are passed only when --music is given, so the music check is skipped
            // otherwise.
            for (const std::string& fault : gk::LevelFaults(level, o.music.empty() ? nullptr : &tracks))
                fine = gk::ToolError(file, fault) == 0;
            // Emptied after each file, so the next file is loaded into an empty world.
            EmptyWorld();
        }
        // The set is checked only for a folder or volume, that is, when more than one file was
        // found or the single file is not the path given.
        if (files.size() > 1 || files.front() != path)
            for (const std::string& fault : gk::PuzzleSetFaults(set)) fine = gk::ToolError(path, fault) == 0;
    }
    static constexpr struct {
        const char* name;
        bool matchesOnly;
    } kScreens[] = {{"PlayfieldFangler", false}, {"Playfield2Play", true}};
    for (const auto& screen : kScreens) {
        // Without --screens no text box is loaded or checked.
        if (o.screens.empty()) break;
        gk::PuzzleTextBox box;
        if (!box.Load(o.screens, screen.name, missing)) return gk::ToolError(o.screens, missing);
        for (const ShownText& t : texts) {
            // A text is fitted to the match screen only when its puzzle is in the Two Player
            // category. The play screen takes every text.
            const std::string fault = t.inMatches || !screen.matchesOnly ? box.Fault(t.text.c_str()) : "";
            if (!fault.empty()) fine = gk::ToolError(t.file, fault) == 0;
        }
    }
    return fine ? 0 : 1;
}

int Run(const LevelOptions& o) {
    gk::LevelRun run;
    run.mode = o.mode;
    // --limit is range-checked to 0..0xFFFFFFFF, so the cast keeps its value.
    run.limit = static_cast<uint32_t>(o.limit);
    run.options = static_cast<uint32_t>(o.options);
    run.parts = o.parts;
    run.partTypes = o.partTypes;
    run.png = o.png;
    // The world is emptied before RunLevel's code is returned: 0 for solved, 1 for not, 2 for a
    // bad file.
    int code = gk::RunLevel(o.input, run);
    EmptyWorld();
    return code;
}

void RegisterLevel(gk::Command root) {
    gk::Command level =
        gk::AddFormat(root, "level", "Level files (.lev): puzzles and machines", kLevelSource);
    // Every action lambda captures the same shared options, into which the parser writes before
    // the action runs.
    auto o = std::make_shared<LevelOptions>();
    o->partTypes = root.PartTypes();
    const char* partsHelp = "Part volume or folder (default: Parts.gkv on the search path)";

    gk::Command build = level.Sub("build", "Build level files from their sources");
    build
        .Option("FILES", o->paths,
                "SOURCE OUT: a level source (.json) and the level file to write; "
                "with --out, the sources")
        .Required();
    build.Option("--out", o->outDir, "Folder each source's level file goes to, as NAME.lev");
    build.Option("--parts", o->parts, partsHelp);
    build.Action([o] { return BuildLevel(*o); });

    gk::Command dump = level.Sub("dump", "Print a level file as its source");
    dump.Option("FILE", o->input, "Level file").Required();
    dump.Flag("--raw", o->raw, "Print the fields as stored");
    dump.Option("--parts", o->parts, partsHelp);
    dump.Action([o] { return DumpLevel(*o); });

    gk::Command check = level.Sub("check", "Check what a shipped puzzle keeps");
    check.Option("PATH", o->paths, "Level files, or folders of them").Required();
    check.Option("--parts", o->parts, partsHelp);
    check.Option("--music", o->music, "Music volume or folder whose track lists hold each puzzle's music");
    check.Option("--screens", o->screens,
                 "Folder of the playfield screens' volumes, whose text boxes each puzzle's text must fit");
    check.Action([o] { return Check(*o); });

    gk::Command list = level.Sub("list", "List what each puzzle of a set holds");
    list.Option("PATH", o->input, "Folder of level files, or a volume of them (Levels.gkv)").Required();
    list.Option("--parts", o->parts, partsHelp);
    list.Action([o] {
        int code = gk::ListLevels(o->input, o->parts, o->partTypes);
        EmptyWorld();
        return code;
    });

    gk::Command run = level.Sub("run", "Open a level and run it headless");
    run.Option("FILE", o->input, "Level file").Required();
    run.Option("--mode", o->mode, "Game mode the level is opened in (default 9)").Range(0, 10);
    // The range is spelled in int64_t so that 0xFFFFFFFF fits the option's type.
    run.Option("--limit", o->limit, "Frames after which the run stops (default 1350)")
        .Range(int64_t{0}, int64_t{0xFFFFFFFF});
    run.Option("--options", o->options, "Game option bits").Range(0, 0x7FFFFFFF);
    run.Option("--parts", o->parts, partsHelp);
    run.Option("--png", o->png, "Write each frame's playfield as a picture into this folder");
    run.Action([o] { return Run(*o); });
}

// A namespace-scope registrar holding RegisterLevel, through which the level command is added to
// the tool.
gk::FormatRegistrar levelRegistrar(RegisterLevel);

// Where the bytes end, and the field a read past them started in.
std::string EndsInside(const GKByteSource& in, const std::string& inside = "") {
    // Offset plus Remaining is the file's total length, for example "the file ends at byte 100,
    // inside the field at byte 98".
    return "the file ends at byte " + std::to_string(in.Offset() + in.Remaining()) + ", inside " +
           (inside.empty() ? "the field at byte " + std::to_string(in.FailOffset()) : inside);
}

// The stored goal section: has-goals, 8 rows, the minimum test count. A cut is named by where
// the file ends and what it ends inside.
bool ParseStoredGoals(GKByteSource& in, int32_t version, gk::StoredLevel& level, std::string& why) {
    // Records the message and returns false, so each cut is a single return.
    auto cut = [&](const std::string& inside) {
        why = EndsInside(in, inside);
        return false;
    };
    if (!in.U16(level.hasGoals)) return cut("the goal section's has-goals word");
    for (int32_t i = 0; i < kGoalRows; ++i) {
        gk::StoredGoal g;
        // Every row stores part and low state. The high state is stored only in versions above
        // 0x109, and otherwise it copies the low state.
        bool ok = in.S16(g.part) && in.S16(g.lowState);
        g.highState = g.lowState;
        if (ok && version > 0x109) ok = in.S16(g.highState);
        ok = ok && in.S16(g.order) && in.S16(g.x) && in.S16(g.y) && in.S16(g.w) && in.S16(g.h);
        // Rows are counted from 1 in the message.
        if (!ok) return cut("goal row " + std::to_string(i + 1) + " of 8");
        level.goals.push_back(g);
    }
    // After the 8 rows, each 7 or 8 16-bit words, comes the minimum test count. When that read
    // fails, cut supplies the false.
    return in.U16(level.minTests) || cut("the goal section's minimum test count");
}

// Says why a level file that does not load cannot be read (a volume member opens only through
// the file layer); false.
bool Unreadable(const std::string& path) {
    GKFile probe;
    // When GKFile can open the file, the failed Load is put down to the size limit.
    if (probe.Open(path.c_str(), "rb")) return gk::ToolError(path, "refused: larger than 1 MiB") == 0;
    // Otherwise only a path that Readable accepts is reported as unopenable. The result is false
    // either way.
    return gk::Readable(path) && gk::ToolError(path, "cannot open it") == 0;
}

// Where the name starts, and the stored lengths of name and text before the reader cuts them.
void MeasureTexts(GKByteSource& in, int32_t version, gk::StoredLevel& level) {
    // The name starts at offset 4, then 6 for versions 0x113 and 0x114, and 9 from 0x115 on.
    size_t at = 4 + (version >= 0x113 ? (version >= 0x115 ? 5 : 2) : 0);
    for (size_t* length : {&level.nameLength, &level.textLength}) {
        uint8_t c = 1;
        *length = 0;
        // Counts bytes up to the zero, or up to the end of the data. With the name "Ab" at 9,
        // length becomes 2, at reaches 11, and the ++ below moves past the zero to where the text
        // starts, 12.
        for (in.SeekTo(at); in.U8(c) && c; ++at) ++*length;
        ++at;
    }
}

}  // namespace

bool gk::ReadStoredLevel(const std::string& path, StoredLevel& level) {
    // Reset, so that no field from an earlier read survives a failure.
    level = StoredLevel{};
    // Through the file layer, so that a volume member ("Levels.gkv|Fngl0000.lev") opens too.
    GKByteSource in;
    if (!in.Load(path.c_str(), kLevelFileMaxBytes)) return Unreadable(path);
    std::string why;
    if (!ParseLevelFile(in, level.data)) {
        // A cut in the goal section is named by its row; any other by the field it falls in.
        const LevelFileData& d = level.data;
        GKByteSource goals;  // read again: a failed read leaves the first source failed
        // The goal rows are re-read only when the failed read began at the goal section's offset.
        // That names the row the file ends in.
        if (d.hasGoals && in.FailOffset() == d.goalOffset && goals.Load(path.c_str(), kLevelFileMaxBytes) &&
            goals.SeekTo(d.goalOffset) && !ParseStoredGoals(goals, d.version, level, why))
            return ToolError(path, why) == 0;
        // Any other cut is named by the field it falls in.
        return ToolError(path, EndsInside(in)) == 0;
    }
    if (level.data.magic != kLevelFileMagic) return ToolError(path, "not a level file (wrong magic)") == 0;
    const int32_t count = level.data.fixedCount + level.data.movingCount;
    // Both part lists together must fit the machine pool.
    if (count > MachinePool()) return ToolError(path, "refused: " + PastThePool(count, MachinePool())) == 0;
    // The same source is reused after the successful parse; each measure seeks to its own
    // position.
    MeasureTexts(in, level.data.version, level);
    // Goal rows are read into level.goals from the goal offset, with a cut named by its row.
    if (level.data.hasGoals &&
        (!in.SeekTo(level.data.goalOffset) || !ParseStoredGoals(in, level.data.version, level, why)))
        return ToolError(path, why) == 0;
    return true;
}

bool gk::PrepareLevelWorld(const StoredLevel& level, const std::string& parts, PartTypeCache* cache) {
    // Emptied first, so part types from an earlier level do not carry over.
    EmptyWorld();
    if (!OpenMachineWorld(Sim(), parts, MachineUse::Level)) return false;
    MachineTypes types(cache);
    for (const LevelPartRecord& r : level.data.parts)
        if (r.type < kPartTypeCount) LoadMachineType(Sim(), r.type, types);
    LoadEveryMachineType(Sim(), types);
    return true;
}

bool gk::BuildLevelBytes(const std::string& source, const std::string& parts, std::vector<uint8_t>& bytes,
                         PartTypeCache* cache) {
    EmptyWorld();
    Machine m;
    // On failure the world is left as loading stopped; BuildOne empties it afterwards.
    if (!LoadMachine(Sim(), source, parts, m, MachineUse::Level, cache)) return false;
    // BuildLevelFile takes no arguments and reads the level state, so the machine's hints must be
    // copied there before it runs.
    Level().hints = m.hints;
    bytes = BuildLevelFile();
    return true;
}

std::vector<Part*> gk::LevelParts() {
    std::vector<Part*> parts;
    // Fixed parts come first, then moving parts. Each walk starts at the list's next, so the list
    // object itself is not counted.
    for (const Part* list : {&Sim().fixedList, &Sim().movingList})
        for (Part* p = list->next; p; p = p->next) parts.push_back(p);
    return parts;
}
