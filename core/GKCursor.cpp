/*
 * Arbitrates the cursor shape each frame. Each request stores its shape in pendingShape if its
 * priority is at least the highest seen since the last apply. A call with priority -1 applies the
 * winner: it loads the cursor, captures the mouse to the top-level window unless a dialog is up,
 * and sets GKCursorHandle. Custom cursors take the same path through customCursor. All state is
 * file-scope and cleared by GKResetCursorForTest.
 */
#include "core/GKCursor.h"

#include "platform/Messages.h"
#include "platform/Window.h"

using namespace platform;

CursorId GKCursorHandle = 0;

namespace {

int32_t currentShape = 0;
int32_t pendingShape = 0;
// Compared unsigned, so -1 becomes the largest value and always wins. On equal priority, the later
// request wins.
uint32_t pendingPriority = 0;
CursorId customCursor = 0;
bool (*dialogQuery)() = nullptr;

// The cursor of a shape other than 0; false when it cannot be had.
bool FindCursor(int32_t shape, CursorId& out) {
    switch (shape) {
        case GKCursorCustom:
            out = customCursor;
            return out != 0;
        case GKCursorWait:
            out = LoadStandardCursor(IDC_WAIT);
            return out != 0;
        case GKCursorArrow:
            out = LoadStandardCursor(IDC_ARROW);
            return out != 0;
        case GKCursorNone:
            out = 0;
            return true;
        default:
            out = LoadProgramCursor(shape);
            return out != 0;
    }
}

}  // namespace

int32_t GKSetCursorShape(int32_t shape, int32_t priority) {
    if (shape == GKCursorQuery) return currentShape ? currentShape : GKCursorQuery;
    // Applying with -1 reuses whatever request won this frame.
    if (shape == GKCursorPending) shape = pendingShape;
    if (static_cast<uint32_t>(priority) >= pendingPriority) {
        pendingShape = shape;
        pendingPriority = static_cast<uint32_t>(priority);
    }
    // Example: shape 5 at priority 3 while shape 7 holds priority 8 leaves 7 pending and returns
    // 1.
    if (priority != -1) return pendingShape == shape ? 2 : 1;

    // A custom shape counts as applied only if the remembered custom cursor is the applied handle,
    // since it may have been replaced.
    if (shape == currentShape && (shape != GKCursorCustom || customCursor == GKCursorHandle)) {
        // Resetting the priority to 0 opens the next frame's competition.
        pendingPriority = 0;
        return 2;
    }
    currentShape = shape;
    WindowId main = TopLevelWindow();
    if (shape == GKCursorDefault) {
        // Capture is released only when the main window holds it.
        if (main && CaptureWindow() == main) ReleaseCaptureWindow();
        GKCursorHandle = 0;
        pendingPriority = 0;
        return 2;
    }
    CursorId cursor = 0;
    // A cursor that cannot be found returns 0 before GKCursorHandle changes.
    if (!FindCursor(shape, cursor)) return 0;
    GKCursorHandle = cursor;
    // Capture is skipped while the dialog query reports a dialog up.
    if (main && !(dialogQuery && dialogQuery())) SetCaptureWindow(main);
    ApplyCursor(cursor);
    pendingPriority = 0;
    return 2;
}

int32_t GKGetCursorShape() { return currentShape; }

int32_t GKSetCustomCursor(CursorId cursor, int32_t priority) {
    if (!cursor) return 0;
    if (static_cast<uint32_t>(priority) >= pendingPriority) {
        // The custom cursor is replaced only by a request that wins on priority.
        customCursor = cursor;
        GKSetCursorShape(GKCursorCustom, priority);
    }
    return customCursor == cursor ? 2 : 1;
}

void GKSetCursorDialogQuery(bool (*dialogUp)()) { dialogQuery = dialogUp; }

void GKResetCursorForTest() {
    GKCursorHandle = 0;
    currentShape = 0;
    pendingShape = 0;
    pendingPriority = 0;
    customCursor = 0;
    dialogQuery = nullptr;
}
