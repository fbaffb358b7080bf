#pragma once
#include <cstdint>

#include "platform/Geometry.h"

// Mouse cursors and the pointer. A cursor is made once and applied as often as needed; 0 is
// "no cursor" and hides the pointer. Main thread only.
namespace platform {

using CursorId = uint32_t;

// One of the standard shapes (IDC_ARROW, IDC_WAIT, IDC_IBEAM, IDC_SIZEWE, ...); the same id
// comes back for the same shape. 0 for an unknown shape.
CursorId LoadStandardCursor(int standardId);
// A cursor from 32-bit pixels (0xAARRGGBB, rows top-down) with its hot spot; 0 on failure.
CursorId CreatePixelCursor(const uint32_t* argb, int width, int height, int hotX, int hotY);
// The program's own cursors by number: registered, or else read from the program's cursor file
// ("Cursors.gkc" in the program folder) the first time a number is asked for.
void RegisterProgramCursor(int number, CursorId cursor);
CursorId LoadProgramCursor(int number);  // 0 when there is none under the number
void DestroyCursor(CursorId cursor);

// Shows the cursor over the program's window; 0 hides the pointer.
void ApplyCursor(CursorId cursor);
CursorId AppliedCursor();

// Moves the pointer to a point in screen coordinates; false when the system refuses.
bool MovePointer(Point screen);

// Destroys every cursor: at exit, before the back-end goes, and between tests.
void DestroyAllCursors();

}  // namespace platform
