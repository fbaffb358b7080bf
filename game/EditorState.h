#pragma once
#include <cstdint>

#include "core/GKTimer.h"

struct Part;

// The playfield editor's own state beside what the simulation keeps (SelectedPart, EditAction,
// HeldPartPlacement, the drag line, PickFixedPartsOnly and the hovered handle live in SimWorld).
struct EditorState {
    uint32_t partControls = 0;  // PartControls: of the selected part, read when a key is handled
    int32_t grabOffsetX = 0;    // GrabOffsetX, GrabOffsetY: where the carried part was taken
    int32_t grabOffsetY = 0;
    Part* ropeTip = nullptr;  // RopeTip: where the rope being laid ends now
    // Hold to drop: the button held this long lets a release drop the carried part.
    GKCountDownTimer holdTimer{kHoldToDropMs};
    bool holdStarted = false;
    bool dropOnRelease = false;
    bool leftPlayfield = false;  // the puzzle loop's note that the mouse left the playfield

    static constexpr uint32_t kHoldToDropMs = 500;
};

EditorState& Editor();
void ResetEditorState();
