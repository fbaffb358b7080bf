#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/LevelFile.h"
#include "platform/Window.h"

class GKInterface;
class GKIEditButton;

// The pieces of `gk level`: a level's source (gk sim's machine with the level's settings) built
// into a level file, a level file read back into the world, written out as its source, checked
// and run.
namespace gk {

// The longest puzzle text a level holds: its field less the terminator.
constexpr int32_t kPuzzleTextLimit = int32_t(sizeof(LevelFileData::text)) - 1;

class PartTypeCache;

// Reads a level source into an emptied world and gives the bytes of its level file; false after a
// complaint naming the source and line. Part types are loaded through `cache` when one is given
// (here and below).
bool BuildLevelBytes(const std::string& source, const std::string& parts, std::vector<uint8_t>& bytes,
                     PartTypeCache* cache = nullptr);

// A level file's stored fields (its goal section too), read whole or refused: false after a
// complaint naming the file and the byte where it ends or is wrong.
struct StoredGoal {
    int16_t part = -1, lowState = 0, highState = 0, order = 0, x = 0, y = 0, w = 0, h = 0;
};
struct StoredLevel {
    LevelFileData data;
    uint16_t hasGoals = 0, minTests = 0;
    std::vector<StoredGoal> goals;
    size_t nameLength = 0, textLength = 0;  // as stored, before the reader cuts them
};
[[nodiscard]] bool ReadStoredLevel(const std::string& path, StoredLevel& level);

// Opens an emptied world with the part types of `parts` and loads those the file's records name;
// false as OpenMachineWorld, GKLastErrorText naming what was searched or refused, when there are
// none to read.
[[nodiscard]] bool PrepareLevelWorld(const StoredLevel& level, const std::string& parts,
                                     PartTypeCache* cache = nullptr);

// A part of the type made in place, as it comes from the bin: its size (a default of 0 x 0 takes
// the image's), frame, anchors and wheel. It may hold blocks (ReleasePartBlocks).
void MakePart(Part& part, int32_t type);
// Its fields, to compare with: a copy that holds no blocks (its outline is not its own).
Part MadePart(int32_t type);

// The parts of the world in file order: the fixed list, then the moving list.
std::vector<Part*> LevelParts();

// The machine in the world as the source BuildLevelBytes reads back into the same file.
std::string LevelSourceText();
// The stored fields as they are, one record per line.
std::string LevelRawText(const StoredLevel& level);

// The text field a playfield screen shows the puzzle's text in, loaded with its font from the
// screen's volume as the game mounts it, so that a text is wrapped as the game wraps it. One is
// loaded at a time: the screens' fields share their id.
class PuzzleTextBox {
public:
    PuzzleTextBox();
    ~PuzzleTextBox();
    PuzzleTextBox(const PuzzleTextBox&) = delete;
    PuzzleTextBox& operator=(const PuzzleTextBox&) = delete;
    // Loads "SCREEN.gki" from "SCREEN.gkv" in the folder; false with the reason.
    bool Load(const std::string& folder, const std::string& screen, std::string& why);
    // "" when the text, wrapped in the field, has no more lines than the field shows; else the fault.
    std::string Fault(const char* text);

private:
    std::unique_ptr<GKInterface> itf_;
    GKIEditButton* field_ = nullptr;
    std::string name_;
};

// What a shipped puzzle keeps, one line per fault ("" when it keeps all): the stored fields and
// the level loaded into the world. With `tracks`, the puzzle's music is one of them.
std::vector<std::string> LevelFaults(const StoredLevel& level, const std::set<int32_t>* tracks = nullptr);

// The built-in category of a level file named "FnglCCNN.lev" (CC 00 to 05), else -1.
int32_t PuzzleCategory(const std::string& file);

// The music tracks the game plays from a music volume or folder: the ids its MIDI list and its
// streamed list both hold. False with the reason when a list is missing.
bool ShippedTracks(const std::string& music, std::set<int32_t>& tracks, std::string& why);

// What a set of puzzles keeps, from each puzzle's file, name and the types its parts are of: the
// game's file names from 00 without gaps in each built-in category, at least 10 puzzles in each,
// at most 375 in all, no two of one name, and every type of the builder's category A used but
// those no puzzle needs. One line per fault.
struct PuzzleSummary {
    std::string file, name;
    std::vector<int32_t> types;
};
std::vector<std::string> PuzzleSetFaults(const std::vector<PuzzleSummary>& puzzles);

// The program's window on the in-memory back-end while it lives: the run loop's pump pumps it, and
// without one it takes the program for closing. Its closing leaves no message (its quit) behind.
class RunWindow {
public:
    RunWindow();
    ~RunWindow();
    RunWindow(const RunWindow&) = delete;
    RunWindow& operator=(const RunWindow&) = delete;

private:
    platform::WindowId window_;
};

// How `gk level run` opens and runs a level.
struct LevelRun {
    int32_t mode = 9;
    uint32_t limit = 1350;  // RunFrameLimit: the run stops in the frame after this many
    uint32_t options = 0;   // GameOptions
    std::string parts;
    PartTypeCache* partTypes = nullptr;
    std::string png;  // when given: each frame's playfield as DIR/frame0000.png, ...
};
// Opens the level in the run's mode, runs it on the headless back-end and prints
// "solved|stopped frames=N hash=H". Exit code: 0 solved, 1 not, 2 a file that cannot be read or a
// picture that cannot be written.
int RunLevel(const std::string& path, const LevelRun& run);
// The same without the line: how the run ended, with the same exit code.
struct LevelRunResult {
    bool solved = false;
    uint32_t frames = 0;
    uint64_t hash = 0;
};
int RunLevelQuietly(const std::string& path, const LevelRun& run, LevelRunResult& result);

// The level files of a folder (*.lev in name order) or of a volume (its .lev members in name
// order, each as "VOLUME|MEMBER"), or the one file named; empty after a complaint naming the path.
std::vector<std::string> LevelFilesIn(const std::string& path);

// Prints a line per puzzle: its name, free parts and spares by type, hints, goals, the frame its
// solution solves by in mode 9 and the types no puzzle before it uses. 0, or 1 when a file cannot
// be read.
int ListLevels(const std::string& path, const std::string& parts, PartTypeCache* cache = nullptr);

}  // namespace gk
