#include "simulation/parts/SmallTypes.h"

#include <algorithm>
#include <cstdlib>

#include "simulation/draw/Attachments.h"
#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/DefaultHandlers.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/parts/PartTypeState.h"
#include "simulation/physics/AreaQueries.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/Motion.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartPoke.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"

namespace {

// The spike's runs by orientation, and the angle each orientation's point faces.
constexpr int32_t kSpikeRuns[4] = {6, 8, 11, 13};
constexpr uint16_t kSpikePointAngles[4] = {0x4000, 0xC000, 0x0000, 0x8000};
constexpr int32_t kSpikePointEdge = 2;

constexpr int32_t kJetCharging = 3, kJetBlowing = 4;
constexpr int32_t kJetPressureStep = 2;
constexpr Fix9 kJetDrive = 32, kJetDriveLimit = 256;
constexpr Fix9 kJetPushLimit = 1536;
constexpr int32_t kJetLightBelow = 151;
constexpr Fix9 kJetPushLight = 1536, kJetPushHeavy = 1024;

constexpr int32_t kBumperLastFrame = 2;
constexpr int32_t kFourTimesCycles = 4;
constexpr int32_t kLiftReach = 400;
constexpr int32_t kBackLayerFrames = 5;  // the scenery's front layer draws frame + 5

constexpr int32_t kPressDown = 4;
constexpr int32_t kPressingFrame = 2;
constexpr int32_t kPressReach = 48;
constexpr Fix9 kPressPush = 2048;

constexpr int32_t kStrikerBurning = 7;
constexpr int32_t kStrikerFlameA = 28, kStrikerFlameB = 30;

// The firework's three looks: each has a flight, a flight loop, a burst and an end.
constexpr int32_t kFireworkLooks[2] = {12, 16};  // sequences where looks 1 and 2 begin
constexpr int32_t kFireworkFlight[3] = {10, 14, 17};
constexpr int32_t kFireworkLoop[3] = {11, 15, 18};
constexpr int32_t kFireworkBurst[3] = {6, 7, 8};
constexpr int8_t kFireworkSensorX = 13, kFireworkSensorY = 75;
constexpr int32_t kFireworkLitAbove = 20;  // value2 of a beam's light that lights it
constexpr int32_t kFireworkFlightFrames = 20;
// The burst starts the creature wheels it reaches; they are fixed parts.
constexpr int32_t kBurstStarts[] = {kCreatureWheel};
constexpr TypeSearch kFireworkBurstSearch{.lists = kListFixed, .types = kBurstStarts};
// The press starts the walking creatures it presses; the jet's blast also starts creature wheels.
constexpr int32_t kPressStarts[] = {kCreature};
constexpr TypeSearch kPressSearch{.lists = kListMoving, .types = kPressStarts};
constexpr int32_t kJetActsOn[] = {kCreatureWheel, kTimedMotor, kBurner, kStriker, kFlame};
constexpr TypeSearch kJetSearch{.lists = kListFixed | kListMoving, .types = kJetActsOn};
constexpr Fix9 kFireworkThrust = 2048, kFireworkTopSpeed = -8192;

// The shared left-right flip, then the box of the shape it took.
void FlipAndBound(SimWorld& world, Part* part, int32_t code) {
    MirrorFlip(world, part, code);
    UpdateBounds(world, part);
}

void SetFrame(SimWorld& world, Part* p, int32_t frame) {
    if (p->frame == frame) return;
    p->frame = frame;
    UpdateBounds(world, p);
}

int32_t FireworkLook(SimWorld& world, int32_t frame) {
    int32_t k = 0;
    while (k < 2 && frame >= KeyFrame(world, kFirework, kFireworkLooks[k])) ++k;
    return k;
}
int32_t FireworkEnd(SimWorld& world, int32_t look) {
    return look < 2 ? KeyFrame(world, kFirework, kFireworkLooks[look]) : KeyFrameCount(world, kFirework);
}

// A flying firework rises, faster up to its top speed, and bursts after its flight or at once at
// the top of the playfield; its flame sets off what lies below it.
void FireworkFly(SimWorld& world, Part* p, int32_t look) {
    p->contact = nullptr;
    p->vy = std::max(p->vy - kFireworkThrust, kFireworkTopSpeed);
    if (p->y < kFireworkTop) {
        p->y = kFireworkTop - 1;
        p->fixY = p->y << kFix9Shift;
        p->activation = kFireworkTop;
    }
    if (++p->activation > kFireworkFlightFrames) p->frame = KeyFrame(world, kFirework, kFireworkBurst[look]);
    TriggerPartsInArea(world, p, 5, 21, 56, 94);
}

// A burst starts the creature wheels it reaches and holds the firework still; at the look's end it
// hides for the rest of the run. True when it hid.
bool FireworkBurst(SimWorld& world, Part* p, int32_t look) {
    UpdateBounds(world, p);
    for (Part* q = FindPartsNear(world, p, kFireworkBurstSearch.lists, Within(10)); q; q = q->chainNext)
        if (kFireworkBurstSearch.Seeks(q->type)) CreatureStart(q);
    p->vx = p->vy = 0;
    if (p->frame < FireworkEnd(world, look)) return false;
    --p->frame;
    HidePart(world, p);
    UpdateBounds(world, p);
    return true;
}

// The jet's blast on one part in its area.
void JetBlows(SimWorld& world, Part* q, bool mirrored) {
    if (InMovingList(q)) {
        Fix9 push = q->mass < kJetLightBelow ? kJetPushLight : kJetPushHeavy;
        if (!mirrored && q->vx > -kJetPushLimit) q->vx -= push;
        if (mirrored && q->vx < kJetPushLimit) q->vx += push;
        if (q->vy > -kJetPushLimit) q->vy -= push;
        ClampVelocity(world, q);
    } else if (q->type == kCreatureWheel) {
        CreatureStart(q);
    }
    DraughtReaches(q, true);
}

}  // namespace

int32_t SpikeOrientation(SimWorld& world, int32_t frame) {
    int32_t o = 0;
    while (o < 3 && frame >= KeyFrame(world, kSpike, kSpikeRuns[o + 1])) ++o;
    return o;
}

void SpikeShape(SimWorld& world, Part* part) {
    UseOutlineFrame(world, part, SpikeOrientation(world, part->frame));
}

void SpikeFlip(SimWorld& world, Part* part, int32_t code) {
    // A turn goes round the orientations 0 -> 3 -> 1 -> 2 -> 0.
    static constexpr int32_t kTurnTo[4] = {3, 2, 0, 1};
    if (code == kFlipTurn)
        part->frame = KeyFrame(world, kSpike, kSpikeRuns[kTurnTo[SpikeOrientation(world, part->frame)]]);
    part->startFrame = part->frame;
    SpikeShape(world, part);
    InvalidatePart(world, part, 3);
    UpdateAttachments(world, part, 2);
}

int32_t SpikeCollide(SimWorld& world, Part* mover) {
    const Part* spike = mover->contact;
    if (!spike || !IsTypeOneOf(mover->type, {kBag, kBalloon, kWalker})) return 1;
    uint16_t facing = kSpikePointAngles[SpikeOrientation(world, spike->frame)];
    bool intoPoint = !(static_cast<uint16_t>(facing + mover->contactAngle) & 0x8000);
    if (intoPoint && mover->contactEdge == kSpikePointEdge && (mover->shapeFlags & kShapeCornerContact))
        SetOff(mover);
    return 1;
}

void SquashShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, 0); }

int32_t SquashCollide(SimWorld& world, Part* mover) {
    if (mover->type != kSquashBall) return 1;  // another part touching the ball
    switch (mover->contactAngle) {
        case 0x0000:
        case 0x8000:
            mover->frame = 2;
            UpdateBounds(world, mover);
            break;
        case 0x4000:
        case 0xC000:
            mover->frame = 1;
            UpdateBounds(world, mover);
            break;
        default:
            break;
    }
    return 1;
}

void SquashTick(SimWorld& world, Part* part) { SetFrame(world, part, 0); }

void JetShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, 0, IsMirrored(part)); }

void JetFlip(SimWorld& world, Part* part, int32_t code) { FlipAndBound(world, part, code); }

void JetTick(SimWorld& world, Part* part) {
    int32_t s3 = KeyFrame(world, kJet, kJetCharging), s4 = KeyFrame(world, kJet, kJetBlowing),
            n = KeyFrameCount(world, kJet);
    int32_t& f = part->frame;
    int32_t& pressure = part->value2;
    if (part->activation != 0) {
        // Started again: the pressure builds while the charging run plays, then it blows.
        if (pressure < kJetFullPressure && f < s4) {
            pressure += kJetPressureStep;
            if (++f >= s4) f = s3;
        } else if (pressure < kJetFullPressure) {
            pressure = kJetFullPressure;
        } else {
            pressure = kJetFullPressure;
            if (f < s4) f = s4 - 1;
        }
        if (pressure == kJetFullPressure && ++f >= n) f = FullPartAnimations(world) ? s4 : n - 2;
        UpdateBounds(world, part);
        part->activation = 0;
    } else {
        // Left alone: the pressure falls by one a frame and the run it is in keeps playing.
        if (pressure > 0) --pressure;
        if (pressure == 0) {
            f = 0;
        } else if (f >= s4) {
            if (++f >= n) f = s4;
        } else if (++f >= s4) {
            f = s3;
        }
        UpdateBounds(world, part);
    }
    if (f < s4) return;
    bool mirrored = IsMirrored(part);
    if (mirrored) {
        if (part->vx > -kJetDriveLimit) part->vx -= kJetDrive;
    } else if (part->vx < kJetDriveLimit) {
        part->vx += kJetDrive;
    }
    Part* found = mirrored ? FindPartsInRelRect(world, part, kJetSearch.lists, 30, 75, -35, 0)
                           : FindPartsInRelRect(world, part, kJetSearch.lists, -45, 0, -35, 0);
    for (Part* q = found; q; q = q->chainNext) JetBlows(world, q, mirrored);
}

int32_t BumperCollide(SimWorld& world, Part* mover) {
    Part* bumper = mover->contact;
    if (!bumper) return 0;
    SetVelocityPolar(mover, PartAngle(bumper, mover), kBumperSpeed);
    RaiseToFrameFloor(world, mover);
    bumper->activation = 1;
    return 0;
}

void BumperTick(SimWorld& world, Part* part) {
    if (part->activation == 0) {
        SetFrame(world, part, 0);
        return;
    }
    if (part->frame < kBumperLastFrame && ++part->frame == 1) UpdateBounds(world, part);
    part->activation = part->activation > 2 ? 0 : part->activation + 1;
}

int32_t FourTimesCollide(SimWorld&, Part* mover) {
    if (Part* animator = mover->contact) {
        animator->activation = 1;
        animator->value2 = kFourTimesCycles;
    }
    return 1;
}

void FourTimesTick(SimWorld& world, Part* part) {
    if (part->activation == 0) return;
    if (++part->frame >= KeyFrameCount(world, kFourTimes)) {
        part->frame = 0;
        if (part->value2-- == 1) part->activation = 0;
    }
    UpdateBounds(world, part);
}

void LiftColumnTick(SimWorld& world, Part* part) {
    bool lifting = false;
    int32_t centre = part->x + (part->width >> 1);
    for (Part* q = FindPartsInRelRect(world, part, kListMoving, 0, 31, -kLiftReach, 1); q; q = q->chainNext) {
        int32_t d = std::abs(centre - (q->x + (q->width >> 1)));
        if (d <= (part->width >> 1) || d <= (q->width >> 1)) {
            q->playFlags |= kPlayGravityReversed;
            lifting = true;
        }
    }
    if (!lifting) {
        part->frame = 0;
        return;
    }
    if (KogAnim* anim = PartAnim(world, kLiftColumn))
        anim->PlayFrameSound(world, kLiftColumn, 0, 0, 0, -1, 0);
    if (++part->frame >= KeyFrameCount(world, kLiftColumn))
        part->frame = FullPartAnimations(world) ? 1 : part->frame - 2;
}

void TwoLayerShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, part->frame); }

void TwoLayerDraw(SimWorld& world, Part* part, int32_t layer) {
    if (layer != PartType(world, part->type).layer[0]) {
        DefaultDraw(world, part, layer);
        return;
    }
    int32_t kept = part->frame;
    part->frame += kBackLayerFrames;
    DefaultDraw(world, part, layer);
    part->frame = kept;
}

void PressShape(SimWorld& world, Part* part) {
    UseOutlineFrame(world, part, part->frame != 0 ? 1 : 0, IsMirrored(part));
}

void PressFlip(SimWorld& world, Part* part, int32_t code) { FlipAndBound(world, part, code); }

int32_t PressCollide(SimWorld& world, Part* mover) {
    Part* press = mover->contact;
    if (!press || mover->mass <= kPressHeavierThan || press->frame != 0) return 1;
    int32_t edge = mover->contactEdge;
    if (IsMirrored(press)) edge = MirrorMappedEdge(edge, PartType(world, press->type).pointsPerFrame);
    if (edge == 0) press->activation = 1;
    return 1;
}

void PressTick(SimWorld& world, Part* part) {
    part->shapeFlags |= kShapeTicked;
    if (part->activation == 0 || part->frame == KeyFrame(world, kWeightPress, kPressDown)) return;
    if (++part->frame == kPressingFrame) {
        constexpr QueryLimits kBelow{.minRight = 0, .minBottom = 0, .maxLeft = 0, .maxTop = kPressReach};
        for (Part* q = FindPartsNear(world, part, kPressSearch.lists, kBelow); q; q = q->chainNext) {
            q->vy += kPressPush;
            ClampVelocity(world, q);
            if (kPressSearch.Seeks(q->type)) q->value = 1;
        }
    }
    PressShape(world, part);
    UpdateBounds(world, part);
}

void StrikerShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, part->frame != 0 ? 1 : 0); }

int32_t StrikerCollide(SimWorld&, Part* mover) {
    Part* striker = mover->contact;
    if (striker && (mover->contactEdge == 0 || mover->contactEdge == 3)) striker->activation = 1;
    return 1;
}

void StrikerTick(SimWorld& world, Part* part) {
    if (part->activation == 0) return;
    part->shapeFlags |= kShapeTicked;
    if (part->frame == 0) {
        // It takes the burning outline before its first burning frame.
        part->frame = 1;
        StrikerShape(world, part);
        part->frame = 0;
    }
    int32_t burning = KeyFrame(world, kStriker, kStrikerBurning);
    if (part->frame >= burning && !FullPartAnimations(world))
        part->frame = part->frame == kStrikerFlameA ? kStrikerFlameB : kStrikerFlameA;
    else if (++part->frame >= KeyFrameCount(world, kStriker))
        part->frame = burning;
    if (part->frame >= burning) TriggerPartsInArea(world, part, 16, 30, -12, 19);
    UpdateBounds(world, part);
}

void FireworkShape(SimWorld& world, Part* part) {
    part->sensorX = kFireworkSensorX;
    part->sensorY = kFireworkSensorY;
    UseOutlineFrame(world, part, 0);
}

void FireworkTick(SimWorld& world, Part* part) {
    if (part->activation == 0 && part->value2 > kFireworkLitAbove) part->activation = 1;
    if (part->activation == 0) return;
    int32_t look = FireworkLook(world, part->frame);
    if (++part->frame == KeyFrame(world, kFirework, kFireworkBurst[look]))
        part->frame = KeyFrame(world, kFirework, kFireworkLoop[look]);
    if (part->frame >= KeyFrame(world, kFirework, kFireworkBurst[look])) {
        if (FireworkBurst(world, part, look)) return;
    } else if (part->frame >= KeyFrame(world, kFirework, kFireworkFlight[look])) {
        FireworkFly(world, part, look);
    }
    UpdateBounds(world, part);
}

namespace {

// clang-format off
constexpr int32_t kSpikeOrder[] = {6, 8, 11, 13, 0};
constexpr int32_t kJetSequences[] = {kJetCharging, kJetBlowing};
constexpr int32_t kJetOrder[] = {kJetCharging, kJetBlowing, 0};
constexpr int32_t kPressSequences[] = {kPressDown};
constexpr int32_t kStrikerSequences[] = {kStrikerBurning};
constexpr int32_t kFireworkSequences[] = {6, 7, 8, 10, 11, 12, 14, 15, 16, 17, 18};
constexpr int32_t kFireworkOrder[] = {10, 11, 6, 12, 14, 15, 7, 16, 17, 18, 8, 0};
constexpr int32_t kLiftSounds[] = {kPartLoopSoundBase + kLiftColumn};
constexpr PartTypeNeeds kSpikeNeeds{.sequences = kSpikeRuns, .order = kSpikeOrder, .outlineFrames = 4,
                                    .edges = kSpikePointEdge + 1,
                                    .edgeRoles = "outline o for orientation o; edge 2 ends at the point"};
constexpr PartTypeNeeds kSquashNeeds{.frames = 3, .outlineFrames = 1,
                                     .edgeRoles = "frame 1 squashed from the side, 2 from above or below"};
constexpr PartTypeNeeds kJetNeeds{.sequences = kJetSequences, .order = kJetOrder, .outlineFrames = 1,
                                  .variants = kPartVariantX,
                                  .edgeRoles = "charging from sequence 3, blowing from sequence 4 to the end"};
constexpr PartTypeNeeds kBumperNeeds{.frames = kBumperLastFrame + 1, .outlineFrames = 1};
constexpr PartTypeNeeds kFourTimesNeeds{.frames = 2, .outlineFrames = 1};
constexpr PartTypeNeeds kLiftNeeds{.frames = 3, .sounds = kLiftSounds,
                                   .edgeRoles = "frame 0 idle, frames 1 to the end the lifting loop"};
constexpr PartTypeNeeds kTwoLayerNeeds{.frames = 2 * kBackLayerFrames, .outlineFrames = kBackLayerFrames,
                                       .edgeRoles = "looks 0-4 behind, frames 5-9 their front layer"};
constexpr PartTypeNeeds kPressNeeds{.sequences = kPressSequences, .outlineFrames = 2, .variants = kPartVariantX,
                                    .edges = 1, .edgeRoles = "outline 0 open, 1 pressing; edge 0 the plate"};
constexpr PartTypeNeeds kStrikerNeeds{.sequences = kStrikerSequences, .frames = kStrikerFlameB + 1,
                                      .outlineFrames = 2, .edges = 4,
                                      .edgeRoles = "outline 0 unlit, 1 lit; edges 0 and 3 strike it; 28, 30 burn"};
constexpr PartTypeNeeds kFireworkNeeds{.sequences = kFireworkSequences, .order = kFireworkOrder, .outlineFrames = 1,
                                       .edgeRoles = "three looks from sequences 12 and 16: flight, loop, burst"};
constexpr TypeSearch kFireworkSearches[] = {kFireworkBurstSearch};
constexpr TypeSearch kPressSearches[] = {kPressSearch};
constexpr TypeSearch kJetSearches[] = {kJetSearch};
constexpr PartTypeHandlers kSmallTypes[] = {
    {.type = kSpike, .Collide = SpikeCollide, .RefreshShape = SpikeShape, .Flip = SpikeFlip, .needs = &kSpikeNeeds},
    {.type = kSquashBall, .Collide = SquashCollide, .Tick = SquashTick, .RefreshShape = SquashShape,
     .needs = &kSquashNeeds, .traits = kTraitHearsOwnTouches},
    {.type = kJet, .Tick = JetTick, .RefreshShape = JetShape, .Flip = JetFlip, .needs = &kJetNeeds,
     .searches = kJetSearches, .traits = kTraitTicksInOwnPass},
    {.type = kBumper, .Collide = BumperCollide, .Tick = BumperTick, .needs = &kBumperNeeds},
    {.type = kFourTimes, .Collide = FourTimesCollide, .Tick = FourTimesTick, .needs = &kFourTimesNeeds},
    {.type = kLiftColumn, .Tick = LiftColumnTick, .needs = &kLiftNeeds},
    {.type = kTwoLayerScenery, .RefreshShape = TwoLayerShape, .Draw = TwoLayerDraw, .needs = &kTwoLayerNeeds},
    {.type = kWeightPress, .Collide = PressCollide, .Tick = PressTick, .RefreshShape = PressShape,
     .Flip = PressFlip, .needs = &kPressNeeds, .searches = kPressSearches},
    {.type = kStriker, .Collide = StrikerCollide, .Tick = StrikerTick, .RefreshShape = StrikerShape,
     .needs = &kStrikerNeeds},
    {.type = kFirework, .Tick = FireworkTick, .RefreshShape = FireworkShape, .needs = &kFireworkNeeds,
     .searches = kFireworkSearches},
};
// clang-format on

}  // namespace

PartFamily SmallTypeFamily() { return kSmallTypes; }
