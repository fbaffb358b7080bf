/*
 * Runs the fire parts: heat lamp, small rocket, burner, striker, firework, flame and puffer. Most
 * of them stay idle until a sensor has been lit for more than 20 ticks. Light beams or a heat lamp
 * raise a part's value2, and once it passes the threshold, activation becomes 1. Once active, each
 * part steps its animation through key frames read with KeyFrame and sets off parts in a box fixed
 * relative to itself, calling UpdateBounds first so the box follows the new position. The striker
 * and the puffer are started by contact instead, and the puffer pushes moving parts rather than
 * lighting them.
 */
#include "simulation/parts/FireParts.h"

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
#include "simulation/physics/AreaQueries.h"
#include "simulation/physics/Motion.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartPoke.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr int32_t kLitFrames = 20;  // a sensor lit longer than this lights the flame
// Pixels past the puffer's box that its draught reaches sideways.
constexpr int32_t kPuffReach = 128;
// Base push, scaled down linearly with the part's horizontal overlap distance and divided by its
// mass divisor.
constexpr Fix9 kPuffForce = 5120;

// The firework's three looks: each has a flight, a flight loop, a burst and an end.
constexpr int32_t kFireworkLooks[2] = {12, 16};  // sequences where looks 1 and 2 begin
// Indexed by look 0 to 2: the key frame where upward flight begins.
constexpr int32_t kFireworkFlight[3] = {10, 14, 17};
// The key frame the flight animation returns to each time it reaches the burst frame.
constexpr int32_t kFireworkLoop[3] = {11, 15, 18};
// The key frame where the burst begins; reaching it during flight loops back instead.
constexpr int32_t kFireworkBurst[3] = {6, 7, 8};
constexpr int8_t kFireworkSensorX = 13, kFireworkSensorY = 75;
constexpr int32_t kFireworkLitAbove = 20;  // value2 of a beam's light that lights it
// While flying, activation counts ticks from 1; once it passes this the firework jumps to its
// burst.
constexpr int32_t kFireworkFlightFrames = 20;
// Up is negative y, so thrust is subtracted each tick and the speed is capped at -8192.
constexpr Fix9 kFireworkThrust = 2048, kFireworkTopSpeed = -8192;

// Lit by a light beam (or a heat lamp) for long enough, a part with a sensor is set going.
void LightBySensor(Part* part) {
    // Only switches on, never off, and needs value2 strictly above 20. A lamp adding 1 per tick to
    // a value2 of 0 lights it on the 21st tick.
    if (part->activation == 0 && part->value2 > 20) part->activation = 1;
}

// Offsets are stored as int8_t, so they must lie in -128..127.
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
            // A trigger plate powers the lamp only when it faces the same way as the lamp.
            return IsMirrored(q) == IsMirrored(lamp);
        case 75:
            // These types must have reached the given key frame of their animation, or for 79 be
            // active, before they count.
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

// The small rocket's key frames in orientation d: base, idle end, thrust, loop and end.
struct SmallRocketFrames {
    int32_t base, idleEnd, thrust, loop, end;
};
// end is the base of the next orientation, or the frame count for the last one; for d = 0 it is
// the base at key 12. This relies on the three bases rising in order.
SmallRocketFrames SmallRocketKeys(SimWorld& world, int32_t d) {
    static constexpr int32_t kBase[3] = {2, 12, 25}, kIdleEnd[3] = {17, 18, 21}, kThrust[3] = {9, 14, 23},
                             kLoop[3] = {8, 15, 24};
    int32_t t = kSmallRocket;
    int32_t end = d < 2 ? KeyFrame(world, t, kBase[d + 1]) : KeyFrameCount(world, t);
    return {KeyFrame(world, t, kBase[d]), KeyFrame(world, t, kIdleEnd[d]), KeyFrame(world, t, kThrust[d]),
            KeyFrame(world, t, kLoop[d]), end};
}

struct Area {
    int32_t x1, x2, y1, y2;
};
// clang-format off
constexpr IntPoint kSmallRocketSensors[3] = {{42, 80}, {4, 42}, {80, 42}};
// Per orientation, the box set off as x1, x2, y1, y2, in the argument order of TriggerPartsInArea.
constexpr Area kSmallRocketAreas[3] = {{34, 49, 60, 96}, {-10, 23, 35, 50}, {60, 96, 34, 49}};
// clang-format on
constexpr Fix9 kSmallRocketThrust = 1024;

// Orientation 0 pushes up and clears contact, 1 pushes right and 2 pushes left; the result is then
// clamped.
void SmallRocketThrust(SimWorld& world, Part* part, int32_t d) {
    if (d == 0) {
        part->contact = nullptr;
        part->vy -= kSmallRocketThrust;
    } else {
        part->vx += d == 1 ? kSmallRocketThrust : -kSmallRocketThrust;
    }
    ClampVelocity(world, part);
}

// Counts how many look starts the frame has reached, giving 0, 1 or 2.
int32_t FireworkLook(SimWorld& world, int32_t frame) {
    int32_t k = 0;
    while (k < 2 && frame >= KeyFrame(world, kFirework, kFireworkLooks[k])) ++k;
    return k;
}
// The look ends where the next look starts; the last look ends at the frame count.
int32_t FireworkEnd(SimWorld& world, int32_t look) {
    return look < 2 ? KeyFrame(world, kFirework, kFireworkLooks[look]) : KeyFrameCount(world, kFirework);
}

// A flying firework rises, faster up to its top speed, and bursts after its flight or at once at
// the top of the playfield; its flame sets off what lies below it.
void FireworkFly(SimWorld& world, Part* p, int32_t look) {
    // Clears contact so the rising firework is not held by what it stood on.
    p->contact = nullptr;
    p->vy = std::max(p->vy - kFireworkThrust, kFireworkTopSpeed);
    // Above the top limit it is pinned just below it, with fixY kept in step, and the tick counter
    // is set to kFireworkTop.
    if (p->y < kFireworkTop) {
        p->y = kFireworkTop - 1;
        p->fixY = p->y << kFix9Shift;
        p->activation = kFireworkTop;
    }
    if (++p->activation > kFireworkFlightFrames) p->frame = KeyFrame(world, kFirework, kFireworkBurst[look]);
    // This box lies under the firework, where its flame is.
    TriggerPartsInArea(world, p, 5, 21, 56, 94);
}

// A burst starts the creature wheels it reaches and holds the firework still; at the look's end it
// hides for the rest of the run. True when it hid.
bool FireworkBurst(SimWorld& world, Part* p, int32_t look) {
    // Bounds are refreshed first so the search uses the current box.
    UpdateBounds(world, p);
    for (Part* q = FindPartsNear(world, p, kFireworkBurstSearch.lists, Within(10)); q; q = q->chainNext)
        if (kFireworkBurstSearch.Seeks(q->type)) CreatureStart(q);
    p->vx = p->vy = 0;
    if (p->frame < FireworkEnd(world, look)) return false;
    // Steps back onto the look's last frame before hiding, so the frame stays in range; returning
    // true tells the caller to skip its own UpdateBounds.
    --p->frame;
    HidePart(world, p);
    UpdateBounds(world, p);
    return true;
}

}  // namespace

// Parts within 32 pixels on either side are scanned. A burning source behind the lamp (frame not
// 0, passing SourcePowers) powers it. Live, unlit sensors in reach are candidates: last tick's
// target, kept in seat[0], wins outright, otherwise the one with the smallest |overlapX| wins,
// starting from a bound of 400. Unpowered, the target is dropped; powered, the target's value2
// rises by 1 each tick. The loop stops early once both power and a kept target are found.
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

// A nonzero code toggles the mirror; bounds, redraw and attachments are then refreshed for either
// code.
void HeatLampFlip(SimWorld& world, Part* part, int32_t code) {
    if (code != 0) part->shapeFlags ^= kShapeMirrorX;
    UpdateBounds(world, part);
    InvalidatePart(world, part, 3);
    UpdateAttachments(world, part, 2);
}

// While running, draws a colour-14 triangle from two points on the lamp's front edge to the
// target's sensor. Its world box is measured before the scroll offset is taken away, and that box
// is invalidated.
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

// Counts how many of the right and left bases startFrame has reached: 0 up, 1 right, 2 left.
int32_t SmallRocketDirection(SimWorld& world, const Part* part) {
    return (part->startFrame >= SmallRocketKeys(world, 1).base ? 1 : 0) +
           (part->startFrame >= SmallRocketKeys(world, 2).base ? 1 : 0);
}

void SmallRocketShape(SimWorld& world, Part* part) {
    int32_t d = SmallRocketDirection(world, part);
    SetSensor(part, kSmallRocketSensors[d].x, kSmallRocketSensors[d].y);
    UseOutlineFrame(world, part, d);
}

// A turn cycles the up, right and left bases; any other frame goes to the up base.
void SmallRocketFlip(SimWorld& world, Part* part, int32_t code) {
    if (code == kFlipTurn) {
        int32_t b0 = SmallRocketKeys(world, 0).base, b1 = SmallRocketKeys(world, 1).base,
                b2 = SmallRocketKeys(world, 2).base;
        part->frame = part->frame == b0 ? b1 : part->frame == b1 ? b2 : b0;
    }
    RefreshTurnedPart(world, part);
}

// When idle, it animates between base and idleEnd. When lit, it jumps to idleEnd and advances.
// Past end it wraps to loop, or with reduced animations to end - 2, so it swaps between the last
// two frames. Thrust and setting off start only from the thrust frame.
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

// The sensor sits at the flame end: x 4 when mirrored, x 48 otherwise.
void BurnerShape(SimWorld& world, Part* part) {
    bool m = IsMirrored(part);
    SetSensor(part, m ? 4 : 48, 3);
    UseOutlineFrame(world, part, 0, m);
}

// Burning loops from key frame 2; with reduced animations it swaps between frames 4 and 6. The
// set-off box lies beside the burner on its facing side, from 24 pixels above down to 5 below.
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

// Any nonzero frame uses the burning outline 1.
void StrikerShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, part->frame != 0 ? 1 : 0); }

// Only contacts on edges 0 or 3 light the striker.
int32_t StrikerCollide(SimWorld&, Part* mover) {
    Part* striker = mover->contact;
    if (striker && (mover->contactEdge == 0 || mover->contactEdge == 3)) striker->activation = 1;
    return 1;
}

// Once lit it runs to the burning key frame, then loops to the frame count, or with reduced
// animations swaps between flame frames A and B. Only burning frames set parts off.
void StrikerTick(SimWorld& world, Part* part) {
    if (part->activation == 0) return;
    part->shapeFlags |= kShapeTicked;
    if (part->frame == 0) {
        // It takes the burning outline before its first burning frame.
        part->frame = 1;
        StrikerShape(world, part);
        // Frame goes back to 0 so the step below still moves to frame 1.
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

// Lit by sensor like the flame. A tick that would reach the burst frame goes back to the loop
// frame instead, so flight loops until FireworkFly sets the burst frame directly; the next tick
// then passes it to burst+1 and the burst plays on.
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

void FlameShape(SimWorld& world, Part* part) {
    KeyFrame(world, kFlame, 2);
    part->sensorX = 12;
    part->sensorY = 1;
    UseOutlineFrame(world, part, 0);
}

// Burning loops from key frame 2 to the frame count; with reduced animations it swaps between
// frames 3 and 5. The set-off box sits just above the flame.
void FlameTick(SimWorld& world, Part* part) {
    if (part->activation == 0 && part->value2 > kLitFrames) part->activation = 1;
    if (part->activation == 0) return;
    int32_t burning = KeyFrame(world, kFlame, 2);
    if (!FullPartAnimations(world))
        part->frame = part->frame == 3 ? 5 : 3;
    else if (part->frame < burning || ++part->frame >= KeyFrameCount(world, kFlame))
        part->frame = burning;
    UpdateBounds(world, part);
    TriggerPartsInArea(world, part, 6, 17, -16, 4);
}

void PufferShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, part->frame, IsMirrored(part)); }

// Contacts on edges 0 or 2, as ContactEdgeOn reports them, start the puffer.
int32_t PufferCollide(SimWorld& world, Part* mover) {
    Part* puffer = mover->contact;
    int32_t e = ContactEdgeOn(world, puffer, mover);
    if (e == 0 || e == 2) puffer->activation = 1;
    return 1;
}

// While active, the frame steps toward 2, blowing once per step; from frame 0 that is two puffs.
// The draught band spans from 6 above to 10 below half the box height. DraughtReaches is told
// about every part found, but only parts in the moving list are pushed.
void PufferTick(SimWorld& world, Part* part) {
    part->shapeFlags |= kShapeTicked;
    if (part->activation == 1 && part->frame != 2) {
        ++part->frame;
        bool m = IsMirrored(part);
        int32_t h = part->boxH >> 1;
        int32_t x1 = m ? -kPuffReach : part->boxW, x2 = m ? 0 : part->boxW + kPuffReach;
        Fix9 force = m ? -kPuffForce : kPuffForce;
        for (Part* q = FindPartsInRelRect(world, part, kPuffSearch.lists, x1, x2, h - 6, h + 10); q;
             q = q->chainNext) {
            DraughtReaches(q, true);
            if (!InMovingList(q)) continue;
            // A part of mass 0 (a hostile level file) is pushed as one of mass 1.
            q->vx += (FixMul(force, 256 - std::abs(q->overlapX)) >> 7) / DivisorMass(q->mass);
            ClampVelocity(world, q);
        }
    }
    // The shape is rebuilt only when the frame actually changed.
    if (part->frame != part->prevFrame) {
        PartType(world, part->type).RefreshShape(world, part);
        UpdateBounds(world, part);
    }
}
