#include <gtest/gtest.h>

#include <vector>

#include "graphics/GKMemoryBuffer.h"
#include "graphics/GKPalette.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/edit/EditorDraw.h"
#include "simulation/parts/DefaultHandlers.h"
#include "simulation/parts/Walls.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "tests/simulation/DrawTestFixture.h"

namespace {

constexpr uint16_t kTileColour = 20;                 // tiles 0-2 across, 3-5 down
constexpr uint16_t kCornerColour = kTileColour + 6;  // corner code 1, the first corner frame
constexpr uint16_t kVerticalTopColour = kTileColour + 3;

// A horizontal wall whose left end meets the top of a vertical one (corner code 1 over the
// vertical wall's top tile), and painted boxes in the walls' layer and the one drawn after it.
class WallJoinDraw : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        Paint(1, std::vector<GKRect>(18, GKRect{0, 0, 16, 16}), kTileColour, {{0, 1}, {3, 2}, {6, 3}});
        PartTypeState::ResetAll(Sim());
        across = WallAt(100, 200, 64, 16);
        down = WallAt(84, 200, 16, 64);
        JoinWalls(Sim(), nullptr);
        ASSERT_EQ(across->value, 1);
    }
    Part* WallAt(int32_t x, int32_t y, int32_t w, int32_t h) {
        Part* p = Place(1, x, y);
        p->width = w;
        p->height = h;
        PartType(Sim(), 1).Resized(Sim(), p);
        PartType(Sim(), 1).RefreshShape(Sim(), p);
        UpdateBounds(Sim(), p);
        return p;
    }
    // A painted 8 x 8 box of its own type drawn in `layer`.
    Part* BoxAt(int32_t type, int32_t layer, int32_t x, int32_t y, uint16_t colour) {
        TypeBuilder(type).Box(8, 8).Fixed().Build();
        Paint(type, {{0, 0, 8, 8}}, colour);
        PartType(Sim(), type).Draw = DefaultDraw;
        PartType(Sim(), type).layer[0] = uint8_t(layer);
        return Place(type, x, y);
    }
    uint32_t At(int32_t x, int32_t y) const { return screen->At(x + field.x, y + field.y); }
    static uint32_t Colour(uint16_t index) { return GKGlobalPalette.colorTable[index]; }

    Part* across = nullptr;
    Part* down = nullptr;
};

TEST_F(WallJoinDraw, ACornerDrawsAfterItsWallsLayerAndUnderTheNext) {
    const int32_t wallLayer = PartType(Sim(), 1).layer[0];
    BoxAt(52, wallLayer, 84, 200, 90);
    BoxAt(103, wallLayer - 1, 92, 208, 91);
    DrawPlayfieldWhole(Sim());
    EXPECT_EQ(At(86, 202), Colour(kCornerColour)) << "over the vertical wall and a part of its layer";
    EXPECT_EQ(At(94, 210), Colour(91)) << "a part of the next layer over the corner";
    EXPECT_EQ(At(86, 220), Colour(kVerticalTopColour + 1)) << "the vertical wall below the corner";
}

// A rectangle over the corner only (inside the vertical wall's box, outside the horizontal one's)
// draws the horizontal wall again for its corner; the frame then equals a whole redraw.
TEST_F(WallJoinDraw, ARestoredRectangleOverACornerDrawsItsWallAgain) {
    GKMemoryBuffer whole(screen->Width(), screen->Height(), 16, GKPixelFormat565);
    Sim().draw.playfield.Set(&whole, field);
    DrawPlayfieldWhole(Sim());
    Sim().draw.playfield.Set(screen.get(), field);
    DrawPlayfieldWhole(Sim());
    struct Row {
        int32_t count;
        bool marked;
    };
    for (Row r : {Row{2, false}, Row{1, true}}) {
        ClearEraseList(Sim());
        ClearScreenCopyList(Sim());
        across->redrawCode = down->redrawCode = 0;
        AddEraseRect(Sim(), {86 + field.x, 202 + field.y, 4, 4}, r.count);
        MarkPartsUnderErase(Sim());
        EXPECT_EQ(across->redrawCode == 65, r.marked) << "count " << r.count;
        EXPECT_EQ(down->redrawCode, r.marked ? 65 : 0) << "count " << r.count;
    }
    EraseBackground(Sim());
    DrawAllParts(Sim(), 0);
    EXPECT_EQ(At(86, 202), Colour(kCornerColour));
    EXPECT_EQ(FieldDifferences(whole), 0);
}

// The editor's marks round a joining wall come off with its corners drawn again.
TEST_F(WallJoinDraw, TheSelectionMarksItsWallsCornersForRedrawing) {
    ClearEraseList(Sim());
    DrawPartDecorations(Sim(), across, 0, 0);
    bool covered = false;
    for (const EraseRect* n = Sim().draw.eraseList; n; n = n->next)
        covered |= n->count == 2 && n->x1 <= 84 + field.x && n->x2 >= 99 + field.x &&
                   n->y1 <= 200 + field.y && n->y2 >= 215 + field.y;
    EXPECT_TRUE(covered) << "the corner left of the wall's box";
}

}  // namespace
