#include "simulation/parts/BeltWheels.h"

#include <algorithm>
#include <cstdlib>

#include "core/GKRandom.h"
#include "simulation/draw/Attachments.h"
#include "simulation/parts/Gears.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/parts/PartTypeState.h"
#include "simulation/physics/AreaQueries.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartPoke.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"

namespace {

constexpr int32_t kConveyorSizes = 5;
constexpr Fix9 kCarrySpeed = 2048;
constexpr int32_t kCreatureRunSequence = 6;
constexpr int32_t kCreatureRunFrames = 100;
constexpr int32_t kFlingerWindSequence = 4, kFlingerReleaseSequence = 5, kFlingerEndSequence = 13;

// The conveyor's run for a size: from the start of sequence-list entry k to the frame before
// entry k + 1. A level file may give any width: the size index is clamped to the five sizes.
int32_t ConveyorSize(const Part* p) { return std::clamp((p->width - 32) / 16, 0, kConveyorSizes - 1); }

// The seat wheel's four runs start at the sequence starts from frame 4 on; slot k holds the start
// of run k (slot 4 the end of the last).
template <int32_t k>
int32_t SeatRunStart(const KogAnim* anim) {
    int32_t at = SequenceStartFrom(anim, 4);
    for (int32_t i = 0; i < k; ++i) at = SequenceStartFrom(anim, at + 1);
    return at;
}

int32_t SwitchedRunStart(const KogAnim* anim) { return SequenceStartFrom(anim, 3); }

// During its three release frames the flinger throws what lies in its bucket: up, and away from the
// side it winds on, by the mass of each part.
void FlingerRelease(Part* part, int32_t step) {
    static constexpr int32_t kTop[3] = {-21, -34, -59};
    bool m = IsMirrored(part);
    int32_t x1 = m ? part->imageW - 32 : 0, x2 = x1 + 32;
    if (!FindPartsInRelRect(part, kListMoving, x1, x2, kTop[step], 0)) return;
    PokePartsInArea(part, 0, x1, x2 - 1, kTop[step], 0);
    for (Part* q = part->chainNext; q; q = q->chainNext) {
        Fix9 speed = SpeedByMass(kThrowSpeeds, q->mass);
        q->vx = m ? speed : -speed;
        q->vy = -speed;
        RaiseToFrameFloor(q);
    }
}

constexpr int32_t kHoppers[] = {kHoppingCreature};
constexpr TypeSearch kHopperSearch{.lists = kListMoving, .types = kHoppers};

// Is a hopping creature (type 12) within 16 pixels to the left or right?
bool HopperBeside(Part* part) {
    constexpr QueryLimits kBeside{.minRight = -16, .minBottom = 0, .maxLeft = 16, .maxTop = 0};
    for (Part* q = FindPartsNear(part, kHopperSearch.lists, kBeside); q; q = q->chainNext)
        if (kHopperSearch.Seeks(q->type)) return true;
    return false;
}

void PlayLoopSound(const Part* p) {
    if (KogAnim* anim = PartAnim(p->type))
        anim->PlayFrameSound(static_cast<uint32_t>(p->type), 0, 0, 0, -1, 0);
}

}  // namespace

void IdleTick(Part* p, int32_t idleEnd) { IdleTickFrom(p, 0, idleEnd); }

void IdleTickFrom(Part* p, int32_t rest, int32_t idleEnd) {
    if (!FullPartAnimations()) return;
    if (p->frame > rest && p->frame < idleEnd) {
        if (++p->frame >= idleEnd) p->frame = rest;
        return;
    }
    int32_t& countdown = IdleCountdown(p->type, 120);
    if (--countdown > 0) return;
    countdown = static_cast<int32_t>(GKGlobalRandom.Raw() % 200) + 40;
    if (idleEnd > rest + 1) p->frame = rest + 1;
}

void DriveBeltWheel(const Part* part, int32_t d) {
    if (Part* w = OtherWheel(part)) w->activation = d;
}

bool BeltDriverStopped(const Part* part) {
    const Part* w = OtherWheel(part);
    return !w || w->prevFrame == w->olderFrame;
}

int32_t StepRun(int32_t frame, int32_t first, int32_t last, int32_t d) {
    if (last <= first) return first;
    if (frame < first || frame > last) return d >= 0 ? first : last;
    bool full = FullPartAnimations();
    if (d >= 0) return frame < last ? frame + 1 : full ? first : frame - 1;
    return frame > first ? frame - 1 : full ? last : frame + 1;
}

void SetBeltPoint(Part* part, int32_t x, int32_t mirroredX, int32_t y, int32_t radius) {
    part->wheelCentreX = static_cast<int8_t>(IsMirrored(part) ? mirroredX : x);
    part->wheelCentreY = static_cast<int8_t>(y);
    part->wheelRadius = radius;
}

void MirrorFlip(Part* part, int32_t code) { MirrorFlipBy(part, code, kShapeMirrorX); }

void MirrorFlipBy(Part* part, int32_t code, uint32_t bit) {
    if (code != 0) part->shapeFlags ^= bit;
    PartType(part->type).RefreshShape(part);
    InvalidateAttachments(part, 3);
    InvalidatePart(part, 3);
    UpdateAttachments(part, 2);
}

void ConveyorShape(Part* part) {
    struct BeltPoint {
        int32_t x, y, r;
    };
    static constexpr BeltPoint kBySize[kConveyorSizes] = {
        {16, 8, 7}, {23, 9, 6}, {32, 9, 6}, {41, 8, 7}, {47, 9, 6}};
    int32_t k = ConveyorSize(part);
    part->frame = part->startFrame = KeyEntry(kConveyor, k);
    SetBeltPoint(part, kBySize[k].x, kBySize[k].x, kBySize[k].y, kBySize[k].r);
    UseOutlineFrame(part, k);
    part->activation = 0;
}

void ConveyorResized(Part* part) {
    part->boxW = part->width;
    part->boxH = part->height;
    ConveyorShape(part);
}

void ConveyorTick(Part* part) {
    if (BeltDriverStopped(part)) part->activation = 0;
    if (part->activation == 0) return;
    int32_t k = ConveyorSize(part);
    part->frame =
        StepRun(part->frame, KeyEntry(kConveyor, k), KeyEntry(kConveyor, k + 1) - 1, part->activation);
}

int32_t ConveyorCollide(Part* mover) {
    const Part* belt = mover->contact;
    int32_t d = belt->activation;
    if (d == 0) return 1;
    Fix9 s = std::abs(d) * kCarrySpeed;
    if (d < 0) s = -s;
    bool ownCorner = !(mover->shapeFlags & kShapeCornerContact);
    int32_t angle = s16(mover->contactAngle);
    if ((mover->contactEdge == 0 && ownCorner) || (angle >= -2048 && angle <= 2048))
        PushMover(mover, s, 0);
    else if (mover->contactEdge == 2 && ownCorner)
        PushMover(mover, -s, 0);
    return 1;
}

void CreatureStart(Part* part) {
    part->activation = IsMirrored(part) ? -1 : 1;
    part->value = kCreatureRunFrames;
}

void CreatureShape(Part* part) {
    SetBeltPoint(part, 37, 11, 11, 6);
    UseOutlineFrame(part, 0);
}

void CreatureTick(Part* part) {
    int32_t run = KeyFrame(kCreatureWheel, kCreatureRunSequence);
    if (part->activation == 0 && HopperBeside(part)) CreatureStart(part);
    if (part->activation == 0) {
        IdleTick(part, run);
        return;
    }
    DriveBeltWheel(part, 2 * part->activation);
    part->frame = StepRun(part->frame, run, KeyFrameCount(kCreatureWheel) - 1, 1);
    if (--part->value <= 1) {
        part->activation = 0;
        part->frame = 0;
    }
    UpdateBounds(part);
}

int32_t CreatureCollide(Part* mover) {
    CreatureStart(mover->contact);
    return 1;
}

bool CreatureUsesSizeBox(const Part* part) {
    return part->frame < KeyFrame(kCreatureWheel, kCreatureRunSequence);
}

void PokeType6(Part* part, int32_t) { CreatureStart(part); }

bool SizeBoxType6(const Part* part) { return CreatureUsesSizeBox(part); }

void FlingerShape(Part* part) {
    SetBeltPoint(part, 16, 15, 20, 7);
    UseOutlineFrame(part, 0);
}

void FlingerTick(Part* part) {
    int32_t wind = KeyFrame(kFlinger, kFlingerWindSequence);
    int32_t release = KeyFrame(kFlinger, kFlingerReleaseSequence);
    int32_t end = KeyFrame(kFlinger, kFlingerEndSequence);
    if (part->frame >= release) {
        int32_t step = part->frame - release;
        if (step < 3) FlingerRelease(part, step);
        part->frame = part->frame < end ? part->frame + 1 : 0;
        UpdateBounds(part);
        return;
    }
    if (part->activation != 0 && BeltDriverStopped(part)) part->activation = 0;
    int32_t d = part->activation;
    if (d == 0) return;
    int32_t way = IsMirrored(part) ? -d : d;
    int32_t& f = part->frame;
    if (f < wind) {
        f = way > 0 ? wind : release - 1;
    } else if (way > 0) {
        if (++f >= release) f = wind, ++part->value;
    } else {
        if (--f < wind) f = release - 1, ++part->value;
    }
    if (part->value >= (8 >> (std::abs(d) >> 1))) {
        f = release;
        part->value = 0;
    }
    UpdateBounds(part);
}

void SeatWheelShape(Part* part) {
    SetBeltPoint(part, 74, 74, 18, 7);
    UseOutlineFrame(part, 0);
    part->frame = SeatBits(part);
}

void SeatWheelTick(Part* part) {
    part->shapeFlags |= kShapeTicked;
    if (part->activation != 0 && BeltDriverStopped(part)) part->activation = 0;
    int32_t seats = SeatBits(part);
    if (part->activation == 0) {
        part->frame = seats;
    } else {
        static constexpr int32_t (*kRuns[5])(const KogAnim*) = {
            SeatRunStart<0>, SeatRunStart<1>, SeatRunStart<2>, SeatRunStart<3>, SeatRunStart<4>};
        int32_t first = KeyValue(kSeatWheel, seats, kRuns[seats]);
        int32_t last = KeyValue(kSeatWheel, seats + 1, kRuns[seats + 1]) - 1;
        if (!FullPartAnimations()) last = std::min(last, first + 2);
        part->frame = StepRun(part->frame, first, last, part->activation);
        PlayLoopSound(part);
    }
    // Its guests run while it turns, as a host powers its seats.
    for (Part* guest : part->seat)
        if (guest) guest->activation = part->activation != 0 ? 1 : 0;
}

void TimedMotorShape(Part* part) {
    SetBeltPoint(part, 23, 26, 29, 3);
    UseOutlineFrame(part, 0);
}

void TimedMotorTick(Part* part) {
    if (part->value2 > 1) {
        --part->value2;
        DriveBeltWheel(part, IsMirrored(part) ? -2 : 2);
        part->frame = StepRun(part->frame, 1, KeyFrameCount(kTimedMotor) - 1, 1);
    } else {
        part->frame = 0;
    }
    UpdateBounds(part);
}

void SwitchedMotorShape(Part* part) {
    SetBeltPoint(part, 9, 56, 29, 7);
    UseOutlineFrame(part, 0, IsMirrored(part));
}

void SwitchedMotorTick(Part* part) {
    if (part->activation == 0) {
        part->frame = 0;
    } else {
        DriveBeltWheel(part, IsMirrored(part) ? -2 : 2);
        PlayLoopSound(part);
        int32_t first = KeyValue(kSwitchedMotor, 0, SwitchedRunStart);
        part->frame = StepRun(part->frame, first, KeyFrameCount(kSwitchedMotor) - 1, 1);
    }
    UpdateBounds(part);
}

namespace {

// clang-format off
constexpr int32_t kCreatureSequences[] = {kCreatureRunSequence};
constexpr int32_t kFlingerSequences[] = {kFlingerWindSequence, kFlingerReleaseSequence, kFlingerEndSequence};
constexpr int32_t kFlingerOrder[] = {kFlingerWindSequence, kFlingerReleaseSequence, kFlingerEndSequence, 0};
constexpr int32_t kSeatRuns = 4;  // one for each seat combination
constexpr int32_t kSeatRunStarts[] = {4};
constexpr int32_t kSeatWheelSounds[] = {3826};
constexpr int32_t kSwitchedMotorSounds[] = {3850};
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

PartFamily BeltWheelFamily() { return kBeltWheels; }
