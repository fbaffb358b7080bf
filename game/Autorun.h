#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Window.h"

class GKBuffer;
class GKHotspot;

// The launcher that "fanglerators -a" shows instead of the game: a borderless window shaped like
// its picture ("AutoPlay.gki" in "AutoPlay.gkv"), with buttons to play the installed game,
// install or uninstall it, read the readme, show a second page of four links, and quit. It runs
// its own frame loop and the program ends when it closes.

// Whether the arguments ask for the launcher: one whose first character is '-' and whose second
// is 'a' or the argument's end ("-a", "-abc", "-").
bool AutorunWanted(char* const* argv);

// Runs the launcher when the arguments ask for it; true when it ran or another copy answered
// (the program then ends with code 0). A launcher that cannot be set up says why on the
// terminal and ends the program with code 2.
bool RunAutorun();

// Whether the registry store (the path of text 36, section "FANGLER", key "directory") names a
// folder that holds the game's program (text 37).
bool IsGameInstalled();

// Text n of "AutoPlay.gkt" without its three-character prefix; "" when there is none.
const char* AutorunText(int n);

// The buttons' notify callback (a screen handler): returns flags.
uint32_t AutorunProcessLogic(uint32_t id, uint32_t flags);
intptr_t AutorunWindowProc(platform::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Button 32000's message callback: dragging the background moves the window.
uint32_t AutorunBackgroundDrag(GKHotspot* hotspot, uint32_t message);

// The outline of an 8-bit picture's non-zero pixels, in pixel corners: down the right edges
// (one past each row's rightmost non-zero pixel, 0 for an empty row), then up the left edges
// (each row's leftmost non-zero pixel), with a point only where an edge changes, at the row
// boundary where it does. Filled by the winding rule it covers each row from its leftmost to its
// rightmost non-zero pixel; an empty picture has no points.
std::vector<platform::Point> TracePictureOutline(const uint8_t* pixels, int32_t stride, platform::Size size);
// Shapes the window to an 8-bit buffer's picture; false (the window stays rectangular) for
// another depth, an outline of fewer than 4 points, or a desktop that refuses shapes.
bool ShapeWindowToPicture(platform::WindowId window, GKBuffer* buffer);

// The launcher's parts, which RunAutorun runs in order and tests drive one by one.
// Mounts the data, loads the texts and the interface into its buffer and opens the window, shown
// and shaped; false, with the message in GKLastErrorText (GKLastError as the failing step left
// it), when the interface, its buffer or the window cannot be made.
[[nodiscard]] bool OpenAutorun();
// One frame: pump, input, sounds, the mouse pass, drawing and presenting. False once the
// launcher is to close.
bool AutorunFrame();
// Lets go of the interface, its buffer and the window.
void CloseAutorun();
// The launcher's window, or 0.
platform::WindowId AutorunWindow();

void ResetAutorunForTest();
