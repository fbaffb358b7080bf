#include <algorithm>
#include <cstdint>
#include <limits>
#include <typeinfo>

#include "graphics/GKAnim.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "sound/GKSoundDevice.h"

namespace {

// v * numerator / denominator, truncated towards zero, in 64 bits and held to the 32-bit range.
// The denominator is not 0 (Draw and RunFrameCommands refuse that first).
int32_t Scale(int64_t v, int32_t numerator, int32_t denominator) {
    const int64_t scaled = v * numerator / denominator;
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    return int32_t(scaled < lo ? lo : scaled > hi ? hi : scaled);
}

// Puts back a colour SetColor returned. A 16-bit buffer stores a pixel value: handed back bare, a
// value from 1 to 255 would be read as a palette index, so it goes back marked as a pixel.
void RestoreColor(GKBuffer* b, GKColor previous) {
    if (b->BytesPerPixel() == 2 && previous != 0 && previous < 256)
        previous = GKPixelColor(uint16_t(previous));
    b->SetColor(previous);
}

int32_t Operand(const uint16_t* command, int i) { return int16_t(command[i]); }
uint32_t SoundId(const uint16_t* command) { return uint32_t(Operand(command, 1)); }

bool IsFilledRect(const uint16_t* command) {
    return *command == GKAnimRectangle && (command[6] & kAnimFillBit) != 0;
}

// How far ahead a filled rectangle looks for a later fill that paints over it.
constexpr int kCoverLookAhead = 16;
// A fill is cut around a later one only when that hides at least this many pixels: below it, the
// bands' extra fills cost about what the stores they save do.
constexpr int64_t kCoverWorthCutting = 1024;

// A rectangle in 64 bits, edges x0 <= x < x1, y0 <= y < y1; empty when either span is.
struct Box {
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    static Box Of(const GKRect& r) { return {r.x, r.y, int64_t{r.x} + r.w, int64_t{r.y} + r.h}; }
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t Area() const { return Empty() ? 0 : (x1 - x0) * (y1 - y0); }
    Box Meet(const Box& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    GKRect Rect() const { return {int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)}; }
};

// Whether a frame's fills may be cut around later fills and give the pixels drawing them whole
// gives: the library's own slots draw (not a derived animation's), into pixels of 8 or 16 bits, in
// a mode where a fill writes every pixel of its rectangle without reading any, with no dirty list
// that would record the pieces instead of the whole.
bool MayCutCoveredFills(const GKAnim& anim, const GKBuffer& b) {
    if (typeid(anim) != typeid(GKAnim) || b.IsNull() || b.TracksDirty()) return false;
    if (b.BytesPerPixel() != 1 && b.BytesPerPixel() != 2) return false;
    if (b.Flags() & (GKDrawTranslucent | GKDrawZBuffering | GKDrawXor)) return false;
    // An 8-bit fill remaps its colour, and a one-pixel band, drawn as a line, would not.
    return b.BytesPerPixel() == 2 || !(b.Flags() & GKDrawRemapped);
}

}  // namespace

void GKAnim::DrawBitmap(GKBitmap* bitmap, int32_t x, int32_t y, int32_t orientFlags) {
    GKCurrentBuffer->Draw(bitmap, x, y, orientFlags);
}

void GKAnim::DrawBitmapScaled(GKBitmap* bitmap, int32_t x, int32_t y, int32_t width, int32_t height,
                              int32_t orientFlags) {
    GKCurrentBuffer->DrawScaled(bitmap, x, y, width, height, orientFlags);
}

void GKAnim::DrawRect(GKRect* rect) { GKCurrentBuffer->DrawRect(rect); }

void GKAnim::DrawLine(int32_t* line) { GKCurrentBuffer->DrawLine(line); }

GKSoundHandle GKAnim::PlaySound(uint32_t id, int32_t priority, uint32_t flags, int32_t pan, int32_t volume,
                                int32_t frequency) {
    return GKSoundPlay(id, priority, flags, pan, volume, frequency);
}

void GKAnim::StopSound(uint32_t id) { GKSoundStop(id); }

bool GKAnim::Draw(int32_t frame, int32_t x, int32_t y, int32_t orientFlags) {
    const GKAnimFrame* r = FrameRecord(frame);
    if (!r || !xDenominator_ || !xNumerator_ || !yDenominator_ || !yNumerator_) return false;
    int32_t ox = (orientFlags & GKOrientMirrorX) ? width_ - r->w - r->x : r->x;
    int32_t oy = (orientFlags & GKOrientMirrorY) ? height_ - r->h - r->y : r->y;
    if (xNumerator_ != xDenominator_) ox = Scale(ox, xNumerator_, xDenominator_);
    if (yNumerator_ != yDenominator_) oy = Scale(oy, yNumerator_, yDenominator_);
    RunFrameCommands(r, x + ox, y + oy, orientFlags);
    return true;
}

void GKAnim::RunFrameCommands(const GKAnimFrame* record, int32_t x, int32_t y, int32_t orientFlags) {
    GKBuffer* b = GKCurrentBuffer;
    if (!b || !record || !xDenominator_ || !xNumerator_ || !yDenominator_ || !yNumerator_) return;
    const uint16_t* begin = commands_.data();
    const uint16_t* end = begin + commands_.size();
    if (record->commands < begin || record->commands >= end) return;
    const bool mirrorX = orientFlags & GKOrientMirrorX;
    const bool mirrorY = orientFlags & GKOrientMirrorY;
    const bool scaled = !Unscaled();
    auto sx = [this](int64_t v) { return Scale(v, xNumerator_, xDenominator_); };
    auto sy = [this](int64_t v) { return Scale(v, yNumerator_, yDenominator_); };
    const int32_t w = record->w, h = record->h;
    // Where a rectangle command draws.
    auto placed = [&](const uint16_t* c) {
        const int32_t rw = Operand(c, 3), rh = Operand(c, 4);
        const int32_t rx = mirrorX ? w - Operand(c, 1) - rw : Operand(c, 1);
        const int32_t ry = mirrorY ? h - Operand(c, 2) - rh : Operand(c, 2);
        return scaled ? GKRect{x + sx(rx), y + sy(ry), sx(rw), sy(rh)} : GKRect{x + rx, y + ry, rw, rh};
    };
    // The part of a fill's clipped box that a later fill of the frame paints over before anything
    // could read or keep it: the largest such part among the fills at most kCoverLookAhead
    // commands on, with only fills, outlines, lines, sounds and tags between (a bitmap may blend).
    auto covered = [&](const uint16_t* c, const Box& fill) {
        Box best;
        const uint16_t* n = c + GKAnimCommandWords(*c);
        for (int k = 0; k < kCoverLookAhead && n < end && GKAnimEndData < *n;
             ++k, n += GKAnimCommandWords(*n)) {
            if (*n == GKAnimBitmap) break;
            if (!IsFilledRect(n)) continue;
            const Box hidden = fill.Meet(Box::Of(placed(n)));
            if (hidden.Area() > best.Area()) best = hidden;
        }
        return best;
    };
    const bool mayCut = MayCutCoveredFills(*this, *b);

    // The lists were checked at load: every one ends inside the data with whole commands.
    for (const uint16_t* c = record->commands; c<end&& * c> GKAnimEndData; c += GKAnimCommandWords(*c)) {
        switch (*c) {
            case GKAnimBitmap: {
                GKBitmapTable* table = Table(Operand(c, 1));
                const int32_t cel = Operand(c, 2);
                GKBitmap* bm = table && cel >= 0 ? table->GetBitmap(cel) : nullptr;
                if (!bm) break;
                int32_t px = mirrorX ? w - Operand(c, 3) - bm->width : Operand(c, 3);
                int32_t py = mirrorY ? h - bm->height - Operand(c, 4) : Operand(c, 4);
                const int32_t flags = Operand(c, 5) ^ orientFlags;
                if (!scaled) {
                    DrawBitmap(bm, x + px, y + py, flags);
                } else {
                    DrawBitmapScaled(bm, x + sx(px), y + sy(py), sx(bm->width), sy(bm->height), flags);
                }
                break;
            }
            case GKAnimRectangle: {
                const uint16_t outline = c[5], fillWord = c[6];
                const bool filled = fillWord & kAnimFillBit;
                const bool hadFill = b->Flags() & GKDrawFill;
                GKColor previous;
                if (filled) {
                    b->SetFlags(GKDrawFill);
                    previous = b->SetColor(fillWord & ~kAnimFillBit);
                } else {
                    b->ClearFlags(GKDrawFill);
                    previous = b->SetColor(outline);
                }
                GKRect rect = placed(c);
                const Box fill = Box::Of(rect).Meet(Box::Of(b->Clip()));
                const Box hidden = filled && mayCut && !fill.Empty() ? covered(c, fill) : Box{};
                if (hidden.Area() < kCoverWorthCutting) {
                    DrawRect(&rect);
                } else {
                    // Only the bands around the covered part: above, below, left and right of it.
                    const Box bands[4] = {{fill.x0, fill.y0, fill.x1, hidden.y0},
                                          {fill.x0, hidden.y1, fill.x1, fill.y1},
                                          {fill.x0, hidden.y0, hidden.x0, hidden.y1},
                                          {hidden.x1, hidden.y0, fill.x1, hidden.y1}};
                    for (const Box& band : bands) {
                        GKRect piece = band.Rect();
                        if (!band.Empty()) DrawRect(&piece);
                    }
                }
                if (filled && b->Color() != outline) {
                    // The outline over the fill.
                    b->ClearFlags(GKDrawFill);
                    b->SetColor(outline);
                    DrawRect(&rect);
                }
                b->ClearFlags(GKDrawFill);
                if (hadFill) b->SetFlags(GKDrawFill);
                RestoreColor(b, previous);
                break;
            }
            case GKAnimLine: {
                const GKColor previous = b->SetColor(c[5]);
                int32_t p[4] = {Operand(c, 1), Operand(c, 2), Operand(c, 3), Operand(c, 4)};
                if (mirrorX) p[0] = w - p[0], p[2] = w - p[2];
                if (mirrorY) p[1] = h - p[1], p[3] = h - p[3];
                if (scaled) p[0] = sx(p[0]), p[1] = sy(p[1]), p[2] = sx(p[2]), p[3] = sy(p[3]);
                int32_t line[4] = {p[0] + x, p[1] + y, p[2] + x, p[3] + y};
                DrawLine(line);
                RestoreColor(b, previous);
                break;
            }
            case GKAnimSound:
                PlaySound(SoundId(c), 1, 0, 0, -1, 0);
                break;
            case GKAnimStopSound:
                StopSound(SoundId(c));
                break;
            case GKAnimSoundPriority:
                PlaySound(SoundId(c), Operand(c, 2), uint32_t(Operand(c, 3)), 0, -1, 0);
                break;
            default:  // tags draw nothing
                break;
        }
    }
}
