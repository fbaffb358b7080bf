// Which renderer draws into the real window.
#include <SDL.h>
#include <dirent.h>
#include <unistd.h>

#include <cstring>

#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SdlWindowManager.h"

namespace platform {
namespace {

// Whether the machine has a device that draws for OpenGL: a direct-rendering node, or the
// device of a vendor driver that brings its own. Without one, OpenGL could only be a software
// emulation, slow to start and heavy in memory for a picture that is only copied and scaled.
bool HasDrawingDevice() {
    if (access("/dev/nvidiactl", F_OK) == 0) return true;
    DIR* dir = opendir("/dev/dri");
    if (!dir) return false;
    bool found = false;
    while (dirent* e = readdir(dir))
        if (std::strncmp(e->d_name, "renderD", 7) == 0) found = true;
    closedir(dir);
    return found;
}

// The software renderer draws into the window's surface, which the video system by default
// keeps in a texture of an accelerated renderer, OpenGL, emulated where there is no drawing
// device: the cost the software renderer is there to avoid. Its own setting still wins.
void DrawSurfaceDirectly() {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

}  // namespace

SDL_Renderer* SdlCreateRenderer(SDL_Window* window) {
    // The user's choice of driver, through the video system's own variable, comes first.
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool software = !(chosen && *chosen) && !(HasDrawingDevice() && DisplayRendersDirectly(window));
    if (software || (chosen && SDL_strcasecmp(chosen, "software") == 0)) DrawSurfaceDirectly();
    SDL_Renderer* renderer = software ? nullptr : SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        DrawSurfaceDirectly();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        software = renderer != nullptr;
    }
    return renderer;
}

}  // namespace platform
