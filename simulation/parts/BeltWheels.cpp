/*
 * Runs the belt-linked wheels: the conveyor, the creature wheel, the flinger, the seat wheel and
 * the two motors. Each Tick moves the part's frame through a run with StepRun. The creature wheel
 * and the motors drive the wheel at the other end of their belt by writing its activation through
 * DriveBeltWheel. The conveyor, flinger and seat wheel zero their own activation once
 * BeltDriverStopped sees that driver stand still. The sign of activation gives the turn direction,
 * and value counts run frames or wind loops. The kBeltWheels table binds these handlers to their
 * type ids for BeltWheelFamily.
 */
#include "simulation/parts/BeltWheels.h"

#include <algorithm>
#include <cstdlib>

#include "simulation/draw/Attachments.h"
#include "simulation/parts/Gears.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/physics/AreaQueries.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartPoke.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr int32_t kConveyorSizes = 5;
// Carry speed per unit of belt turn: a belt driven at 2 moves what it carries at 4096 per frame.
constexpr Fix9 kCarrySpeed = 2048;
constexpr int32_t kCreatureRunSequence = 6;
constexpr int32_t kCreatureRunFrames = 100;
// Sequence ids of the flinger's winding run, its release frames and the end of its throw.
constexpr int32_t kFlingerWindSequence = 4, kFlingerReleaseSequence = 5, kFlingerEndSequence = 13;

// The conveyor's run for a size: from the start of sequence-list entry k to the frame before
// entry k + 1. A level file may give any width: the size index is clamped to the five sizes.
int32_t ConveyorSize(const Part* p) { return std::clamp((p->width - 32) / 16, 0, kConveyorSizes - 1); }

// The seat wheel's four runs start at the sequence starts from frame 4 on; slot k holds the start
// of run k (slot 4 the end of the last).
template <int32_t k>
int32_t SeatRunStart(const KogAnim* anim) {
    // First sequence start at or after frame 4. Each further pass searches from one past the last
    // start found, so SeatRunStart<2> gives the third start.
    int32_t at = SequenceStartFrom(anim, 4);
    for (int32_t i = 0; i < k; ++i) at = SequenceStartFrom(anim, at + 1);
    return at;
}

// The switched motor's running frames begin at the first sequence start from frame 3 on.
int32_t SwitchedRunStart(const KogAnim* anim) { return SequenceStartFrom(anim, 3); }

// During its three release frames the flinger throws what lies in its bucket: up, and away from the
// side it winds on, by the mass of each part.
void FlingerRelease(SimWorld& world, Part* part, int32_t step) {
    // Top of the bucket's catch box for release steps 0, 1 and 2; the box always reaches down to y
    // 0.
    static constexpr int32_t kTop[3] = {-21, -34, -59};
    bool m = IsMirrored(part);
    // The bucket is the 32-pixel column at the left of the image, or at the right while mirrored.
    int32_t x1 = m ? part->imageW - 32 : 0, x2 = x1 + 32;
    // With no moving part in the bucket, nothing is poked or thrown. The loop below walks the
    // parts chained from part->chainNext.
    if (!FindPartsInRelRect(world, part, kListMoving, x1, x2, kTop[step], 0)) return;
    PokePartsInArea(world, part, 0, x1, x2 - 1, kTop[step], 0);
    for (Part* q = part->chainNext; q; q = q->chainNext) {
        // Heavier parts get the speed their mass selects from kThrowSpeeds. The part is thrown
        // with the same speed across and upward.
        Fix9 speed = SpeedByMass(kThrowSpeeds, q->mass);
        q->vx = m ? speed : -speed;
        q->vy = -speed;
        RaiseToFrameFloor(world, q);
    }
}

constexpr int32_t kHoppers[] = {kHoppingCreature};
// The creature wheel's only search. The same search is listed in its handler row.
constexpr TypeSearch kHopperSearch{.lists = kListMoving, .types = kHoppers};

// Is a hopping creature (type 12) within 16 pixels to the left or right?
bool HopperBeside(SimWorld& world, Part* part) {
    constexpr QueryLimits kBeside{.minRight = -16, .minBottom = 0, .maxLeft = 16, .maxTop = 0};
    // The query gathers every moving part in the band. The type test keeps only hopping creatures,
    // so any other mover beside it is ignored.
    for (Part* q = FindPartsNear(world, part, kHopperSearch.lists, kBeside); q; q = q->chainNext)
        if (kHopperSearch.Seeks(q->type)) return true;
    return false;
}

void PlayLoopSound(SimWorld& world, const Part* p) {
    // Nothing plays when the type has no animation loaded.
    if (KogAnim* anim = PartAnim(world, p->type))
        anim->PlayFrameSound(world, static_cast<uint32_t>(p->type), 0, 0, 0, -1, 0);
}

}  // namespace

void IdleTick(SimWorld& world, Part* p, int32_t idleEnd) { IdleTickFrom(world, p, 0, idleEnd); }

void IdleTickFrom(SimWorld& world, Part* p, int32_t rest, int32_t idleEnd) {
    // With reduced animations, parts rest on their current frame.
    if (!FullPartAnimations(world)) return;
    // A part already inside its idle run steps on and drops back to rest at idleEnd. With rest 0
    // and idleEnd 4 it plays 1, 2, 3 and then 0. The shared countdown is not touched meanwhile.
    if (p->frame > rest && p->frame < idleEnd) {
        if (++p->frame >= idleEnd) p->frame = rest;
        return;
    }
    // One countdown per type, starting at 120. Every still part of the type ticks it, so more
    // parts make idles come sooner.
    int32_t& countdown = IdleCountdown(world, p->type, 120);
    if (--countdown > 0) return;
    // Refilled to 40..239 ticks. Only the part that ran it out starts idling.
    countdown = static_cast<int32_t>(world.random->Raw() % 200) + 40;
    // Types with no idle frames (idleEnd at most rest + 1) stay on their frame.
    if (idleEnd > rest + 1) p->frame = rest + 1;
}

void DriveBeltWheel(const Part* part, int32_t d) {
    // With no belt, nothing is driven.
    if (Part* w = OtherWheel(part)) w->activation = d;
}

bool BeltDriverStopped(const Part* part) {
    const Part* w = OtherWheel(part);
    // The driver counts as stopped when its two previous frames match or when there is no belt.
    return !w || w->prevFrame == w->olderFrame;
}

int32_t StepRun(SimWorld& world, int32_t frame, int32_t first, int32_t last, int32_t d) {
    // An empty or reversed run pins the frame to first.
    if (last <= first) return first;
    // A d of 0 counts as forward.
    if (frame < first || frame > last) return d >= 0 ? first : last;
    bool full = FullPartAnimations(world);
    // Without full animations the end steps back instead of wrapping. The run 5..8 plays 5, 6, 7,
    // 8, 7, 8, 7 and so on.
    if (d >= 0) return frame < last ? frame + 1 : full ? first : frame - 1;
    return frame > first ? frame - 1 : full ? last : frame + 1;
}

void SetBeltPoint(Part* part, int32_t x, int32_t mirroredX, int32_t y, int32_t radius) {
    // The point is kept in 8 bits, so each coordinate must lie in -128..127. The largest used here
    // is 74.
    part->wheelCentreX = static_cast<int8_t>(IsMirrored(part) ? mirroredX : x);
    part->wheelCentreY = static_cast<int8_t>(y);
    part->wheelRadius = radius;
}

void MirrorFlip(SimWorld& world, Part* part, int32_t code) { MirrorFlipBy(world, part, code, kShapeMirrorX); }

void MirrorFlipBy(SimWorld& world, Part* part, int32_t code, uint32_t bit) {
    // A code of 0 leaves the mirror bit alone but still rebuilds the shape and redraw marks.
    if (code != 0) part->shapeFlags ^= bit;
    PartType(world, part->type).RefreshShape(world, part);
    InvalidateAttachments(world, part, 3);
    InvalidatePart(world, part, 3);
    UpdateAttachments(world, part, 2);
}

void ConveyorShape(SimWorld& world, Part* part) {
    struct BeltPoint {
        int32_t x, y, r;
    };
    // Belt point x, y and radius for each of the five widths. The conveyor has no flip handler, so
    // mirroredX repeats x.
    static constexpr BeltPoint kBySize[kConveyorSizes] = {
        {16, 8, 7}, {23, 9, 6}, {32, 9, 6}, {41, 8, 7}, {47, 9, 6}};
    // Width 64 gives size (64 - 32) / 16 = 2. A width under 32 gives a negative index that clamps
    // to 0, and a width of 112 or more clamps to 4.
    int32_t k = ConveyorSize(part);
    // Reshaping puts the belt at the first frame of its size's run and stops it until its driver
    // turns it again.
    part->frame = part->startFrame = KeyEntry(world, kConveyor, k);
    SetBeltPoint(part, kBySize[k].x, kBySize[k].x, kBySize[k].y, kBySize[k].r);
    UseOutlineFrame(world, part, k);
    part->activation = 0;
}

void ConveyorResized(SimWorld& world, Part* part) {
    // The box takes the new size first, because ConveyorShape picks the size index from width.
    part->boxW = part->width;
    part->boxH = part->height;
    ConveyorShape(world, part);
}

void ConveyorTick(SimWorld& world, Part* part) {
    // A belt stays driven only while its driver changes frame; DriveBeltWheel sets the activation
    // again each tick.
    if (BeltDriverStopped(part)) part->activation = 0;
    if (part->activation == 0) return;
    int32_t k = ConveyorSize(part);
    // Run k ends one frame before entry k + 1, which is why the type needs kConveyorSizes + 1
    // entries. The sign of activation sets the direction.
    part->frame = StepRun(world, part->frame, KeyEntry(world, kConveyor, k),
                          KeyEntry(world, kConveyor, k + 1) - 1, part->activation);
}

int32_t ConveyorCollide(SimWorld&, Part* mover) {
    // The collision comes from the mover; its contact is the belt.
    const Part* belt = mover->contact;
    int32_t d = belt->activation;
    if (d == 0) return 1;
    // A speed of |d| times kCarrySpeed, given the sign of d: a turn of -2 gives -4096.
    Fix9 s = std::abs(d) * kCarrySpeed;
    if (d < 0) s = -s;
    // True when the mover is not touching at a corner.
    bool ownCorner = !(mover->shapeFlags & kShapeCornerContact);
    int32_t angle = s16(mover->contactAngle);
    // A mover on the carrying top (edge 0), or any mover at a near-level angle within ±2048, is
    // pushed the belt's way. One on the far end (edge 2) is pushed the other way.
    if ((mover->contactEdge == 0 && ownCorner) || (angle >= -2048 && angle <= 2048))
        PushMover(mover, s, 0);
    else if (mover->contactEdge == 2 && ownCorner)
        PushMover(mover, -s, 0);
    return 1;
}

void CreatureStart(Part* part) {
    // It runs the way it faces and counts down 100 frames.
    part->activation = IsMirrored(part) ? -1 : 1;
    part->value = kCreatureRunFrames;
}

void CreatureShape(SimWorld& world, Part* part) {
    SetBeltPoint(part, 37, 11, 11, 6);
    UseOutlineFrame(world, part, 0);
}

void CreatureTick(SimWorld& world, Part* part) {
    // Frames before this are rest and idle, and frames from it to the last are running.
    int32_t run = KeyFrame(world, kCreatureWheel, kCreatureRunSequence);
    // A hopping creature beside a still wheel starts it.
    if (part->activation == 0 && HopperBeside(world, part)) CreatureStart(part);
    if (part->activation == 0) {
        // The running start doubles as idleEnd, so the idle frames are 1 .. run - 1.
        IdleTick(world, part, run);
        return;
    }
    // The belt's far wheel is driven at twice this wheel's turn, so ±2.
    DriveBeltWheel(part, 2 * part->activation);
    part->frame = StepRun(world, part->frame, run, KeyFrameCount(world, kCreatureWheel) - 1, 1);
    // Counting down from 100, the wheel stops on the tick value reaches 1, after 99 running ticks,
    // and drops to frame 0.
    if (--part->value <= 1) {
        part->activation = 0;
        part->frame = 0;
    }
    UpdateBounds(world, part);
}

int32_t CreatureCollide(SimWorld&, Part* mover) {
    // Each touch restarts the 100-frame count, even mid-run.
    CreatureStart(mover->contact);
    return 1;
}

bool CreatureUsesSizeBox(SimWorld& world, const Part* part) {
    return part->frame < KeyFrame(world, kCreatureWheel, kCreatureRunSequence);
}

// Any poke starts it; the poke's code is not read.
void PokeType6(SimWorld&, Part* part, int32_t) { CreatureStart(part); }

bool SizeBoxType6(SimWorld& world, const Part* part) { return CreatureUsesSizeBox(world, part); }

void FlingerShape(SimWorld& world, Part* part) {
    SetBeltPoint(part, 16, 15, 20, 7);
    UseOutlineFrame(world, part, 0);
}

void FlingerTick(SimWorld& world, Part* part) {
    int32_t wind = KeyFrame(world, kFlinger, kFlingerWindSequence);
    int32_t release = KeyFrame(world, kFlinger, kFlingerReleaseSequence);
    int32_t end = KeyFrame(world, kFlinger, kFlingerEndSequence);
    // Once released, the throw plays to its end whatever the belt does. Only the first three
    // frames from release throw, and then it returns to frame 0.
    if (part->frame >= release) {
        int32_t step = part->frame - release;
        if (step < 3) FlingerRelease(world, part, step);
        part->frame = part->frame < end ? part->frame + 1 : 0;
        UpdateBounds(world, part);
        return;
    }
    // The belt is checked only outside the throw.
    if (part->activation != 0 && BeltDriverStopped(part)) part->activation = 0;
    int32_t d = part->activation;
    if (d == 0) return;
    // Positive when the turn winds the flinger forward for the way it faces.
    int32_t way = IsMirrored(part) ? -d : d;
    int32_t& f = part->frame;
    if (f < wind) {
        // From rest it enters the winding run at its start going forward, or at its last frame
        // going back.
        f = way > 0 ? wind : release - 1;
    } else if (way > 0) {
        // Each full lap of the winding run counts one loop in value.
        if (++f >= release) f = wind, ++part->value;
    } else {
        if (--f < wind) f = release - 1, ++part->value;
    }
    // The loops needed fall with the turn: 8 for |d| 1, 4 for |d| 2 or 3, 2 for |d| 4 and 5. A
    // motor's ±2 throws after 4 loops.
    if (part->value >= (8 >> (std::abs(d) >> 1))) {
        f = release;
        part->value = 0;
    }
    UpdateBounds(world, part);
}

void SeatWheelShape(SimWorld& world, Part* part) {
    SetBeltPoint(part, 74, 74, 18, 7);
    UseOutlineFrame(world, part, 0);
    // Frames 0-3 show the still wheel for each seat combination.
    part->frame = SeatBits(part);
}

void SeatWheelTick(SimWorld& world, Part* part) {
    part->shapeFlags |= kShapeTicked;
    if (part->activation != 0 && BeltDriverStopped(part)) part->activation = 0;
    int32_t seats = SeatBits(part);
    if (part->activation == 0) {
        // Stopped, it shows the still frame for its seats.
        part->frame = seats;
    } else {
        static constexpr int32_t (*kRuns[5])(const KogAnim*) = {
            SeatRunStart<0>, SeatRunStart<1>, SeatRunStart<2>, SeatRunStart<3>, SeatRunStart<4>};
        // Run s spans from start s to one before start s + 1. Reading kRuns[seats + 1] needs seats
        // to be 0 to 3.
        int32_t first = KeyValue(world, kSeatWheel, seats, kRuns[seats]);
        int32_t last = KeyValue(world, kSeatWheel, seats + 1, kRuns[seats + 1]) - 1;
        // Reduced animations keep three frames, so StepRun alternates the last two of them.
        if (!FullPartAnimations(world)) last = std::min(last, first + 2);
        part->frame = StepRun(world, part->frame, first, last, part->activation);
        PlayLoopSound(world, part);
    }
    // Its guests run while it turns, as a host powers its seats.
    for (Part* guest : part->seat)
        if (guest) guest->activation = part->activation != 0 ? 1 : 0;
}

void TimedMotorShape(SimWorld& world, Part* part) {
    SetBeltPoint(part, 23, 26, 29, 3);
    UseOutlineFrame(world, part, 0);
}

void TimedMotorTick(SimWorld& world, Part* part) {
    // value2 counts the motor's remaining running ticks; it stops at 1.
    if (part->value2 > 1) {
        --part->value2;
        DriveBeltWheel(part, IsMirrored(part) ? -2 : 2);
        // Frame 0 is the still motor, and the run covers every other frame.
        part->frame = StepRun(world, part->frame, 1, KeyFrameCount(world, kTimedMotor) - 1, 1);
    } else {
        part->frame = 0;
    }
    UpdateBounds(world, part);
}

void SwitchedMotorShape(SimWorld& world, Part* part) {
    SetBeltPoint(part, 9, 56, 29, 7);
    UseOutlineFrame(world, part, 0, IsMirrored(part));
}

void SwitchedMotorTick(SimWorld& world, Part* part) {
    // Switched off, it shows frame 0 and drives nothing. The far wheel then sees its driver stand
    // still.
    if (part->activation == 0) {
        part->frame = 0;
    } else {
        DriveBeltWheel(part, IsMirrored(part) ? -2 : 2);
        PlayLoopSound(world, part);
        int32_t first = KeyValue(world, kSwitchedMotor, 0, SwitchedRunStart);
        part->frame = StepRun(world, part->frame, first, KeyFrameCount(world, kSwitchedMotor) - 1, 1);
    }
    UpdateBounds(world, part);
}

namespace {

// clang-format off
constexpr int32_t kCreatureSequences[] = {kCreatureRunSequence};
constexpr int32_t kFlingerSequences[] = {kFlingerWindSequence, kFlingerReleaseSequence, kFlingerEndSequence};
// The order list ends with 0.
constexpr int32_t kFlingerOrder[] = {kFlingerWindSequence, kFlingerReleaseSequence, kFlingerEndSequence, 0};
constexpr int32_t kSeatRuns = 4;  // one for each seat combination
constexpr int32_t kSeatRunStarts[] = {4};
constexpr int32_t kSeatWheelSounds[] = {3826};
constexpr int32_t kSwitchedMotorSounds[] = {3850};
// One entry more than sizes, because each size's run ends at the next entry.
constexpr PartTypeNeeds kConveyorNeeds{.entries = kConveyorSizes + 1, .outlineFrames = kConveyorSizes, .edges = 3,
                                       .edgeRoles = "outline k for width 32 + 16 k; 0 the top (carries), 2 the far end"};
constexpr PartTypeNeeds kCreatureNeeds{.sequences = kCreatureSequences, .outlineFrames = 1,
                                       .edgeRoles = "frames 0 .. seq 6 - 1 rest and idle, seq 6 .. N - 1 running"};
constexpr PartTypeNeeds kFlingerNeeds{.sequences = kFlingerSequences, .order = kFlingerOrder, .outlineFrames = 1,
                                      .edgeRoles = "seq 4 .. seq 5 - 1 winding, three release frames from seq 5, end seq 13"};
constexpr PartTypeNeeds kSeatWheelNeeds{.frames = 5, .sequenceStarts = kSeatRunStarts, .laterStarts = kSeatRuns,
                                        .sounds = kSeatWheelSounds,
                                        .edgeRoles = "frames 0-3 still by seats; four runs start at the sequence starts from 4"};
constexpr PartTypeNeeds kTimedMotorNeeds{.frames = 2, .outlineFrames = 1};
constexpr PartTypeNeeds kSwitchedMotorNeeds{.frames = 4, .outlineFrames = 1, .variants = 0x8,
                                            .sounds = kSwitchedMotorSounds,
                                            .edgeRoles = "running run from the first sequence start at frame 3 or later"};
constexpr TypeSearch kCreatureWheelSearches[] = {kHopperSearch};
// One row for each type here, binding its handlers, data needs and searches.
constexpr PartTypeHandlers kBeltWheels[] = {
    {.type = kConveyor, .Collide = ConveyorCollide, .Tick = ConveyorTick, .RefreshShape = ConveyorShape,
     .Resized = ConveyorResized, .needs = &kConveyorNeeds},
    {.type = kCreatureWheel, .Collide = CreatureCollide, .Tick = CreatureTick, .RefreshShape = CreatureShape,
     .Flip = MirrorFlip, .needs = &kCreatureNeeds, .searches = kCreatureWheelSearches},
    {.type = kFlinger, .Tick = FlingerTick, .RefreshShape = FlingerShape, .Flip = MirrorFlip, .needs = &kFlingerNeeds},
    {.type = kSeatWheel, .Tick = SeatWheelTick, .RefreshShape = SeatWheelShape, .needs = &kSeatWheelNeeds, .traits = kTraitSeatingHost},
    {.type = kTimedMotor, .Tick = TimedMotorTick, .RefreshShape = TimedMotorShape, .Flip = MirrorFlip,
     .needs = &kTimedMotorNeeds},
    {.type = kSwitchedMotor, .Tick = SwitchedMotorTick, .RefreshShape = SwitchedMotorShape, .Flip = MirrorFlip,
     .needs = &kSwitchedMotorNeeds},
};
// clang-format on

}  // namespace

// The whole table; rows are found by their type field.
PartFamily BeltWheelFamily() { return kBeltWheels; }
