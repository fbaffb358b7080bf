#pragma once

struct SDL_Window;

namespace platform {

// The real top-level window of the SDL back-end, or null while there is none. The screen
// presentation of the SDL back-end draws into it.
SDL_Window* SdlMainWindow();

}  // namespace platform
