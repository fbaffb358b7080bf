/*
 * Decodes a wave image through SDL's loader only to count its PCM bytes, then frees the samples at
 * once.
 */
#include "platform/sdl/WavePeer.h"

#include <SDL.h>

namespace platform {

size_t PeerDecodeWave(const uint8_t* image, size_t size) {
    SDL_RWops* rw = SDL_RWFromConstMem(image, int(size));
    if (!rw) return 0;
    SDL_AudioSpec spec;
    Uint8* pcm = nullptr;
    Uint32 bytes = 0;
    // The 1 makes SDL close the memory stream itself, whether loading succeeds or fails.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &pcm, &bytes)) return 0;
    SDL_FreeWAV(pcm);
    return bytes;
}

}  // namespace platform
