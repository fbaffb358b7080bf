#pragma once
#include <cstdint>

class ProgInterface;

// The playfield screens: the puzzle, the builder (with its trial run) and the tutorial share one
// command handler and one init; their interface files give the buttons fixed ids.
enum PlayfieldButton : uint32_t {
    kPfQuit = 25001,
    kPfHints = 25002,
    kPfProfessor = 25003,
    kPfOpenLargeBin = 25004,
    kPfTitleCard = 25006,
    kPfText = 25007,
    kPfPlayfield = 25008,
    kPfSmallBin = 25009,
    kPfScrollBar = 25010,
    kPfSmallBinBar = 25011,
    kPfLargeFrameA = 25012,
    kPfLargeFrameB = 25013,
    kPfLargeBinBar = 25014,
    kPfReset = 25015,
    kPfSaveLoad = 25016,
    kPfLocking = 25017,
    kPfTrialRun = 25018,
    kPfPreferences = 25019,
    kPfEnvironment = 25020,
    kPfFirstTab = 25021,
    kPfLastTab = 25032,
    kPfCloseLargeBin = 25033,
    kPfLargeBin = 25034,
    kPfRunIndicator = 25035,
    kPfRun = 25036,
    kPfName = 25037,
    kPfRefresh = 25038,
};

// The screens' own state: one owner, one reset.
struct PlayfieldScreenState {
    int32_t savedBinCategory = 0;  // the category the screen last showed
    int32_t setupDepth = 0;        // SetupPartsBinView's re-entry count
    bool editingText = false, editingName = false;
    bool trialRunExplained = false;  // the first trial run's message was shown
    int32_t lastLevelShown = -1;
    bool fanglerMounted = false, buildMounted = false, howToMounted = false, lockingMounted = false;
    uint32_t lastTick = 0;                    // the run indicator steps every 100 ms
    uint32_t lastTextId = 0, lastNameId = 0;  // the caption's fields used last
};
PlayfieldScreenState& PlayfieldScreens();
void ResetPlayfieldScreens();

uint32_t PlayfieldProcessLogic(uint32_t id, uint32_t flags);
void PlayfieldInit(ProgInterface* interface, const char* name);
// Binds the parts bin to the small (25009, 25011) or the large (25034, 25014) view.
void SetupPartsBinView(uint32_t buttonId, uint32_t scrollBarId, int32_t category);
// The name field shows the caption and the text field the puzzle's text (0: the ids used last).
void UpdatePlayfieldCaption(uint32_t textId, uint32_t nameId, bool redraw);
void RefreshPlayfieldCaption();
// The caption's text and colour for the current mode (tests).
const char* PlayfieldCaptionText();
uint32_t PlayfieldCaptionColour();

void PlayfieldFanglerRun();
void PlayfieldBuildRun();
void PlayfieldHowToRun();
uint32_t PlayfieldFanglerProcessLogic(uint32_t id, uint32_t flags);
uint32_t PlayfieldHowToProcessLogic(uint32_t id, uint32_t flags);
