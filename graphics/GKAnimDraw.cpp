#include <cstdint>
#include <limits>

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
                const int32_t rw = Operand(c, 3), rh = Operand(c, 4);
                int32_t rx = mirrorX ? w - Operand(c, 1) - rw : Operand(c, 1);
                int32_t ry = mirrorY ? h - Operand(c, 2) - rh : Operand(c, 2);
                GKRect rect{x + rx, y + ry, rw, rh};
                if (scaled) rect = {x + sx(rx), y + sy(ry), sx(rw), sy(rh)};
                DrawRect(&rect);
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
