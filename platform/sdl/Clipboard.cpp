#include <SDL.h>

#include "platform/ClipboardBackends.h"

namespace platform::clipboard_backend {
namespace {
// The clipboard belongs to the video subsystem; the window normally has it running already.
bool VideoReady() { return SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }
}  // namespace

bool SdlGetText(std::string& utf8) {
    if (!VideoReady() || !SDL_HasClipboardText()) return false;
    char* text = SDL_GetClipboardText();
    if (!text) return false;
    utf8 = text;
    SDL_free(text);
    return true;
}

bool SdlSetText(const std::string& utf8) { return VideoReady() && SDL_SetClipboardText(utf8.c_str()) == 0; }

}  // namespace platform::clipboard_backend
