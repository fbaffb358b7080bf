#include "simulation/parts/Punches.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "simulation/draw/Attachments.h"
#include "simulation/draw/ConvexFill.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/LineDraw.h"
#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/DefaultHandlers.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/parts/PartTypeState.h"
#include "simulation/physics/AreaQueries.h"
#include "simulation/physics/Motion.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartPoke.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

int32_t Raw(SimWorld& world) { return static_cast<int32_t>(world.random->Raw()); }

// The touched part's edge as its unmirrored outline numbers it.
int32_t TouchedEdge(SimWorld& world, const Part* mover, const Part* touched) {
    int32_t edge = mover->contactEdge;
    if (IsMirrored(touched)) edge = MirrorMappedEdge(edge, PartType(world, touched->type).pointsPerFrame);
    return edge;
}

// Lit by a light beam (or a heat lamp) for long enough, a part with a sensor is set going.
void LightBySensor(Part* part) {
    if (part->activation == 0 && part->value2 > 20) part->activation = 1;
}

// The frame after `frame`, back to `loop` past the type's last frame.
int32_t NextLooping(SimWorld& world, int32_t type, int32_t frame, int32_t loop) {
    return frame + 1 >= KeyFrameCount(world, type) ? loop : frame + 1;
}

void SetSensor(Part* part, int32_t x, int32_t y) {
    part->sensorX = static_cast<int8_t>(x);
    part->sensorY = static_cast<int8_t>(y);
}

// The heat lamp's sources: burning parts that can stand behind it.
bool IsHeatSource(int32_t type) {
    return IsTypeOneOf(type, {kTriggerPlate, kLoopStarter, kLoopFromOneGuest, kBurner, kDropper, kStriker,
                              kBalloon, kFlame});
}

// The extra condition a burning source must meet to power the lamp.
bool SourcePowers(SimWorld& world, const Part* q, const Part* lamp) {
    switch (q->type) {
        case kTriggerPlate:
            return IsMirrored(q) == IsMirrored(lamp);
        case 75:
            return q->frame >= KeyFrame(world, 75, 2);
        case 78:
            return q->frame >= KeyFrame(world, 78, 7);
        case 79:
            return q->activation == 1;
        default:
            return true;
    }
}

IntPoint SensorPoint(const Part* q) { return {q->x + q->sensorX, q->y + q->sensorY}; }

// Is the sensor in front of the lamp, nearer than 48 pixels and within 45 degrees of its axis?
bool InHeatReach(const Part* lamp, const Part* q) {
    bool m = IsMirrored(lamp);
    if (m ? q->overlapX >= 0 : q->overlapX <= 0) return false;
    IntPoint s = SensorPoint(q);
    int32_t d = m ? lamp->x - s.x : s.x - lamp->width - lamp->x;
    int32_t h = std::abs(lamp->y + 11 - s.y);
    return d < 48 && h <= d;
}

// The spring punch's last frame of its strike: the first sequence start from frame 3 on.
int32_t PunchEnd(const KogAnim* anim) { return SequenceStartFrom(anim, 3); }
int32_t PunchEndFrame(SimWorld& world) { return KeyValue(world, kSpringPunch, 0, PunchEnd); }

void PunchStrike(SimWorld& world, Part* punch) {
    bool m = IsMirrored(punch), far = punch->frame == 5;
    int32_t x1 = m ? 48 : (far ? -82 : -32), x2 = m ? (far ? 130 : 80) : 0;
    for (Part* q = FindPartsInRelRect(world, punch, kListFixed | kListMoving, x1, x2, 0, 31); q;
         q = q->chainNext) {
        if (InMovingList(q)) {
            int32_t speed = SpeedByMass(kPunchSpeeds, q->mass);
            q->vx = m ? speed : -speed;
            RaiseToFrameFloor(world, q);
        } else if (q->type == kCreatureWheel) {
            CreatureStart(q);
        } else if (q->type == 15) {
            PokePart(world, q, 0);  // the popper's set-off
        } else if (q->type == 78) {
            q->activation = 1;
        }
    }
}

// The small rocket's key frames in orientation d: base, idle end, thrust, loop and end.
struct SmallRocketFrames {
    int32_t base, idleEnd, thrust, loop, end;
};
SmallRocketFrames SmallRocketKeys(SimWorld& world, int32_t d) {
    static constexpr int32_t kBase[3] = {2, 12, 25}, kIdleEnd[3] = {17, 18, 21}, kThrust[3] = {9, 14, 23},
                             kLoop[3] = {8, 15, 24};
    int32_t t = kSmallRocket;
    int32_t end = d < 2 ? KeyFrame(world, t, kBase[d + 1]) : KeyFrameCount(world, t);
    return {KeyFrame(world, t, kBase[d]), KeyFrame(world, t, kIdleEnd[d]), KeyFrame(world, t, kThrust[d]),
            KeyFrame(world, t, kLoop[d]), end};
}

struct Offset {
    int32_t x, y;
};
struct Area {
    int32_t x1, x2, y1, y2;
};
// clang-format off
constexpr Offset kSmallRocketSensors[3] = {{42, 80}, {4, 42}, {80, 42}};
constexpr Area kSmallRocketAreas[3] = {{34, 49, 60, 96}, {-10, 23, 35, 50}, {60, 96, 34, 49}};
// clang-format on
constexpr Fix9 kSmallRocketThrust = 1024;

void SmallRocketThrust(SimWorld& world, Part* part, int32_t d) {
    if (d == 0) {
        part->contact = nullptr;
        part->vy -= kSmallRocketThrust;
    } else {
        part->vx += d == 1 ? kSmallRocketThrust : -kSmallRocketThrust;
    }
    ClampVelocity(world, part);
}

}  // namespace

void MirrorFlipBounded(SimWorld& world, Part* part, int32_t code) {
    if (code != 0) part->shapeFlags ^= kShapeMirrorX;
    PartType(world, part->type).RefreshShape(world, part);
    UpdateBounds(world, part);
    InvalidateAttachments(world, part, 3);
    InvalidatePart(world, part, 3);
    UpdateAttachments(world, part, 2);
}

void TriggerPlateShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, 0, IsMirrored(part)); }

int32_t TriggerPlateCollide(SimWorld& world, Part* mover) {
    Part* plate = mover->contact;
    if (TouchedEdge(world, mover, plate) == 0) plate->activation = 1;
    return 1;
}

void TriggerPlateTick(SimWorld& world, Part* part) {
    if (part->activation == 0 || part->frame == 2) return;
    ++part->frame;
    UpdateBounds(world, part);
}

void HeatLampTick(SimWorld& world, Part* lamp) {
    constexpr QueryLimits kBesideLamp{.minRight = -32, .minBottom = 0, .maxLeft = 32, .maxTop = 0};
    bool powered = false, locked = false, m = IsMirrored(lamp);
    Part* target = nullptr;
    int32_t best = 400;
    for (Part* q = FindPartsNear(world, lamp, kListFixed | kListMoving, kBesideLamp); q; q = q->chainNext) {
        if (IsHeatSource(q->type) && q->frame != 0) {
            bool behind = m ? q->overlapX > 0 : q->overlapX < 0;
            if (!powered && behind && SourcePowers(world, q, lamp)) powered = true;
        } else if ((q->playFlags & kPlaySensorLive) && q->activation == 0 && !locked &&
                   InHeatReach(lamp, q)) {
            // Last frame's target keeps the heat while it stays a candidate; else the nearest wins.
            if (q == lamp->seat[0]) {
                target = q;
                locked = true;
            } else if (std::abs(q->overlapX) < std::abs(best)) {
                target = q;
                best = q->overlapX;
            }
        }
        if (powered && locked) break;
    }
    lamp->seat[0] = powered ? target : nullptr;
    if (!lamp->seat[0]) return;
    ++lamp->seat[0]->value2;
    MarkPartMoved(world, lamp);
}

void HeatLampFlip(SimWorld& world, Part* part, int32_t code) {
    if (code != 0) part->shapeFlags ^= kShapeMirrorX;
    UpdateBounds(world, part);
    InvalidatePart(world, part, 3);
    UpdateAttachments(world, part, 2);
}

void HeatLampDraw(SimWorld& world, Part* part, int32_t layer) {
    DefaultDraw(world, part, layer);
    const Part* target = part->seat[0];
    if (!target || world.runState != kRunStateRunning) return;
    const SimContext& c = world.context;
    IntPoint s = SensorPoint(target);
    bool m = IsMirrored(part);
    int32_t fx = part->x + (m ? -1 : 18);
    IntPoint points[3] = {{fx, part->y + (m ? 16 : 6)}, s, {fx, part->y + (m ? 6 : 16)}};
    int32_t x1 = points[0].x, y1 = points[0].y, x2 = x1, y2 = y1;
    for (IntPoint& p : points) {
        x1 = std::min(x1, p.x), y1 = std::min(y1, p.y), x2 = std::max(x2, p.x), y2 = std::max(y2, p.y);
        p.x -= c.scrollX;
        p.y -= c.scrollY;
    }
    SelectColour(world, 14);
    FillTriangle(points, static_cast<uint16_t>(GKCurrentBuffer->Color()));
    InvalidateBox(world, {x1, y1}, {x2 - x1 + 1, y2 - y1 + 1}, 2);
}

void FlyerShape(SimWorld& world, Part* part) {
    if (part->frame == 0)
        UseOutlineFrame(world, part, 0);
    else
        part->outline = nullptr;  // in flight it passes through everything
}

int32_t FlyerCollide(SimWorld&, Part* mover) {
    mover->contact->activation = 1;
    return 1;
}

void FlyerTick(SimWorld& world, Part* part) {
    if (part->activation == 0) return;
    part->frame = NextLooping(world, kFlyer, part->frame, 1);
    if (--part->value < 1) {
        part->value = Raw(world) % 200 + 20;
        part->vx = (Raw(world) & 0x3FF) - 512;
        part->vy = (Raw(world) & 0x3FF) - 512;
    }
    FlyerShape(world, part);
    UpdateBounds(world, part);
}

void SmallWalkerShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, 0, IsMirrored(part)); }

int32_t SmallWalkerCollide(SimWorld& world, Part* mover) {
    Part* walker = mover;
    Part* other = mover->contact;
    uint16_t angle = mover->contactAngle;
    if (mover->type == kSmallWalker) {
        // What it touched lies the other way round from the walker, which turns.
        angle = static_cast<uint16_t>(angle + 0x8000);
    } else {
        walker = mover->contact;
        other = mover;
    }
    // In front as the walker faced when they met.
    bool ahead = (angle & 0x8000) ? !IsMirrored(walker) : IsMirrored(walker);
    if (walker == mover) {
        walker->shapeFlags ^= kShapeMirrorX;
        SmallWalkerShape(world, walker);
    }
    if (other && ahead) SetOff(other);
    return 1;
}

void SmallWalkerTick(SimWorld& world, Part* part) {
    part->vx = IsMirrored(part) ? 512 : -512;
    part->frame = NextLooping(world, kSmallWalker, part->frame, 0);
    UpdateBounds(world, part);
}

void SpringPunchShape(SimWorld& world, Part* part) {
    UseOutlineFrame(world, part, part->frame == PunchEndFrame(world) ? 1 : 0, IsMirrored(part));
}

int32_t SpringPunchCollide(SimWorld&, Part* mover) {
    Part* punch = mover->contact;
    if (mover->contactAngle == (IsMirrored(punch) ? 0x4000 : 0xC000)) punch->activation = 1;
    return 1;
}

void SpringPunchTick(SimWorld& world, Part* part) {
    if (part->activation != 0 && part->frame != PunchEndFrame(world)) {
        ++part->frame;
        SpringPunchShape(world, part);
        UpdateBounds(world, part);
    }
    if (part->frame == 4 || part->frame == 5) PunchStrike(world, part);
}

int32_t SmallRocketDirection(SimWorld& world, const Part* part) {
    return (part->startFrame >= SmallRocketKeys(world, 1).base ? 1 : 0) +
           (part->startFrame >= SmallRocketKeys(world, 2).base ? 1 : 0);
}

void SmallRocketShape(SimWorld& world, Part* part) {
    int32_t d = SmallRocketDirection(world, part);
    SetSensor(part, kSmallRocketSensors[d].x, kSmallRocketSensors[d].y);
    UseOutlineFrame(world, part, d);
}

void SmallRocketFlip(SimWorld& world, Part* part, int32_t code) {
    if (code == kFlipTurn) {
        int32_t b0 = SmallRocketKeys(world, 0).base, b1 = SmallRocketKeys(world, 1).base,
                b2 = SmallRocketKeys(world, 2).base;
        part->frame = part->frame == b0 ? b1 : part->frame == b1 ? b2 : b0;
    }
    RefreshTurnedPart(world, part);
}

void SmallRocketTick(SimWorld& world, Part* part) {
    LightBySensor(part);
    int32_t d = SmallRocketDirection(world, part);
    SmallRocketFrames k = SmallRocketKeys(world, d);
    if (part->activation == 0) {
        IdleTickFrom(world, part, k.base, k.idleEnd);
        return;
    }
    if (part->frame < k.idleEnd)
        part->frame = k.idleEnd;
    else
        ++part->frame;
    if (part->frame >= k.end) part->frame = FullPartAnimations(world) ? k.loop : k.end - 2;
    if (part->frame >= k.thrust) SmallRocketThrust(world, part, d);
    UpdateBounds(world, part);
    if (part->frame >= k.thrust) {
        const Area& a = kSmallRocketAreas[d];
        TriggerPartsInArea(world, part, a.x1, a.x2, a.y1, a.y2);
    }
}

void SpringPadShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, 0); }

int32_t SpringPadCollide(SimWorld& world, Part* mover) {
    Part* pad = mover->contact;
    if (mover->contactEdge != 0 || (mover->shapeFlags & kShapeCornerContact)) return 1;
    pad->activation = 1;
    pad->frame = 0;
    mover->contact = nullptr;
    mover->runFlags &= ~kRunResting;
    mover->fixY = mover->y << kFix9Shift;
    mover->vy = -2048 - std::abs(mover->vy);
    ClampVelocity(world, mover);
    return 0;
}

void SpringPadTick(SimWorld& world, Part* part) {
    int32_t top = KeyFrame(world, kSpringPad, 4);
    if (part->activation == 0 || part->frame == top) return;
    if (++part->frame == top) part->activation = 0;
    UpdateBounds(world, part);
}

void BurnerShape(SimWorld& world, Part* part) {
    bool m = IsMirrored(part);
    SetSensor(part, m ? 4 : 48, 3);
    UseOutlineFrame(world, part, 0, m);
}

void BurnerTick(SimWorld& world, Part* part) {
    LightBySensor(part);
    int32_t burning = KeyFrame(world, kBurner, 2);
    if (part->activation == 0) {
        IdleTick(world, part, burning);
        UpdateBounds(world, part);
        return;
    }
    if (!FullPartAnimations(world))
        part->frame = part->frame == 4 ? 6 : 4;
    else if (part->frame < burning)
        part->frame = burning;
    else
        part->frame = NextLooping(world, kBurner, part->frame, burning);
    UpdateBounds(world, part);
    if (IsMirrored(part))
        TriggerPartsInArea(world, part, -5, 10, -24, 5);
    else
        TriggerPartsInArea(world, part, 40, 55, -24, 5);
}

void TurnableBlockShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, part->frame); }

void TurnableBlockFlip(SimWorld& world, Part* part, int32_t code) {
    static constexpr int32_t kTurned[4] = {2, 0, 3, 1};  // 0 -> 2 -> 3 -> 1 -> 0
    if (code == kFlipTurn && part->frame >= 0 && part->frame < 4) part->frame = kTurned[part->frame];
    part->startFrame = part->frame;
    TurnableBlockShape(world, part);
    // A turned block is another frame of another shape: its box follows.
    UpdateBounds(world, part);
    InvalidatePart(world, part, 3);
    UpdateAttachments(world, part, 2);
}

namespace {

// clang-format off
constexpr int32_t kPunchStarts[] = {6};
constexpr int32_t kSmallRocketSequences[] = {2, 12, 25, 17, 18, 21, 9, 14, 23, 8, 15, 24};
constexpr int32_t kSmallRocketOrder[] = {2, 17, 9, 8, 12, 0, 12, 18, 14, 15, 25, 0, 25, 21, 23, 24, 0};
constexpr int32_t kPadSequences[] = {4};
constexpr int32_t kBurnerSequences[] = {2};
constexpr PartTypeNeeds kTriggerPlateNeeds{.frames = 3, .outlineFrames = 1, .variants = 0x8, .edges = 1,
                                           .edgeRoles = "frames 0-2, it runs to 2 and stays; edge 0 the plate's top"};
constexpr PartTypeNeeds kHeatLampNeeds{.frames = 1, .outlineFrames = 1,
                                       .edgeRoles = "front at x + 18, y + 6 .. 16 (mirrored x - 1)"};
constexpr PartTypeNeeds kFlyerNeeds{.frames = 2, .outlineFrames = 1,
                                    .edgeRoles = "frame 0 resting, 1 .. last the flying loop; outline only at rest"};
constexpr PartTypeNeeds kSmallWalkerNeeds{.frames = 2, .outlineFrames = 1, .variants = 0x8,
                                          .edgeRoles = "every frame the walk loop"};
constexpr PartTypeNeeds kPunchNeeds{.frames = 7, .sequenceStarts = kPunchStarts, .outlineFrames = 2, .variants = 0x8,
                                    .edgeRoles = "frame 0 resting, strikes at frames 4 and 5, the last frame E is the "
                                                 "first sequence start from 3, at 6; outline 1 at E"};
constexpr PartTypeNeeds kSmallRocketNeeds{.sequences = kSmallRocketSequences, .order = kSmallRocketOrder,
                                          .outlineFrames = 3,
                                          .edgeRoles = "per orientation d (0 up, 1 right, 2 left) base, idle end, "
                                                       "thrust, loop, end; outline d"};
constexpr PartTypeNeeds kSpringPadNeeds{.sequences = kPadSequences, .outlineFrames = 1, .edges = 1,
                                        .edgeRoles = "frame 0 pressed, running up to seq 4 at rest; edge 0 the top"};
constexpr PartTypeNeeds kBurnerNeeds{.sequences = kBurnerSequences, .frames = 7, .outlineFrames = 1, .variants = 0x8,
                                     .edgeRoles = "frame 0 unlit, idle below seq 2, burning from seq 2; frames 4 "
                                                  "and 6 alternate without full animations"};
constexpr PartTypeNeeds kTurnableBlockNeeds{.frames = 4, .outlineFrames = 4,
                                            .edgeRoles = "frames 0-3 the four orientations, outline by frame"};
constexpr PartTypeHandlers kPunches[] = {
    {.type = kTriggerPlate, .Collide = TriggerPlateCollide, .Tick = TriggerPlateTick, .RefreshShape = TriggerPlateShape,
     .Flip = MirrorFlipBounded, .needs = &kTriggerPlateNeeds},
    {.type = kHeatLamp, .Tick = HeatLampTick, .Flip = HeatLampFlip, .Draw = HeatLampDraw, .needs = &kHeatLampNeeds},
    {.type = kFlyer, .Collide = FlyerCollide, .Tick = FlyerTick, .RefreshShape = FlyerShape, .needs = &kFlyerNeeds},
    {.type = kSmallWalker, .Collide = SmallWalkerCollide, .Tick = SmallWalkerTick, .RefreshShape = SmallWalkerShape,
     .needs = &kSmallWalkerNeeds, .traits = kTraitHearsOwnTouches},
    {.type = kSpringPunch, .Collide = SpringPunchCollide, .Tick = SpringPunchTick, .RefreshShape = SpringPunchShape,
     .Flip = MirrorFlipBounded, .needs = &kPunchNeeds},
    {.type = kSmallRocket, .Tick = SmallRocketTick, .RefreshShape = SmallRocketShape, .Flip = SmallRocketFlip,
     .needs = &kSmallRocketNeeds},
    {.type = kSpringPad, .Collide = SpringPadCollide, .Tick = SpringPadTick, .RefreshShape = SpringPadShape,
     .needs = &kSpringPadNeeds},
    {.type = kBurner, .Tick = BurnerTick, .RefreshShape = BurnerShape, .needs = &kBurnerNeeds},
    {.type = kTurnableBlock, .RefreshShape = TurnableBlockShape, .Flip = TurnableBlockFlip,
     .needs = &kTurnableBlockNeeds},
};
// clang-format on

}  // namespace

PartFamily PunchFamily() { return kPunches; }
