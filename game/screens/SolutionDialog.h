#pragma once
#include <cstdint>

#include "graphics/GKRect.h"
#include "simulation/run/SolveLookup.h"

class GKHotspot;
class ProgInterface;
class KogAnim;
struct Part;

// The builder's goal editor on the selected part (for a type 22 its type 55 partner): no goal,
// leaving the playfield at the top, at the bottom or anywhere, reaching a named state or reaching
// a rectangle dragged on the playfield; with the number of parts of the type that must do so and
// the puzzle's minimum test count, which a trial run can measure. Four layouts: bit 0 a part of
// the fixed list (no leaving or rectangle goals), bit 1 the one with the numbers.

// The dialog's state: one owner, one reset.
struct SolutionDialogState {
    Part* part = nullptr;
    KogAnim* anim = nullptr;  // the part type's animation
    int32_t startFrame = 0;
    int32_t states = 1;
    int32_t state = 1;  // the state shown, 1 to states
    int32_t subtype = 0;
    SolvePosition at;  // the state and column the table lookups work on
    int32_t layout = 0;
    bool mounted = false;
    // The preview: the animation shown, its range and the clock.
    KogAnim* previewAnim = nullptr;
    int32_t first = 0, current = 0, last = 0;
    uint32_t start = 0, pauseUntil = 0;
    int32_t offsetX = 0, offsetY = 0;
    int32_t boxW = 0, boxH = 0;
    bool sharedShown = false;
    bool paused = false;  // the range has ended; it starts again when the pause does
};
SolutionDialogState& SolutionDialog();
void ResetSolutionDialog();

// The layouts' interface files, by layout number.
const char* SolutionDialogFile(int32_t layout);

void SolutionDialogRun();
void SolutionDialogInit(ProgInterface* interface, const char* name);
uint32_t SolutionDialogProcessLogic(uint32_t id, uint32_t flags);
uint32_t SolutionDialogPreviewUpdate(GKHotspot* hotspot, uint32_t message);
void SolutionDialogPreviewDraw(GKHotspot* hotspot);
void SolutionDialogStartPreview();

// The rubber band on the playfield: the rectangle (playfield pixels) is kept when the drag is at
// most 3 x 3 pixels, else replaced by the dragged one.
void DragGoalRectangle(int32_t& x, int32_t& y, int32_t& w, int32_t& h);

// No row names a part.
bool GoalTableEmpty();
// The minimum test count, or 0 while the table is empty.
int32_t GetMinTestsShown();
// The trial run's frames become the minimum test count (below 1: none).
void SetMinTestsFromRun(int32_t frames);
