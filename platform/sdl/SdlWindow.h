#pragma once

struct SDL_Renderer;
struct SDL_Window;

namespace platform {

// The real top-level window of the SDL back-end, or null while there is none. The screen
// presentation of the SDL back-end draws into it.
SDL_Window* SdlMainWindow();

// Puts the real window into desktop full screen or takes it out. Going full screen, the window
// is first moved to its display's corner: without a window manager nobody else moves it there.
bool SdlSetFullScreen(bool fullScreen);

// A renderer for the real window, chosen by what the machine offers: the driver the user names
// in SDL_RENDER_DRIVER; else, where no device draws for OpenGL or the display cannot use one (a
// virtual X server), the software renderer; else the first accelerated one, then software. Null
// when none can be made. The screen scales a picture drawn by the processor by whole steps only.
SDL_Renderer* SdlCreateRenderer(SDL_Window* window);

}  // namespace platform
