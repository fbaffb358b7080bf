// Bitmap drawing: clipping, mirroring and turning, and the choice of a loop from the tables.
#include <algorithm>
#include <optional>

#include "core/GKError.h"
#include "graphics/GKBlit.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKRunBitmap.h"
#include "graphics/GKSpriteRuns.h"

namespace {

// The visible part of a target rectangle: its position and size, and how much was cut on each
// side. Computed in 64 bits so that targets far outside the buffer cannot wrap.
struct Cut {
    // The visible rectangle in buffer coordinates.
    int x, y, w, h;
    // How many target pixels were cut off on each side; the draws use them to find the first
    // source pixel to show.
    int left, right, top, bottom;
};

// Returns nothing when the target misses the clip rectangle or has no area. For example, clip (0,
// 0, 100, 100) and target x = -10, w = 30 give left = 10, right = 0, x = 0, w = 20.
std::optional<Cut> ClipTarget(const GKRect& clip, int64_t x, int64_t y, int64_t w, int64_t h) {
    const int64_t left = clip.x, top = clip.y, right = int64_t(clip.x) + clip.w,
                  bottom = int64_t(clip.y) + clip.h;
    if (x + w <= left || y + h <= top || x >= right || y >= bottom) return std::nullopt;
    const int64_t cl = std::max<int64_t>(0, left - x), cr = std::max<int64_t>(0, x + w - right);
    const int64_t ct = std::max<int64_t>(0, top - y), cb = std::max<int64_t>(0, y + h - bottom);
    const int64_t vw = w - cl - cr, vh = h - ct - cb;
    // Catches zero or negative target sizes, which the overlap test above lets through.
    if (vw <= 0 || vh <= 0) return std::nullopt;
    return Cut{int(x + cl), int(y + ct), int(vw), int(vh), int(cl), int(cr), int(ct), int(cb)};
}

// Reported when an 8-bit bitmap has no colour table to turn its indices into 16-bit pixels; no
// loop runs then.
void ReportNoColorTable() {
    GKReportError(
        "GKBuffer::Draw(Bitmap) : Drawing to 16 bit buffer with a 8 bit bitmap that has no remap table.");
}

// 24-bit pixels (bytes red, green, blue) into a 16-bit buffer, packed in its format; no mode.
void Draw24To16(uint8_t* dst, int64_t dstStride, const uint8_t* src, int64_t srcStride, int dir, int w, int h,
                uint32_t format) {
    // Each row moves dst by dstStride and src by srcStride, which is negative for a bottom-up
    // (mirrored) source.
    for (int j = 0; j < h; ++j, dst += dstStride, src += srcStride) {
        uint16_t* d = reinterpret_cast<uint16_t*>(dst);
        for (int i = 0; i < w; ++i) {
            // When dir is -1, src points at the rightmost visible source pixel and i walks
            // leftwards in 3-byte steps.
            const uint8_t* p = src + int64_t(dir) * 3 * i;
            d[i] = GKPackPixel(p[0], p[1], p[2], format);
        }
    }
}

// Copies 24-bit pixels byte by byte, with the same row and direction handling as Draw24To16 but no
// packing.
void Draw24To24(uint8_t* dst, int64_t dstStride, const uint8_t* src, int64_t srcStride, int dir, int w,
                int h) {
    for (int j = 0; j < h; ++j, dst += dstStride, src += srcStride)
        for (int i = 0; i < w; ++i)
            for (int c = 0; c < 3; ++c) dst[3 * i + c] = src[int64_t(dir) * 3 * i + c];
}

}  // namespace

// The base class drops the result; only a subclass that calls DrawBitmap itself can report a
// failed pairing.
void GKBuffer::Draw(GKBitmap* bm, int x, int y, int orient) { DrawBitmap(bm, x, y, orient); }

bool GKBuffer::DrawBitmap(GKBitmap* bm, int x, int y, int orient) {
    // Missing input counts as handled (true), so it is never reported as an unsupported draw.
    if (!bm || !bm->pixels || IsNull()) return true;
    orient = GKApplyHalfTurn(orient);
    // Quarter turns go to DrawRotated, and the draw counts as done whatever that does.
    if (orient & GKOrientQuarterTurn) {
        DrawRotated(bm, x, y, orient);
        return true;
    }
    // Run-encoded bitmaps go to their own drawer with the current opacity and orientation, before
    // any clipping here.
    if (GKBitmapIsRunEncoded(*bm)) {
        GKDrawRunBitmap16(this, bm, x, y, opacity_, orient);
        return true;
    }
    // Must come before the loop is chosen, because it may rewrite bm's pixels or colour table to
    // match this buffer's 555/565 format.
    if (bytesPerPixel_ == 2) GKAgreeBitmapFormat(bm, pixelFormat_);

    const auto cut = ClipTarget(clip_, x, y, bm->width, bm->height);
    if (!cut) return true;
    // Paired with the Unprepare below on every path past the clip test, even when no loop runs.
    Prepare(0);
    const bool mirrorX = orient & GKOrientMirrorX, mirrorY = orient & GKOrientMirrorY;
    const int64_t s = bm->stride, bpp = bm->bytesPerPixel;
    // The first source column. If the bitmap is 10 wide at x = -3 with clip left 0, then left = 3,
    // w = 7, right = 0. Unmirrored, the draw starts at column 3. Mirrored, it starts at 0 + 7 - 1
    // = 6 and walks left to 0.
    const int64_t column = mirrorX ? cut->right + cut->w - 1 : cut->left;
    // Works the same way for rows. Mirrored, the draw starts from the bottom visible source row
    // and the negative srcStride below walks upwards.
    const int64_t row = mirrorY ? cut->bottom + cut->h - 1 : cut->top;
    GKPlainBlit b;
    // Null when the buffer has no pixels; the loops and conversions are then skipped, but a loop
    // or conversion that was found still counts as drawn.
    b.dst = pixels_ ? pixels_ + int64_t(stride_) * cut->y + int64_t(bytesPerPixel_) * cut->x : nullptr;
    b.dstStride = stride_;
    b.src = bm->pixels + row * s + column * bpp;
    b.srcStride = mirrorY ? -s : s;
    b.width = cut->w;
    b.height = cut->h;
    b.mirrorX = mirrorX;
    b.colorTable = bm->colorTable;
    // The parity of x + y at the first destination pixel, so the loops can keep a pattern lined up
    // across clipped draws.
    b.phase = (cut->x + cut->y) & 1;

    const uint32_t mode = GKDrawModeFromFlags(flags_);
    GKPlainLoop loop = nullptr;
    bool converted = false;
    // Transparent alone into 16 bits: the kept opaque runs, when the bitmap has them, draw the same.
    bool keyed = false;
    if (bm->bytesPerPixel == 1 && bytesPerPixel_ == 1) {
        loop = GKPlainLoopFor(GKBlitTableKind::Copy8, mode);
    } else if (bm->bytesPerPixel == 1 && bytesPerPixel_ == 2) {
        const GKBlitTableKind table =
            mirrorX ? GKBlitTableKind::Copy8To16Mirrored : GKBlitTableKind::Copy8To16;
        // Without a colour table, loop stays null, so the draw returns false after this report.
        if (!bm->colorTable)
            ReportNoColorTable();
        else
            loop = GKPlainLoopFor(table, mode);
        keyed = GKFoldDrawMode(table, mode) == GKModeT;
    } else if (bm->bytesPerPixel == 2 && bytesPerPixel_ == 2) {
        loop = GKPlainLoopFor(GKBlitTableKind::Copy16, mode);
        keyed = GKFoldDrawMode(GKBlitTableKind::Copy16, mode) == GKModeT;
    } else if (bm->bytesPerPixel == 3 && bytesPerPixel_ == 2) {
        converted = true;
        if (b.dst)
            Draw24To16(b.dst, b.dstStride, b.src, b.srcStride, mirrorX ? -1 : 1, b.width, b.height,
                       pixelFormat_);
    } else if (bm->bytesPerPixel == 3 && bytesPerPixel_ == 3) {
        converted = true;
        if (b.dst) Draw24To24(b.dst, b.dstStride, b.src, b.srcStride, mirrorX ? -1 : 1, b.width, b.height);
    }
    if (loop && b.dst) {
        // The stored runs are used only when they agree with the bitmap as it is now. They get the
        // source start column and row, not the pointer already computed.
        if (keyed && bm->runs && bm->runs->Agree(*bm))
            GKDrawSpriteRuns(*bm->runs, b.dst, b.dstStride, int(column), int(row), b.width, b.height, mirrorX,
                             mirrorY);
        else
            loop(b);
    }
    // False only for depth pairings with no loop or conversion, or a missing colour table.
    const bool drawn = loop || converted;
    Unprepare(0);
    RecordDirty(cut->x, cut->y, cut->w, cut->h);
    return drawn;
}

// Depths are given in bits; Copy is listed only when the flag word is exactly zero.
void GKBuffer::ReportUnsupportedDraw(const GKBitmap* bm) const {
    GKReportError(
        "GKBuffer::Draw(Bitmap)\nThe following draw mode is not supported when drawing a %d bit bitmap to a "
        "%d bit "
        "buffer.\n%s%s%s%s%s%s",
        bm ? bm->bytesPerPixel * 8 : 0, bytesPerPixel_ * 8, flags_ == 0 ? "*  Copy" : "",
        (flags_ & GKDrawTransparent) ? "*  Transparent " : "",
        (flags_ & GKDrawRemapped) ? "*  Remapped " : "", (flags_ & GKDrawZBuffering) ? "*  ZBuffering " : "",
        (flags_ & GKDrawTranslucent) ? "*  Translucent " : "", (flags_ & GKDrawXor) ? "*  XOR'd " : "");
}

void GKBuffer::DrawScaled(GKBitmap* bm, int x, int y, int w, int h, int orient) {
    if (!bm || !bm->pixels || IsNull() || w <= 0 || h <= 0) return;
    orient = GKApplyHalfTurn(orient);
    if (orient & GKOrientQuarterTurn) {
        DrawRotatedScaled(bm, x, y, w, h, orient);
        return;
    }
    if (GKBitmapIsRunEncoded(*bm)) {
        GKDrawRunBitmap16(this, bm, x, y, opacity_, 0);
        return;
    }
    // Scaled drawing agrees formats like Draw, so that a bitmap drawn scaled first keeps its colours.
    if (bytesPerPixel_ == 2) GKAgreeBitmapFormat(bm, pixelFormat_);

    const auto cut = ClipTarget(clip_, x, y, w, h);
    if (!cut) return;
    const int bw = bm->width, bh = bm->height;
    // An empty bitmap has nothing to sample, so nothing is drawn.
    if (bw <= 0 || bh <= 0) return;
    const uint32_t mode = GKDrawModeFromFlags(flags_);
    const bool mirrorX = orient & GKOrientMirrorX, mirrorY = orient & GKOrientMirrorY;
    GKScaledLoop loop = nullptr;
    if (bm->bytesPerPixel == 1 && bytesPerPixel_ == 1) {
        loop = GKScaledLoopFor(GKBlitTableKind::Scaled8, mode);
    } else if (bm->bytesPerPixel == 1 && bytesPerPixel_ == 2) {
        if (!bm->colorTable)
            ReportNoColorTable();
        else
            loop = GKScaledLoopFor(
                mirrorX ? GKBlitTableKind::Scaled8To16Mirrored : GKBlitTableKind::Scaled8To16, mode);
    } else if (bm->bytesPerPixel == 2 && bytesPerPixel_ == 2) {
        loop = GKScaledLoopFor(GKBlitTableKind::Scaled16, mode);
    }

    Prepare(0);
    // Only a draw that ran is recorded as dirty.
    const bool ran = loop && pixels_;
    if (ran) {
        // Target pixel i (counted from the unclipped target's left) shows source column
        // (i * stepX) >> 32, mirrored: column (w - 1 - i) * stepX >> 32; rows likewise, mirrored
        // from the bottom row. Clipping only chooses where to start.
        const uint64_t stepX = GKScaleStep(bw, w), stepY = GKScaleStep(bh, h);
        const int64_t s = bm->stride;
        GKScaledBlit b;
        b.dst = pixels_ + int64_t(stride_) * cut->y + int64_t(bytesPerPixel_) * cut->x;
        b.dstStride = stride_;
        b.srcRow0 = mirrorY ? bm->pixels + (bh - 1) * s : bm->pixels;
        b.srcStride = mirrorY ? -s : s;
        b.width = cut->w;
        b.height = cut->h;
        // With a step of half a column (stepX = 2^31), w = 8 and two pixels cut on the left,
        // colPos = 2 * 2^31, which is source column 1. Mirrored, it is 5 * 2^31, which is column
        // 2.
        b.colPos = mirrorX ? uint64_t(w - 1 - cut->left) * stepX : uint64_t(cut->left) * stepX;
        // Unsigned wraparound: adding 0 - stepX subtracts stepX, so the column position counts
        // down.
        b.colStep = mirrorX ? uint64_t(0) - stepX : stepX;
        // Rows are never mirrored through the position. For mirrorY, srcRow0 starts at the bottom
        // row and the stride is negated.
        b.rowPos = uint64_t(cut->top) * stepY;
        b.rowStep = stepY;
        b.colorTable = bm->colorTable;
        b.phase = (cut->x + cut->y) & 1;
        loop(b);
    }
    Unprepare(0);
    if (ran) RecordDirty(cut->x, cut->y, cut->w, cut->h);
}

void GKBuffer::DrawRotated(GKBitmap* bm, int x, int y, int orient) {
    if (!bm || !bm->pixels || IsNull()) return;
    orient = GKApplyHalfTurn(orient) | GKOrientQuarterTurn;
    const int bw = bm->width, bh = bm->height;
    // The destination covers bh columns and bw rows.
    const auto cut = ClipTarget(clip_, x, y, bh, bw);
    if (!cut) return;
    const bool mirrorX = orient & GKOrientMirrorX, mirrorY = orient & GKOrientMirrorY;
    Prepare(0);
    // Only 8-bit bitmaps into 8-bit buffers are turned; other pairings draw nothing.
    if (bm->bytesPerPixel == 1 && bytesPerPixel_ == 1 && pixels_) {
        // Destination column offset k, row offset c shows source column (mirrored) c of source
        // row bh - 1 - k (mirrored: k).
        const int64_t s = bm->stride;
        const int64_t k = cut->left, c = cut->top;
        const int64_t sourceColumn = mirrorX ? bw - 1 - c : c;
        // For example, with bh = 5 and nothing cut, the leftmost destination column shows source
        // row 4, the bottom row. That is the clockwise quarter turn.
        const int64_t sourceRow = mirrorY ? k : bh - 1 - k;
        GKQuarterBlit b;
        b.dst = pixels_ + int64_t(stride_) * cut->y + cut->x;
        b.dstStride = stride_;
        b.src = bm->pixels + sourceRow * s + sourceColumn;
        // One step right in the destination moves one source row up, or one row down when
        // mirrored.
        b.srcStepPerPixel = mirrorY ? s : -s;
        // One row down in the destination moves one source column right, or left when mirrored.
        b.srcStepPerRow = mirrorX ? -1 : 1;
        b.width = cut->w;
        b.height = cut->h;
        b.phase = (cut->x + cut->y) & 1;
        if (GKQuarterLoop loop = GKQuarterLoopFor(GKDrawModeFromFlags(flags_))) loop(b);
    }
    Unprepare(0);
    RecordDirty(cut->x, cut->y, cut->w, cut->h);
}

void GKBuffer::DrawRotatedScaled(GKBitmap* bm, int x, int y, int w, int h, int orient) {
    if (!bm || !bm->pixels || IsNull() || w <= 0 || h <= 0) return;
    orient = GKApplyHalfTurn(orient);
    const int bw = bm->width, bh = bm->height;
    if (bw <= 0 || bh <= 0) return;
    // The scaled bitmap (w x h) turned: h columns, w rows.
    const auto cut = ClipTarget(clip_, x, y, h, w);
    if (!cut) return;
    const bool mirrorX = orient & GKOrientMirrorX, mirrorY = orient & GKOrientMirrorY;
    GKQuarterScaledLoop loop = nullptr;
    // As in DrawRotated, only the 8-bit to 8-bit pairing has a loop.
    if (bm->bytesPerPixel == 1 && bytesPerPixel_ == 1)
        loop = GKQuarterScaledLoopFor(GKDrawModeFromFlags(flags_));
    Prepare(0);
    const bool ran = loop && pixels_;
    if (ran) {
        // Destination column offset k, row offset i shows the scaled bitmap's column u (i, or
        // w - 1 - i mirrored) of its row v (h - 1 - k, or k mirrored).
        const uint64_t stepX = GKScaleStep(bw, w), stepY = GKScaleStep(bh, h);
        const int64_t k = cut->left, i = cut->top;
        GKQuarterScaledBlit b;
        b.dst = pixels_ + int64_t(stride_) * cut->y + cut->x;
        b.dstStride = stride_;
        b.pixels = bm->pixels;
        b.srcStride = bm->stride;
        b.width = cut->w;
        b.height = cut->h;
        b.rowPos = uint64_t(mirrorY ? k : h - 1 - k) * stepY;
        // Unmirrored, the scaled row starts at h - 1 - k and counts down through the unsigned
        // wraparound of 0 - stepY.
        b.rowStep = mirrorY ? stepY : uint64_t(0) - stepY;
        b.colPos = uint64_t(mirrorX ? w - 1 - i : i) * stepX;
        b.colStep = mirrorX ? uint64_t(0) - stepX : stepX;
        b.phase = (cut->x + cut->y) & 1;
        loop(b);
    }
    Unprepare(0);
    if (ran) RecordDirty(cut->x, cut->y, cut->w, cut->h);
}

void GKBuffer::DrawRect(const GKRect* r) {
    // Rectangles with no width or height draw nothing.
    if (!r || r->w < 1 || r->h < 1 || IsNull()) return;
    // Inclusive right and bottom edges, capped at INT32_MAX: (10, 20, 5, 3) gives x2 = 14 and y2 =
    // 22.
    const int x2 = int(std::min<int64_t>(int64_t(r->x) + r->w - 1, INT32_MAX));
    const int y2 = int(std::min<int64_t>(int64_t(r->y) + r->h - 1, INT32_MAX));
    // Without GKDrawFill, the outline is four lines, and the clipping and dirty tracking happen
    // inside DrawLine.
    if (!(flags_ & GKDrawFill)) {
        const int top[4] = {r->x, r->y, x2, r->y};
        const int right[4] = {x2, r->y, x2, y2};
        const int bottom[4] = {r->x, y2, x2, y2};
        const int left[4] = {r->x, r->y, r->x, y2};
        DrawLine(top);
        DrawLine(right);
        DrawLine(bottom);
        DrawLine(left);
        return;
    }
    const auto cut = ClipTarget(clip_, r->x, r->y, r->w, r->h);
    if (!cut) return;
    // A fill cut to a single row or column is drawn as one line through DrawLine instead of a fill
    // loop. For example, w = 1 gives (x, y) to (x, y + h - 1).
    if (cut->w == 1 || cut->h == 1) {
        const int line[4] = {cut->x, cut->y, cut->x + cut->w - 1, cut->y + cut->h - 1};
        DrawLine(line);
        return;
    }
    GKFillLoop loop = nullptr;
    const uint32_t mode = GKDrawModeFromFlags(flags_);
    // Fill loops exist only for 1- and 2-byte buffers; other depths fill nothing and record
    // nothing.
    if (bytesPerPixel_ == 1) loop = GKFillLoopFor(GKBlitTableKind::Fill8, mode);
    if (bytesPerPixel_ == 2) loop = GKFillLoopFor(GKBlitTableKind::Fill16, mode);
    Prepare(0);
    const bool ran = loop && pixels_;
    if (ran) {
        GKFillBlit b;
        b.dst = pixels_ + int64_t(stride_) * cut->y + int64_t(bytesPerPixel_) * cut->x;
        b.dstStride = stride_;
        b.width = cut->w;
        b.height = cut->h;
        // The stored colour is passed to the loop as it is: an index for 8 bits, a pixel value for
        // 16 bits.
        b.color = color_;
        b.phase = (cut->x + cut->y) & 1;
        loop(b);
    }
    Unprepare(0);
    if (ran) RecordDirty(cut->x, cut->y, cut->w, cut->h);
}
