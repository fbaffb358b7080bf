/*
 * Tests how parts respond to pokes and triggers inside an area. PokePart hands the part's poke
 * area, set by SetPokeArea as offsets from its position, to the type's handler. The handler checks
 * the area against hot spots that move with mirroring and sets activation or, for the two-way
 * switch, the frame. PokePartsInArea follows a chainNext chain, and TriggerPartsInArea wakes live
 * sensors and triggers moving parts. The fixture installs a RecordingSoundDevice so that the
 * switch test can read back the sounds played. The last test counts which per-type handler rows
 * are filled.
 */
#include <gtest/gtest.h>

#include "simulation/physics/AreaQueries.h"
#include "simulation/physics/PartPoke.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "sound/GKSoundDevice.h"
#include "tests/simulation/SimTestFixture.h"
#include "tests/support/RecordingSoundDevice.h"

namespace {

class Pokes : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // The device is not deleted here; TearDown calls GKSoundDestroyAll before the base
        // teardown.
        sounds = new RecordingSoundDevice(3000, 999);
    }
    void TearDown() override {
        GKSoundDestroyAll();
        SimTest::TearDown();
    }
    RecordingSoundDevice* sounds = nullptr;
};

// Each row is one poke against a part placed at (100, 200). The expected activation can be 1, 0
// or, for type 3, -1, depending on the frame and which side is poked.
struct PokeRow {
    const char* name;
    int32_t type;
    int32_t frame;
    bool mirrored;
    int32_t direction;
    int32_t x1, x2, y1, y2;  // the poke area, from the poked part's position
    int32_t activation;      // after the poke (every part starts at 0)
};

// clang-format off
const PokeRow kPokeRows[] = {
    {"16 second spot",             16, 0, false, 0, 20, 20, 0, 0, 1},
    {"16 mirrored spot, plain",    16, 0, false, 0, 25, 45, 0, 0, 0},
    {"16 mirrored",                16, 0, true,  0, 25, 25, 0, 0, 1},
    {"16 plain spot, mirrored",    16, 0, true,  0, 0, 20, 0, 0, 0},
    {"16 range given backwards",   16, 0, false, 0, 5, -5, 0, 0, 1},
    {"37 first spot",              37, 0, false, 0, 0, 0, 0, 0, 1},
    {"37 mirrored",                37, 0, true,  0, 54, 54, 0, 0, 1},
    {"77 like 37",                 77, 0, false, 0, 22, 22, 0, 0, 1},
    {"25 from direction 1",        25, 0, false, 1, 10, 10, 0, 0, 1},
    {"25 from direction 0",        25, 0, false, 0, 10, 10, 0, 0, 0},
    {"25 mirrored",                25, 0, true,  1, 35, 35, 0, 0, 1},
    {"22 from direction 1",        22, 0, false, 1, 27, 27, 0, 0, 1},
    {"22 between its spots",       22, 0, false, 1, 12, 26, 0, 0, 0},
    {"78 both axes",               78, 0, false, 0, 46, 46, 24, 24, 1},
    {"78 x only",                  78, 0, false, 0, 46, 46, 9, 23, 0},
    {"137 plain",                 137, 0, false, 0, 11, 11, 10, 10, 1},
    {"137 plain spot, mirrored",  137, 0, true,  0, 11, 11, 10, 10, 0},
    {"137 mirrored",              137, 0, true,  0, 37, 37, 0, 0, 1},
    {"3 frame 0 from 1",            3, 0, false, 1, 52, 52, 0, 0, 1},
    {"3 frame 0 from 1, far end",   3, 0, false, 1, 22, 22, 38, 38, 0},
    {"3 frame 0 from 0",            3, 0, false, 0, 22, 22, 38, 38, 1},
    {"3 frame 1 from 1, right",     3, 1, false, 1, 79, 79, 16, 16, 1},
    {"3 frame 1 from 1, left",      3, 1, false, 1, 0, 0, 23, 23, -1},
    {"3 frame 1 from 1, both",      3, 1, false, 1, 0, 79, 16, 16, -1},
    {"3 frame 1 from 0, right",     3, 1, false, 0, 52, 52, 16, 16, -1},
    {"3 frame 1 from 0, both",      3, 1, false, 0, 0, 79, 16, 16, 1},
    {"3 frame 1 off the middle",    3, 1, false, 1, 0, 79, 24, 26, 0},
    {"3 frame 2 from 1",            3, 2, false, 1, 0, 0, 14, 14, -1},
    {"3 frame 2 from 0",            3, 2, false, 0, 79, 79, 27, 27, -1},
    {"139 like 3",                139, 0, false, 1, 79, 79, 14, 14, 1},
    {"0 ignores pokes",             0, 0, false, 1, -100, 100, -100, 100, 0},
};
// clang-format on

TEST_F(Pokes, EachPokedTypeTestsItsHotSpots) {
    // Each row works on empty lists. The frame must come back unchanged, because these handlers
    // set activation only.
    for (const PokeRow& r : kPokeRows) {
        FreeAllParts(Sim());
        Part* p = Place(r.type, 100, 200);
        ASSERT_NE(p, nullptr) << r.name;
        p->frame = r.frame;
        if (r.mirrored) p->shapeFlags |= kShapeMirrorX;
        // The range may be given backwards; the row with 5 and -5 still hits the spot at offset 0.
        SetPokeArea(Sim(), p, r.x1, r.x2, r.y1, r.y2);
        PokePart(Sim(), p, r.direction);
        EXPECT_EQ(p->activation, r.activation) << r.name;
        EXPECT_EQ(p->frame, r.frame) << r.name;
    }
}

TEST_F(Pokes, AWokenPartIsNotWokenAgain) {
    Part* p = Place(16, 100, 200);
    p->activation = 2;
    // Offsets 0 to 45 cover every type-16 spot, yet an activation that is already nonzero is kept.
    SetPokeArea(Sim(), p, 0, 45, 0, 0);
    PokePart(Sim(), p, 0);
    EXPECT_EQ(p->activation, 2);
}

TEST_F(Pokes, TheTwoWaySwitchTogglesByFourFramesWithItsSound) {
    struct Row {
        int32_t frame, direction, y;
        int32_t frameAfter, activation;
    };
    // startFrame is 1: up at 1, down at 5.
    for (Row r : {Row{1, 1, 7, 5, 1},
                  {5, 0, 25, 1, 0},
                  {1, 0, 7, 1, 0},   // up takes direction 1 only
                  {1, 1, 25, 1, 0},  // the up switch's spot is at y + 7
                  {5, 1, 25, 5, 0}}) {
        FreeAllParts(Sim());
        sounds->calls.clear();
        Part* p = Place(21, 100, 200);
        // A part is seated in seat[0] so that the lever's shape keeps seat bit 1.
        p->seat[0] = Place(52, 100, 240);  // the lever's shape keeps seat bit 1 only with a guest there
        p->frame = r.frame;
        p->startFrame = 1;
        SetPokeArea(Sim(), p, 12, 30, r.y, r.y);
        PokePart(Sim(), p, r.direction);
        EXPECT_EQ(p->frame, r.frameAfter) << r.frame << " " << r.direction << " " << r.y;
        EXPECT_EQ(p->activation, r.activation) << r.frame;
        // A toggle moves the frame by 4 between up (1) and down (5) and records exactly one play
        // call. Any poke that is refused plays nothing.
        bool toggled = r.frameAfter != r.frame;
        EXPECT_EQ(sounds->Ops(),
                  toggled ? std::vector<std::string>{"play 3021"} : std::vector<std::string>{});
    }
}

TEST_F(Pokes, PokingAnAreaPokesThePartsOnTheCurrentChain) {
    Part* poker = Place(52, 0, 200);
    Part* near = Place(16, 30, 200);
    Part* far = Place(16, 60, 200);
    Part* off = Place(16, 30, 300);  // not on the chain
    poker->chainNext = near;
    near->chainNext = far;
    far->chainNext = nullptr;
    // The area is absolute: near's spot at 30 + 20 = 50 lies in 40 to 55, far's at 80 does not,
    // and off is not on the chain.
    PokePartsInArea(Sim(), poker, 0, 40, 55, 0, 0);  // x 40..55: near's x + 20 = 50
    EXPECT_EQ(near->activation, 1);
    EXPECT_EQ(far->activation, 0);
    EXPECT_EQ(off->activation, 0);
}

TEST_F(Pokes, TriggeringWakesSensorsThenTriggersMovingParts) {
    int32_t sensorType = TypeBuilder(105).Box(10, 10).Fixed().Build();
    Part* bomb = Place(sensorType, 0, 0);
    struct Row {
        int32_t type;
        bool sensor;
        int32_t activation, after;
    };
    // clang-format off
    const Row rows[] = {
        {sensorType, true,  0, 1},   // a sensor wakes
        {sensorType, true,  3, 3},   // an awake sensor keeps its activation
        {sensorType, false, 0, 0},   // fixed and not a sensor: nothing
        {4,          false, 0, 1},
        {62,         false, 0, 1},
        {109,        false, 0, 2},
        {109,        true,  0, 2},   // woken as a sensor first, then triggered
        {0,          false, 0, 0},   // a moving part without a trigger
    };
    // clang-format on
    for (const Row& r : rows) {
        // Each row places a fresh part and frees it afterward, so only the bomb and that part are
        // in the lists.
        Part* p = Place(r.type, 100, 100);
        p->activation = r.activation;
        if (r.sensor) p->playFlags |= kPlaySensorLive;
        p->sensorX = p->sensorY = 0;
        TriggerPartsInArea(Sim(), bomb, 90, 120, 90, 120);
        EXPECT_EQ(p->activation, r.after) << r.type << " " << r.sensor;
        UnlinkPart(Sim(), p);
        FreePart(Sim(), p);
    }
    // A part at (200, 200) lies outside 90 to 120 on both axes and keeps activation 0.
    Part* outside = Place(4, 200, 200);
    TriggerPartsInArea(Sim(), bomb, 90, 120, 90, 120);
    EXPECT_EQ(outside->activation, 0);
}

TEST(PartAreaRows, EveryIdHasARowAndOnlyTheAnsweringTypesHaveHandlers) {
    int32_t poked = 0, triggered = 0, sized = 0;
    // Ids run from -1 through kPartTypeCount inclusive, and PartAreaRow must return a row even for
    // the out-of-range ends.
    for (int32_t id = -1; id <= kPartTypeCount; ++id) {
        const PartAreaHandlers& row = PartAreaRow(id);
        poked += row.Poke != nullptr;
        triggered += row.Trigger != nullptr;
        sized += row.UsesSizeBox != nullptr;
    }
    EXPECT_EQ(poked, 12);     // 3, 6, 15, 16, 21, 22, 25, 37, 77, 78, 137, 139
    EXPECT_EQ(triggered, 5);  // 4, 12, 62, 74, 109
    EXPECT_EQ(sized, 3);      // 6, 12, 42
}

}  // namespace
