#pragma once

struct SDL_Window;

namespace platform {

// The real top-level window of the SDL back-end, or null while there is none. The screen
// presentation of the SDL back-end draws into it.
SDL_Window* SdlMainWindow();

// Puts the real window into desktop full screen or takes it out. Going full screen, the window
// is first moved to its display's corner: without a window manager nobody else moves it there.
bool SdlSetFullScreen(bool fullScreen);

}  // namespace platform
