/*
 * Tests edit support for the placed parts. GetPartControls is checked by game mode, options and
 * flags, including trial flips that may change nothing lasting. HitTestEditHandles is checked for
 * the code and cursor at each mouse point. Also covered are screen extents of a part, a belt and a
 * rope, anchor picking with PickFreeAnchorAtCursor, and playfield cursor memory. The fixture
 * builds a 40 x 20 moving box (type 52) and a 4 x 4 fixed block (type 105), then places parts
 * whose flags are set outright.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/GKInputState.h"
#include "simulation/edit/EditSupport.h"
#include "simulation/parts/DefaultHandlers.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

// The outline variant that matches the part's mirror bits (as loaded, left-right, top-bottom, both).
void VariantShape(SimWorld&, Part* p) {
    // The outline index is frame + v * frames. For example, with only the Y mirror bit set v is 2,
    // but a table with two variants falls back to v 0.
    OutlineTable* t = PartType(Sim(), p->type).outlines;
    bool x = p->shapeFlags & kShapeMirrorX, y = p->shapeFlags & kShapeMirrorY;
    int32_t v = x && y ? 3 : y ? 2 : x ? 1 : 0;
    if (v >= t->variants) v = 0;
    p->outline = t->Frame(p->frame + v * t->frames);
}

class EditSupport : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // The input state is cleared so that a mouse position from an earlier test cannot change
        // hit tests.
        GKInputState = {};
        box = TypeBuilder(52).Box(40, 20).Moving().Build();
        block = TypeBuilder(105).Box(4, 4).Fixed().Build();
    }
    // A part of the type with exactly these flags (its list bit kept).
    Part* PlaceWith(int32_t type, int32_t x, int32_t y, uint32_t run, uint32_t shape, uint32_t play) {
        Part* p = Place(type, x, y);
        // The list bits are kept so the part stays on the list Place put it on; every other run
        // flag is replaced.
        p->runFlags = (p->runFlags & kRunListBits) | run;
        p->shapeFlags = p->startShapeFlags = shape;
        p->playFlags = play;
        // The shape is refreshed and then the bounds are updated, so the outline and the extent
        // match the new flags before any test reads them.
        PartType(Sim(), type).RefreshShape(Sim(), p);
        UpdateBounds(Sim(), p);
        return p;
    }
    // A 20 x 20 wedge filling its lower right half, with mirrored outlines; its Flip is the
    // default one (turns step none, X, X+Y, Y).
    int32_t Wedge(uint16_t variants) {
        int32_t t = TypeBuilder(104).Wedge(20, 20).Variants(variants).Moving().Build();
        // Overriding RefreshShape makes each trial flip pick the mirrored outline through
        // VariantShape.
        PartType(Sim(), t).RefreshShape = VariantShape;
        PartType(Sim(), t).Flip = DefaultFlip;
        return t;
    }
    // Hit tests read the position from GKInputState.
    void Point(int32_t x, int32_t y) { GKInputState.mouseX = x, GKInputState.mouseY = y; }
    int32_t box = 0, block = 0;
};

TEST_F(EditSupport, ControlsByModeAndFlags) {
    struct Row {
        const char* name;
        int32_t mode;
        uint32_t options, type, shape, play, controls;
    };
    // clang-format off
    const Row rows[] = {
        {"locked in the builder",           1, 0,    52, 0,     0x40,   0x420},
        {"locked, no information handle",   6, 0x10, 52, 0,     0x40,   0x400},
        {"locked in play",                  0, 0,    52, 0,     0x40,   0x020},
        {"builder",                         1, 0,    52, 0,     0,      0x170},
        {"play",                            0, 0,    52, 0,     0,      0x160},
        {"scenery in the builder",          1, 0,    52, 0,     0x1000, 0x3140},
        {"resizable both ways",             0, 0,    52, 0x180, 0,      0x163},
        {"programmable",                    0, 0,    52, 0,     0x400,  0x1E0},
        {"programmable, resizable",         0, 0,    52, 0x80,  0x400,  0x961},
        {"takes goals in the builder",      1, 0,    52, 0,     0x8000, 0x370},
        {"takes goals in play",             0, 0,    52, 0,     0x8000, 0x160},
        {"a belt offers no resize",         0, 0,    8,  0x180, 0,      0x160},
        {"a rope",                          1, 0x10, 10, 0,     0,      0x150},
    };
    // clang-format on
    for (const Row& r : rows) {
        // Each row starts from an empty world, so a part left over from an earlier row cannot
        // overlap a trial flip.
        FreeAllParts(Sim());
        Sim().context.SetGameMode(r.mode);
        Sim().context.SetGameOptions(r.options);
        Part* p = PlaceWith(static_cast<int32_t>(r.type), 100, 100, 0, r.shape, r.play);
        EXPECT_EQ(GetPartControls(Sim(), p), r.controls) << r.name;
    }
}

TEST_F(EditSupport, AFlipThatWouldOverlapOffersNoFlipHandle) {
    int32_t wedge = Wedge(kPartVariantX);
    Part* p = PlaceWith(wedge, 100, 100, kRunMayMirrorX, 0, 0);
    Part* b = PlaceWith(block, 102, 110, 0, 0, 0);  // in the lower left: only the mirrored wedge meets it
    ASSERT_FALSE(PartsOverlap(Sim(), p));
    const OutlinePoint* outline = p->outline;
    p->startShapeFlags = 0x4000;  // a start state of its own, kept apart from the trial flips
    // The block makes the mirrored wedge overlap, so the trial X flip fails and no flip control is
    // offered.
    EXPECT_EQ(GetPartControls(Sim(), p) & kControlFlips, 0u);
    b->x = 300;
    // The bounds must follow the block's move, or the overlap test would still see it at its old
    // place.
    UpdateBounds(Sim(), b);
    EXPECT_EQ(GetPartControls(Sim(), p) & kControlFlips, kControlMirrorX);
    // After the trial, the flip bits, outline, start flags and redraw code are all as before, and
    // no trial is left marked.
    EXPECT_EQ(p->shapeFlags & kShapeFlipBits, 0u) << "the trial flip is undone";
    EXPECT_EQ(p->outline, outline);
    EXPECT_EQ(p->startShapeFlags, 0x4000u);
    EXPECT_EQ(p->redrawCode, 0) << "trial flips mark nothing for redrawing";
    EXPECT_FALSE(Sim().trialFlip);
}

TEST_F(EditSupport, TheQuarterTurnIsOfferedWhenSomeTurnFits) {
    struct Row {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> blocks;  // from the wedge's corner
        uint32_t flips;
    };
    // The turns run left-right (meets a block at (2, 10)), both ways (meets both blocks), then
    // top-bottom (meets one at (10, 2)).
    const Row rows[] = {{"the third turn fits", {{2, 10}}, kControlFlips},
                        {"no turn fits before the start comes round", {{2, 10}, {10, 2}}, 0}};
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        // The wedge may mirror both ways and has both mirrored outlines, so the turn trials step
        // through X, X+Y and Y.
        Part* p =
            PlaceWith(Wedge(kPartVariantX | kPartVariantY), 100, 100, kRunMayMirrorX | kRunMayMirrorY, 0, 0);
        for (auto [dx, dy] : r.blocks) PlaceWith(block, 100 + dx, 100 + dy, 0, 0, 0);
        EXPECT_EQ(GetPartControls(Sim(), p) & kControlFlips, r.flips) << r.name;
        EXPECT_EQ(p->shapeFlags & kShapeFlipBits, 0u) << r.name;
        // Whatever the outcome, the wedge is left unflipped and clear of the blocks.
        EXPECT_FALSE(PartsOverlap(Sim(), p)) << r.name;
    }
}

// A turn that takes the start frame with it, as the pipes' turns do.
void TurnWithStart(SimWorld&, Part* p, int32_t code) {
    // Each turn steps the frame modulo 4 and drags the start frame with it; starting from 3, one
    // turn gives 0.
    if (code == kFlipTurn) p->frame = p->startFrame = (p->frame + 1) % 4;
}

// Asking which controls a part shows tries its turns; the start frame the run resets to stays.
TEST_F(EditSupport, TheTurnTrialsKeepTheStartFrame) {
    PartType(Sim(), box).Flip = TurnWithStart;
    Part* p = PlaceWith(box, 100, 100, kRunMayMirrorX | kRunMayMirrorY, 0, 0);
    p->frame = p->startFrame = 3;
    EXPECT_EQ(GetPartControls(Sim(), p) & kControlFlips, kControlFlips);
    // The trials restore both frame and startFrame to 3, even though every turn changed the start
    // frame.
    EXPECT_EQ(p->frame, 3);
    EXPECT_EQ(p->startFrame, 3);
}

// The record is global because the Flip callback is a plain function that cannot capture anything.
std::vector<int32_t> flipCodes;

// A turn that never comes back to where it started.
void EndlessTurn(SimWorld&, Part* p, int32_t code) {
    flipCodes.push_back(code);
    // The frame only grows, so the part never comes back to its starting frame and only the trial
    // limit ends the loop.
    if (code == kFlipTurn) ++p->frame;
}

TEST_F(EditSupport, AQuarterTurnThatNeverComesRoundStopsAfterSixteenTrials) {
    PartType(Sim(), box).Flip = EndlessTurn;
    Part* p = PlaceWith(box, 100, 100, kRunMayMirrorX | kRunMayMirrorY, 0, 0);
    PlaceWith(block, 110, 105, 0, 0, 0);  // every turn overlaps it
    p->frame = 2;
    flipCodes.clear();
    EXPECT_EQ(GetPartControls(Sim(), p) & kControlFlips, 0u);
    // The count is kMaxTurnTrials turns plus one last call with code 0 that puts back the start
    // state; frame 2 is restored.
    ASSERT_EQ(flipCodes.size(), size_t(kMaxTurnTrials) + 1);
    EXPECT_EQ(flipCodes.back(), 0) << "the start state is put back and refreshed";
    EXPECT_EQ(p->frame, 2);
    flipCodes.clear();
    // While a part is being carried, Flip is never called and the flip controls are offered as
    // they are.
    Sim().editAction = kEditCarrying;
    EXPECT_EQ(GetPartControls(Sim(), p) & kControlFlips, kControlFlips) << "offered untried while carrying";
    EXPECT_TRUE(flipCodes.empty());
}

TEST_F(EditSupport, TheHandleUnderTheMouseInTheirOrder) {
    Sim().context.SetGameMode(1);
    // Extent 200..239 by 100..119; handles: resize top and bottom, goals, lock, bin, information.
    Part* p = PlaceWith(box, 200, 100, 0, kShapeResizeY, 0x8000);
    // Mask 0x372 means the part gets the resize top and bottom, goals, lock, bin and information
    // handles, as the comment above lists.
    ASSERT_EQ(GetPartControls(Sim(), p), 0x372u);
    Sim().draw.lastIconX = 240, Sim().draw.lastIconY = 64;
    // Only the hovered part answers to a hit on its own body; the last row checks that this falls
    // back to kEditRelease.
    Sim().pickHover = p;
    struct Row {
        const char* name;
        int32_t x, y, code, cursor;
    };
    // clang-format off
    const Row rows[] = {
        {"the resize band inside the goals icon", 220, 80,  5,  7},
        {"the goals icon outside the band",       205, 80,  14, 2},
        {"the lock icon",                         250, 70,  11, 2},
        {"the bin icon",                          170, 70,  8,  2},
        {"the bottom resize band",                228, 130, 6,  7},
        {"the information box's far corner",      279, 159, 12, 2},
        {"the part itself",                       210, 110, 7,  5},
        {"nothing",                               400, 400, 10, 1},
    };
    // clang-format on
    for (const Row& r : rows) {
        Point(r.x, r.y);
        EXPECT_EQ(HitTestEditHandles(Sim(), p), r.code) << r.name;
        EXPECT_EQ(Sim().playfieldCursor.wanted, r.cursor) << r.name;
    }
    Point(210, 110);
    Sim().pickHover = nullptr;
    EXPECT_EQ(HitTestEditHandles(Sim(), p), kEditRelease) << "the part must be the hovered one";
}

TEST_F(EditSupport, TheFlipIconComesBeforeTheLowerProgrammableIcon) {
    // Extent 200..239 by 100..119, resizable across, programmable, free to mirror.
    Part* p = PlaceWith(box, 200, 100, kRunMayMirrorX, kShapeResizeX, 0x400);
    // The mask adds the flip handle and the lower programmable icon, the two that overlap at
    // (190,125).
    ASSERT_EQ(GetPartControls(Sim(), p), 0x965u);
    struct Row {
        int32_t x, y, code;
    };
    // The left resize band answers from y 101 to 118, one pixel inside each end of the part's 100
    // to 119. Row 100 and row 119 give code 10, the same as an empty point.
    for (Row r : {Row{190, 125, 1},  // in the flip icon and the lower programmable icon
                  {205, 125, 13},    // in the programmable icon only
                  {170, 100, 10},    // just above the left resize band
                  {170, 101, 3},
                  {170, 118, 3},
                  {170, 119, 10},
                  {239, 119, 10}}) {  // inside the part, which is not the hovered one
        Point(r.x, r.y);
        EXPECT_EQ(HitTestEditHandles(Sim(), p), r.code) << r.x << "," << r.y;
    }
}

TEST_F(EditSupport, TheFlipIconGivesTheFlipThePartCanMake) {
    struct Row {
        uint32_t may;
        int32_t code;
    };
    for (Row r : {Row{kRunMayMirrorX, kEditMirrorX},
                  {kRunMayMirrorY, kEditMirrorY},
                  {kRunMayMirrorX | kRunMayMirrorY, kEditTurn}}) {
        FreeAllParts(Sim());
        Part* p = PlaceWith(box, 200, 100, r.may, 0, 0);
        Point(190, 125);
        EXPECT_EQ(HitTestEditHandles(Sim(), p), r.code) << r.may;
    }
}

TEST_F(EditSupport, SceneryOffersTheDrawingOrderAndIsPickedWithoutItsOutline) {
    Sim().context.SetGameMode(1);
    Part* p = PlaceWith(box, 200, 100, 0, 0, kPlayScenery);
    p->outline = nullptr;  // picked by its extent alone
    Sim().pickHover = p;
    struct Row {
        int32_t x, y, code;
    };
    // With scenery in the builder, the drawing-order icons sit above and below the part, and a
    // point inside the part picks it up.
    for (Row r : {Row{250, 70, kEditInFront},
                  {250, 130, kEditBehind},
                  {170, 70, kEditToBin},
                  {239, 119, kEditPickUp}}) {
        Point(r.x, r.y);
        EXPECT_EQ(HitTestEditHandles(Sim(), p), r.code) << r.x << "," << r.y;
    }
}

TEST_F(EditSupport, TheScreenExtentOfAPartABeltAndARope) {
    // The scroll origin is subtracted, so the box at (100,100) appears at (90,80).
    Sim().context.SetScrollOrigin(10, 20);
    GKRect e;
    GetExtentOnScreen(Sim(), Place(box, 100, 100), &e);
    EXPECT_EQ((std::vector<int32_t>{e.x, e.y, e.w, e.h}), (std::vector<int32_t>{90, 80, 40, 20}));
    auto wheel = [&](int32_t x, int32_t y) {
        Part* w = PlaceWith(block, x, y, 0, kShapeWheel, 0);
        w->wheelCentreX = w->wheelCentreY = 5;
        w->wheelRadius = 5;
        return w;
    };
    Part* belt = Place(kBelt, 0, 0);
    ASSERT_TRUE(JoinBelt(belt, wheel(0, 100), wheel(60, 110)));
    GetExtentOnScreen(Sim(), belt, &e);
    // The second wheel's centre is (65,115) with radius 5, so it covers 60 to 70 by 110 to 120.
    // Less the origin that becomes (50,90), and each side is 11 pixels.
    EXPECT_EQ((std::vector<int32_t>{e.x, e.y, e.w, e.h}), (std::vector<int32_t>{50, 90, 11, 11}))
        << "the square round the second wheel";
    auto end = [&](int32_t x, int32_t y) {
        Part* p = PlaceWith(box, x, y, 0, kShapeAnchor | kShapeSecondAnchor, 0);
        p->anchorX[0] = 5, p->anchorX[1] = 30, p->anchorY[1] = 4;
        return p;
    };
    Part* rope = Place(10, 0, 0);
    ASSERT_TRUE(JoinRope(Sim(), rope, end(0, 200), 0, {}, end(160, 180), 1));
    GetExtentOnScreen(Sim(), rope, &e);
    // The second end's anchor 1 is at (190,184), which becomes (180,164) on screen. The box
    // reaches 8 pixels left and 7 up from there, and is 16 by 14.
    EXPECT_EQ((std::vector<int32_t>{e.x, e.y, e.w, e.h}), (std::vector<int32_t>{172, 157, 16, 14}))
        << "the box round the second end's anchor";
}

TEST_F(EditSupport, AFreeAnchorNearerTheCursorTiesGoingToAnchorOne) {
    // A 40 x 20 part with anchors at (10, 5) and (30, 5).
    Part* p = PlaceWith(box, 100, 100, 0, kShapeAnchor | kShapeSecondAnchor, 0);
    p->anchorX[0] = 10, p->anchorX[1] = 30, p->anchorY[0] = p->anchorY[1] = 5;
    struct Row {
        int32_t x, y, anchor;
    };
    // The anchors are at (110,105) and (130,105). At x 120 they are equally near and anchor 1
    // wins; at 119 anchor 0 is nearer.
    for (Row r : {Row{120, 105, 1}, {119, 105, 0}, {121, 110, 1}, {104, 118, 0}}) {
        Point(r.x, r.y);
        int32_t anchor = -1;
        EXPECT_EQ(PickFreeAnchorAtCursor(Sim(), &anchor, nullptr), p) << r.x;
        EXPECT_EQ(anchor, r.anchor) << r.x;
        // Picking an anchor this way leaves attachFilter at 0.
        EXPECT_EQ(Sim().attachFilter, 0);
    }
    RopeLink taken;
    p->rope[1] = &taken;
    Point(125, 105);
    int32_t anchor = -1;
    // The cursor is nearer anchor 1, which holds a rope, so nothing is returned rather than
    // falling back to anchor 0.
    EXPECT_EQ(PickFreeAnchorAtCursor(Sim(), &anchor, nullptr), nullptr) << "the nearer anchor holds a rope";
    p->shapeFlags &= ~(kShapeAnchor | kShapeSecondAnchor);
    p->rope[1] = nullptr;
    EXPECT_EQ(PickFreeAnchorAtCursor(Sim(), &anchor, nullptr), nullptr)
        << "only parts with anchors are picked";
}

TEST_F(EditSupport, APulleyOnARopeOffersNoAnchor) {
    int32_t pulley = TypeBuilder(kPulley).Box(20, 20).Fixed().Build();
    Part* p = PlaceWith(pulley, 100, 100, kRunBelongsFixed, kShapeAnchor, 0);
    Point(110, 110);
    int32_t anchor = -1;
    // A pulley with no link offers its anchor.
    EXPECT_EQ(PickFreeAnchorAtCursor(Sim(), &anchor, nullptr), p);
    Part* neighbour = Place(box, 300, 300);
    p->link[0].kind = PartLink::Kind::Part;
    p->link[0].part = neighbour;
    // Once the pulley's first link holds a part, PickFreeAnchorAtCursor returns no part.
    EXPECT_EQ(PickFreeAnchorAtCursor(Sim(), &anchor, nullptr), nullptr);
}

TEST_F(EditSupport, ThePlayfieldCursorRemembersAllButThePlainShape) {
    SetPlayfieldCursor(Sim(), 8);
    RememberPlayfieldCursor(Sim());
    SetPlayfieldCursor(Sim(), 1);
    RememberPlayfieldCursor(Sim());
    EXPECT_EQ(Sim().playfieldCursor.wanted, 1);
    // Remembering cursor 1 leaves the remembered 8 in place, while the wanted cursor still becomes
    // 1.
    EXPECT_EQ(Sim().playfieldCursor.remembered, 8);
}

}  // namespace
