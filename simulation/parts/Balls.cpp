/*
 * Holds the behaviour of the ball types and the ball dispenser, bound to their types through the
 * kBalls table that BallFamily returns. The rolling balls accumulate the distance rolled in value
 * and keep the last roll step in value2, and their frame follows that distance. The shape handlers
 * give a ball frame 0's outline and clear both counters. The dispenser takes one of six
 * orientations from its frame, plays its run once after it is lit and spawns an idle ball at its
 * launch frame, with the orientation's offset and velocity. InitProgBallData creates the
 * programmable ball's property block, which ProgBallShape reads.
 */
#include "simulation/parts/Balls.h"

#include <new>

#include "simulation/draw/Attachments.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/physics/Motion.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/world/Environment.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {
// A sequence number handed to KeyFrame, not a frame; the roll range below is compared with
// part->frame directly.
constexpr int32_t kProgBallLook = 5;  // the programmable ball's default look: this sequence
constexpr int32_t kProgBallRollFirst = 5, kProgBallRollLast = 20;
constexpr int32_t kIdleStart = 120;
// Example: a value of 40 gives 40 / 6 = 6, so the ball shows cycle frame 6.
constexpr int32_t kRollPixelsPerFrame = 6;

// The dispenser's six orientations: the sequences of its start, launch and end frames, its
// sensor point, and the launched ball's offset, velocity and previous-position offset.
struct DispenserOrientation {
    // start, launch and end are sequence numbers that KeyFrame turns into frames; ballX/ballY and
    // prevX/prevY are offsets from the dispenser's and the new ball's position.
    int32_t start, launch, end;
    int8_t sensorX, sensorY;
    int32_t ballX, ballY;
    Fix9 vx, vy;
    int32_t prevX, prevY;
};
// clang-format off
constexpr DispenserOrientation kOrientations[6] = {
    {1, 29, 3,   36, 18,  98,   8,   9216, -4096, -18,  8},
    {4, 30, 6,   43, 14,  114, 34,  12288, -1024, -24,  2},
    {7, 31, 9,   12, 47,  81, -25,   3072, -8192,  -6, 16},
    {34, 39, 40, 64, 18,  -18,  8,  -9216, -4096,  18,  8},
    {41, 44, 46, 58, 14,  -26, 34, -12288, -1024,  24,  2},
    {47, 51, 52, 83, 48,  6,  -25,  -3072, -8192,   6, 16},
};
// clang-format on
// A quarter turn's next orientation: 2 -> 0 -> 1 -> 4 -> 3 -> 5 -> 2.
constexpr int32_t kTurnNext[6] = {1, 4, 0, 5, 3, 2};

// The orientation whose start frame is `frame`; 0 when none is.
int32_t OrientationAt(SimWorld& world, int32_t frame) {
    // The first orientation whose start key frame equals the frame wins. DispenserTick passes
    // startFrame, so the orientation stays fixed while frame moves on through the run.
    for (int32_t k = 0; k < 6; ++k)
        if (KeyFrame(world, kDispenser, kOrientations[k].start) == frame) return k;
    return 0;
}

// The distance rolled this frame. Resting on something: the pixels moved (doubled for the
// double-rate balls); touching a fixed part in the air: the speed; otherwise the last step again.
int32_t RollStep(Part* part, bool doubled) {
    // d can be negative when the ball moves left, which makes value fall and the cycle run
    // backwards.
    int32_t d;
    // Example: resting and doubled, x going from 100 to 103 gives d = 6, one full roll frame.
    if (part->runFlags & kRunResting) {
        d = (part->x - part->prevX) * (doubled ? 2 : 1);
        part->value2 = d;
    } else if (part->runFlags & kRunTouchingFixed) {
        // Only the integer part of vx counts. Undoubled, the step stored for later frames is
        // halved: vx worth 5 pixels gives d = 5 and value2 = 2.
        d = part->vx >> kFix9Shift;
        part->value2 = doubled ? d : d / 2;
    } else {
        // In the air and touching nothing fixed, the ball keeps turning by the step last stored.
        d = part->value2;
    }
    part->value += d;
    return d;
}

// Division truncates toward zero, and the callers' masks keep the result in range even when value
// is negative: -6 gives -1, and -1 & 7 is 7.
int32_t RollCycleFrame(const Part* part) { return part->value / kRollPixelsPerFrame; }

// Slot 0 counts only when it is tagged as properties, so a link of another kind there is never
// read as a block.
PartPropertyBlock* OwnBlock(Part* part) {
    return part->link[0].kind == PartLink::Kind::Properties ? part->link[0].properties : nullptr;
}

// What the handlers look up in the data.
constexpr int32_t kDispenserSequences[] = {1, 29, 3, 4, 30, 6, 7, 31, 9, 34, 39, 40, 41, 44, 46, 47, 51, 52};
// The same sequences as kDispenserSequences, in groups of three closed by 0, one group per row of
// kOrientations.
constexpr int32_t kDispenserOrder[] = {1,  29, 3,  0, 4,  30, 6,  0, 7,  31, 9, 0,
                                       34, 39, 40, 0, 41, 44, 46, 0, 47, 51, 52};
constexpr int32_t kProgBallSequences[] = {kProgBallLook};
constexpr int32_t kDriftSounds[] = {3063};
constexpr const char* kRound = "a round outline: every edge may be touched";
// The 8 frames match the & 7 mask in RollFrame and RollFrameDouble, and kRoll16Needs's 16 frames
// match the & 15 mask used for type 9.
constexpr PartTypeNeeds kRollNeeds{.frames = 8, .outlineFrames = 1, .edges = 3, .edgeRoles = kRound};
constexpr PartTypeNeeds kRoll16Needs{.frames = 16, .outlineFrames = 1, .edges = 3, .edgeRoles = kRound};
constexpr PartTypeNeeds kIdleNeeds{.frames = 2, .outlineFrames = 1, .edges = 3, .edgeRoles = kRound};
constexpr PartTypeNeeds kDriftNeeds{
    .frames = 1, .outlineFrames = 1, .edges = 3, .sounds = kDriftSounds, .edgeRoles = kRound};
// kProgBallRollLast + 1 = 21 frames, so frames 0 to 20 exist.
constexpr PartTypeNeeds kProgBallNeeds{.sequences = kProgBallSequences,
                                       .frames = kProgBallRollLast + 1,
                                       .outlineFrames = 1,
                                       .edges = 3,
                                       .edgeRoles = kRound};
// Six outline frames, one for each orientation index k that DispenserShape selects.
constexpr PartTypeNeeds kDispenserNeeds{.sequences = kDispenserSequences,
                                        .order = kDispenserOrder,
                                        .outlineFrames = 6,
                                        .edges = 3,
                                        .edgeRoles = "outline frame k is orientation k"};

}  // namespace

// A type without an outline table leaves the part with a null outline. Clearing value and value2
// restarts the roll cycle at frame 0, with no step carried over.
void BallShape(SimWorld& world, Part* part) {
    OutlineTable* table = PartType(world, part->type).outlines;
    part->outline = table ? table->Frame(0) : nullptr;
    RefreshOutline(part);
    part->value = part->value2 = 0;
}

void RollFrame(SimWorld&, Part* part) {
    RollStep(part, false);
    // Type 9 cycles through 16 frames, the other types through 8.
    part->frame = RollCycleFrame(part) & (part->type == 9 ? 15 : 7);
}

void RollFrameDouble(SimWorld&, Part* part) {
    RollStep(part, true);
    part->frame = RollCycleFrame(part) & 7;
}

void ProgBallTick(SimWorld&, Part* part) {
    // Frames outside 5 to 20 are still looks: the ball keeps its frame and its roll counters stay
    // as they are.
    if (part->frame < kProgBallRollFirst || part->frame > kProgBallRollLast) return;
    RollStep(part, true);
    // The 8-frame cycle is offset from the look's start frame: with startFrame 5 and value 20, the
    // cycle frame is 3 and the frame becomes 8.
    part->frame = (RollCycleFrame(part) & 7) + part->startFrame;
}

void IdleBallTick(SimWorld& world, Part* part) {
    if (!FullPartAnimations(world)) return;
    if (part->frame == 0) {
        // The countdown is keyed by type alone, so every idle ball sitting at frame 0 decrements
        // the same counter; two such balls halve the wait.
        int32_t& countdown = IdleCountdown(world, kIdleBall, kIdleStart);
        if (--countdown <= 0) {
            part->frame = 1;
            // Raw() % 200 is 0 to 199, so the next wait is 40 to 239 ticks.
            countdown = static_cast<int32_t>(world.random->Raw() % 200) + 40;
        }
        return;
    }
    // The run ends when the frame reaches the type's key-frame count, then the ball rests at frame
    // 0 again.
    if (++part->frame >= KeyFrameCount(world, part->type)) part->frame = 0;
}

void DriftTick(SimWorld& world, Part* part) {
    // With zero gravity in the level, the velocity is left untouched.
    if (world.context.levelHeader.gravity == 0) return;
    for (Fix9* v : {&part->vx, &part->vy}) {
        *v -= *v >> 8;
        // Each component first loses 1/256 of itself, then moves 8 units toward zero, stopping at
        // zero. Example: 2560 becomes 2550, then 2542.
        if (*v > 0) *v = *v > 8 ? *v - 8 : 0;
        if (*v < 0) *v = *v < -8 ? *v + 8 : 0;
    }
}

void ProgBallShape(SimWorld& world, Part* part) {
    // Without its property block the ball keeps whatever gravity step it had; InitProgBallData
    // creates the block.
    if (PartPropertyBlock* block = OwnBlock(part))
        block->gravityStep = BuoyantGravity(block->density, world.mappedAir, world.mappedGravity);
    OutlineTable* table = PartType(world, part->type).outlines;
    part->outline = table ? table->Frame(0) : nullptr;
    RefreshOutline(part);
    UpdateBounds(world, part);
    part->value = part->value2 = 0;
}

// A null part returns 1 with nothing done; 0 means the block could not be allocated.
int32_t InitProgBallData(SimWorld& world, Part* part) {
    if (!part) return 1;
    if (!OwnBlock(part)) {
        PartPropertyBlock* block = new (std::nothrow) PartPropertyBlock;
        if (!block) return 0;
        // link and startLink point at the same block, so restoring the start links keeps it.
        part->link[0].kind = part->startLink[0].kind = PartLink::Kind::Properties;
        part->link[0].properties = part->startLink[0].properties = block;
    }
    // Each call resets the look and copies the type's density, elasticity and friction, replacing
    // any values the part held.
    part->frame = part->startFrame = KeyFrame(world, part->type, kProgBallLook);
    const PartTypeRecord& r = PartType(world, part->type);
    PartPropertyBlock* block = OwnBlock(part);
    block->density = r.density;
    block->elasticity = r.elasticity;
    block->friction = r.friction;
    return 1;
}

void DispenserShape(SimWorld& world, Part* part) {
    // A frame that is no orientation's start frame, such as one inside a run, gives orientation 0.
    int32_t k = OrientationAt(world, part->frame);
    OutlineTable* table = PartType(world, kDispenser).outlines;
    part->outline = table ? table->Frame(k) : nullptr;
    part->sensorX = kOrientations[k].sensorX;
    part->sensorY = kOrientations[k].sensorY;
    RefreshOutline(part);
}

void DispenserTick(SimWorld& world, Part* part) {
    // Activation latches once value2 passes 20, and nothing here clears it. LightPartsOnBeam
    // raises value2 for a live sensor part that lies beside a beam.
    if (part->activation == 0 && part->value2 > 20) part->activation = 1;
    if (part->activation == 0) return;
    const DispenserOrientation& o = kOrientations[OrientationAt(world, part->startFrame)];
    // Stopping at the end frame makes the run play once.
    if (part->frame == KeyFrame(world, kDispenser, o.end)) return;
    ++part->frame;
    UpdateBounds(world, part);
    if (part->frame != KeyFrame(world, kDispenser, o.launch)) return;
    Part* ball = SpawnPart(world, kIdleBall);
    if (!ball) return;  // the pool is used up: no ball this time
    ball->x = part->x + o.ballX;
    ball->y = part->y + o.ballY;
    // Setting the previous position apart from the current one gives the new ball a motion it
    // already seems to have.
    ball->prevX = ball->x + o.prevX;
    ball->prevY = ball->y + o.prevY;
    ball->vx = o.vx;
    ball->vy = o.vy;
    // The velocity is clamped before the fixed-point position is derived from the integer
    // position.
    ClampVelocity(world, ball);
    ball->fixX = ball->x << kFix9Shift;
    ball->fixY = ball->y << kFix9Shift;
    UpdateBounds(world, ball);
}

void DispenserFlip(SimWorld& world, Part* part, int32_t code) {
    // Example: orientation 2 turns to kTurnNext[2] = 0. Other codes only refresh the turned part.
    if (code == kFlipTurn)
        part->frame =
            KeyFrame(world, kDispenser, kOrientations[kTurnNext[OrientationAt(world, part->frame)]].start);
    RefreshTurnedPart(world, part);
}

namespace {

// One entry per type, binding its handlers and data needs. The programmable ball's roll range 5 to
// 20 matches kProgBallRollFirst and kProgBallRollLast.
constexpr PartTypeHandlers kBalls[] = {
    {.type = kRollingBallA,
     .Tick = RollFrame,
     .RefreshShape = BallShape,
     .needs = &kRollNeeds,
     .roll = {.ballClass = 4}},
    {.type = kRollingBallB,
     .Tick = RollFrame,
     .RefreshShape = BallShape,
     .needs = &kRoll16Needs,
     .roll = {.ballClass = 4}},
    {.type = kRollingBallC,
     .Tick = RollFrame,
     .RefreshShape = BallShape,
     .needs = &kRollNeeds,
     .roll = {.ballClass = 4}},
    {.type = kFastBallA,
     .Tick = RollFrameDouble,
     .RefreshShape = BallShape,
     .needs = &kRollNeeds,
     .roll = {.ballClass = 3}},
    {.type = kFastBallB,
     .Tick = RollFrameDouble,
     .RefreshShape = BallShape,
     .needs = &kRollNeeds,
     .roll = {.ballClass = 3}},
    {.type = kIdleBall, .Tick = IdleBallTick, .RefreshShape = BallShape, .needs = &kIdleNeeds},
    {.type = kDriftingBall, .Tick = DriftTick, .RefreshShape = BallShape, .needs = &kDriftNeeds},
    {.type = kProgBall,
     .Tick = ProgBallTick,
     .RefreshShape = ProgBallShape,
     .SetUp = InitProgBallData,
     .needs = &kProgBallNeeds,
     .roll = {.ballClass = 3, .firstFrame = 5, .lastFrame = 20}},
    {.type = kDispenser,
     .Tick = DispenserTick,
     .RefreshShape = DispenserShape,
     .Flip = DispenserFlip,
     .needs = &kDispenserNeeds},
};

}  // namespace

PartFamily BallFamily() { return kBalls; }
