/*
 * Tests of GKBuffer's own state and bookkeeping rather than its drawing loops: row sizes per
 * depth, the size limits that refuse a buffer, the ring of buffers headed by the null buffer, clip
 * clamping, how colours are stored per depth and pixel format, flags, opacity, origin, single
 * pixels, clearing, bitmap views, presenting into an output, copying, the bracketing of pixel
 * access and dirty rectangles. Each test builds its own buffers. SetColorByDepth changes the
 * shared GKGlobalPalette and copies it back at the end. RingAndCurrentBuffer needs the null buffer
 * to be current when it starts.
 */
#include "graphics/GKBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "core/GKMemory.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKDirty.h"
#include "graphics/GKMemoryBuffer.h"
#include "graphics/GKNullBuffer.h"
#include "graphics/GKPalette.h"
#include "tests/graphics/GraphicsTestFixture.h"

namespace {

using GKBufferTest = GraphicsTest;

// Each row is padded to a multiple of four bytes: 801 pixels at 1 byte give 804, at 2 bytes 1602
// becomes 1604, and 3 pixels at 3 bytes give 9, padded to 12. A 1-bit depth gets 0 bytes per pixel
// and so no pixels at all.
TEST_F(GKBufferTest, StrideAndDepth) {
    struct Row {
        int width, bits, bytesPerPixel, stride;
    } rows[] = {{801, 8, 1, 804}, {801, 16, 2, 1604}, {800, 16, 2, 1600}, {3, 24, 3, 12}, {1, 1, 0, 0}};
    for (const auto& r : rows) {
        GKBuffer b(r.width, 2, r.bits, true);
        EXPECT_EQ(b.BytesPerPixel(), r.bytesPerPixel) << r.width << "x" << r.bits;
        EXPECT_EQ(b.Stride(), r.stride) << r.width << "x" << r.bits;
        EXPECT_EQ(b.Pixels() == nullptr, r.stride == 0);
        // Only 1-byte buffers carry a palette, and every fresh buffer starts with the transparent
        // flag, format 555 and opacity 1.
        EXPECT_EQ(b.Palette() != nullptr, r.bytesPerPixel == 1);
        GKRect clip;
        b.GetClipRect(&clip);
        EXPECT_EQ(clip.w, r.width);
        EXPECT_EQ(b.Flags(), uint32_t(GKDrawTransparent));
        EXPECT_EQ(b.GetPixelFormat(), 555);
        EXPECT_EQ(b.Opacity(), 1.0f);
    }
}

// A buffer's pixels are handed out as a bitmap view with 16-bit sizes: a buffer whose sides or
// rows would not fit gets no pixels, and presenting it does nothing.
TEST_F(GKBufferTest, FreshPixelsStartAtZeroEvenWhereTheHeapHeldOtherBytes) {
    for (int bits : {8, 16}) {
        SCOPED_TRACE(bits);
        // A block of the same size filled and freed first, so that an allocator handing it out
        // again unzeroed shows.
        const size_t size = size_t(64) * 48 * size_t(bits / 8);
        void* used = GKAlloc(size, 0);
        ASSERT_NE(used, nullptr);
        std::memset(used, 0xA5, size);
        GKFree(used);
        GKBuffer b(64, 48, bits, true);
        ASSERT_NE(b.Pixels(), nullptr);
        const std::vector<uint8_t> pixels(b.Pixels(), b.Pixels() + size_t(b.Stride()) * 48);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), std::ptrdiff_t(pixels.size()));
    }
}

// The limits follow from 16-bit sizes in the view: 16382 pixels at 2 bytes make 32764 bytes, but
// 16383 make 32766, padded to 32768, which no 16-bit stride holds; at 1 byte 32764 fits and 32765
// pads to 32768. Heights stop at 32767.
TEST_F(GKBufferTest, BuffersTooLargeForABitmapViewAreRefused) {
    struct Row {
        int width, height, bits;
        bool allocated;
    } rows[] = {
        {16382, 1, 16, true}, {16383, 1, 16, false}, {20000, 2, 16, false}, {32764, 1, 8, true},
        {32765, 1, 8, false}, {1, 32767, 8, true},   {1, 32768, 8, false},  {INT_MAX, 1, 16, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.width << " x " << r.height << " x " << r.bits);
        GKBuffer b(r.width, r.height, r.bits, true);
        EXPECT_EQ(b.Pixels() != nullptr, r.allocated);
        EXPECT_EQ(r.width <= GKBuffer::MaxWidth(r.bits) && r.height <= GKBuffer::kMaxHeight, r.allocated)
            << "the limit callers ask for is the one that refuses";
        // Refused rows have no view to check.
        if (!r.allocated) continue;
        const GKBitmap view = b.GetBitmap();
        EXPECT_EQ(view.width, r.width);
        EXPECT_EQ(view.height, r.height);
        EXPECT_EQ(view.stride, b.Stride());
    }
    // Both buffers here were refused, so the presentation only has to return; no pixels exist to
    // compare.
    GKBuffer out(16383, 2, 16, true);
    GKBuffer wide(16383, 2, 16, true);
    wide.SetOutput(&out);
    GKBuffer::PresentWhole(&wide);
    GKBuffer widest(16382, 2, 16, true);
    GKBuffer widestOut(16382, 2, 16, true);
    widest.Clear(GKPixelColor(0x1234));
    widest.SetOutput(&widestOut);
    GKBuffer::PresentWhole(&widest);
    // The last pixel of the second row, Stride() bytes plus 16381 * 2, shows that the full width
    // of the largest accepted row reached the output.
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(widestOut.Pixels() + widestOut.Stride())[16381], 0x1234);
}

TEST_F(GKBufferTest, RingAndCurrentBuffer) {
    ASSERT_EQ(GKCurrentBuffer, &GKNullBuffer);
    // New buffers are linked in right after the null buffer, so the newest comes first in the ring
    // and the ring closes back at the null buffer.
    auto* first = new GKBuffer(4, 4, 16, false);
    EXPECT_EQ(GKCurrentBuffer, &GKNullBuffer) << "a new buffer does not become current";
    auto* second = new GKBuffer(4, 4, 8, false);
    EXPECT_EQ(GKNullBuffer.Next(), second);
    EXPECT_EQ(second->Next(), first);
    EXPECT_EQ(first->Next(), &GKNullBuffer);

    // SelectBuffer returns the buffer that was current before.
    EXPECT_EQ(GKBuffer::SelectBuffer(first), &GKNullBuffer);
    delete first;
    EXPECT_EQ(GKCurrentBuffer, &GKNullBuffer) << "destroying the current buffer selects the null buffer";
    EXPECT_EQ(GKNullBuffer.Next(), second);
    EXPECT_EQ(second->Next(), &GKNullBuffer);
    delete second;
    EXPECT_EQ(GKNullBuffer.Next(), &GKNullBuffer);
}

// The null buffer reports zero sizes, answers every setter with 0, keeps its origin at 0, 0 and
// its font null; its draws and its clear only have to return.
TEST_F(GKBufferTest, NullBufferIgnoresEverything) {
    GKBuffer& n = GKNullBuffer;
    EXPECT_EQ(n.BytesPerPixel(), 0);
    EXPECT_EQ(n.Stride(), 0);
    EXPECT_EQ(n.Pixels(), nullptr);
    EXPECT_EQ(n.SetColor(GKRGB(255, 255, 255)), 0u);
    EXPECT_EQ(n.Color(), 0u);
    EXPECT_EQ(n.SetFlags(GKDrawDirty | GKDrawFill), 0u);
    EXPECT_EQ(n.ClearFlags(GKDrawTransparent), 0u);
    // SetFlags and ClearFlags above left the flags at their starting value.
    EXPECT_EQ(n.Flags(), uint32_t(GKDrawTransparent));
    EXPECT_EQ(n.Dirty(), nullptr);
    n.SetOrigin(5, 6);
    int ox = -1, oy = -1;
    n.GetOrigin(&ox, &oy);
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 0);
    n.SetFont(reinterpret_cast<GKFont*>(&n));
    EXPECT_EQ(n.Font(), nullptr);
    uint16_t px = 7;
    GKBitmap bm{1, 1, 2, 2, reinterpret_cast<uint8_t*>(&px), nullptr, 0};
    n.Draw(&bm, 0, 0, 0);
    n.DrawScaled(&bm, 0, 0, 2, 2, 0);
    GKRect r{0, 0, 1, 1};
    n.DrawRect(&r);
    n.Clear(5);
    n.AddDirty(0, 0, 1, 1, true);
    EXPECT_EQ(n.Dirty(), nullptr);
}

// Every row starts from the clip 1, 2, 3, 4, so a refused request shows as that clip left
// unchanged. The caller's rectangle is written back as far as clamping got, even when refused: x
// -20 moves to 0 and takes the width from 10 to -10, which is refused.
TEST_F(GKBufferTest, SetClipRectClampsAndRefuses) {
    struct Row {
        GKRect asked;
        GKRect clip;     // the clip afterwards
        GKRect written;  // the caller's rectangle afterwards
    } rows[] = {
        {{-10, 5, 50, 700}, {0, 5, 40, 595}, {0, 5, 40, 595}},
        {{800, 0, 10, 10}, {800, 0, 0, 10}, {800, 0, 0, 10}},  // x at the edge: accepted, empty
        {{801, 0, 10, 10}, {1, 2, 3, 4}, {801, 0, 10, 10}},    // beyond: refused
        {{-20, 0, 10, 10}, {1, 2, 3, 4}, {0, 0, -10, 10}},     // net width < 0: refused, half clamped
        {{0, 601, 10, 10}, {1, 2, 3, 4}, {0, 601, 10, 10}},
        {{10, -5, 10, 3}, {1, 2, 3, 4}, {10, 0, 10, -2}},
        {{10, 20, 30, 40}, {10, 20, 30, 40}, {10, 20, 30, 40}},
        // Sizes anywhere in int: cut without overflow.
        {{5, 6, INT_MAX, INT_MAX}, {5, 6, 795, 594}, {5, 6, 795, 594}},
        {{-5, -6, INT_MIN, INT_MIN}, {1, 2, 3, 4}, {0, -6, INT_MIN, INT_MIN}},
        {{INT_MIN, 0, INT_MAX, 10}, {1, 2, 3, 4}, {0, 0, -1, 10}},
    };
    for (const auto& r : rows) {
        GKBuffer b(800, 600, 16, false);
        b.SetClipRectXYWH(1, 2, 3, 4);
        GKRect asked = r.asked;
        b.SetClipRect(&asked);
        GKRect clip;
        b.GetClipRect(&clip);
        EXPECT_EQ(clip.x, r.clip.x) << r.asked.x << "," << r.asked.y;
        EXPECT_EQ(clip.y, r.clip.y) << r.asked.x << "," << r.asked.y;
        EXPECT_EQ(clip.w, r.clip.w) << r.asked.x << "," << r.asked.y;
        EXPECT_EQ(clip.h, r.clip.h) << r.asked.x << "," << r.asked.y;
        EXPECT_EQ(asked.x, r.written.x);
        EXPECT_EQ(asked.w, r.written.w);
        EXPECT_EQ(asked.y, r.written.y);
        EXPECT_EQ(asked.h, r.written.h);
    }
}

TEST_F(GKBufferTest, OtherClipSetters) {
    GKBuffer b(800, 600, 16, false);
    GKRectLTRB edges{100, 0, 900, 600};
    // The right edge 900 is clamped to 800 and written back into the caller's edges.
    b.SetClipRectLTRB(&edges);
    GKRect clip;
    b.GetClipRect(&clip);
    EXPECT_EQ(clip.x, 100);
    EXPECT_EQ(clip.w, 700);
    EXPECT_EQ(clip.h, 600);
    EXPECT_EQ(edges.right, 800);

    GKRectLTRB backwards{50, 0, 40, 10};
    b.SetClipRectLTRB(&backwards);
    b.GetClipRect(&clip);
    EXPECT_EQ(clip.x, 100) << "right < left is refused";

    b.SetClipRectXYWH(-5, 590, 20, 20);
    b.GetClipRect(&clip);
    EXPECT_EQ(clip.x, 0);
    EXPECT_EQ(clip.y, 590);
    EXPECT_EQ(clip.w, 15);
    EXPECT_EQ(clip.h, 10);
    b.SetClipRectXYWH(-30, 0, 20, 20);
    b.GetClipRect(&clip);
    EXPECT_EQ(clip.w, 15) << "a negative net width is refused";
    GKRectLTRB ltrb;
    b.GetClipRectLTRB(&ltrb);
    EXPECT_EQ(ltrb.left, 0);
    EXPECT_EQ(ltrb.right, 15);
    EXPECT_EQ(ltrb.bottom, 600);

    // Sizes anywhere in int are cut without overflow.
    b.SetClipRectXYWH(10, 20, INT_MAX, INT_MAX);
    b.GetClipRect(&clip);
    // 800 - 10 = 790 and 600 - 20 = 580, with no overflow from INT_MAX.
    EXPECT_EQ((std::vector<int>{clip.x, clip.y, clip.w, clip.h}), (std::vector<int>{10, 20, 790, 580}));
    b.SetClipRectXYWH(-1, -1, INT_MIN, INT_MIN);
    b.GetClipRect(&clip);
    EXPECT_EQ(clip.w, 790) << "refused";
}

// Small values at 16 bits are indices into the global colour table; GKRGB values come back as
// pixels marked with 0x10000. White in 565 is 0xffff plus the mark; GKRGB(8, 4, 8) gives red 1 <<
// 11, green 1 << 5 and blue 1, so 0x821 plus the mark.
TEST_F(GKBufferTest, SetColorByDepth) {
    GKPalette saved;
    saved.CopyFrom(&GKGlobalPalette);
    GKGlobalPalette.entries[0] = {255, 255, 255, 0};
    GKGlobalPalette.entries[7] = {255, 0, 0, 0};
    GKGlobalPalette.entries[9] = {0, 255, 0, 0};
    GKGlobalPalette.BuildColorTable();  // 555, like GKDefaultPixelFormat

    struct Row {
        int bits, format;
        GKColor in;
        uint32_t stored;
    } rows[] = {
        {16, 555, 0, 0},  // index 0 is 0 whatever the palette holds
        {16, 555, 7, 0x7c00},
        {16, 565, 7, 0xf800},  // the global table is converted to the buffer's format first
        {16, 565, 9, 0x07c0},  // green's low bit was not in the 555 table
        {16, 565, GKRGB(255, 255, 255), 0x1ffff},
        {16, 555, GKRGB(255, 255, 255), 0x17fff},
        {16, 565, GKRGB(8, 4, 8), 0x10821},
        {16, 555, 0x1f81f, 0x1f81f},  // a marked pixel is kept
        {8, 555, GKRGB(250, 5, 5), 2},
        {8, 555, 0x17c00, 2},  // marked 555 red -> nearest entry
        {8, 555, 42, 42},
        {24, 555, GKRGB(1, 2, 3), GKRGB(1, 2, 3)},
    };
    for (const auto& r : rows) {
        GKBuffer b(4, 4, r.bits, true);
        b.SetPixelFormat(r.format);
        // The buffer's own palette supplies the entries that 8-bit colours are matched against:
        // GKRGB(250, 5, 5) and marked 555 red both land on entry 2.
        if (b.Palette()) {
            b.Palette()->entries[2] = {255, 0, 0, 0};
            b.Palette()->entries[3] = {0, 0, 255, 0};
        }
        // Rebuilt on every row so each one starts from the 555 table, since a 565 row converts the
        // global table.
        GKGlobalPalette.BuildColorTable();
        b.SetColor(r.in);
        EXPECT_EQ(b.Color(), r.stored) << std::hex << "in 0x" << r.in << " bits " << std::dec << r.bits;
    }
    GKGlobalPalette.CopyFrom(&saved);
}

// 555 white 0x7fff in 565 keeps red at 0xf800 and blue at 0x1f, and shifts green's five bits up
// one with the new low bit 0, giving 0x7c0 and so 0xffdf; converting back restores 0x7fff.
TEST_F(GKBufferTest, SetPixelFormatConvertsAMarkedColour) {
    GKBuffer b(2, 2, 16, false);
    b.SetColor(GKRGB(255, 255, 255));
    EXPECT_EQ(b.Color(), 0x17fffu);
    b.SetPixelFormat(565);
    EXPECT_EQ(b.Color(), 0x1ffdfu) << "green's extra bit is 0";
    b.SetPixelFormat(555);
    EXPECT_EQ(b.Color(), 0x17fffu);
    b.SetColor(0x1234);  // unmarked: stays as it is
    b.SetPixelFormat(565);
    EXPECT_EQ(b.Color(), 0x1234u);
    EXPECT_EQ(b.GetPixelFormat(), 565);
}

// Both setters return the previously set bits among those asked: Transparent was already set, Fill
// was. A request holding 0x10000 changes nothing and returns all current flags.
TEST_F(GKBufferTest, FlagsSaveRestoreAndQuery) {
    GKBuffer b(2, 2, 16, false);
    EXPECT_EQ(b.SetFlags(GKDrawFill | GKDrawTransparent), uint32_t(GKDrawTransparent));
    EXPECT_EQ(b.Flags(), uint32_t(GKDrawFill | GKDrawTransparent));
    EXPECT_EQ(b.SetFlags(0x10000), b.Flags()) << "a query";
    EXPECT_EQ(b.ClearFlags(0x10000), b.Flags()) << "a query";
    EXPECT_EQ(b.Flags(), uint32_t(GKDrawFill | GKDrawTransparent));
    EXPECT_EQ(b.ClearFlags(GKDrawFill | GKDrawXor), uint32_t(GKDrawFill));

    EXPECT_EQ(b.Dirty(), nullptr);
    b.SetFlags(GKDrawDirty);
    // The dirty list is made by setting the flag and outlives clearing it; only tracking stops.
    ASSERT_NE(b.Dirty(), nullptr) << "dirty tracking creates the list";
    b.ClearFlags(GKDrawDirty);
    EXPECT_NE(b.Dirty(), nullptr) << "clearing the flag keeps it";
    EXPECT_FALSE(b.TracksDirty());
}

TEST_F(GKBufferTest, OpacityShapeColourAndOrigin) {
    GKBuffer b(2, 2, 16, false);
    // Opacity is clamped to 0 to 1 and the setter returns the old value.
    EXPECT_EQ(b.SetOpacity(2.0f), 1.0f);
    EXPECT_EQ(b.Opacity(), 1.0f);
    b.SetOpacity(-1.0f);
    EXPECT_EQ(b.Opacity(), 0.0f);
    uint32_t previous[3];
    // SetShapeColor writes the previous three components into the array; a fresh buffer's are all
    // 0.
    b.SetShapeColor(previous, 10, 20, 30);
    EXPECT_EQ(previous[0] | previous[1] | previous[2], 0u);
    b.SetShapeColor(previous, 0, 0, 0);
    EXPECT_EQ(previous[1], 20u);
    b.SetOrigin(3, 4);
    int y = 0;
    // A null pointer skips a coordinate that is not wanted.
    b.GetOrigin(nullptr, &y);
    EXPECT_EQ(y, 4);
}

TEST_F(GKBufferTest, GetAndSetPixel) {
    GKMemoryBuffer b(4, 3, 16, 565);
    b.FillRaw(0);
    b.SetColor(GKPixelColor(0xabcd));
    const int inside[2] = {2, 1};
    b.SetPixel(inside);
    // At 16 bits GetPixel returns the marked pixel, and any point outside the buffer reads 0.
    EXPECT_EQ(b.GetPixel(2, 1), 0x1abcdu);
    EXPECT_EQ(b.GetPixel(4, 1), 0u);
    EXPECT_EQ(b.GetPixel(-1, 0), 0u);
    b.SetClipRectXYWH(0, 0, 2, 2);
    const int outside[2] = {3, 0};
    // SetPixel keeps to the clip, so a point inside the buffer but outside the clip stays 0.
    b.SetPixel(outside);
    EXPECT_EQ(b.At(3, 0), 0u);
    EXPECT_EQ(b.PrepareDepth(0), 0);

    GKMemoryBuffer eight(4, 3, 8);
    eight.FillRaw(9);
    // At 8 bits the raw index comes back unmarked.
    EXPECT_EQ(eight.GetPixel(1, 1), 9u);
}

// Clear paints the given colour but puts back the colour and the fill flag as they were before:
// red in 555 fills 0x7c00 while the stored colour stays 0x10042.
TEST_F(GKBufferTest, ClearRestoresColourAndFill) {
    for (bool fillBefore : {false, true}) {
        GKMemoryBuffer b(5, 4, 16, 555);
        b.FillRaw(0x1111);
        if (fillBefore) b.SetFlags(GKDrawFill);
        b.SetColor(GKPixelColor(0x0042));
        b.Clear(GKRGB(255, 0, 0));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(b.At(x, y), 0x7c00u);
        EXPECT_EQ(b.Color(), 0x10042u);
        EXPECT_EQ((b.Flags() & GKDrawFill) != 0, fillBefore);
    }
    // The colour is restored as stored: a small unmarked pixel value is not read as an index.
    GKMemoryBuffer b(2, 2, 16, 555);
    b.SetColor(0x1234);
    b.Clear(0);
    EXPECT_EQ(b.Color(), 0x1234u);
}

// Five 2-byte pixels make 10 bytes, padded to a stride of 12; the view's flag follows the buffer's
// format.
TEST_F(GKBufferTest, GetBitmapView) {
    GKBuffer b(5, 3, 16, true);
    b.SetPixelFormat(565);
    GKBitmap v = b.GetBitmap();
    EXPECT_EQ(v.width, 5);
    EXPECT_EQ(v.height, 3);
    EXPECT_EQ(v.bytesPerPixel, 2);
    EXPECT_EQ(v.stride, 12);
    EXPECT_EQ(v.pixels, b.Pixels());
    EXPECT_EQ(v.colorTable, nullptr);
    EXPECT_EQ(v.flags, kGKBitmap565);
    GKBuffer e(5, 3, 8, true);
    // An 8-bit view points at the palette's colour table.
    EXPECT_EQ(e.GetBitmap().colorTable, e.Palette()->colorTable);
    EXPECT_EQ(e.GetBitmap().flags, 0);
}

TEST_F(GKBufferTest, PresentCopiesIntoTheOutput) {
    GKMemoryBuffer screen(8, 6, 16, 555);
    screen.FillRaw(0);
    GKMemoryBuffer lonely(8, 6, 16, 555);
    GKRect all{0, 0, 8, 6};
    lonely.Present(&all);  // no output: nothing happens (and nothing breaks)
    EXPECT_EQ(lonely.PrepareCount(1), 0);

    GKMemoryBuffer inner(4, 3, 16, 555);
    inner.FillRaw(0x0055);
    inner.SetOutput(&screen);
    // The origin is subtracted, so -2, -1 places the buffer's pixel 0, 0 at 2, 1 on the output.
    inner.SetOrigin(-2, -1);  // subtracted: lands at (2, 1)
    // Cut to the buffer, x -1 with width 3 becomes x 0 with width 2, and height 9 becomes 3,
    // covering output columns 2 to 3 and rows 1 to 3.
    GKRect part{-1, 0, 3, 9};
    inner.Present(&part);
    EXPECT_EQ(inner.PrepareCount(1), 1);
    EXPECT_EQ(inner.PrepareDepth(1), 0);
    EXPECT_EQ(screen.At(2, 1), 0x55u);
    EXPECT_EQ(screen.At(3, 3), 0x55u);
    EXPECT_EQ(screen.At(4, 1), 0u) << "the cut rectangle is 2 wide";
    EXPECT_EQ(screen.At(2, 4), 0u);

    // Stretched: the whole 4 x 3 buffer scaled onto the 8 x 6 output.
    screen.FillRaw(0);
    inner.SetOrigin(0, 0);
    inner.SetFlags(GKDrawStretch);
    // With the stretch flag the 4 x 3 buffer is scaled to the whole 8 x 6 output, so both far
    // corners show it.
    GKBuffer::PresentWhole(&inner);
    EXPECT_EQ(screen.At(0, 0), 0x55u);
    EXPECT_EQ(screen.At(7, 5), 0x55u);
}

TEST_F(GKBufferTest, CopyToSameSizeAndScaled) {
    GKMemoryBuffer src(4, 4, 16, 555);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Source pixel x, y holds 1 + x + 4y, so 1, 1 holds 6 and 2, 2 holds 11.
            src.SetColor(GKPixelColor(uint16_t(1 + x + 4 * y)));
            const int p[2] = {x, y};
            src.SetPixel(p);
        }
    GKMemoryBuffer dst(10, 10, 16, 555);
    dst.FillRaw(0);
    dst.SetFlags(GKDrawTranslucent | GKDrawDirty);
    GKRect from{1, 1, 2, 2}, to{5, 6, 2, 2};
    src.CopyTo(&from, &dst, &to);
    EXPECT_EQ(dst.At(5, 6), 6u);  // source (1, 1), every pixel despite the translucent flag
    EXPECT_EQ(dst.At(6, 7), 11u);
    EXPECT_EQ(dst.At(7, 7), 0u);
    EXPECT_EQ(dst.At(4, 6), 0u);
    // CopyTo draws every pixel whatever the destination flags say, and leaves those flags and the
    // clip as they were.
    EXPECT_EQ(dst.Flags(), uint32_t(GKDrawTransparent | GKDrawTranslucent | GKDrawDirty));
    GKRect clip;
    dst.GetClipRect(&clip);
    EXPECT_EQ(clip.w, 10);

    dst.FillRaw(0);
    GKRect twice{0, 0, 4, 4};
    // Scaled copies show each source pixel as a 2 x 2 block.
    src.CopyTo(&from, &dst, &twice);  // 2 x 2 -> 4 x 4
    EXPECT_EQ(dst.At(0, 0), 6u);
    EXPECT_EQ(dst.At(1, 1), 6u);
    EXPECT_EQ(dst.At(3, 3), 11u);
    EXPECT_EQ(dst.At(4, 0), 0u);

    // A 565 view copied into a 555 buffer converts its pixels; the source keeps telling the truth.
    GKMemoryBuffer wide(2, 1, 16, 565);
    wide.FillRaw(0xffff);
    GKMemoryBuffer narrow(2, 1, 16, 555);
    GKRect one{0, 0, 2, 1};
    // 565 white 0xffff becomes 555 0x7fff: green's six bits lose their low bit. The source is
    // converted in place and relabelled 555, so its own pixels and format still agree.
    wide.CopyTo(&one, &narrow, &one);
    EXPECT_EQ(narrow.At(0, 0), 0x7fffu);
    EXPECT_EQ(wide.At(0, 0), 0x7fffu);
    EXPECT_EQ(wide.GetPixelFormat(), 555);
}

// Every draw, rect and clear must open and close pixel access in pairs, leaving depth 0 and no
// unbalanced bracket.
TEST_F(GKBufferTest, EveryDrawBracketsItsPixelAccess) {
    GKMemoryBuffer b(8, 8, 16, 555);
    uint16_t px[4] = {1, 2, 3, 4};
    GKBitmap bm{2, 2, 2, 4, reinterpret_cast<uint8_t*>(px), nullptr, 0};
    GKRect r{1, 1, 3, 3};
    b.Draw(&bm, 1, 1, 0);
    b.DrawScaled(&bm, 0, 0, 5, 5, 1);
    b.DrawRotated(&bm, 0, 0, 0);
    b.DrawRotatedScaled(&bm, 0, 0, 3, 3, 0);
    b.DrawRect(&r);
    b.SetFlags(GKDrawFill);
    b.DrawRect(&r);
    b.Clear(0);
    EXPECT_EQ(b.PrepareDepth(0), 0);
    EXPECT_FALSE(b.Unbalanced());
    EXPECT_GE(b.PrepareCount(0), 6);
}

TEST_F(GKBufferTest, DrawsRecordTheirClippedRectangles) {
    GKMemoryBuffer b(10, 10, 16, 555);
    b.FillRaw(0);
    uint16_t px[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    GKBitmap bm{3, 3, 2, 6, reinterpret_cast<uint8_t*>(px), nullptr, 0};
    // The 3 x 3 bitmap at 8, 8 in a 10 x 10 buffer is clipped to 2 x 2, so the recorded rectangle
    // runs to the exclusive edges 10, 10.
    b.Draw(&bm, 8, 8, 0);
    EXPECT_EQ(b.Dirty(), nullptr) << "no tracking without the flag";
    b.SetFlags(GKDrawDirty);
    b.Draw(&bm, 8, 8, 0);
    ASSERT_EQ(b.Dirty()->Count(), 1);
    EXPECT_EQ(b.Dirty()->x1, 8);
    EXPECT_EQ(b.Dirty()->x2, 10);
    EXPECT_EQ(b.Dirty()->y2, 10);
    b.ClearDirty();
    EXPECT_TRUE(b.Dirty()->IsEmpty());
    b.AddDirty(1, 1, 2, 2, false);
    // Flushing presents the pending rectangle, logs it and empties the list.
    b.FlushDirty(true);
    EXPECT_TRUE(b.Dirty()->IsEmpty());
    ASSERT_EQ(b.PresentLog().size(), 1u);
    EXPECT_EQ(b.PresentLog()[0].x, 1);
}

}  // namespace
