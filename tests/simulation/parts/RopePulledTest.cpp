/*
 * Tests the parts that a rope pull acts on: the supply carrier, lift carrier, basket, plunger,
 * hanging creature, gun, loop starter, bag, dropped piece, dropper and balloon. The fixture builds
 * each type with the animation sequences the tests count frames in. Hang joins a part's anchor 0
 * by rope to a fixed hook above it, and Pull places a sender and calls the receiver type's Pulled
 * handler. Most tests call a tick or collide handler directly, while the basket-and-gun and bag
 * tests run machine steps and then check what ResetMachine undoes. Several tests fill the part
 * pool to show that handlers which make new parts carry on without them.
 */
#include "simulation/parts/RopePulled.h"

#include <gtest/gtest.h>

#include <vector>

#include "simulation/parts/Explosives.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/physics/Motion.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "tests/simulation/SimTestFixture.h"

namespace {

constexpr int32_t kHook = 104;  // a fixed part the ropes hang from
// Types used only as senders for Pull, a ball and a seesaw, which the pull rules weigh
// differently.
constexpr int32_t kSeesawSender = 3, kBallSender = 0;

// Counts the visible parts of one type on the moving list; hidden parts are left out, and each
// match adds its bool as 1.
int32_t CountOf(int32_t type) {
    int32_t n = 0;
    for (Part* p : Parts(Sim(), kListMoving)) n += p->type == type && !(p->shapeFlags & kShapeHidden);
    return n;
}

class RopePulled : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        TypeBuilder(kBallSender).Round(16, 8).Moving().Build();
        TypeBuilder(kSeesawSender).Box(80, 36).Frames(4).Build();
        TypeBuilder(kHook).Box(16, 16).Fixed().Build();
        // The hook's type also gets the anchor shape flag, which the flags test expects on every
        // rope-pulled type.
        PartType(Sim(), kHook).initShapeFlags |= kShapeAnchor;
        // Rope ends and shots are built because the bag, balloon and gun make parts of these types
        // while they work.
        TypeBuilder(kRopeEnd).Box(4, 4).Moving().Build();
        TypeBuilder(kShot).Box(8, 4).Moving().Build();
        // Frame 1 the idle run (sequence 4), then the runs of 5 to 9, then frame 90's front.
        TypeBuilder(kSupplyCarrier)
            .Box(36, 40)
            .AnimFrames(91)
            .Sequences({{0, 1}, {1, 4}, {2, 5}, {6, 6}, {10, 7}, {14, 8}, {18, 9}, {22, 10}})
            .Build();
        TypeBuilder(kLiftCarrier).Box(62, 32).AnimFrames(2).Build();
        TypeBuilder(kBasket).Box(36, 30).AnimFrames(2).Build();
        TypeBuilder(kPlunger).Box(36, 20).Frames(2).AnimFrames(6).Build();
        TypeBuilder(kHangingCreature).Image(28, 30).AnimFrames(5).Build();
        // Idle, a two-frame draw, the shot at 3, the end at 6.
        TypeBuilder(kGun)
            .Box(67, 40)
            .Variants(kPartVariantX)
            .AnimFrames(7)
            .Sequences({{0, 1}, {3, 5}, {6, 4}})
            .Build();
        // Frames 1-3 start the loop starter and 4-7 repeat, as the loop test counts.
        TypeBuilder(kLoopStarter).Box(40, 80).AnimFrames(8).Sequences({{0, 1}, {4, 3}}).Build();
        TypeBuilder(kBag)
            .Box(40, 48)
            .Frames(4)
            .AnimFrames(8)
            .Sequences({{0, 1}, {3, 2}, {5, 4}, {7, 6}})
            .Build();
        TypeBuilder(kDroppedPiece).Image(16, 10).AnimFrames(6).Sequences({{0, 1}, {4, 2}}).Build();
        // The drop at 4, burning from 20 to 33 (its two looks 27 and 32).
        TypeBuilder(kDropper).Image(44, 30).AnimFrames(34).Sequences({{0, 1}, {4, 3}, {20, 2}}).Build();
        // Rising 1-3, the burst at 4, falling 6-9.
        TypeBuilder(kBalloon)
            .Box(34, 84)
            .Density(33)
            .AnimFrames(10)
            .Sequences({{0, 1}, {1, 2}, {4, 4}, {6, 3}})
            .Build();
    }
    // Hangs the part's first anchor from a hook above it.
    Part* Hang(Part* part) {
        // The hook goes 100 px straight above the part, so the rope hangs vertically.
        Part* hook = Place(kHook, part->x, part->y - 100);
        // JoinRope takes a new part of type 10 as the rope's own part and runs from the hook's
        // anchor 0, with no pulleys, to the part's anchor 0; the join must succeed.
        EXPECT_TRUE(JoinRope(Sim(), Place(10, 0, 0), hook, 0, {}, part, 0));
        return hook;
    }
    int32_t Pull(Part* receiver, int32_t senderType, int32_t momentum, uint32_t bits) {
        // Each call places a new sender at the origin, so every pull uses up a pool slot.
        Part* sender = Place(senderType, 0, 0);
        // The tests vary only the bits and the sender's momentum; the receiver's momentum is
        // whatever the part itself holds.
        return PartType(Sim(), receiver->type).Pulled(Sim(), sender, receiver, 0, bits, 100, momentum);
    }
};

// Each row pulls a receiver once. Against a ball sender, a receiver resists when its momentum is
// over half the sender's: a supply carrier at 501 against 1000, or a basket at 60 against 100.
// Against a seesaw it resists only when its momentum is over the sender's own, 1001 against 1000.
// A pull with bits 1 counts and is never resisted.
TEST_F(RopePulled, TheSharedPullRulesCountResistAndFireByDirection) {
    struct Row {
        const char* name;
        int32_t type;
        bool mirrored;
        int32_t sender, senderMomentum, momentum;
        uint32_t bits;
        int32_t frame;
        // The plunger fires on 20 (16 + 4) and refuses 18 (16 + 2) or a pressed frame 2. The gun
        // fires on 12 (8 + 4) and refuses 20, and the dropper fires on 18 and refuses 10 (8 + 2).
        // Mirroring swaps which of 8 and 16 fires, and with 0x8000 added none of them fires.
        int32_t result, activation;
    };
    // clang-format off
    const Row rows[] = {
        {"108 light",               kSupplyCarrier, false, kBallSender,   1000, 499,  18, 1, 0, 0},
        {"108 half as heavy",       kSupplyCarrier, false, kBallSender,   1000, 501,  18, 1, 1, 0},
        {"108 seesaw once",         kSupplyCarrier, false, kSeesawSender, 1000, 999,  18, 1, 0, 0},
        {"108 seesaw heavier",      kSupplyCarrier, false, kSeesawSender, 1000, 1001, 18, 1, 1, 0},
        {"17 resists",              kBasket,        false, kBallSender,   100,  60,   10, 0, 1, 0},
        {"4 resists",               kBag,           false, kBallSender,   100,  60,   10, 0, 1, 0},
        {"72 resists",              kDroppedPiece,  false, kBallSender,   100,  60,   10, 0, 1, 0},
        {"count is never resisted", kBasket,        false, kBallSender,   0,    60,   1,  0, 0, 0},
        {"22 down fires",           kPlunger,       false, kBallSender,   0,    0,    20, 0, 0, 1},
        {"22 probe never fires",    kPlunger,       false, kSeesawSender, 0,    0,    0x8014, 0, 0, 0},
        {"22 up refused",           kPlunger,       false, kBallSender,   0,    0,    18, 0, 1, 0},
        {"22 down when pressed",    kPlunger,       false, kBallSender,   0,    0,    20, 2, 1, 0},
        {"29 down fires",           kLoopStarter,   false, kBallSender,   0,    0,    12, 0, 0, 1},
        {"29 probe never fires",    kLoopStarter,   false, kSeesawSender, 0,    0,    0x800C, 0, 0, 0},
        {"27 from 8 fires",         kGun,           false, kBallSender,   0,    0,    12, 0, 0, 1},
        {"27 from 16 refused",      kGun,           false, kBallSender,   0,    0,    20, 0, 1, 0},
        {"27 probe never fires",    kGun,           false, kSeesawSender, 0,    0,    0x800A, 0, 0, 0},
        {"27 mirrored from 16",     kGun,           true,  kBallSender,   0,    0,    20, 0, 0, 1},
        {"27 mirrored from 8",      kGun,           true,  kBallSender,   0,    0,    12, 0, 1, 0},
        {"75 from 16 fires",        kDropper,       false, kBallSender,   0,    0,    18, 0, 0, 1},
        {"75 from 8 refused",       kDropper,       false, kBallSender,   0,    0,    10, 0, 1, 0},
        {"75 probe never fires",    kDropper,       false, kSeesawSender, 0,    0,    0x8014, 0, 0, 0},
        {"75 mirrored from 8",      kDropper,       true,  kBallSender,   0,    0,    10, 0, 0, 1},
        {"79 idle, light",          kBalloon,       false, kBallSender,   100,  10,   18, 0, 0, 0},
        {"79 idle, heavy",          kBalloon,       false, kBallSender,   100,  60,   18, 0, 1, 0},
    };
    // clang-format on
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* p = Place(r.type, 200, 200);
        if (r.mirrored) p->shapeFlags |= kShapeMirrorX;
        p->frame = r.frame;
        p->momentum = r.momentum;
        // The rows' names show that 1 is a refused or resisted pull and 0 one that went through.
        EXPECT_EQ(Pull(p, r.sender, r.senderMomentum, r.bits), r.result) << r.name;
        EXPECT_EQ(p->activation, r.activation) << r.name;
    }
}

TEST_F(RopePulled, AFiringPartRefusesMorePullsWhileItFiresAndABurningBalloonAll) {
    for (int32_t type : {kGun, kDropper}) {
        Part* p = Place(type, 100, 100);
        // Activation 1 marks a gun or dropper already firing; a pull on its firing bit (8 for the
        // gun, 16 for the dropper, each plus 2) is refused.
        p->activation = 1;
        uint32_t fire = type == kGun ? 8 : 16;
        EXPECT_EQ(Pull(p, kBallSender, 0, fire + 2), 1) << type;
    }
    Part* balloon = Place(kBalloon, 100, 100);
    // A lit balloon refuses even a heavy sender's pull.
    balloon->activation = 1;
    EXPECT_EQ(Pull(balloon, kBallSender, 1000, 18), 1);
}

TEST_F(RopePulled, APullOfBitsOneCountsOnTheRopeOfItsAnchor) {
    Part* basket = Place(kBasket, 100, 200);
    Hang(basket);
    // Each of three pulls with bits 1 returns 0 and adds one to the runValue of the rope on anchor
    // 0.
    for (int32_t n = 0; n < 3; ++n) EXPECT_EQ(Pull(basket, kBallSender, 0, 1), 0);
    EXPECT_EQ(basket->rope[0]->runValue, 3);
}

TEST_F(RopePulled, TheSupplyPutAtSequenceSevenRunsDownToSequenceFourInAbout300Ticks) {
    Part* supply = Place(kSupplyCarrier, 100, 100);
    // KeyFrame gives the first frame of sequence 7 (10 in the fixture's list); RefreshShape then
    // sets value2, the amount, to 299 for that run.
    supply->frame = supply->startFrame = KeyFrame(Sim(), kSupplyCarrier, 7);
    PartType(Sim(), kSupplyCarrier).RefreshShape(Sim(), supply);
    EXPECT_EQ(supply->value2, 299);
    std::vector<int32_t> runs;
    int32_t ticks = 0;
    // Loops until the frame reaches sequence 4's key frame, capped at 1000 ticks so that a supply
    // which never gets there still ends the loop.
    while (supply->frame != KeyFrame(Sim(), kSupplyCarrier, 4) && ticks < 1000) {
        SupplyTick(Sim(), supply);
        ++ticks;
        int32_t run = PartAnim(Sim(), kSupplyCarrier)->GetSequenceAtFrame(supply->frame);
        // Records each new nonzero sequence the frame passes through, giving the runs in order.
        if (run > 0 && (runs.empty() || runs.back() != run)) runs.push_back(run);
    }
    // An amount of 299 runs out in 300 to 305 ticks, about one a tick.
    EXPECT_GE(ticks, 300);
    EXPECT_LE(ticks, 305);
    EXPECT_EQ(runs, (std::vector<int32_t>{7, 6, 5, 4}));
    // One tick past sequence 4, the supply rests at frame 1 with value2 at 0.
    SupplyTick(Sim(), supply);
    EXPECT_EQ(supply->frame, 1) << "empty, it rests";
    EXPECT_EQ(supply->value2, 0);
}

TEST_F(RopePulled, AnEmptySupplyIsPutAtFrameOneAndItsAmountFollowsItsRun) {
    Part* supply = Place(kSupplyCarrier, 100, 100);
    EXPECT_EQ(supply->frame, 1);
    EXPECT_EQ(supply->startFrame, 1);
    struct Row {
        int32_t sequence, amount;
    };
    // Amounts by sequence: 4 gives 0, 5 gives 99, 6 gives 199, 8 gives 499 and 9 gives 800; 7
    // gives the 299 seen above.
    for (Row r : {Row{4, 0}, {5, 99}, {6, 199}, {8, 499}, {9, 800}}) {
        supply->frame = KeyFrame(Sim(), kSupplyCarrier, r.sequence);
        PartType(Sim(), kSupplyCarrier).RefreshShape(Sim(), supply);
        EXPECT_EQ(supply->value2, r.amount) << r.sequence;
    }
}

TEST_F(RopePulled, TheGunWithThreeShotsFiresOnePerPullAndKeepsThemOverTheReset) {
    Part* gun = Place(kGun, 100, 200);
    // value holds three shots; value2 counts down as they fire, and ResetMachine restores it.
    gun->value = 3;
    PartType(Sim(), kGun).RefreshShape(Sim(), gun);
    std::vector<int32_t> shots;
    for (int32_t pull = 0; pull < 4; ++pull) {
        // Bits 12 (8 + 4) fire an unmirrored gun, and ten ticks let each firing run to its end.
        Pull(gun, kBallSender, 0, 12);
        for (int32_t t = 0; t < 10; ++t) GunTick(Sim(), gun);
        shots.push_back(CountOf(kShot));
    }
    EXPECT_EQ(shots, (std::vector<int32_t>{1, 2, 3, 3})) << "one shot a pull; the fourth finds none left";
    // Every shot starts from the same place: x 166 is the gun's 100 plus 66, prevX lies 24 behind,
    // and vx is 12288 to the right. Each shot is flagged as made during the run, and the reset
    // removes it.
    for (Part* p : Parts(Sim(), kListMoving))
        if (p->type == kShot) {
            EXPECT_EQ(p->x, 166);
            EXPECT_EQ(p->prevX, 142);
            EXPECT_EQ(p->y, 213);
            EXPECT_EQ(p->vx, 12288);
            EXPECT_TRUE(p->runFlags & kRunMadeInRun);
        }
    EXPECT_EQ(gun->value2, 0);
    // ResetMachine keeps value, refills value2 and removes the shots the run made.
    ResetMachine(Sim());
    EXPECT_EQ(gun->value, 3);
    EXPECT_EQ(gun->value2, 3);
    EXPECT_EQ(CountOf(kShot), 0);
}

TEST_F(RopePulled, AMirroredGunShootsLeftFromItsOtherSide) {
    Part* gun = Place(kGun, 100, 200);
    // GunFlip with kFlipX mirrors the gun and moves anchor 0 to x 40.
    GunFlip(Sim(), gun, kFlipX);
    EXPECT_EQ(gun->anchorX[0], 40);
    gun->activation = 1;
    // Already active, the gun reaches the shot frame 3 in three ticks.
    for (int32_t t = 0; t < 3; ++t) GunTick(Sim(), gun);
    ASSERT_EQ(CountOf(kShot), 1);
    for (Part* p : Parts(Sim(), kListMoving))
        if (p->type == kShot) {
            // The mirrored shot starts at 74, left of the gun at 100, with prevX 24 to its right
            // and vx -12288, and it is mirrored itself.
            EXPECT_EQ(p->x, 74);
            EXPECT_EQ(p->prevX, 98);
            EXPECT_EQ(p->vx, -12288);
            EXPECT_TRUE(p->shapeFlags & kShapeMirrorX);
        }
}

// Through the frame step: a basket hanging over a pulley from a gun pulls it under its own weight
// and fires it at once; resting on a ledge, its rope taut, it leaves the gun idle.
TEST_F(RopePulled, AHangingBasketFiresTheGunAtOnceAndOneRestingOnALedgeLeavesItIdle) {
    constexpr int32_t kLedge = 103;
    TypeBuilder(kPulley).Box(18, 20).Fixed().Build();
    TypeBuilder(kLedge).Box(80, 16).Fixed().Build();
    // In each case a rope runs from the basket's anchor 0, over the pulley at (200, 40), to the
    // gun's anchor 0. The second case adds a ledge at y 230, just where the 30-tall basket at y
    // 200 ends.
    for (bool resting : {false, true}) {
        FreeAllParts(Sim());
        Part* gun = Place(kGun, 260, 150);
        Part* pulley = Place(kPulley, 200, 40);
        Part* basket = Place(kBasket, 182, 200);
        if (resting) Place(kLedge, 150, 230);
        ASSERT_TRUE(JoinRope(Sim(), Place(10, 0, 0), basket, 0, {pulley}, gun, 0));
        // Runs real machine steps, up to 60, and stops at the first step on which the gun is
        // active.
        BeginMachineRun(Sim(), MachineSettings{});
        int32_t fired = 0;
        for (int32_t f = 1; f <= 60 && !fired; ++f) {
            StepMachine(Sim());
            if (gun->activation) fired = f;
        }
        if (resting) {
            EXPECT_EQ(fired, 0);
            // On the ledge the basket never moves.
            EXPECT_EQ(basket->y, 200);
        } else {
            // Hanging free, the basket's weight fires the gun within the first three steps.
            EXPECT_GE(fired, 1);
            EXPECT_LE(fired, 3);
        }
    }
}

TEST_F(RopePulled, AShotBagHandsItsRopeToAFallingRopeEndAndHides) {
    Part* bag = Place(kBag, 200, 200);
    Part* hook = Hang(bag);
    RopeLink* rope = bag->rope[0];
    // pointB is where the rope meets the bag; the loose end must appear there.
    IntPoint end = rope->pointB;
    // The run begins before the shot, and ResetMachine at the end restores the bag.
    BeginMachineRun(Sim(), MachineSettings{});
    rope->ropePart->value2 += 50;  // slack on the bag's side, for the loose end to fall into
    // A shot touching the bag sets it off: Collide returns 1 and the bag's activation becomes 1.
    Part* shot = Place(kShot, 180, 220);
    shot->contact = bag;
    EXPECT_EQ(PartType(Sim(), kBag).Collide(Sim(), shot), 1);
    EXPECT_EQ(bag->activation, 1);
    // The first tick hands the rope over. The bag's rope and link 0 are cleared, and a new
    // rope-end part at pointB becomes the rope's end B.
    BagTick(Sim(), bag);
    EXPECT_EQ(bag->rope[0], nullptr);
    EXPECT_EQ(bag->link[0].kind, PartLink::Kind::Empty);
    Part* loose = rope->endB;
    ASSERT_NE(loose, bag);
    EXPECT_EQ(loose->type, kRopeEnd);
    EXPECT_EQ(loose->rope[0], rope);
    EXPECT_EQ(loose->x, end.x);
    EXPECT_EQ(loose->y, end.y);
    EXPECT_EQ(hook->link[0].AsPart(), loose) << "the hook's slot names the new end";
    // The bag stays visible for two more ticks.
    EXPECT_FALSE(bag->shapeFlags & kShapeHidden);
    BagTick(Sim(), bag);
    BagTick(Sim(), bag);
    EXPECT_TRUE(bag->shapeFlags & kShapeHidden) << "it stops before its next run and is gone";
    EXPECT_EQ(bag->frame, 2);
    // Ten machine steps let the loose end fall into the slack.
    int32_t y = loose->y;
    for (int32_t f = 0; f < 10; ++f) StepMachine(Sim());
    EXPECT_GT(loose->y, y) << "the rope end falls";
    // The reset puts the rope back on the bag and removes the rope end the run made.
    ResetMachine(Sim());
    EXPECT_FALSE(bag->shapeFlags & kShapeHidden);
    EXPECT_EQ(bag->rope[0], rope);
    EXPECT_EQ(rope->endB, bag);
    EXPECT_EQ(CountOf(kRopeEnd), 0);
}

TEST_F(RopePulled, WithThePoolUsedUpTheRopeStaysWhereItIs) {
    Part* bag = Place(kBag, 200, 200);
    Hang(bag);
    RopeLink* rope = bag->rope[0];
    // Places hooks until Place returns null, leaving no free part.
    while (Place(kHook, 0, 0)) {
    }
    bag->activation = 1;
    // With no part for a loose end, BagTick leaves the rope on the bag.
    BagTick(Sim(), bag);
    EXPECT_EQ(bag->rope[0], rope);
    EXPECT_EQ(rope->endB, bag);
}

TEST_F(RopePulled, WithThePoolUsedUpTheGunAndTheDropperPlayOnMakingNothing) {
    struct Row {
        int32_t type;
        // The tick handler, run by hand.
        void (*tick)(SimWorld&, Part*);
        int32_t made;  // the type a tick would make
    };
    // Each type runs once with free parts and once with the pool full, and the frames of its eight
    // ticks must match.
    for (Row r : {Row{kGun, GunTick, kShot}, {kDropper, DropperTick, kDroppedPiece}}) {
        std::vector<int32_t> frames[2];
        for (bool usedUp : {false, true}) {
            FreeAllParts(Sim());
            Part* p = Place(r.type, 200, 200);
            Hang(p);
            RopeLink* rope = p->rope[0];
            if (usedUp)
                while (Place(kHook, 0, 0)) {
                }
            p->activation = 1;
            // Eight ticks from activation 1 cover the frame where each type makes its part: the
            // gun's shot at 3, the dropper's piece at 4.
            for (int32_t t = 0; t < 8; ++t) r.tick(Sim(), p), frames[usedUp].push_back(p->frame);
            EXPECT_EQ(CountOf(r.made), usedUp ? 0 : 1) << r.type;
            if (usedUp) {
                // The pool is still full after the ticks.
                EXPECT_EQ(FreePartCount(Sim()), 0) << r.type;
                EXPECT_EQ(p->rope[0], rope) << r.type << ": the rope stays on its part";
                EXPECT_EQ(rope->endB, p) << r.type;
            }
        }
        EXPECT_EQ(frames[1], frames[0]) << r.type << ": it plays on as with a part to spare";
    }
}

TEST_F(RopePulled, ABurstBalloonFallsFasterUpTo0x2000AndHidesPastTheBottom) {
    Part* balloon = Place(kBalloon, 200, 100);
    Hang(balloon);
    // A shot touching the balloon bursts it, which sets activation 2.
    Part* shot = Place(kShot, 180, 150);
    shot->contact = balloon;
    PartType(Sim(), kBalloon).Collide(Sim(), shot);
    EXPECT_EQ(balloon->activation, 2);
    std::vector<Fix9> vy;
    // Each tick adds 0x400 to vy until it holds at 0x2000.
    for (int32_t t = 0; t < 10; ++t) {
        BalloonTick(Sim(), balloon);
        vy.push_back(balloon->vy);
    }
    EXPECT_EQ(
        vy, (std::vector<Fix9>{0x400, 0x800, 0xC00, 0x1000, 0x1400, 0x1800, 0x1C00, 0x2000, 0x2000, 0x2000}));
    EXPECT_EQ(balloon->outline, nullptr) << "burst, it no longer collides";
    EXPECT_EQ(balloon->rope[0], nullptr) << "its rope went to a loose end";
    EXPECT_GE(balloon->frame, KeyFrame(Sim(), kBalloon, 3)) << "falling";
    // At y 400 the balloon is still shown; one pixel lower, at 401, it hides.
    balloon->y = 400;
    BalloonTick(Sim(), balloon);
    EXPECT_FALSE(balloon->shapeFlags & kShapeHidden);
    balloon->y = 401;
    BalloonTick(Sim(), balloon);
    EXPECT_TRUE(balloon->shapeFlags & kShapeHidden);
    // RefreshShape rebuilds the outline that the burst cleared.
    PartType(Sim(), kBalloon).RefreshShape(Sim(), balloon);
    EXPECT_NE(balloon->outline, nullptr) << "the reset's shape gives it back";
}

TEST_F(RopePulled, ALitBalloonRisesAtMost0x800AndSetsOffWhatIsAboveIt) {
    Part* balloon = Place(kBalloon, 200, 100);
    // A value2 of 21 lights the balloon on its first tick.
    balloon->value2 = 21;
    Part* bag = Place(kBag, 200, 120);  // its box over the balloon's area 13..21 by 49..62
    std::vector<Fix9> vy;
    std::vector<int32_t> frames;
    for (int32_t t = 0; t < 6; ++t) {
        // Each tick adds -0x200 to vy until it holds at -0x800.
        BalloonTick(Sim(), balloon);
        vy.push_back(balloon->vy);
        frames.push_back(balloon->frame);
    }
    EXPECT_EQ(balloon->activation, 1);
    EXPECT_EQ(vy, (std::vector<Fix9>{-0x200, -0x400, -0x600, -0x800, -0x800, -0x800}));
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 2, 3, 2})) << "without full animations, two frames back";
    // The bag in the area above the balloon is set off.
    EXPECT_EQ(bag->activation, 1);
}

TEST_F(RopePulled, TheLiftCarrierRises20PixelsPerPullAndStays) {
    Part* lift = Place(kLiftCarrier, 200, 300);
    for (int32_t pull = 1; pull <= 3; ++pull) {
        // Each pull with bits 2 returns 0 and adds one to activation.
        EXPECT_EQ(Pull(lift, kBallSender, 100, 2), 0);
        EXPECT_EQ(lift->activation, pull);
        IntegratePosition(Sim(), lift);  // the next move keeps the lift
        // The lift rises 20 px per pull: 280, 260, 240.
        EXPECT_EQ(lift->y, 300 - 20 * pull);
    }
    EXPECT_EQ(Pull(lift, kBallSender, 100, 18), 0) << "a rope's pull carries its side bit: no lift";
    EXPECT_EQ(lift->y, 240);
    // Momentum 51 is over half the sender's 100, so the pull is resisted and the lift does not
    // rise.
    lift->momentum = 51;
    EXPECT_EQ(Pull(lift, kBallSender, 100, 2), 1) << "too heavy for the sender";
    EXPECT_EQ(lift->y, 240);
}

TEST_F(RopePulled, TheHangingCreatureIdlesOnlyWithFullAnimations) {
    Part* a = Place(kHangingCreature, 100, 100);
    // With the default options, 300 ticks never leave rest frame 0.
    for (int32_t t = 0; t < 300; ++t) HangerTick(Sim(), a);
    EXPECT_EQ(a->frame, 0);
    // Game option 1 turns full animations on.
    Sim().context.SetGameOptions(0x1);
    int32_t first = -1;
    for (int32_t t = 1; t <= 130 && first < 0; ++t) {
        HangerTick(Sim(), a);
        if (a->frame == 1) first = t;
    }
    EXPECT_EQ(first, 121) << "the shared countdown starts at 120 and runs out below 0";
    // IdleCountdown returns a reference to the type's shared countdown; once the idle has started,
    // the countdown has been set again to a value from 20 to 119.
    int32_t& countdown = IdleCountdown(Sim(), kHangingCreature, 120);
    EXPECT_GE(countdown, 20);
    EXPECT_LT(countdown, 120);
    // Four ticks play the idle run and return to frame 0.
    for (int32_t t = 0; t < 4; ++t) HangerTick(Sim(), a);
    EXPECT_EQ(a->frame, 0) << "one idle run, then rest";
    // The flip also moves anchor 0 to y 8.
    HangerFlip(Sim(), a, kFlipX);
    EXPECT_TRUE(a->shapeFlags & kShapeMirrorY) << "any code turns it upside down";
    EXPECT_EQ(a->anchorY[0], 8);
}

TEST_F(RopePulled, ThePlungerPlaysOnceThenSetsOffItsPartnerOnce) {
    Part* plunger = Place(kPlunger, 100, 100);
    // A hook part is the partner, set on link 1 by hand.
    Part* charge = Place(kHook, 300, 100);
    plunger->link[1].kind = PartLink::Kind::Part;
    plunger->link[1].part = charge;
    Part* ball = Place(kBallSender, 100, 80);
    ball->contact = plunger;
    // contactAngle 0x100 is a slightly tilted landing.
    ball->contactAngle = 0x100;
    PlungerCollide(Sim(), ball);
    EXPECT_EQ(plunger->activation, 0) << "only a flat landing sets it off";
    ball->contactAngle = 0;
    EXPECT_EQ(PlungerCollide(Sim(), ball), 1);
    EXPECT_EQ(plunger->activation, 1);
    std::vector<int32_t> anchorY;
    // Five ticks press the plunger: anchor 0 moves down to 5, 7, 10 and 14, where it stays, and
    // the partner is not yet set off.
    for (int32_t t = 0; t < 5; ++t) {
        PlungerTick(Sim(), plunger);
        anchorY.push_back(plunger->anchorY[0]);
        EXPECT_EQ(charge->activation, 0);
    }
    EXPECT_EQ(anchorY, (std::vector<int32_t>{5, 7, 10, 14, 14}));
    EXPECT_EQ(plunger->outline, PartType(Sim(), kPlunger).outlines->Frame(1));
    // The sixth tick ends the run on frame 5 with activation 2 and sets off the partner.
    PlungerTick(Sim(), plunger);
    EXPECT_EQ(plunger->frame, 5) << "it rests on its last frame";
    EXPECT_EQ(plunger->activation, 2);
    EXPECT_EQ(charge->activation, 1);
    // Clearing the partner and ticking again shows that it is set off only once.
    charge->activation = 0;
    PlungerTick(Sim(), plunger);
    EXPECT_EQ(charge->activation, 0) << "once";
}

TEST_F(RopePulled, TheLoopStarterPlaysItsStartThenLoopsForEver) {
    Part* loop = Place(kLoopStarter, 100, 100);
    // Activation 1 starts the loop starter directly.
    loop->activation = 1;
    std::vector<int32_t> frames;
    // Frames 1-7 play once, then 4-7 repeat.
    for (int32_t t = 0; t < 10; ++t) {
        LoopTick(Sim(), loop);
        frames.push_back(loop->frame);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 4, 5, 6}));
    // At frame 6 anchor 0 is at y 63; at frame 2, set by hand and shaped with LoopShape, it is at
    // (20, 77).
    EXPECT_EQ(loop->anchorY[0], 63);
    loop->frame = 2;
    LoopShape(Sim(), loop);
    EXPECT_EQ(loop->anchorX[0], 20);
    EXPECT_EQ(loop->anchorY[0], 77);
}

TEST_F(RopePulled, TheDropperDropsAPieceWithItsRopeThenBurnsSettingOffWhatIsAbove) {
    struct Row {
        bool mirrored;
        int32_t pieceX;
    };
    // The piece lands at x 228 from an unmirrored dropper at 200, and at 194 from a mirrored one.
    for (Row r : {Row{false, 228}, {true, 194}}) {
        FreeAllParts(Sim());
        Part* dropper = Place(kDropper, 200, 200);
        // DropperFlip mirrors the dropper before the rope is joined.
        if (r.mirrored) DropperFlip(Sim(), dropper, kFlipX);
        Hang(dropper);
        Part* above = Place(kBag, r.mirrored ? 230 : 190, 200 - 40);  // over the trigger area
        dropper->activation = 1;
        // Four ticks reach the drop at frame 4, which makes one piece and moves the dropper's rope
        // onto it.
        for (int32_t t = 0; t < 4; ++t) DropperTick(Sim(), dropper);
        EXPECT_EQ(dropper->frame, 4) << r.mirrored;
        ASSERT_EQ(CountOf(kDroppedPiece), 1) << r.mirrored;
        Part* piece = nullptr;
        for (Part* p : Parts(Sim(), kListMoving))
            if (p->type == kDroppedPiece) piece = p;
        EXPECT_EQ(piece->x, r.pieceX);
        EXPECT_EQ(piece->y, 200);
        EXPECT_EQ(bool(piece->shapeFlags & kShapeMirrorX), r.mirrored);
        EXPECT_NE(piece->rope[0], nullptr) << "the rope went with it";
        EXPECT_EQ(dropper->rope[0], nullptr);
        EXPECT_EQ(above->activation, 0) << "not yet burning";
        while (dropper->frame < 20) DropperTick(Sim(), dropper);
        // Ticking on to frame 20 starts the burn, which has set off the bag over its trigger area.
        EXPECT_EQ(above->activation, 1) << r.mirrored;
        std::vector<int32_t> frames;
        for (int32_t t = 0; t < 3; ++t) {
            // Without full animations the burn alternates between its two looks, 27 and 32.
            DropperTick(Sim(), dropper);
            frames.push_back(dropper->frame);
        }
        EXPECT_EQ(frames, (std::vector<int32_t>{27, 32, 27}))
            << "two looks alternate without full animations";
    }
}

TEST_F(RopePulled, TheDroppedPiecePlaysItsFirstRunOnceAndRests) {
    Part* piece = Place(kDroppedPiece, 100, 100);
    std::vector<int32_t> frames;
    // PieceTick plays frames 1-3 once and rests on 3, with anchor 0 at (12, 5).
    for (int32_t t = 0; t < 6; ++t) {
        PieceTick(Sim(), piece);
        frames.push_back(piece->frame);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 3, 3, 3}));
    EXPECT_EQ(piece->anchorX[0], 12);
    EXPECT_EQ(piece->anchorY[0], 5);
}

TEST_F(RopePulled, TheirFlagsFitWhatTheirHandlersAskOfThem) {
    // Each row gives a type's expected initial flags: whether it belongs to the fixed passes,
    // which mirror run flag its Flip may turn, and its exact initial play flags. Every type must
    // also carry the anchor shape flag.
    struct Row {
        int32_t type;
        bool fixed;        // ticks in the fixed passes; else it hangs and moves
        uint32_t mirrors;  // runFlags 0x400 / 0x200: the mirror its Flip turns
        uint32_t play;
    };
    // clang-format off
    for (Row r : {Row{kSupplyCarrier, false, 0, 0x8408}, {kLiftCarrier, false, 0, 0}, {kBasket, false, 0, 0},
                  {kPlunger, true, 0, 0}, {kHangingCreature, true, kRunMayMirrorY, 0},
                  {kGun, true, kRunMayMirrorX, 0x8408}, {kLoopStarter, true, 0, 0}, {kBag, false, 0, 0x8408},
                  {kDroppedPiece, false, 0, 0}, {kDropper, true, kRunMayMirrorX, 0},
                  {kBalloon, false, 0, 0x800C}}) {
        // clang-format on
        const PartTypeRecord& rec = PartType(Sim(), r.type);
        EXPECT_TRUE(rec.initShapeFlags & kShapeAnchor) << r.type << " hangs on its rope's anchor 0";
        EXPECT_EQ(bool(rec.initRunFlags & kRunBelongsFixed), r.fixed) << r.type;
        EXPECT_EQ(rec.initRunFlags & (kRunMayMirrorX | kRunMayMirrorY), r.mirrors) << r.type;
        EXPECT_EQ(rec.initPlayFlags, r.play) << r.type;
    }
    // The moving ones are found where the triggers and the suction look for them.
    Part* bag = Place(kBag, 100, 100);
    EXPECT_TRUE(bag->runFlags & kListMoving);
    EXPECT_TRUE(Place(kBalloon, 100, 100)->playFlags & kPlaySensorLive) << "lit through its sensor";
}

}  // namespace
