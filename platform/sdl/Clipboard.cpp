#include <SDL.h>

#include "platform/TextCodec.h"
#include "platform/sdl/SdlParts.h"

namespace platform {
namespace {
// The clipboard belongs to the video subsystem; the window normally has it running already.
bool VideoReady() { return SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }
}  // namespace

// The system's clipboard holds UTF-8.
bool SdlGetClipboardText(std::string& text) {
    if (!VideoReady() || !SDL_HasClipboardText()) return false;
    char* utf8 = SDL_GetClipboardText();
    if (!utf8) return false;
    text = Utf8ToCp1252(utf8);
    SDL_free(utf8);
    return true;
}

bool SdlSetClipboardText(std::string_view text) {
    return VideoReady() && SDL_SetClipboardText(Cp1252ToUtf8(text).c_str()) == 0;
}

}  // namespace platform
