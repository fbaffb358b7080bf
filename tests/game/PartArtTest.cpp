// The shipped editor art and palette, and the start-up steps that take them up.
#include <gtest/gtest.h>

#include "game/HintSet.h"
#include "game/StartupSteps.h"
#include "graphics/GKAnim.h"
#include "graphics/GKMemoryBuffer.h"
#include "simulation/draw/PartColours.h"
#include "simulation/edit/EditHandles.h"
#include "simulation/world/SimWorld.h"
#include "tests/game/GameTestFixture.h"

namespace {

class PartArtTest : public GameTest {};

bool SameColour(const GKPalette::Entry& e, GKColor rgb) {
    return e.red == (rgb & 0xff) && e.green == ((rgb >> 8) & 0xff) && e.blue == ((rgb >> 16) & 0xff);
}

}  // namespace

// Six dashes, horizontal ones for the three placement modes and then vertical ones, the hint
// markers (44 x 43) as entries 45 and 46, and an icon of 36 x 36 at the start of each of the 13
// hover sequences.
TEST_F(PartArtTest, TheShippedHandlesHoldSixDashesTheMarkersAndThirteenIconSequences) {
    ASSERT_TRUE(GKAddSourceFile(GK_PARTS_VOLUME, 0)) << "build the data set (fang_data) first";
    GKBitmapTable* dashes = GKBitmapTable::Load("handles.gkb", 0x80);
    ASSERT_NE(dashes, nullptr);
    ASSERT_EQ(dashes->Count(), kHintMarkerDownBitmap + 1);
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        GKBitmap* dash = dashes->GetBitmap(i);
        ASSERT_NE(dash, nullptr);
        EXPECT_EQ(dash->width > dash->height, i < 3);
    }
    for (int32_t marker : {kHintMarkerUpBitmap, kHintMarkerDownBitmap}) {
        SCOPED_TRACE(marker);
        GKBitmap* b = dashes->GetBitmap(marker);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->width, kHintMarkerW);
        EXPECT_EQ(b->height, kHintMarkerH);
    }
    dashes->Remove();
    GKAnim* icons = GKAnim::Load("handles.gka", nullptr);
    ASSERT_NE(icons, nullptr);
    for (int32_t id : kEditHandleIconSequences) {
        SCOPED_TRACE(id);
        int32_t start = -1;
        for (int32_t i = 0, sid = 0, first = 0; icons->GetSequence(i, &sid, &first); ++i)
            if (sid == id) start = first;
        ASSERT_GE(start, 0) << "no such sequence";
        EXPECT_GE(icons->GetSequenceLength(id), 1);
        GKRect box;
        ASSERT_TRUE(icons->GetFrameRect(start, &box));
        EXPECT_EQ(box.w, 36);
        EXPECT_EQ(box.h, 36);
    }
    icons->Remove();
}

// Each colour choice's palette entry is its table colour, and the rope and belt shades at 16-30
// are all set (unset entries are black).
TEST_F(PartArtTest, TheShippedPaletteHoldsTheColourChoicesAndTheShades) {
    ASSERT_TRUE(GKAddSourceFile(GK_SYSTEM_VOLUME, 0)) << "build the data set (fang_data) first";
    GKPalette palette;
    ASSERT_TRUE(palette.Load("kog.pal"));
    for (int32_t k = 0; k < kPartColourCount; ++k) {
        const int32_t index = PartColourTable::kChoices[k];
        EXPECT_TRUE(SameColour(palette.entries[index], PartColourTable::kColours[k])) << "choice " << k;
    }
    for (int32_t index = 16; index <= 30; ++index) {
        const GKPalette::Entry& e = palette.entries[index];
        EXPECT_NE(e.red | e.green | e.blue, 0) << "shade " << index;
    }
}

// The art step keeps the dashes and icons for the drawing; the colour step makes colour 20
// current.
TEST_F(PartArtTest, TheStartUpStepsKeepTheArtAndTheStartColour) {
    ASSERT_TRUE(GKAddSourceFile(GK_PARTS_VOLUME, 0)) << "build the data set (fang_data) first";
    PartArtStep();
    EXPECT_NE(Sim().draw.handleDashes, nullptr);
    EXPECT_NE(Sim().draw.handleIcons, nullptr);
    GKMemoryBuffer screen(64, 64, 16, GKPixelFormat565);
    GKBuffer* previous = GKBuffer::SelectBuffer(&screen);
    Sim().draw.colour = 0;
    PartColourStep();
    EXPECT_EQ(Sim().draw.colour, 20);
    GKBuffer::SelectBuffer(previous);
}
