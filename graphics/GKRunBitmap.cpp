#include "graphics/GKRunBitmap.h"

#include <algorithm>

#include "graphics/GKAlpha.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKDirty.h"

namespace {

constexpr uint32_t kMaxSide = 32767;

uint32_t ReadU16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }
uint32_t ReadU32(const uint8_t* p) { return ReadU16(p) | (ReadU16(p + 2) << 16); }

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xffff);
    PutU16(out, v >> 16);
}
void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

// Checks one run list: every run and its data within the image, every run inside the picture.
bool ValidateList(const uint8_t* image, size_t size, uint32_t offset, const GKRunBitmap& h, int dataBytes) {
    if (offset > size || size - offset < 4) return false;
    const uint32_t count = ReadU32(image + offset);
    size_t at = size_t(offset) + 4;
    for (uint32_t i = 0; i < count; ++i) {
        if (size - at < GKRunBitmap::kRunHeaderSize) return false;
        const uint32_t row = ReadU16(image + at), first = ReadU16(image + at + 2),
                       last = ReadU16(image + at + 4);
        if (row >= h.height || first > last || last >= h.width) return false;
        const size_t data = size_t(last - first + 1) * size_t(dataBytes);
        at += GKRunBitmap::kRunHeaderSize;
        if (size - at < data) return false;
        at += data;
    }
    return true;
}

// Where runs land, and whether they must be clipped one by one.
struct Placement {
    uint8_t* pixels;
    int64_t stride;
    int64_t x, y, width, height;
    bool mirrorX, mirrorY, clipped;
    int64_t clipLeft, clipTop, clipRight, clipBottom;  // right and bottom exclusive
};

// Walks one run list and hands each visible run to emit(data, length, cut, dst, n, mirror): the
// run's data and length, the pixels cut at its start in drawing order, and the n drawn. Unclipped
// lists (the whole image inside the clip) skip the cutting.
template <bool Clipped, typename Emit>
void DrawRuns(const uint8_t* image, uint32_t offset, int dataBytes, const Placement& p, Emit emit) {
    const uint32_t count = ReadU32(image + offset);
    const uint8_t* run = image + offset + 4;
    for (uint32_t i = 0; i < count; ++i) {
        const int64_t row = ReadU16(run), first = ReadU16(run + 2), last = ReadU16(run + 4);
        const int64_t n = last - first + 1;
        const uint8_t* data = run + GKRunBitmap::kRunHeaderSize;
        run = data + n * dataBytes;

        const int64_t dy = p.y + (p.mirrorY ? p.height - row - 1 : row);
        const int64_t dx = p.x + (p.mirrorX ? p.width - first - 1 : first);
        int64_t cut = 0, visible = n, startX = dx;
        if constexpr (Clipped) {
            if (dy < p.clipTop || dy >= p.clipBottom) continue;
            int64_t cutEnd;
            if (p.mirrorX) {  // covers dx down to dx - n + 1
                cut = std::max<int64_t>(0, dx - (p.clipRight - 1));
                cutEnd = std::max<int64_t>(0, p.clipLeft - (dx - n + 1));
                startX = dx - cut;
            } else {
                cut = std::max<int64_t>(0, p.clipLeft - dx);
                cutEnd = std::max<int64_t>(0, dx + n - p.clipRight);
                startX = dx + cut;
            }
            visible = n - cut - cutEnd;
            if (visible <= 0) continue;
        }
        auto* dst = reinterpret_cast<uint16_t*>(p.pixels + dy * p.stride) + startX;
        emit(data, n, cut, dst, int(visible), p.mirrorX);
    }
}

template <typename Emit>
void DrawList(const uint8_t* image, uint32_t offset, int dataBytes, const Placement& p, Emit emit) {
    if (p.clipped)
        DrawRuns<true>(image, offset, dataBytes, p, emit);
    else
        DrawRuns<false>(image, offset, dataBytes, p, emit);
}

// Bytes 20-23 of an image whose translucent runs hold their pixels apart from their alphas.
constexpr uint32_t kSplitMark = 0x4c50534bu;

// n packed {pixel, alpha} triples as n pixels followed by n alphas, into out (3 n bytes).
void SplitTriples(const uint8_t* triples, size_t n, uint8_t* out) {
    for (size_t k = 0; k < n; ++k) {
        out[2 * k] = triples[3 * k];
        out[2 * k + 1] = triples[3 * k + 1];
        out[2 * n + k] = triples[3 * k + 2];
    }
}

// The byte past the last run of a validated list.
size_t ListEnd(const uint8_t* image, uint32_t offset, int dataBytes) {
    const uint32_t count = ReadU32(image + offset);
    size_t at = size_t(offset) + 4;
    for (uint32_t i = 0; i < count; ++i)
        at += GKRunBitmap::kRunHeaderSize +
              size_t(ReadU16(image + at + 4) - ReadU16(image + at + 2) + 1) * size_t(dataBytes);
    return at;
}

// Whether the translucent runs of a validated image hold their pixels apart from their alphas,
// rewriting them so once, in place, at the first draw: the blend then reads each as a plain
// array and blends several pixels at a time. Run sizes stay as they were; bytes 20-23 (cleared by
// the loader, not otherwise interpreted) mark the rewritten image. Only an image whose two lists
// lie past the header and apart from each other is rewritten: in one whose lists overlap the
// header or each other, the rewrite would change run counts and bounds after they were checked.
bool SplitAlphas(uint8_t* image, const GKRunBitmap& h) {
    if (ReadU32(image + 20) == kSplitMark) return true;
    const size_t opaqueEnd = ListEnd(image, h.opaqueOffset, 2), alphaEnd = ListEnd(image, h.alphaOffset, 3);
    const bool apart = alphaEnd <= h.opaqueOffset || opaqueEnd <= h.alphaOffset;
    if (h.opaqueOffset < GKRunBitmap::kHeaderSize || h.alphaOffset < GKRunBitmap::kHeaderSize || !apart)
        return false;
    const uint32_t count = ReadU32(image + h.alphaOffset);
    uint8_t* run = image + h.alphaOffset + 4;
    std::vector<uint8_t> split;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t n = ReadU16(run + 4) - ReadU16(run + 2) + 1;
        uint8_t* data = run + GKRunBitmap::kRunHeaderSize;
        split.resize(3 * n);
        SplitTriples(data, n, split.data());
        std::copy(split.begin(), split.end(), data);
        run = data + 3 * n;
    }
    for (int i = 0; i < 4; ++i) image[20 + i] = uint8_t(kSplitMark >> (8 * i));
    return true;
}

}  // namespace

bool GKRunBitmap::ReadHeader(const uint8_t* image, size_t size, GKRunBitmap* out) {
    if (!image || size < kHeaderSize) return false;
    out->size = ReadU32(image);
    out->width = ReadU32(image + 12);
    out->height = ReadU32(image + 16);
    out->kind = ReadU32(image + 24);
    out->opaqueOffset = ReadU32(image + 28);
    out->alphaOffset = ReadU32(image + 32);
    return true;
}

int GKRunBitmap::DataBytes(uint32_t kind, bool translucent) {
    if (kind == kKindImage) return translucent ? 3 : 2;
    return translucent ? 1 : 0;
}

bool GKRunBitmapValidate(const uint8_t* image, size_t size) {
    GKRunBitmap h;
    if (!GKRunBitmap::ReadHeader(image, size, &h)) return false;
    if (h.width > kMaxSide || h.height > kMaxSide) return false;
    if (h.kind != GKRunBitmap::kKindImage && h.kind != GKRunBitmap::kKindShape) return false;
    return ValidateList(image, size, h.opaqueOffset, h, GKRunBitmap::DataBytes(h.kind, false)) &&
           ValidateList(image, size, h.alphaOffset, h, GKRunBitmap::DataBytes(h.kind, true));
}

std::vector<uint8_t> GKRunBitmapBuild(int width, int height, const uint16_t* pixels555,
                                      const uint8_t* alpha) {
    width = std::clamp(width, 0, int(kMaxSide));
    height = std::clamp(height, 0, int(kMaxSide));
    const uint32_t kind = pixels555 ? GKRunBitmap::kKindImage : GKRunBitmap::kKindShape;
    std::vector<uint8_t> out(GKRunBitmap::kHeaderSize, 0);
    SetU32(out, 12, uint32_t(width));
    SetU32(out, 16, uint32_t(height));
    SetU32(out, 24, kind);
    // One list per pass: opaque pixels (alpha 255), then translucent ones (alpha 1..254).
    for (int pass = 0; pass < 2; ++pass) {
        const bool translucent = pass == 1;
        SetU32(out, translucent ? 32 : 28, uint32_t(out.size()));
        const size_t countAt = out.size();
        PutU32(out, 0);
        uint32_t count = 0;
        for (int row = 0; row < height; ++row) {
            const size_t base = size_t(row) * size_t(width);
            auto inList = [&](int col) {
                const uint8_t a = alpha ? alpha[base + col] : 255;
                return translucent ? (a > 0 && a < 255) : a == 255;
            };
            for (int col = 0; col < width;) {
                if (!inList(col)) {
                    ++col;
                    continue;
                }
                int last = col;
                while (last + 1 < width && inList(last + 1)) ++last;
                PutU16(out, uint32_t(row));
                PutU16(out, uint32_t(col));
                PutU16(out, uint32_t(last));
                for (int c = col; c <= last; ++c) {
                    if (pixels555) PutU16(out, pixels555[base + c]);
                    if (translucent) out.push_back(alpha[base + c]);
                }
                ++count;
                col = last + 1;
            }
        }
        SetU32(out, countAt, count);
    }
    SetU32(out, 0, uint32_t(out.size()));
    return out;
}

GKBitmap GKRunBitmapHeader(std::vector<uint8_t>& image) {
    GKBitmap bm;
    GKRunBitmap h;
    if (!GKRunBitmap::ReadHeader(image.data(), image.size(), &h)) return bm;
    if (h.kind != GKRunBitmap::kKindImage && h.kind != GKRunBitmap::kKindShape) return bm;
    bm.width = int16_t(std::min(h.width, kMaxSide));
    bm.height = int16_t(std::min(h.height, kMaxSide));
    bm.bytesPerPixel = 2;
    bm.stride = 0;
    bm.pixels = image.data();
    bm.flags = uint16_t(h.kind & kGKBitmapKindMask);
    return bm;
}

void GKDrawRunBitmap16(GKBuffer* buffer, const GKBitmap* bm, int x, int y, float opacity, int orient) {
    if (!buffer || buffer->IsNull() || !bm || !bm->pixels || bm->bytesPerPixel != 2) return;
    // The spans write 16-bit pixels: other depths draw nothing.
    if (buffer->BytesPerPixel() != 2) return;
    const uint8_t* image = bm->pixels;
    GKRunBitmap h;
    if (!GKRunBitmap::ReadHeader(image, GKRunBitmap::kHeaderSize, &h)) return;

    GKSelectBlendSpans(buffer->Flags(), buffer->GetPixelFormat());
    const GKBlendSpanSet spans = GKBlendSpans;
    const GKBlendOpacity op = GKBlendOpacity::From(opacity);
    buffer->Prepare(0);
    if (buffer->Pixels() && (h.kind == GKRunBitmap::kKindImage || h.kind == GKRunBitmap::kKindShape)) {
        const GKRect& c = buffer->Clip();
        Placement p;
        p.pixels = buffer->Pixels();
        p.stride = buffer->Stride();
        p.x = x;
        p.y = y;
        p.width = h.width;
        p.height = h.height;
        p.mirrorX = orient & 1;
        p.mirrorY = orient & 2;
        p.clipLeft = c.x;
        p.clipTop = c.y;
        p.clipRight = int64_t{c.x} + c.w;
        p.clipBottom = int64_t{c.y} + c.h;
        p.clipped = !(p.x >= p.clipLeft && p.y >= p.clipTop && p.x + p.width < p.clipRight &&
                      p.y + p.height < p.clipBottom);
        if (h.kind == GKRunBitmap::kKindImage) {
            // An image that cannot be rewritten has each run split into scratch as it is drawn.
            const bool split = SplitAlphas(bm->pixels, h);
            std::vector<uint8_t> scratch;
            DrawList(image, h.opaqueOffset, 2, p,
                     [&](const uint8_t* d, int64_t, int64_t cut, uint16_t* dst, int n, bool m) {
                         spans.imageOpaque(d + 2 * cut, dst, n, op, m);
                     });
            DrawList(image, h.alphaOffset, 3, p,
                     [&](const uint8_t* d, int64_t length, int64_t cut, uint16_t* dst, int n, bool m) {
                         if (split) return spans.imageAlpha(d + 2 * cut, d + 2 * length + cut, dst, n, op, m);
                         scratch.resize(3 * size_t(n));
                         SplitTriples(d + 3 * cut, size_t(n), scratch.data());
                         spans.imageAlpha(scratch.data(), scratch.data() + 2 * n, dst, n, op, m);
                     });
        } else {
            const uint32_t r = buffer->ShapeRed(), g = buffer->ShapeGreen(), b = buffer->ShapeBlue();
            DrawList(image, h.opaqueOffset, 0, p,
                     [&](const uint8_t*, int64_t, int64_t, uint16_t* dst, int n, bool m) {
                         spans.shapeOpaque(dst, n, r, g, b, op, m);
                     });
            DrawList(image, h.alphaOffset, 1, p,
                     [&](const uint8_t* d, int64_t, int64_t cut, uint16_t* dst, int n, bool m) {
                         spans.shapeAlpha(d + cut, dst, n, r, g, b, op, m);
                     });
        }
    }
    buffer->Unprepare(0);
    if (buffer->TracksDirty()) buffer->Dirty()->Add(x, y, bm->width, bm->height, &buffer->Clip());
}
