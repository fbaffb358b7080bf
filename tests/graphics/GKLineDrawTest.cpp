#include <gtest/gtest.h>

#include <vector>

#include "graphics/GKBuffer.h"
#include "graphics/GKDirty.h"
#include "graphics/GKNullBuffer.h"
#include "graphics/GKPolygon.h"
#include "graphics/GKSpan.h"
#include "tests/graphics/GKTestBuffers.h"

namespace {

using gktest::MakeBuffer16;
using gktest::Pixel16;

// The pixels of a buffer that differ from the background, as (x, y) pairs.
std::vector<std::pair<int, int>> Drawn(const GKBuffer& b, uint16_t background) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (Pixel16(b, x, y) != background) out.push_back({x, y});
    return out;
}

TEST(GKDrawLine, PointAndHorizontalLine) {
    auto b = MakeBuffer16(16, 8, 565);
    b->SetColor(GKPixelColor(0xf800));
    const int point[4] = {3, 2, 3, 2};
    b->DrawLine(point);
    EXPECT_EQ(Drawn(*b, 0), (std::vector<std::pair<int, int>>{{3, 2}}));
    const int row[4] = {10, 5, 0, 5};
    b->DrawLine(row);
    for (int x = 0; x <= 10; ++x) EXPECT_EQ(Pixel16(*b, x, 5), 0xf800) << x;
    EXPECT_EQ(Pixel16(*b, 11, 5), 0);
}

TEST(GKDrawLine, DrawFlagsPlayNoPart) {
    auto b = MakeBuffer16(12, 12, 555, 0x5555);
    b->SetFlags(GKDrawTransparent | GKDrawTranslucent | GKDrawXor | GKDrawZBuffering | GKDrawFill);
    b->SetColor(GKPixelColor(0x001f));
    const int line[4] = {0, 0, 11, 11};
    b->DrawLine(line);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Pixel16(*b, i, i), 0x001f) << i;
    EXPECT_EQ(Drawn(*b, 0x5555).size(), 12u);
}

TEST(GKDrawLine, EightBitBuffersGetTheColoursLowByte) {
    auto b = gktest::MakeBuffer8(8, 8, 0);
    b->SetColor(7);
    const int line[4] = {0, 7, 7, 0};
    b->DrawLine(line);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(gktest::Pixel8(*b, i, 7 - i), 7);
}

TEST(GKDrawLine, ClipCutsTheLineAndTheDirtyBoxIsTheWholeLineCut) {
    auto b = MakeBuffer16(40, 40, 555);
    GKRect clip{10, 10, 20, 20};
    b->SetClipRect(&clip);
    b->SetFlags(GKDrawDirty);
    b->SetColor(GKPixelColor(0x7fff));
    const int line[4] = {0, 15, 50, 15};
    b->DrawLine(line);
    const auto drawn = Drawn(*b, 0);
    ASSERT_EQ(drawn.size(), 20u);
    EXPECT_EQ(drawn.front(), (std::pair<int, int>{10, 15}));
    EXPECT_EQ(drawn.back(), (std::pair<int, int>{29, 15}));
    ASSERT_EQ(b->Dirty()->Count(), 1);
    const GKDirtyNode* n = b->Dirty()->next;
    EXPECT_EQ((std::vector<int>{n->x1, n->y1, n->x2, n->y2}), (std::vector<int>{10, 14, 30, 17}));

    b->ClearDirty();
    const int left[4] = {-30, 0, -1, 39};
    b->DrawLine(left);
    const int outside[4] = {0, 12, 9, 12};  // in the buffer, but left of the clip
    b->DrawLine(outside);
    EXPECT_EQ(Drawn(*b, 0).size(), 20u);
    EXPECT_TRUE(b->Dirty()->IsEmpty());
}

// The span pool starts at 2048 rows; a full-height line in a taller buffer must still fit.
TEST(GKDrawLine, FullHeightLineInABufferTallerThan2048Rows) {
    GKSpanPool::Reset();
    auto b = MakeBuffer16(3, 3000, 565);
    b->SetColor(GKPixelColor(0x07e0));
    const int line[4] = {1, -100, 1, 4000};
    b->DrawLine(line);
    EXPECT_GE(GKSpanPool::Capacity(), 3001);
    for (int y = 0; y < 3000; ++y) {
        ASSERT_EQ(Pixel16(*b, 1, y), 0x07e0) << y;
        ASSERT_EQ(Pixel16(*b, 0, y), 0) << y;
    }
    const int diagonal[4] = {0, 0, 2, 2999};
    b->DrawLine(diagonal);
    EXPECT_EQ(Pixel16(*b, 2, 2999), 0x07e0);
    GKSpanPool::Reset();
}

TEST(GKDrawLine, NullBufferAndEmptyClipDrawNothing) {
    const int line[4] = {0, 0, 5, 5};
    GKNullBuffer.DrawLine(line);
    auto b = MakeBuffer16(8, 8, 555);
    b->SetClipRectXYWH(2, 2, 0, 0);
    b->SetColor(GKPixelColor(1));
    b->DrawLine(line);
    EXPECT_TRUE(Drawn(*b, 0).empty());
}

TEST(GKDrawPolygon, ClosedOutlineAndNoFilledPolygons) {
    auto b = MakeBuffer16(12, 12, 555);
    b->SetColor(GKPixelColor(0x7c00));
    const int square[5][2] = {{1, 1}, {8, 1}, {8, 8}, {1, 8}, {1, 1}};
    GKDrawPolygon(b.get(), square, 4);
    EXPECT_EQ(Drawn(*b, 0).size(), 28u);  // every side of the 8 x 8 outline
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(Pixel16(*b, i, 1), 0x7c00);
        EXPECT_EQ(Pixel16(*b, i, 8), 0x7c00);
        EXPECT_EQ(Pixel16(*b, 1, i), 0x7c00);
        EXPECT_EQ(Pixel16(*b, 8, i), 0x7c00);
    }
    auto c = MakeBuffer16(12, 12, 555);
    c->SetColor(GKPixelColor(0x7c00));
    c->SetFlags(GKDrawFill);
    GKDrawPolygon(c.get(), square, 4);
    EXPECT_TRUE(Drawn(*c, 0).empty());
}

TEST(GKDirtyFlush, OutlinesArePresentedButNotRecordedAndTheBufferIsRestored) {
    auto out = MakeBuffer16(20, 20, 555);
    auto b = MakeBuffer16(20, 20, 555);
    b->SetOutput(out.get());
    b->SetFlags(GKDrawDirty | GKDrawFill);
    b->AddDirty(2, 3, 6, 5, true);
    b->Dirty()->flags |= GKDirtyOutline;
    GKRect clip{1, 1, 3, 3};
    b->SetClipRect(&clip);
    b->SetColor(GKPixelColor(0x03e0));
    b->FlushDirty(false);

    // The outline of (2, 3, 6, 5) was drawn into the buffer and presented into the output.
    for (int x = 2; x < 8; ++x) {
        EXPECT_EQ(Pixel16(*out, x, 3), 0x03e0) << x;
        EXPECT_EQ(Pixel16(*out, x, 7), 0x03e0) << x;
    }
    EXPECT_EQ(Pixel16(*out, 4, 5), 0);
    EXPECT_EQ(Pixel16(*out, 9, 3), 0);
    ASSERT_EQ(b->Dirty()->Count(), 1);
    EXPECT_EQ(b->Dirty()->flags, ((GKDirtyNewList | GKDirtyOutline) & 0x3c) | 1);
    EXPECT_TRUE(b->Flags() & GKDrawFill);
    GKRect now;
    b->GetClipRect(&now);
    EXPECT_EQ((std::vector<int>{now.x, now.y, now.w, now.h}), (std::vector<int>{1, 1, 3, 3}));

    b->FlushDirty(true);
    EXPECT_TRUE(b->Dirty()->IsEmpty());
}

TEST(GKDirtyFlush, PresentsEachRectangleAndKeepsTheList) {
    auto out = MakeBuffer16(10, 10, 555);
    auto b = MakeBuffer16(10, 10, 555, 0x1111);
    b->SetOutput(out.get());
    b->AddDirty(0, 0, 2, 2, true);
    b->AddDirty(6, 6, 3, 3, true);
    b->FlushDirty(false);
    EXPECT_EQ(Pixel16(*out, 1, 1), 0x1111);
    EXPECT_EQ(Pixel16(*out, 8, 8), 0x1111);
    EXPECT_EQ(Pixel16(*out, 4, 4), 0);
    EXPECT_EQ(b->Dirty()->Count(), 2);
    b->ClearDirty();
}

}  // namespace
