#pragma once
#include <cstdint>
#include <cstring>

#include "simulation/world/FixMath.h"

struct Part;

constexpr int32_t kLevelNameSize = 40;
constexpr int32_t kLevelTextSize = 400;

// The level's settings as the puzzle file and the environment dialog give them.
struct LevelHeader {
    char name[kLevelNameSize] = {};
    char text[kLevelTextSize] = {};
    int32_t legacy[2] = {};
    int32_t air = 67;
    int32_t gravity = 272;
    int32_t width = 568;
    int32_t height = 378;
    int32_t musicTrack = 1000;
    uint32_t background = 106;  // GKColor: a palette index or an RGB colour
    uint8_t flagByte = 0;
};

// The game modes: what the playfield is doing.
constexpr int32_t kModePuzzle = 0;     // a built-in puzzle
constexpr int32_t kModeBuilder = 1;    // the puzzle builder
constexpr int32_t kModeTwoPlayer = 2;  // a two-player match
constexpr int32_t kModeHelpPick = 3;   // one help-cursor pick
constexpr int32_t kModeHowTo = 6;      // the how-to tutorial
constexpr int32_t kModeMenu = 7;       // no puzzle screen
constexpr int32_t kModeTrialRun = 8;   // the builder's scratch file played as a puzzle
constexpr int32_t kModeReload = 9;     // a reload that leaves the puzzle's own unlocked parts placed
constexpr int32_t kModeStartUp = 10;   // before any screen set a mode

// The player's option bits (the player record's option word).
constexpr uint32_t kOptionFullAnimation = 0x1;  // parts play their whole animations
constexpr uint32_t kOptionPuzzleScenery = 0x2;  // the puzzle's scenery parts are drawn
// Tiled scenery and colour blocks are drawn, and parts kept from the fixed-parts pick are picked.
constexpr uint32_t kOptionScenery = 0x4;
constexpr uint32_t kOptionNoPartInfo = 0x10;  // parts offer no part-information handle

// Game state the simulation reads and, for the selection, writes: the one home of the game mode
// and the player's options, which the game reaches through its own names for them. Each field has
// one writer below it (scripts/lint.sh refuses any other write); the run counters are written only
// by the machine run (simulation/run/MachineRun.cpp).
struct SimContext {
    // The builder modes: the whole machine stays on the playfield for editing (the puzzle
    // builder and the tutorial's builder).
    bool InBuilderMode() const { return gameMode == kModeBuilder || gameMode == kModeHowTo; }
    // A builder's machine on the playfield, being built or played as a trial run: what a run
    // follows up and the quit question asks to keep.
    bool InBuilderOrTrialRun() const { return InBuilderMode() || gameMode == kModeTrialRun; }

    bool FullAnimations() const { return gameOptions & kOptionFullAnimation; }
    bool ShowsPuzzleScenery() const { return gameOptions & kOptionPuzzleScenery; }
    bool ShowsScenery() const { return gameOptions & kOptionScenery; }
    bool OffersPartInfo() const { return !(gameOptions & kOptionNoPartInfo); }

    // GameMode. Callers: the game's SetGameMode (game/OpenLevel.h), the help cursor's pick, the
    // tool's level check.
    void SetGameMode(int32_t mode) { gameMode = mode; }
    // GameOptions. Callers: the game's SetGameOptions (the player record's options), a machine
    // run's settings, the tool's level run.
    void SetGameOptions(uint32_t options) { gameOptions = options; }
    // SelectedPart: the part the editor holds or points at. Callers: the editor and its screens,
    // the level loader, and the pool's and hosts' freeing, which clear it.
    void SelectPart(Part* part) { selectedPart = part; }
    void ClearSelection() { selectedPart = nullptr; }
    // ScrollOrigin: the playfield position of the view's top-left. Callers: the game's level
    // opening and loop, the tools' frame writer.
    void SetScrollOrigin(int32_t x, int32_t y) { scrollX = x, scrollY = y; }
    // RunFrameLimit: the frame count past which a run stops. Callers: the machine run, the game's
    // checker, the tool's level run.
    void SetRunFrameLimit(uint32_t limit) { runFrameLimit = limit; }
    // The level's header. Callers: the level reader and the level opening (whole), the
    // environment dialog and a machine run (air and gravity; the dialog also the background), the
    // two-player match (background), the preferences and the reload (music), the puzzle screen's
    // fields (name and text, cut to their size).
    void SetLevelHeader(const LevelHeader& header) { levelHeader = header; }
    void SetLevelPhysics(int32_t air, int32_t gravity) {
        levelHeader.air = air, levelHeader.gravity = gravity;
    }
    void SetLevelBackground(uint32_t colour) { levelHeader.background = colour; }
    void SetLevelMusic(int32_t track) { levelHeader.musicTrack = track; }
    void SetLevelName(const char* name) { CopyCut(levelHeader.name, kLevelNameSize, name); }
    void SetLevelText(const char* text) { CopyCut(levelHeader.text, kLevelTextSize, text); }
    // How the carried part may be placed (-1 none). Callers: the editor's carrying and locking.
    void SetHeldPartPlacement(int32_t placement) { heldPartPlacement = placement; }
    // The rope or belt line being laid, from a part to the cursor. Callers: the editor's link
    // laying sets it, the editor's drop hides it.
    void SetDragLine(int32_t colour, IntPoint from, IntPoint to) {
        dragLineColour = colour, dragLineFrom = from, dragLineTo = to;
    }
    void HideDragLine() { dragLineColour = -1; }

    int32_t gameMode = kModeStartUp;  // SetGameMode
    uint32_t gameOptions = 0;         // SetGameOptions
    Part* selectedPart = nullptr;     // SelectPart, ClearSelection
    int32_t scrollX = 0;              // SetScrollOrigin
    int32_t scrollY = 0;
    LevelHeader levelHeader;  // SetLevelHeader and the per-purpose setters above
    // Run control: RunFrameCount, the frames presented in the current run (0 at its start);
    // RunFrameLimit, past which a run stops (SetRunFrameLimit); SolvedSettleCount, the frames run
    // since the solved test first passed. The two counters are the machine run's own.
    uint32_t runFrameCount = 0;
    uint32_t runFrameLimit = 0xFFFFFFFFu;
    int32_t solvedSettleCount = 0;
    int32_t heldPartPlacement = -1;  // SetHeldPartPlacement
    int32_t dragLineColour = -1;     // SetDragLine, HideDragLine
    IntPoint dragLineFrom{}, dragLineTo{};

private:
    // Copies text into a field of size bytes, cut to size - 1 characters and padded with zeros.
    static void CopyCut(char* field, int32_t size, const char* text) {
        std::strncpy(field, text, size_t(size - 1));
        field[size - 1] = 0;
    }
};
