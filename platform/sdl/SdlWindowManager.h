#pragma once
#include <string>

struct SDL_Window;

namespace platform {

// The state a window manager keeps for a window, read from the display itself. The video
// library's own flags lag behind it: brought back from the task bar, a maximised window is
// reported restored after it was reported maximised, and its maximised flag is cleared with it.
struct ManagedWindowState {
    bool maximised = false;
    bool minimised = false;
};

// False when the display keeps no such state for the window (no window manager, or a display
// the video library reaches otherwise): the caller goes by the video library's flags then.
[[nodiscard]] bool ReadManagedWindowState(SDL_Window* window, ManagedWindowState& state);

// The pointer's place on the desktop, asked of the display at this moment (the video library's
// own global reading is refreshed only by events a virtual display may never send). False where
// the display cannot be asked.
[[nodiscard]] bool ReadPointerOnDesktop(SDL_Window* window, int& x, int& y);

// Whether the display the window is on lets a program draw through the machine's drawing device:
// an X server without a direct-rendering extension (a virtual one) only emulates OpenGL. True
// where the display cannot be asked.
bool DisplayRendersDirectly(SDL_Window* window);

// Whether a window manager runs on the display the window is on. True where the display cannot
// be asked.
bool WindowManagerRuns(SDL_Window* window);

// The name of the X display the window is shown on and the window's id there, for a connection
// of the caller's own; false for a window on another kind of display.
[[nodiscard]] bool XWindowAddress(SDL_Window* window, std::string& display, unsigned long& xwindow);

}  // namespace platform
