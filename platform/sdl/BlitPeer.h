#pragma once
#include <cstdint>

// SDL's own surface blitter, kept only as a yardstick: the benchmarks draw the same sprites with
// it that the library's loops draw, into the same kind of 16-bit target.
namespace platform {

struct PeerSurface;

// A 16-bit RGB565 target of width x height; null when it cannot be made.
PeerSurface* PeerTarget565(int width, int height);
// An 8-bit sprite over the caller's pixels (kept, not copied) with a 256-entry RGB palette;
// index 0 is the colour key.
PeerSurface* PeerSprite8(int width, int height, uint8_t* pixels, int pitch, const uint8_t rgb[256][3]);
// A 16-bit RGB565 sprite over the caller's pixels; pixel 0 is the colour key.
PeerSurface* PeerSprite565(int width, int height, uint16_t* pixels, int pitch);
// A 32-bit ARGB8888 sprite with per-pixel alpha over the caller's pixels, blended into the target
// at `opacity` (0..255, SDL's alpha modulation).
PeerSurface* PeerSpriteArgb(int width, int height, uint32_t* pixels, int pitch, uint8_t opacity);
// The sprite converted once to the target's format, its colour key carried over (SDL's own way
// to draw an 8-bit sprite into a 16-bit target many times); null when SDL cannot.
PeerSurface* PeerConverted(PeerSurface* sprite, PeerSurface* target);
// Asks SDL to run-length encode the sprite (its own form for sprites drawn many times, keyed or
// with per-pixel alpha); false when SDL refuses at once. SDL may still refuse silently at the
// first blit: PeerRunsTaken tells after one.
bool PeerEncodeRuns(PeerSurface* sprite);
// Whether SDL blits the sprite from its run-length form.
bool PeerRunsTaken(const PeerSurface* sprite);
// The pixels a blit of the keyed sprite changes in a target of the sprite's size and of `target`'s
// format, whatever the target held; -1 when the sprite has no colour key or blends, so that a
// blit of it is not a keyed copy.
int PeerKeyedPixels(PeerSurface* sprite, const PeerSurface* target);
// Blits the whole sprite with its top-left corner at (x, y), clipped to the target.
void PeerBlit(PeerSurface* sprite, PeerSurface* target, int x, int y);
void PeerFree(PeerSurface* surface);

}  // namespace platform
