#pragma once
#include <cstdint>

#include "core/GKTimer.h"
#include "ui/GKIStringListBox.h"

class GKAnim;
class GKHotspot;
class GKIButton;
class ProgInterface;

// Puzzle select: the puzzles of the current category, or the categories, on one panel between
// two rollers; a one-second roll changes from one to the other. Choosing a puzzle opens it in the
// current game mode and goes to that mode's playfield screen.

// The puzzle list: a string list box whose rows show their puzzle's mark as an icon, and whose
// home-made rows are one text without columns.
class FanglerSelectListBox : public GKIStringListBox {
public:
    ~FanglerSelectListBox() override;
    bool DrawItem(int32_t index, int32_t px, int32_t py, uint32_t state) override;

    GKAnim* icons = nullptr;  // "FSIcons.gka": frame 0 not solved, 1 solved
};

// Mode 1 is the call from the builder: the home-made category becomes current.
void FanglerSelectShow(int32_t mode);
void FanglerSelectInit(ProgInterface* interface, const char* name);
uint32_t FanglerSelectProcessLogic(uint32_t id, uint32_t flags);
// Lists the current category's puzzles in list 16006.
void FillFanglerList();
void LayOutFanglerSelectButtons();
// Hides a shown button, repainting what lies under it, or shows a hidden one.
void ToggleButtonShown(uint32_t id);
// The scroll bar turns the cog `cogId` as it scrolls its buddy.
void AttachListScrollBar(uint32_t scrollBarId, uint32_t cogId);
uint32_t FanglerSelectScrollCog(GKHotspot* hotspot, uint32_t message);
void DrawFanglerScrollBar(GKHotspot* hotspot);
// 16009's message callback: the roll between the two panels.
uint32_t FanglerSelectRoll(GKHotspot* hotspot, uint32_t message);

struct FanglerSelectStateRecord {
    bool listShown = true;     // the puzzle list is the panel shown (else the categories)
    bool lastSeen = true;      // the flag as the roll last saw it
    bool changedOver = false;  // the roll has swapped the panels
    bool savedModified = false;
    int32_t savedLevel = 0;
    GKTimer rollTimer{UINT32_MAX, 1};
    uint32_t cogId = 0;
    uint32_t panelShown = 0;  // 16014 or 16015
};
FanglerSelectStateRecord& FanglerSelectState();
void ResetFanglerSelect();
