#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "graphics/GKBuffer.h"
#include "graphics/GKDirty.h"
#include "graphics/GKLine.h"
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
    for (int y = 0; y < 3000; ++y) {
        ASSERT_EQ(Pixel16(*b, 1, y), 0x07e0) << y;
        ASSERT_EQ(Pixel16(*b, 0, y), 0) << y;
    }
    // A vertical line needs no spans; a sloped one of the same height takes 3000.
    const int diagonal[4] = {0, 0, 2, 2999};
    b->SetColor(GKPixelColor(0x001f));
    b->DrawLine(diagonal);
    EXPECT_GE(GKSpanPool::Capacity(), 3001);
    for (int y = 0; y < 3000; ++y) {
        const int onRow =
            (Pixel16(*b, 0, y) == 0x001f) + (Pixel16(*b, 1, y) == 0x001f) + (Pixel16(*b, 2, y) == 0x001f);
        ASSERT_EQ(onRow, 1) << y;
    }
    EXPECT_EQ(Pixel16(*b, 0, 0), 0x001f);
    EXPECT_EQ(Pixel16(*b, 2, 2999), 0x001f);
    GKSpanPool::Reset();
}

// A per-pixel model of a clipped line. The major axis is the one the line moves along further;
// for each major coordinate m, c(m) is the exact minor coordinate of the unclipped line. Every
// drawn pixel lies in the clip, within 1.5 pixels of c(m) across the line (half a pixel for a
// rounded cut end, one for the run-slice steps), at most one per major coordinate, and at an m
// within the line's ends; every m within the line's ends and the clip whose c(m) lies a pixel or
// more inside the clip is drawn.
void ExpectLineMatchesModel(const GKBuffer& b, uint16_t background, const int line[4], const GKRect& clip) {
    const bool steep = int64_t{std::abs(int64_t{line[3]} - line[1])} > std::abs(int64_t{line[2]} - line[0]);
    const int major = steep ? 1 : 0, minor = steep ? 0 : 1;
    int64_t a0 = line[major], a1 = line[major + 2], b0 = line[minor], b1 = line[minor + 2];
    if (a1 < a0) std::swap(a0, a1), std::swap(b0, b1);
    const __int128 d = a1 - a0;  // >= 0
    const int64_t majorLo = steep ? clip.y : clip.x, majorHi = majorLo + (steep ? clip.h : clip.w) - 1;
    const int64_t minorLo = steep ? clip.x : clip.y, minorHi = minorLo + (steep ? clip.w : clip.h) - 1;
    // c(m) * d, exactly (d = 0: a single point, c = b0).
    auto scaled = [&](int64_t m) {
        return d == 0 ? __int128{b0} : __int128{b0} * d + __int128{b1 - b0} * (m - a0);
    };
    const __int128 unit = d == 0 ? 1 : d;
    for (int64_t m = majorLo; m <= majorHi; ++m) {
        int drawn = 0;
        for (int64_t n = 0; n < (steep ? b.Width() : b.Height()); ++n) {
            const int x = int(steep ? n : m), y = int(steep ? m : n);
            if (gktest::Pixel16(b, x, y) == background) continue;
            ++drawn;
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            EXPECT_TRUE(n >= minorLo && n <= minorHi) << "outside the clip";
            EXPECT_TRUE(m >= a0 && m <= a1) << "past the line's ends";
            const __int128 off = 2 * (__int128{n} * unit - scaled(m));
            EXPECT_TRUE(off <= 3 * unit && off >= -3 * unit) << "off the line";
        }
        EXPECT_LE(drawn, 1) << "major " << m;
        const bool inside = m >= a0 && m <= a1 && scaled(m) >= __int128{minorLo + 1} * unit &&
                            scaled(m) <= __int128{minorHi - 1} * unit;
        if (inside) {
            EXPECT_EQ(drawn, 1) << "major " << m << " not drawn";
        }
    }
    // Nothing outside the clip's major range either.
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const int m = steep ? y : x;
            if (m < majorLo || m > majorHi) {
                EXPECT_EQ(gktest::Pixel16(b, x, y), background) << x << "," << y;
            }
        }
}

// Lines with ends anywhere in int, against the model, cut by every edge of a clip that lies inside
// the buffer (so a pixel past an edge is seen) with dirty tracking on.
TEST(GKDrawLine, AnyIntLineMatchesThePerPixelModel) {
    std::mt19937 random(1104);
    const int64_t ranges[] = {60, 300, 40000, 70000, 1 << 20, INT_MAX};
    const GKRect clip{5, 7, 40, 30};
    auto b = MakeBuffer16(50, 44, 565);
    b->SetFlags(GKDrawDirty);
    b->SetColor(GKPixelColor(0xffff));
    auto coordinate = [&](int64_t range) {
        // Near the clip's edges now and then, so that every edge cuts and ends fall on them.
        switch (random() % 6) {
            case 0:
                return int(std::uniform_int_distribution<int>(0, 50)(random));
            case 1:
                return int(std::uniform_int_distribution<int>(4, 8)(random));
            case 2:
                return int(std::uniform_int_distribution<int>(35, 46)(random));
            default:
                return int(std::uniform_int_distribution<int64_t>(-range - 1, range)(random));
        }
    };
    for (int i = 0; i < 3000; ++i) {
        const int64_t range = ranges[size_t(i) % std::size(ranges)];
        const int line[4] = {coordinate(range), coordinate(range), coordinate(range), coordinate(range)};
        SCOPED_TRACE(testing::Message() << line[0] << "," << line[1] << " - " << line[2] << "," << line[3]);
        b->Clear(GKPixelColor(0));
        b->SetClipRect(const_cast<GKRect*>(&clip));
        b->DrawLine(line);
        ExpectLineMatchesModel(*b, 0, line, clip);
        b->ClearDirty();
        if (HasFailure()) break;
    }
}

// Rectangles and lines longer than 65,536 pixels with one end just outside reach the far edge
// and stay inside the buffer.
TEST(GKDrawLine, LongLinesReachTheFarEdge) {
    struct Case {
        const char* name;
        int line[4];
    } cases[] = {
        {"one end just left", {-1, 20, 100001, 20}},
        {"one end just above", {3, -1, 3, 200000}},
        {"far diagonal", {-1000000, -1000000, 1000000, 1000000}},
        {"both ends at the int limits", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
        {"far shallow", {-2000000000, 3, 2000000000, 40}},
    };
    const GKRect clip{0, 0, 100, 50};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = MakeBuffer16(100, 50, 565);
        b->SetFlags(GKDrawDirty);
        b->SetColor(GKPixelColor(0xffff));
        b->DrawLine(c.line);
        ExpectLineMatchesModel(*b, 0, c.line, clip);
    }
    auto b = MakeBuffer16(100, 50, 565);
    b->SetColor(GKPixelColor(0xffff));
    GKRect wide{-1, 0, 100002, 5};
    b->DrawRect(&wide);
    for (int x = 0; x < 100; ++x) EXPECT_EQ(Pixel16(*b, x, 0), 0xffff) << x;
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
    b->Dirty()->flags |= kDirtyOutline;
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
    EXPECT_EQ(b->Dirty()->flags, ((kDirtyNewList | kDirtyOutline) & 0x3c) | 1);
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

// DrawLine fills a line's spans walking the records, a column without spans at all, and a
// one-pixel span by a store: each gives the pixels of the clipped line's spans filled through
// their links, in either pixel size, inside a clip and across its edges.
TEST(GKFillSpans, InRecordOrderAsByTheLinks) {
    struct LineCase {
        const char* name;
        int line[4];
    };
    const std::vector<LineCase> cases = {
        {"point", {7, 9, 7, 9}},
        {"horizontal", {30, 12, 2, 12}},
        {"vertical downward", {11, 3, 11, 40}},
        {"vertical upward, cut at both ends", {20, 60, 20, -8}},
        {"steep rightward", {4, 2, 9, 38}},
        {"steep leftward", {40, 1, 33, 44}},
        {"shallow rightward", {0, 5, 47, 9}},
        {"shallow leftward, cut", {60, 30, -20, 20}},
        {"45 degrees through a corner", {-5, -5, 50, 50}},
        {"long runs, two rows", {1, 40, 46, 41}},
    };
    const GKRect clip{2, 1, 44, 45};
    std::mt19937 random(4417);
    std::uniform_int_distribution<int> coord(-10, 58);
    std::vector<LineCase> lines = cases;
    for (int i = 0; i < 300; ++i)
        lines.push_back({"random", {coord(random), coord(random), coord(random), coord(random)}});
    for (int bits : {8, 16}) {
        for (const LineCase& c : lines) {
            SCOPED_TRACE(testing::Message() << c.name << " " << c.line[0] << "," << c.line[1] << " - "
                                            << c.line[2] << "," << c.line[3] << ", " << bits << " bits");
            auto drawn = bits == 8 ? gktest::MakeBuffer8(48, 48, 0x11) : MakeBuffer16(48, 48, 565, 0x1111);
            auto linked = bits == 8 ? gktest::MakeBuffer8(48, 48, 0x11) : MakeBuffer16(48, 48, 565, 0x1111);
            GKRect cut = clip;
            drawn->SetClipRect(&cut);
            drawn->SetColor(bits == 8 ? GKColor(0xa5) : GKPixelColor(0xf00f));
            drawn->DrawLine(c.line);

            int p1[2] = {c.line[0], c.line[1]}, p2[2] = {c.line[2], c.line[3]};
            if (GKClipLine(p1, p2, clip.x, clip.y, clip.x + clip.w - 1, clip.y + clip.h - 1)) {
                std::vector<GKSpan> spans(std::abs(p2[1] - p1[1]) + 2);
                GKBuildLineSpans(spans.data(), p1, p2);
                const int firstRow = std::min(p1[1], p2[1]);
                if (bits == 8) GKFillSpans8(linked->Pixels(), linked->Stride(), spans.data(), firstRow, 0xa5);
                if (bits == 16)
                    GKFillSpans16(linked->Pixels(), linked->Stride(), spans.data(), firstRow, 0xf00f);
            }
            for (int y = 0; y < 48; ++y)
                ASSERT_EQ(0, std::memcmp(drawn->Pixels() + y * drawn->Stride(),
                                         linked->Pixels() + y * linked->Stride(), size_t(48 * bits / 8)))
                    << "row " << y;
        }
    }
}

}  // namespace
