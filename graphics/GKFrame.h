#pragma once
#include <cstdint>

class GKBuffer;
struct GKBitmap;
struct GKRect;

// Frame modes: a GKColor fills the centre; these two values instead draw no centre or tile cel 8.
constexpr uint32_t kFrameNoCentre = 0x7fffff;
constexpr uint32_t kFrameTiledCentre = 0x7ffffe;
// With this bit the centre covers the whole rectangle, not only the inside of the corners.
constexpr uint32_t kFrameCentreWhole = 0x800000;

// How many cels a frame of this mode uses: 9 for a tiled centre, else 8.
int GKFrameCelCount(uint32_t mode);

// Draws a frame round rect from the cels: 0 top-left corner, 1 top edge, 2 top-right corner,
// 3 left edge, 4 right edge, 5 bottom-left corner, 6 bottom edge, 7 bottom-right corner, 8 centre
// tile. Edges are tiled, corners drawn last; everything goes through the buffer's Draw and
// DrawRect with orientation 0, so its draw flags apply. celCount cels are given; a missing one
// (null, or beyond celCount) draws nothing at all. GKBuffer::DrawFrame fetches the cels from a
// bitmap table and calls this.
void GKDrawFrame(GKBuffer* buffer, GKBitmap* const* cels, int celCount, const GKRect* rect, uint32_t mode);
