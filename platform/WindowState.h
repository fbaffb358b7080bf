#pragma once
#include <vector>

#include "platform/Geometry.h"
#include "platform/Window.h"

// What the message queue needs from the window table beyond the public API. Only platform/
// sees this.
namespace platform {

// The deepest visible, enabled window under a point in screen coordinates (the top-level
// window when no child holds it), or 0 when the point is outside the top-level window.
WindowId WindowAtScreenPoint(Point screen);
// The same, passing over the windows `passed` and everything inside them: the window beneath
// them at the point.
WindowId WindowBeneathAtScreenPoint(Point screen, const std::vector<WindowId>& passed);

// State of the top-level window as the back-end reports it.
void SetAppActive(bool active);
bool AppActive();
void SetTopLevelMinimised(bool minimised);
void SetTopLevelMaximised(bool maximised);
void SetTopLevelSize(Size size);
void SetTopLevelOrigin(Point origin);

// Asks for a WM_PAINT of a window and of every window inside it.
void InvalidateWindowTree(WindowId window);

// The next window waiting for WM_PAINT, cleared from waiting when `take` is set; 0 for none.
WindowId InvalidWindow(bool take);

// Right after a modal box of the program's own: takes in what happened meanwhile, except the
// focus going to the box and coming back, which the program must not take for the user's.
void TakeInputAfterModalBox();

}  // namespace platform
