/*
 * Tests GKDrawFrame, which draws a frame into a buffer from an array of cels: four corners, four
 * edges and, depending on the last argument, a centre that is left empty, tiled from cel 8, or
 * filled with a colour. Cel indices follow the layout the assertions check: 0, 1, 2 along the top,
 * 3 and 4 at the sides, 5, 6, 7 along the bottom. Every test starts from the fixture's buffer
 * filled with kBack, so any pixel still equal to kBack was not drawn. Several tests also check
 * that drawing leaves the buffer's clip, fill flag and colour as they were.
 */
#include "graphics/GKFrame.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "graphics/GKBitmap.h"
#include "graphics/GKBuffer.h"
#include "tests/graphics/GKTestBuffers.h"
#include "tests/graphics/GKTestCels.h"

namespace {

using gktest::MakeBuffer16;
using gktest::Pixel16;

constexpr uint16_t kBack = 0x0421;

class GKFrameTest : public testing::Test {
protected:
    // Opaque cels. The tests that need every edge and corner pixel transparent build their own
    // with true, so that only the centre can leave a mark.
    gktest::FrameCels cels{false};
    // A 48 x 40 buffer. The frame covers x 4..43 and y 4..35, which leaves a background margin on
    // every side to catch spill.
    std::unique_ptr<GKBuffer> b = MakeBuffer16(48, 40, 555, kBack);
    // rect (4, 4, 40, 32): corners 8 x 8, edges 4 thick.
    GKRect rect{4, 4, 40, 32};
};

TEST_F(GKFrameTest, NoCentreDrawsEightCelsOnly) {
    // With 9 cels the count includes cel 8, but kFrameNoCentre still leaves the inside untouched.
    // (6, 6) lies in the top-left corner, (41, 6) in the top-right, and (20, 6) in the top edge
    // between them.
    GKDrawFrame(b.get(), cels.pointers.data(), 9, &rect, kFrameNoCentre);
    const uint16_t* c = cels.colour.data();
    EXPECT_EQ(Pixel16(*b, 6, 6), c[0]);
    EXPECT_EQ(Pixel16(*b, 41, 6), c[2]);
    EXPECT_EQ(Pixel16(*b, 4, 35), c[5]);
    EXPECT_EQ(Pixel16(*b, 43, 35), c[7]);
    EXPECT_EQ(Pixel16(*b, 20, 6), c[1]);
    // The edge cel's first row is shaded, so this checks that the tile is laid from the
    // rectangle's top edge and not offset or flipped.
    EXPECT_EQ(Pixel16(*b, 20, 4), gktest::Shade(c[1]));  // first row of the tile
    EXPECT_EQ(Pixel16(*b, 20, 35), c[6]);
    EXPECT_EQ(Pixel16(*b, 4, 20), c[3]);
    EXPECT_EQ(Pixel16(*b, 43, 20), c[4]);
    EXPECT_EQ(Pixel16(*b, 20, 20), kBack);
    // Just outside the rectangle: one pixel left of its left column and one pixel below its bottom
    // row.
    EXPECT_EQ(Pixel16(*b, 3, 4), kBack);
    EXPECT_EQ(Pixel16(*b, 44, 36), kBack);
}

TEST_F(GKFrameTest, TiledCentreStaysInsideTheCorners) {
    gktest::FrameCels hollow{true};  // edges and corners transparent: any spill would show
    GKDrawFrame(b.get(), hollow.pointers.data(), 9, &rect, kFrameTiledCentre);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) {
            // The rectangle's x 4..43 inset by 8 gives 12..35, and its y 4..35 inset by 8 gives
            // 12..27, so the tiled centre must fill exactly that area.
            const bool inner = x >= 12 && x < 36 && y >= 12 && y < 28;  // inset by cel 0 and cel 7
            ASSERT_EQ(Pixel16(*b, x, y), inner ? hollow.colour[8] : kBack) << x << "," << y;
        }
    // Drawing may narrow the clip to place the centre, but the caller's full 48 x 40 clip must
    // come back.
    GKRect clip;
    b->GetClipRect(&clip);
    EXPECT_EQ(clip.w, 48);
    EXPECT_EQ(clip.h, 40);
}

TEST_F(GKFrameTest, ColourCentreFillsAndPutsTheBufferBack) {
    // A colour set before the call, so the test can see that the colour-centre fill restores it
    // afterwards.
    const GKColor before = b->SetColor(GKPixelColor(0x0005));
    (void)before;
    // Only 8 cels: a colour centre needs no cel 8.
    GKDrawFrame(b.get(), cels.pointers.data(), 8, &rect, GKPixelColor(0x2222));
    EXPECT_EQ(Pixel16(*b, 20, 20), 0x2222);
    // (12, 12) is the first centre pixel past the top-left corner's 8 x 8.
    EXPECT_EQ(Pixel16(*b, 12, 12), 0x2222);
    EXPECT_EQ(Pixel16(*b, 20, 6), cels.colour[1]);
    EXPECT_FALSE(b->Flags() & GKDrawFill);
    EXPECT_EQ(b->Color(), GKPixelColor(0x0005));
}

TEST_F(GKFrameTest, WholeBitCentreCoversTheRectangle) {
    gktest::FrameCels hollow{true};
    // With kFrameCentreWhole the colour covers the whole rectangle, corners included. This shows
    // through the transparent cels at (4, 4) and (43, 35).
    GKDrawFrame(b.get(), hollow.pointers.data(), 8, &rect, GKPixelColor(0x3333) | kFrameCentreWhole);
    EXPECT_EQ(Pixel16(*b, 4, 4), 0x3333);
    EXPECT_EQ(Pixel16(*b, 43, 35), 0x3333);
    EXPECT_EQ(Pixel16(*b, 3, 3), kBack);
}

TEST_F(GKFrameTest, SmallRectangleGetsEdgesAndCornersButNoCentre) {
    GKRect small{4, 4, 14, 12};  // narrower than two corners (16)
    GKDrawFrame(b.get(), cels.pointers.data(), 8, &small, GKPixelColor(0x2222));
    EXPECT_EQ(Pixel16(*b, 6, 6), cels.colour[0]);
    EXPECT_EQ(Pixel16(*b, 17, 15), cels.colour[7]);
    // The centre fill colour must appear nowhere, not even as a narrow strip.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) ASSERT_NE(Pixel16(*b, x, y), 0x2222);
}

TEST_F(GKFrameTest, MissingCelOrRectangleOutsideTheClipDrawsNothing) {
    std::array<GKBitmap*, 9> missing = cels.pointers;
    missing[5] = nullptr;
    // A null cel suppresses the whole frame, not just that one piece.
    GKDrawFrame(b.get(), missing.data(), 9, &rect, kFrameNoCentre);
    GKRect tiled = rect;
    // A tiled centre needs cel 8, so a count of 8 draws nothing at all.
    GKDrawFrame(b.get(), cels.pointers.data(), 8, &tiled, kFrameTiledCentre);  // cel 8 not given
    GKRect away{60, 60, 20, 20};
    GKDrawFrame(b.get(), cels.pointers.data(), 9, &away, kFrameNoCentre);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) ASSERT_EQ(Pixel16(*b, x, y), kBack);
}

// The top edge stops where the top-right corner begins, whatever the other corners' widths: with
// a transparent corner 12 wide (the bottom-right one stays 8) nothing of the edge shows under it.
TEST_F(GKFrameTest, TopEdgeStopsAtItsOwnCorner) {
    // A fully clear 12 x 8 corner. The stride of 24 bytes is 12 pixels of 2 bytes each.
    std::vector<uint16_t> clear(12 * 8, 0);
    GKBitmap corner = *cels.pointers[2];
    corner.width = 12;
    corner.stride = 24;
    corner.pixels = reinterpret_cast<uint8_t*>(clear.data());
    cels.pointers[2] = &corner;
    GKDrawFrame(b.get(), cels.pointers.data(), 9, &rect, kFrameNoCentre);
    // Column 31 is the last pixel of the top edge. Columns 32..43 lie under the widened corner,
    // which starts at 44 - 12.
    for (int y = 4; y < 8; ++y) {
        EXPECT_EQ(Pixel16(*b, 31, y), y == 4 ? gktest::Shade(cels.colour[1]) : cels.colour[1]) << y;
        for (int x = 32; x < 44; ++x) EXPECT_EQ(Pixel16(*b, x, y), kBack) << x << "," << y;
    }
}

TEST_F(GKFrameTest, EdgesRespectTheCallersClip) {
    // A clip covering only x 0..19 cuts through the top edge and the centre.
    GKRect clip{0, 0, 20, 40};
    b->SetClipRect(&clip);
    GKDrawFrame(b.get(), cels.pointers.data(), 9, &rect, kFrameTiledCentre);
    for (int y = 0; y < 40; ++y)
        for (int x = 20; x < 48; ++x) ASSERT_EQ(Pixel16(*b, x, y), kBack);
    EXPECT_EQ(Pixel16(*b, 19, 6), cels.colour[1]);
    EXPECT_EQ(Pixel16(*b, 19, 20), cels.colour[8]);
}

}  // namespace
