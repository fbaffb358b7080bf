/*
 * Draws a frame from cels around a rectangle. Cels 0, 2, 5 and 7 are the corners; 1 and 6 are
 * tiled along the top and bottom, and 3 and 4 down the left and right. The centre is either cel 8
 * tiled or a rectangle filled with the mode value as its colour. Drawing goes centre first, then
 * edges, then corners, so later parts cover earlier ones. Each step narrows the buffer's clip and
 * then restores the clip it had on entry.
 */
#include "graphics/GKFrame.h"

#include <algorithm>

#include "graphics/GKBitmap.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKRect.h"

namespace {

struct Edges {
    int64_t left, top, right, bottom;  // right and bottom exclusive
};

// The far edges are computed in 64 bits so that x + w cannot overflow int.
Edges EdgesOf(const GKRect& r) { return {r.x, r.y, int64_t{r.x} + r.w, int64_t{r.y} + r.h}; }

// Sets the clip to e when it is not empty; false (clip unchanged) otherwise.
bool SetClip(GKBuffer* buffer, const Edges& e) {
    if (e.right <= e.left || e.bottom <= e.top) return false;
    buffer->SetClipRectXYWH(int(e.left), int(e.top), int(e.right - e.left), int(e.bottom - e.top));
    return true;
}

// Draws cel in steps of its width from x while x is left of the clip's right edge.
void TileRow(GKBuffer* buffer, GKBitmap* cel, int64_t x, int64_t y, int64_t right) {
    if (cel->width <= 0) return;
    for (; x < right; x += cel->width) buffer->Draw(cel, int(x), int(y), 0);
}

void TileColumn(GKBuffer* buffer, GKBitmap* cel, int64_t x, int64_t y, int64_t bottom) {
    if (cel->height <= 0) return;
    for (; y < bottom; y += cel->height) buffer->Draw(cel, int(x), int(y), 0);
}

}  // namespace

// Only the tiled centre uses a ninth cel (index 8); every other mode needs eight.
int GKFrameCelCount(uint32_t mode) { return (mode & ~kFrameCentreWhole) == kFrameTiledCentre ? 9 : 8; }

void GKDrawFrame(GKBuffer* buffer, GKBitmap* const* cels, int celCount, const GKRect* rect, uint32_t mode) {
    if (!buffer || buffer->IsNull() || !cels || !rect) return;
    const uint32_t m = mode & ~kFrameCentreWhole;
    GKRect entry;
    buffer->GetClipRect(&entry);
    const Edges clip = EdgesOf(entry), r = EdgesOf(*rect);
    if (r.right < clip.left || r.left > clip.right || r.bottom < clip.top || r.top > clip.bottom) return;

    const int needed = GKFrameCelCount(mode);
    // Too few cels, or any null among those needed, draws nothing at all.
    if (celCount < needed) return;
    for (int i = 0; i < needed; ++i)
        if (!cels[i]) return;
    GKBitmap* const* c = cels;

    // Centre.
    if (m != kFrameNoCentre && c[0]->width + c[7]->width < rect->w && c[0]->height + c[7]->height < rect->h) {
        Edges centre = r;
        // With kFrameCentreWhole the centre spans the whole rectangle, and the edges and corners
        // are drawn over it.
        if (!(mode & kFrameCentreWhole))
            centre = {r.left + c[0]->width, r.top + c[0]->height, r.right - c[7]->width,
                      r.bottom - c[7]->height};
        if (m == kFrameTiledCentre) {
            const Edges inner = {std::max(centre.left, clip.left), std::max(centre.top, clip.top),
                                 std::min(centre.right, clip.right), std::min(centre.bottom, clip.bottom)};
            if (SetClip(buffer, inner) && c[8]->width > 0 && c[8]->height > 0) {
                // Rows start at centre.top rather than inner.top, so the tile grid stays tied to
                // the frame wherever the clip lies.
                for (int64_t y = centre.top; y < inner.bottom; y += c[8]->height)
                    TileRow(buffer, c[8], centre.left, y, inner.right);
            }
            buffer->SetClipRect(&entry);
        } else {
            // The fill flag is cleared afterwards only when SetFlags returned 0.
            const uint32_t fill = buffer->SetFlags(GKDrawFill);
            const GKColor previous = buffer->SetColor(m);
            const GKRect area{int(centre.left), int(centre.top), int(centre.right - centre.left),
                              int(centre.bottom - centre.top)};
            buffer->DrawRect(&area);
            buffer->SetColor(previous);
            if (!fill) buffer->ClearFlags(GKDrawFill);
        }
    }

    // Edges, each with the clip cut where the next corner begins.
    auto edge = [&](Edges cut, auto draw) {
        if (SetClip(buffer, cut)) draw(cut);
        buffer->SetClipRect(&entry);
    };
    // The top edge starts after corner 0, and its clip stops where corner 2 begins (r.right 100
    // and a 10-wide corner give 90), so the last tile is cut off instead of running under the
    // corner.
    edge(Edges{clip.left, clip.top, std::min(clip.right, r.right - c[2]->width), clip.bottom},
         [&](const Edges& e) { TileRow(buffer, c[1], r.left + c[0]->width, r.top, e.right); });
    edge(Edges{clip.left, clip.top, std::min(clip.right, r.right - c[7]->width), clip.bottom},
         [&](const Edges& e) {
             TileRow(buffer, c[6], r.left + c[5]->width, r.bottom - c[6]->height, e.right);
         });
    // The left edge runs from below corner 0 down to where corner 5 begins.
    edge(Edges{clip.left, clip.top, clip.right, std::min(clip.bottom, r.bottom - c[5]->height)},
         [&](const Edges& e) { TileColumn(buffer, c[3], r.left, r.top + c[0]->height, e.bottom); });
    edge(Edges{clip.left, clip.top, clip.right, std::min(clip.bottom, r.bottom - c[7]->height)},
         [&](const Edges& e) {
             TileColumn(buffer, c[4], r.right - c[4]->width, r.top + c[2]->height, e.bottom);
         });

    // Corners last, with the clip as it was on entry.
    buffer->Draw(c[0], int(r.left), int(r.top), 0);
    buffer->Draw(c[2], int(r.right - c[2]->width), int(r.top), 0);
    buffer->Draw(c[5], int(r.left), int(r.bottom - c[5]->height), 0);
    buffer->Draw(c[7], int(r.right - c[7]->width), int(r.bottom - c[7]->height), 0);
}
