/*
 * Wraps SDL surfaces in an opaque PeerSurface so callers never touch SDL types. The constructors
 * build a 16-bit target or sprites over caller-owned pixels. SDL does not copy those pixels, so
 * they must outlive the surface until PeerFree. A sprite can be converted to a target's format or
 * run-length encoded, then drawn with PeerBlit. PeerKeyedPixels counts what a keyed blit would
 * draw.
 */
#include "platform/sdl/BlitPeer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {

// Owns one SDL surface; PeerFree frees the surface and then the wrapper.
struct PeerSurface {
    SDL_Surface* surface;
};

PeerSurface* PeerTarget565(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565);
    return s ? new PeerSurface{s} : nullptr;
}

PeerSurface* PeerSprite8(int width, int height, uint8_t* pixels, int pitch, const uint8_t rgb[256][3]) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 8, pitch, SDL_PIXELFORMAT_INDEX8);
    if (!s) return nullptr;
    SDL_Color colours[256];
    // Alpha 255 keeps every palette entry opaque; transparency comes only from the colour key.
    for (int i = 0; i < 256; ++i) colours[i] = {rgb[i][0], rgb[i][1], rgb[i][2], 255};
    SDL_SetPaletteColors(s->format->palette, colours, 0, 256);
    // Index 0 is keyed, so those pixels are skipped by the blit.
    SDL_SetColorKey(s, SDL_TRUE, 0);
    return new PeerSurface{s};
}

PeerSurface* PeerSprite565(int width, int height, uint16_t* pixels, int pitch) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 16, pitch, SDL_PIXELFORMAT_RGB565);
    if (!s) return nullptr;
    // Pixel value 0 is keyed here, so a black RGB565 pixel is never drawn.
    SDL_SetColorKey(s, SDL_TRUE, 0);
    return new PeerSurface{s};
}

PeerSurface* PeerSpriteArgb(int width, int height, uint32_t* pixels, int pitch, uint8_t opacity) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    // Blend mode makes the per-pixel alpha count; the alpha mod then scales it by `opacity`.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(s, opacity);
    return new PeerSurface{s};
}

PeerSurface* PeerConverted(PeerSurface* sprite, PeerSurface* target) {
    if (!sprite || !target) return nullptr;
    SDL_Surface* s = SDL_ConvertSurface(sprite->surface, target->surface->format, 0);
    return s ? new PeerSurface{s} : nullptr;
}

bool PeerEncodeRuns(PeerSurface* sprite) { return sprite && SDL_SetSurfaceRLE(sprite->surface, 1) == 0; }

bool PeerRunsTaken(const PeerSurface* sprite) { return sprite && (sprite->surface->flags & SDL_RLEACCEL); }

namespace {

// The pixels of `surface` (of 2 bytes a pixel) that are not `fill`, each marked in `changed`.
void MarkChanged(SDL_Surface* surface, uint16_t fill, std::vector<bool>& changed) {
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                            int64_t(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if (row[x] != fill) changed[size_t(y) * size_t(surface->w) + size_t(x)] = true;
    }
}

}  // namespace

int PeerKeyedPixels(PeerSurface* sprite, const PeerSurface* target) {
    // MarkChanged reads 2 bytes a pixel, so any target that is not 16-bit is refused.
    if (!sprite || !target || target->surface->format->BytesPerPixel != 2) return -1;
    SDL_Surface* s = sprite->surface;
    Uint32 key = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    // A nonzero return from SDL_GetColorKey means the sprite has no key.
    if (SDL_GetColorKey(s, &key) != 0 || SDL_GetSurfaceBlendMode(s, &blend) != 0 ||
        blend != SDL_BLENDMODE_NONE)
        return -1;
    SDL_Surface* scratch = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 16, target->surface->format->format);
    if (!scratch) return -1;
    // Blitted over all zero bits, then over all one bits: a drawn pixel differs from one of them.
    std::vector<bool> changed(size_t(s->w) * size_t(s->h), false);
    // A drawn pixel of 0x0000 matches the first fill but differs from 0xffff, so the second pass
    // still marks it. A keyed pixel matches both fills and is never marked.
    for (uint16_t fill : {uint16_t(0), uint16_t(0xffff)}) {
        SDL_FillRect(scratch, nullptr, fill);
        SDL_BlitSurface(s, nullptr, scratch, nullptr);
        MarkChanged(scratch, fill, changed);
    }
    SDL_FreeSurface(scratch);
    return int(std::count(changed.begin(), changed.end(), true));
}

void PeerBlit(PeerSurface* sprite, PeerSurface* target, int x, int y) {
    // SDL_BlitSurface reads only x and y here and clips the blit to the target.
    SDL_Rect at{x, y, 0, 0};
    SDL_BlitSurface(sprite->surface, nullptr, target->surface, &at);
}

void PeerFree(PeerSurface* surface) {
    // Null is accepted, so a failed constructor's result can be passed straight in.
    if (!surface) return;
    SDL_FreeSurface(surface->surface);
    delete surface;
}

}  // namespace platform
