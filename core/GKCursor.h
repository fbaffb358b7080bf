#pragma once
#include <cstdint>

#include "platform/Cursor.h"

// Cursor shapes. During a frame, requests for shapes compete by priority; the winner is
// applied once, at present time, with GKSetCursorShape(-1, -1).

// Shape ids; a positive id is the program's cursor of that number.
enum GKCursorShape : int32_t {
    GKCursorDefault = 0,   // release the mouse capture; no cursor of the library's own
    GKCursorPending = -1,  // the pending request (with priority -1: apply it)
    GKCursorNone = -2,     // hidden
    GKCursorQuery = -3,    // ask for the current shape
    GKCursorArrow = -4,
    GKCursorWait = -5,
    GKCursorCustom = -6,  // the cursor set by GKSetCustomCursor
};

// The applied cursor (0 for none); also the class cursor of child windows.
extern platform::CursorId GKCursorHandle;

// Requests a shape at a priority (unsigned: -1 beats everything and applies). Returns 2 when
// the pending (or applied) shape is this one, 1 when another request holds, 0 when the cursor
// could not be found; for shape -3, the current shape (-3 when it is 0).
int32_t GKSetCursorShape(int32_t shape, int32_t priority);
int32_t GKGetCursorShape();
// Requests a cursor of the program's own making (shape -6). 0 for a null cursor, 2 when it is
// the remembered custom cursor, else 1.
int32_t GKSetCustomCursor(platform::CursorId cursor, int32_t priority);

// Tells the cursor whether a library dialog box is up; while one is, applying a shape does not
// capture the mouse. The window layer installs it.
void GKSetCursorDialogQuery(bool (*dialogUp)());

void GKResetCursorForTest();
