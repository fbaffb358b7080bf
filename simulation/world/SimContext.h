#pragma once
#include <cstdint>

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
// and the player's options, which the game reaches through its own names for them.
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

    int32_t gameMode = kModeStartUp;  // GameMode: written by the game's SetGameMode, or a run's settings
    uint32_t gameOptions = 0;         // GameOptions: the player record's options, or a run's settings
    Part* selectedPart = nullptr;     // SelectedPart: the editor's, and the level loader's clearing
    int32_t scrollX = 0;      // ScrollOrigin: playfield position of the view's top-left; the playfield's
    int32_t scrollY = 0;      // placement on screen (the game's level opening, the tools' frame writer)
    LevelHeader levelHeader;  // the level reader and the environment dialog
    // Run control, written by the machine run: RunFrameCount, the frames presented in the current
    // run (0 at its start); RunFrameLimit, past which a run stops; SolvedSettleCount, the frames
    // run since the solved test first passed.
    uint32_t runFrameCount = 0;
    uint32_t runFrameLimit = 0xFFFFFFFFu;
    int32_t solvedSettleCount = 0;
    // The editor's: how the carried part may be placed (-1 none), the rope or belt being laid.
    int32_t heldPartPlacement = -1;
    int32_t dragLineColour = -1;
    IntPoint dragLineFrom{}, dragLineTo{};
};
