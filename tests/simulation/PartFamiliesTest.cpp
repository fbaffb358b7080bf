/*
 * Tests that the part type table, the families' handler rows and the per-type helpers agree with
 * each other and with fixed expectations. StaticPartTypeRow rows must match the records PartType
 * gives, the id header's lists, the traits each family claims, and the lists its searches ask.
 * Further tests cover mirror edge mapping, speed-by-mass tables, the set-off and put-out helpers,
 * the key-frame and idle-countdown caches held in PartTypeState, spawning with the pool used up,
 * and the fault messages of the contract check. Tests that build types into the shared world for
 * each case call ResetSimWorld between cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "simulation/parts/PartFamilies.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/parts/PartTypeTable.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

using PartFamilies = SimTest;

TEST_F(PartFamilies, EveryOwnRecordHasItsStaticRowAndTheRecordCarriesIt) {
    for (int32_t id = 0; id < kPartTypeCount; ++id) {
        const PartTypeStatic* row = StaticPartTypeRow(id);
        // Whether a row exists must match HasOwnPartRecord, id by id.
        ASSERT_EQ(row != nullptr, HasOwnPartRecord(id)) << id;
        if (!row) continue;
        const PartTypeRecord& r = PartType(Sim(), id);
        EXPECT_EQ(r.initRunFlags, row->run) << id;
        EXPECT_EQ(r.initShapeFlags, row->shape) << id;
        EXPECT_EQ(r.initPlayFlags, row->play) << id;
        EXPECT_EQ(r.layer[0], row->layer0) << id;
        EXPECT_EQ(r.layer[1], row->layer1) << id;
        EXPECT_EQ(r.defaultW, row->defaultW) << id;
        EXPECT_EQ(r.defaultH, row->defaultH) << id;
        // The record's kRunBelongsFixed must agree with bit 0x4000 of the row's run flags.
        EXPECT_EQ(bool(r.initRunFlags & kRunBelongsFixed), bool(row->run & 0x4000)) << id;
    }
}

// The id header names each own-record id once, in id order, and names nothing else; the ids that
// share the tiled scenery's record are just those the table gives no row.
TEST_F(PartFamilies, TheIdHeaderNamesEveryRowOfTheTypeTableOnce) {
    std::vector<int32_t> rows;
    for (int32_t id = 0; id < kPartTypeCount; ++id)
        if (StaticPartTypeRow(id)) rows.push_back(id);
    EXPECT_EQ(std::vector<int32_t>(std::begin(kNamedPartTypes), std::end(kNamedPartTypes)), rows);
    for (int32_t id : kSharedTiledSceneryIds) {
        EXPECT_EQ(StaticPartTypeRow(id), nullptr) << id;
        // Each shared id has no row of its own and takes its record from kTiledScenery.
        EXPECT_EQ(PartRecordOwner(id), kTiledScenery) << id;
    }
}

// Each trait the engine asks of a type is claimed in the row of the family owning the id, by no
// other family's row; and the types with each trait are the ones the engine has always treated so.
TEST_F(PartFamilies, EachTraitIsClaimedByTheFamilyOwningTheIdAndByTheseTypes) {
    for (const NamedFamily& family : NamedPartFamilies())
        for (const PartTypeHandlers& row : family.rows()) {
            // Names are compared as std::string so their text is compared, not pointers; a
            // family's rows for its own types are skipped.
            if (PartFamilyNameOf(row.type) == std::string(family.name)) continue;
            EXPECT_EQ(row.traits, 0u) << family.name << " claims a trait of " << row.type;
            EXPECT_EQ(row.ridingClip, RidingClip::None) << family.name << " " << row.type;
            EXPECT_EQ(row.roll.ballClass, 0) << family.name << " " << row.type;
        }
    struct Case {
        uint32_t trait;
        std::vector<int32_t> types;
    };
    const Case cases[] = {
        {kTraitTicksInOwnPass, {kJet}},
        {kTraitHearsOwnTouches, {kSmallWalker, kCreature, kSquashBall, kWalker}},
        {kTraitCarrier, {kBasket, kSupplyCarrier}},
        {kTraitGear, {kLargeGear, kSmallGear}},
        {kTraitLink, {kBelt, kRopeA, kRopeB}},
        {kTraitPipe, {kElbowPipe, kOneWayPipe, kStraightPipe, kCrossPipe}},
        {kTraitKeepsValue, {kGun, kColourBlock, kLetterBlock}},
        {kTraitStretches, {kStretchA, kStretchB, kStretchC, kStretchD, kStretchE, kStretchF}},
        {kTraitSeatingHost, {kLeverHost, kSeatWheel, kWatcherHost, kColourFilter, kAlwaysOnHost}},
        {kTraitLamp, {kRedLamp, kGreenLamp, kBlueLamp, kColourMixer}},
        {kTraitFramesPartner, {kPlunger, kDoubleCharge}},
        {kTraitDrawnInFront,
         {kLiftCarrier, kBasket, kElbowPipe, kTwoLayerScenery, kOneWayPipe, kStraightPipe, kCrossPipe,
          kSupplyCarrier}},
        {kTraitBorrowsOutlines,
         {kGreenLamp, kBlueLamp, kStretchB, kStretchC, kStretchD, kStretchE, kStretchF}},
    };
    // Collects every trait named in the cases below, so that the check at 576 finds any trait no
    // case tests.
    uint32_t every = 0;
    for (const Case& c : cases) {
        every |= c.trait;
        std::vector<int32_t> having;
        // The range runs from -1 to kPartTypeCount inclusive, so both ids just outside the table
        // are probed and must have no trait.
        for (int32_t id = -1; id <= kPartTypeCount; ++id)
            if (HasTrait(id, c.trait)) having.push_back(id);
        // Both lists are sorted, so the cases may name types in any order.
        std::sort(having.begin(), having.end());
        std::vector<int32_t> expected = c.types;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(having, expected) << "trait " << c.trait;
    }
    for (int32_t id = 0; id < kPartTypeCount; ++id) {
        const PartTraits& t = PartTraitsOf(id);
        EXPECT_EQ(t.traits & ~every, 0u) << id << ": a trait no case names";
        // Only the lift rides with a top clip; the basket and the supply carrier ride with a
        // bottom clip, and every other id has none.
        const bool lift = id == kLiftCarrier, basket = id == kBasket || id == kSupplyCarrier;
        EXPECT_EQ(t.ridingClip, lift     ? RidingClip::Top
                                : basket ? RidingClip::Bottom
                                         : RidingClip::None)
            << id;
        const bool oneRate = IsTypeOneOf(id, {kRollingBallA, kRollingBallB, kRollingBallC});
        const bool doubleRate = IsTypeOneOf(id, {kFastBallA, kFastBallB, kProgBall});
        // The three rolling balls have class 4, the fast balls and kProgBall have class 3, and all
        // other types have 0.
        EXPECT_EQ(t.roll.ballClass, oneRate ? 4 : doubleRate ? 3 : 0) << id;
    }
    EXPECT_EQ(PartTraitsOf(kProgBall).roll.firstFrame, 5) << "only its rolling looks roll";
    EXPECT_EQ(PartTraitsOf(kProgBall).roll.lastFrame, 20);
    EXPECT_EQ(PartTraitsOf(-1).traits, 0u) << "an id outside the table has no traits";
    EXPECT_EQ(PartTraitsOf(kPartTypeCount).traits, 0u);
}

// A part's list follows its type, so a handler that searches for parts of given types must ask the
// lists those types live in: a search of the moving list for a fixed type never finds one.
TEST_F(PartFamilies, EverySearchForTypesAsksTheListsTheyAreIn) {
    int32_t searches = 0;
    for (int32_t id = 0; id < kPartTypeCount; ++id) {
        const PartTypeHandlers* handlers = PartTypeHandlersOf(id);
        if (!handlers) continue;
        for (const TypeSearch& search : handlers->searches) {
            ++searches;
            EXPECT_FALSE(search.types.empty()) << "type " << id << " searches for no type";
            for (int32_t sought : search.types) {
                const PartTypeStatic* row = StaticPartTypeRow(sought);
                ASSERT_NE(row, nullptr) << "type " << id << " searches for type " << sought;
                // The list a sought type lives in follows kRunBelongsFixed in its row's run flags.
                uint32_t list = (row->run & kRunBelongsFixed) ? kListFixed : kListMoving;
                EXPECT_NE(search.lists & list, 0u)
                    << "type " << id << " searches for type " << sought << " where it never is";
            }
        }
    }
    // Requires at least 12 searches, so the loop cannot pass by finding none.
    EXPECT_GE(searches, 12) << "the families declare their searches";
}

TEST_F(PartFamilies, FlagsLayersAndSizesOfTheFamilies) {
    struct Row {
        // Explicit flags, layers and default sizes for a sample of types, checked against what
        // PartType returns.
        int32_t type;
        uint32_t run, shape, play;
        uint8_t layer0, layer1;
        int32_t w, h;
    };
    // clang-format off
    const Row rows[] = {
        {0, 0, 0, 0x8008, 3, kNoLayer, 0, 0},          {18, 0x4600, 0, 0x800C, 4, kNoLayer, 0, 0},
        {63, 0, 0, 0x8408, 3, kNoLayer, 0, 0},         {87, 0, 0, 0x8408, 3, kNoLayer, 0, 0},
        {125, 0x4000, 0x180, 0x2000, 4, kNoLayer, 32, 16}, {118, 0x4200, 0x180, 0x2000, 4, kNoLayer, 32, 32},
        {126, 0x4600, 0x80, 0, 4, kNoLayer, 32, 32},   {122, 0x4000, 0x180, 0x1080, 8, kNoLayer, 96, 80},
        {124, 0x4000, 0x180, 0x1080, 8, kNoLayer, 80, 48}, {127, 0x4000, 0x180, 0x1480, 8, kNoLayer, 48, 48},
        {97, 0x4000, 0x180, 0, 1, kNoLayer, 48, 38},   {37, 0x4400, 0, 0x8008, 4, 0, 0, 0},
        {108, 0, 0x4, 0x8408, 6, 2, 0, 0},             {110, 0x4600, 0, 0x1008, 7, kNoLayer, 0, 0},
    };
    // clang-format on
    for (const Row& row : rows) {
        const PartTypeRecord& r = PartType(Sim(), row.type);
        EXPECT_EQ(r.initRunFlags, row.run) << row.type;
        EXPECT_EQ(r.initShapeFlags, row.shape) << row.type;
        EXPECT_EQ(r.initPlayFlags, row.play) << row.type;
        EXPECT_EQ(r.layer[0], row.layer0) << row.type;
        EXPECT_EQ(r.layer[1], row.layer1) << row.type;
        EXPECT_EQ(r.defaultW, row.w) << row.type;
        EXPECT_EQ(r.defaultH, row.h) << row.type;
    }
    // Id 205 has no row of its own and is expected to report a default width of 64.
    EXPECT_EQ(PartType(Sim(), 205).defaultW, 64) << "the ids sharing 121's record take its size";
}

TEST_F(PartFamilies, ATypeIsOwnedByOneFamilyRowAtMost) {
    for (int32_t id = 0; id < kPartTypeCount; ++id) {
        const PartTypeHandlers* row = PartTypeHandlersOf(id);
        if (!row) continue;
        // A handler row may exist only for an id that has its own record, and its type field must
        // name that id.
        EXPECT_TRUE(HasOwnPartRecord(id)) << id << ": a shared id takes its owner's handlers";
        EXPECT_EQ(row->type, id);
    }
}

TEST_F(PartFamilies, MirrorMappedEdges) {
    struct Case {
        int32_t edge, points, mapped;
    };
    // Every case fits (points - 2 - edge) mod points. For example, edge 1 of 8 gives 5, and edge 7
    // of 8 gives -1 mod 8, which is 7.
    const Case cases[] = {{0, 8, 6}, {6, 8, 0}, {7, 8, 7}, {1, 8, 5}, {2, 4, 0}, {3, 4, 3}, {0, 5, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(MirrorMappedEdge(c.edge, c.points), c.mapped) << c.edge << "/" << c.points;
    // Mapping an edge twice must return it, checked for each of the 9 edges.
    for (int32_t e = 0; e < 9; ++e)
        EXPECT_EQ(MirrorMappedEdge(MirrorMappedEdge(e, 9), 9), e) << "an involution";
}

TEST_F(PartFamilies, SpeedsByMassStepAtTheirBounds) {
    struct Case {
        MassSpeedTable table;
        int32_t mass, speed;
    };
    // Each table's speed steps down as mass rises, and a mass of 0 gives the same speed as 1.
    const Case cases[] = {
        {kThrowSpeeds, 1, 6144},    {kThrowSpeeds, 5, 5632},    {kThrowSpeeds, 9, 5120},
        {kThrowSpeeds, 20, 4608},   {kThrowSpeeds, 120, 4096},  {kThrowSpeeds, 150, 3584},
        {kThrowSpeeds, 200, 3072},  {kThrowSpeeds, 1800, 2560}, {kThrowSpeeds, 2000, 2048},
        {kThrowSpeeds, 0, 6144},    {kLaunchSpeeds, 1, 5120},   {kLaunchSpeeds, 201, 1536},
        {kPullFactors, 150, 512},   {kPullFactors, 9999, 128},  {kPunchSpeeds, 5, 6656},
        {kPunchSpeeds, 1801, 3072}, {kSeesawSpeeds, 1, 0x1C00}, {kSeesawSpeeds, 151, 0x1000},
    };
    for (const Case& c : cases) EXPECT_EQ(SpeedByMass(c.table, c.mass), c.speed) << c.mass;
}

TEST_F(PartFamilies, SetOffPutOutAndTheFrameFloorTouchOnlyTheirTypes) {
    struct Case {
        int32_t type;
        bool setOff;
        int32_t activation;
        bool putOut;
    };
    // Each case gives the type, whether SetOff succeeds, the activation it leaves (starting from
    // 7), and whether PutOut succeeds and resets frame to 0.
    const Case cases[] = {{4, true, 1, false},  {109, true, 1, false}, {79, true, 2, false},
                          {45, false, 7, true}, {78, false, 7, true},  {138, false, 7, true},
                          {0, false, 7, false}};
    for (const Case& c : cases) {
        Part p;
        p.type = c.type;
        p.activation = 7;
        // Types 4 and 109 are set to activation 1 and type 79 to 2; every other type keeps 7.
        p.frame = p.value2 = 3;
        EXPECT_EQ(SetOff(&p), c.setOff) << c.type;
        EXPECT_EQ(p.activation, c.activation) << c.type;
        Part q;
        q.type = c.type;
        q.activation = q.frame = q.value2 = 3;
        EXPECT_EQ(PutOut(&q), c.putOut) << c.type;
        EXPECT_EQ(q.frame, c.putOut ? 0 : 3) << c.type;
    }
    // A creature built without sequence 8 has frame 0 as its floor, so frame 2 is already above it
    // and nothing changes.
    TypeBuilder(kCreature).Box(16, 16).Build();  // without sequence 8 the floor is frame 0
    Part creature;
    creature.type = kCreature;
    creature.frame = 2;
    EXPECT_FALSE(RaiseToFrameFloor(Sim(), &creature));
    EXPECT_EQ(creature.frame, 2);
}

TEST_F(PartFamilies, KeyFramesAreFoundOnceAndForgottenWhenTheTypeIsLoadedAgain) {
    TypeBuilder(18).Box(16, 16).Build();
    PartTypeState& state = PartTypeState::Of(Sim(), 18);
    // The cache holds kUnknown until the first lookup.
    EXPECT_EQ(state.sequenceStart[5], PartTypeState::kUnknown);
    EXPECT_EQ(KeyFrame(Sim(), 18, 5), 0) << "a sequence the animation lacks starts at 0";
    EXPECT_EQ(state.sequenceStart[5], 0);
    // Putting 9 in the cache shows the next answer comes from the cache.
    state.sequenceStart[5] = 9;  // stands for a cached value
    EXPECT_EQ(KeyFrame(Sim(), 18, 5), 9) << "the cache answers, not the animation";
    // The load fails, but it still clears the cached sequence starts.
    EXPECT_FALSE(LoadPartType(Sim(), 18)) << "the built type has no property file to read";
    EXPECT_EQ(state.sequenceStart[5], PartTypeState::kUnknown);
    UnloadPartType(Sim(), 18);
    EXPECT_EQ(KeyFrame(Sim(), 18, 5), 0) << "no animation: 0";
    // Entry 40 lies outside the cache; it is answered with 0 and nothing is stored for it.
    EXPECT_EQ(KeyEntry(Sim(), 18, 40), 0) << "an entry outside the cache is looked up, not stored";
    EXPECT_EQ(KeyFrame(Sim(), -3, 2), 0);
}

// A type whose animation is not loaded (a level played without its part data) has no frames: every
// handler that asks its animation for key frames gets none and goes on, turned, running and drawn.
TEST_F(PartFamilies, EveryHandlerCopesWithATypeWithoutItsAnimation) {
    for (int32_t id = 0; id < kPartTypeCount; ++id) {
        if (!HasOwnPartRecord(id)) continue;
        // Each own-record id gets a fresh world and a pool of 8 parts, so types do not affect each
        // other.
        ResetSimWorld(Sim());
        ASSERT_TRUE(AllocPartPool(Sim(), 8));
        // Built with four frames and no animation, so PartAnim returns nullptr for it.
        TypeBuilder(id).Box(16, 16).Frames(4).NoAnimation().Build();
        ASSERT_EQ(PartAnim(Sim(), id), nullptr) << id;
        const PartTypeRecord& r = PartType(Sim(), id);
        if (r.SetUp) r.SetUp(Sim(), nullptr);
        Part* p = PlaceTestPart(id, 100, 100);
        ASSERT_NE(p, nullptr) << id;
        // A level file may give any frame: the mixer's turned blocks and the punch's strike lie past 0.
        p->frame = p->startFrame = 5;
        if (r.RefreshShape) r.RefreshShape(Sim(), p);
        if (r.Flip) r.Flip(Sim(), p, kFlipTurn);
        // Activation goes on, off and on again, so each Tick handler sees both changes.
        for (int32_t activation : {1, 0, 1}) {
            p->activation = activation;
            if (r.Tick) r.Tick(Sim(), p);
        }
        if (r.Draw)
            for (int32_t layer = 0; layer < 8; ++layer) r.Draw(Sim(), p, layer);
        // Frees the parts before the next id resets the world.
        FreeAllParts(Sim());
    }
}

TEST_F(PartFamilies, TheIdleCountdownStartsOnceAndResetAllRestartsIt) {
    // The first call seeds the countdown with 120 and returns a reference that the test then
    // changes.
    int32_t& c = IdleCountdown(Sim(), 43, 120);
    EXPECT_EQ(c, 120);
    c -= 5;
    EXPECT_EQ(IdleCountdown(Sim(), 43, 120), 115) << "kept for the program's life";
    EXPECT_EQ(IdleCountdown(Sim(), 23, 120), 120) << "one per type";
    EXPECT_FALSE(LoadPartType(Sim(), 43)) << "the built type has no property file to read";
    // A failed load forgets key frames, but the countdown keeps 115.
    EXPECT_EQ(IdleCountdown(Sim(), 43, 120), 115) << "a load forgets key frames, not the countdown";
    PartTypeState::ResetAll(Sim());
    // ResetAll seeds the countdown again from the given 120.
    EXPECT_EQ(IdleCountdown(Sim(), 43, 120), 120);
}

TEST_F(PartFamilies, ASpawnWithThePoolUsedUpGivesNone) {
    TypeBuilder(43).Round(16, 8).Moving().Build();
    Part* first = SpawnPart(Sim(), 43);
    ASSERT_NE(first, nullptr);
    // A part made by SpawnPart carries kRunMadeInRun and goes into the moving list.
    EXPECT_TRUE(first->runFlags & kRunMadeInRun);
    EXPECT_TRUE(first->runFlags & kRunInMoving);
    // The empty loop calls CreatePart until the pool is used up.
    while (CreatePart(Sim(), 43)) {
    }
    EXPECT_EQ(SpawnPart(Sim(), 43), nullptr);
    HidePart(Sim(), first);
    EXPECT_TRUE(first->shapeFlags & kShapeHidden);
    // Once hidden, the first spawned part is handed out again and is back in the moving list.
    EXPECT_EQ(SpawnPart(Sim(), 43), first) << "a hidden run-made part is reused";
    EXPECT_TRUE(first->runFlags & kRunInMoving);
}

}  // namespace

namespace {

// Faults the contract check names, one substring per expected complaint.
TEST_F(PartFamilies, TheContractCheckNamesEachBrokenRule) {
    struct Case {
        const char* name;
        int32_t type;
        // Each build function makes its type in a freshly reset world; faults lists substrings
        // that must appear, and an empty list means no fault may appear.
        std::function<void()> build;
        std::vector<std::string> faults;
    };
    const Case cases[] = {
        {"a rolling ball with its eight frames",
         0,
         [] { TypeBuilder(0).Round(16, 8).AnimFrames(8).Build(); },
         {}},
        {"too few roll frames",
         0,
         [] { TypeBuilder(0).Round(16, 8).AnimFrames(7).Build(); },
         {"7 frames, 8 wanted"}},
        {"no outline", 9, [] { TypeBuilder(9).Image(16, 16).AnimFrames(16).Build(); }, {"no outline table"}},
        {"the dispenser without its sequences",
         18,
         [] { TypeBuilder(18).Box(100, 64).Frames(6).Build(); },
         {"no sequence 29", "no sequence 52"}},
        {"the dispenser's launch before its start",
         18,
         [] {
             // Sequence 29 is put at frame 0, before sequence 1 at frame 1.
             TypeBuilder(18)
                 .Box(100, 64)
                 .Frames(6)
                 .AnimFrames(8)
                 .Sequences({{0, 29}, {1, 1}, {2, 3}})
                 .Build();
         },
         {"sequence 29 starts at frame 0, not after sequence 1 at 1"}},
        {"no animation", 63, [] { TypeBuilder(63).Round(16, 8).NoAnimation().Build(); }, {"no animation"}},
        {"the popper with one sequence start after frame 0",
         15,
         [] {
             TypeBuilder(15).Box(32, 32).AnimFrames(9).Sequences({{0, 1}, {4, 2}}).Build();
         },
         {"1 sequence starts after frame 0, 2 wanted"}},
        {"the ram's stroke off its display steps",
         137,
         [] {
             // The stroke, sequence 35, starts at frame 10; 10 - 2 = 8 is not a multiple of 3, so
             // it lies off the display steps.
             TypeBuilder(137)
                 .Box(48, 40)
                 .Frames(2)
                 .Variants(0x8)
                 .AnimFrames(17)
                 .Sequences({{0, 1}, {10, 35}, {12, 19}, {16, 20}})
                 .Build();
         },
         {"sequence 35 starts at frame 10, not at 2 + 3 k"}},
        {"the mixer with 10 of its 32 blocks",
         95,
         [] {
             std::vector<GKAnimSequence> blocks;
             // Sequence k + 1 starts at frame 4k for k from 0 to 9; the one at frame 0 is not
             // counted, which leaves 9 of the 31 wanted.
             for (int32_t k = 0; k < 10; ++k)
                 blocks.push_back({static_cast<uint16_t>(4 * k), static_cast<uint16_t>(k + 1)});
             TypeBuilder(95).Box(52, 52).Frames(4).AnimFrames(116).Sequences(blocks).Build();
         },
         {"9 sequence starts after frame 0, 31 wanted"}},
        {"the seat wheel with three of its four runs",
         26,
         [] {
             // The sequences start at frames 0, 4, 8 and 12; only the last three start after frame
             // 0.
             TypeBuilder(26).Box(90, 30).AnimFrames(20).Sequences({{0, 1}, {4, 2}, {8, 3}, {12, 4}}).Build();
         },
         {"3 sequence starts after frame 0, 4 wanted"}},
    };
    for (const Case& c : cases) {
        ResetSimWorld(Sim());
        c.build();
        std::vector<std::string> faults = CheckPartTypeNeeds(Sim(), c.type, nullptr);
        std::string all;
        // The faults are joined, so each wanted substring is searched for across all of them, and
        // a failure prints the whole list.
        for (const std::string& f : faults) all += f + "\n";
        if (c.faults.empty()) {
            EXPECT_TRUE(faults.empty()) << c.name << ":\n" << all;
        }
        for (const std::string& want : c.faults)
            EXPECT_NE(all.find(want), std::string::npos) << c.name << ": wants \"" << want << "\" in\n"
                                                         << all;
    }
}

}  // namespace
