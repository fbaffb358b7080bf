/*
 * Runs the explosives and the explosion part they make. The charges and the rocket go off by
 * spawning explosion parts at offsets from their own position and hiding themselves; each burst
 * routine skips a hidden part, so a second trigger makes no second blast. An explosion gathers
 * what it reaches once, on frame 1, and hands each part to a fixed-list or a moving-list routine.
 * Walls are cut around the blast, other charges burst, the walker and type 79 get activation 2,
 * and other moving parts are thrown by mass. The fused charge and the rocket start once their
 * light sensor has been lit for more than 20 steps.
 */
#include "simulation/parts/Explosives.h"

#include <algorithm>
#include <cstdlib>

#include "simulation/draw/Attachments.h"
#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/parts/Walls.h"
#include "simulation/physics/AreaQueries.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/physics/Motion.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartPoke.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "sound/GKSoundDevice.h"

namespace {

// The explosion finds what it reaches with frame 0's box, then blasts walls with the full box.
constexpr int32_t kReachBoxW = 72, kReachBoxH = 66;
// Set after the reach query and kept for the rest of the explosion, so BlastWall centres its cuts
// on the 133 x 121 box.
constexpr int32_t kBlastBoxW = 133, kBlastBoxH = 121;
constexpr QueryLimits kBlastReach{.minRight = -40, .minBottom = -24, .maxLeft = 20, .maxTop = 8};

constexpr uint32_t kRocketLitSound = 3019, kRocketIgnitionSound = 3070;
// In Fix9 units, added to the rocket's velocity on each step from ignition on.
constexpr Fix9 kThrust = 0x400;
// The walker's vx moves by kWalkStep per step towards kWalkSpeed: from rest it reaches full speed
// in 8 steps (8 x 0x40 = 0x200).
constexpr Fix9 kWalkSpeed = 0x200, kWalkStep = 0x40;
// Falling adds kFallStep per step up to kFallSpeed, which is reached after 8 steps from rest.
constexpr Fix9 kFallStep = 0x200, kFallSpeed = 0x1000;
constexpr int32_t kLitFrames = 20;  // a sensor lit longer than this sets the part off
// A falling walker whose y passes this row is hidden.
constexpr int32_t kPlayfieldBottom = 400;

constexpr int32_t kImpactBurstSequence = 3;
constexpr int32_t kWalkerDying = 2, kWalkerTurn = 3, kWalkerTurnBack = 4, kWalkerFalling = 5,
                  kWalkerFallLoop = 6;

// Never negative, so a type with no frames gives 0.
int32_t LastFrame(SimWorld& world, int32_t type) { return std::max(KeyFrameCount(world, type) - 1, 0); }
void Play(uint32_t id) { GKSoundPlay(id, 0, 0, 0, -1, 0); }

void SpawnExplosion(SimWorld& world, int32_t x, int32_t y) { SpawnPartAt(world, kExplosion, x, y); }

// The frame advances while the part burns; true once it has burnt past its last frame.
bool BurnsOut(SimWorld& world, Part* part) {
    if (++part->frame >= KeyFrameCount(world, part->type)) return true;
    UpdateBounds(world, part);
    return false;
}

// Lit by a light beam for long enough, a part with a sensor is set going.
void LightBySensor(Part* part) {
    if (part->activation == 0 && part->value2 > kLitFrames) part->activation = 1;
}

// v moved by step towards goal, not past it.
Fix9 Towards(Fix9 v, Fix9 goal, Fix9 step) {
    // Example: v 0x1C0 with goal 0x200 and step 0x40 gives 0x200, not past the goal; v 0x300 gives
    // 0x2C0.
    return v < goal ? std::min(v + step, goal) : std::max(v - step, goal);
}

// The centre of the 16-pixel cell holding v: 102 gives 104, 190 gives 184, and -5 gives -8,
// because the mask rounds down for negatives too.
int32_t Snap16(int32_t v) { return (v & ~15) + 8; }

bool IsDestructibleWall(int32_t type) {
    return IsTypeOneOf(type, {kWallA, kWallC, kWallE, kWallG, kWallI, kWallJ});
}

// The wall covers from .. to along its length: position, size, outline and box.
void SetWallSpan(SimWorld& world, Part* wall, bool alongY, int32_t from, int32_t to) {
    // The fixed-point coordinate is set together with the pixel one so they agree. The type's
    // Resized handler runs before the box is refreshed.
    if (alongY) {
        wall->y = from;
        wall->fixY = from << kFix9Shift;
        wall->height = to - from;
    } else {
        wall->x = from;
        wall->fixX = from << kFix9Shift;
        wall->width = to - from;
    }
    PartType(world, wall->type).Resized(world, wall);
    UpdateBounds(world, wall);
}

// The size the machine reset gives back, kept before the run first changes it.
void KeepStartSize(Part* wall) {
    // A nonzero startW marks the size as already kept, so only the first trim records it.
    if (wall->startW != 0) return;
    wall->startW = wall->width;
    wall->startH = wall->height;
}

void BlastFixedPart(SimWorld& world, Part* q, const Part* explosion) {
    // Destructible walls are cut, the creature wheel starts its creature, the double charge
    // bursts, and other fixed parts are left alone.
    if (IsDestructibleWall(q->type)) {
        BlastWall(world, q, explosion);
    } else if (q->type == kCreatureWheel) {
        CreatureStart(q);
    } else if (q->type == 15) {
        PokePart(world, q, 0);  // the popper's set-off
    } else if (q->type == kDoubleCharge) {
        BurstDoubleCharge(world, q);
    }
}

void BlastMovingPart(SimWorld& world, Part* q, const Part* explosion) {
    // Type 4 is started, charges burst, and the walker and type 79 get activation 2 (for the
    // walker, the explode-and-fall case). Any other moving part gets a speed by its mass along the
    // angle from the explosion.
    switch (q->type) {
        case 4:
            q->activation = 1;
            return;
        case kFusedCharge:
            Explode(world, q);
            return;
        case kImpactCharge:
            BurstImpactCharge(world, q);
            return;
        case 79:
        case kWalker:
            q->activation = 2;
            return;
        default:
            SetVelocityPolar(q, PartAngle(explosion, q), SpeedByMass(kThrowSpeeds, q->mass));
            RaiseToFrameFloor(world, q);
            return;
    }
}

struct Offset {
    int32_t x, y;
};
struct Area {
    int32_t x1, x2, y1, y2;
};

// The rocket's key frames in orientation d: sequence-list entries 5d (base), 5d + 2 (ignition),
// 5d + 3 (loop) and 5d + 4 (end).
struct RocketFrames {
    int32_t base, ignition, loop, end;
};
RocketFrames RocketKeys(SimWorld& world, int32_t d) {
    return {KeyEntry(world, kRocket, 5 * d), KeyEntry(world, kRocket, 5 * d + 2),
            KeyEntry(world, kRocket, 5 * d + 3), KeyEntry(world, kRocket, 5 * d + 4)};
}

// clang-format off
constexpr Area kRocketAreas[3] = {{39, 54, 71, 105}, {-12, 24, 40, 55}, {90, 125, 39, 54}};
// Indexed by direction d (0 up, 1 right, 2 left, as in the rocket's outline roles): the sensor
// point that RocketShape installs, relative to the part.
constexpr Offset kRocketSensors[3] = {{47, 92}, {2, 47}, {94, 47}};
// Four explosions per direction, at these offsets from the rocket's position.
constexpr Offset kRocketBursts[3][4] = {{{-15, -10}, {15, -10}, {0, -30}, {0, 10}},
                                        {{60, -1}, {60, 39}, {80, 19}, {40, 19}},
                                        {{10, -1}, {10, 39}, {-10, 19}, {20, 19}}};
// clang-format on

struct WalkerFrames {
    int32_t dying, turn, turnBack, falling, fallLoop, count;
};
// The walker code relies on the frames lying in the order of kWalkerOrder: walking below turn,
// then the turn, the turn back, dying, falling and the fall loop up to count.
WalkerFrames WalkerKeys(SimWorld& world) {
    return {KeyFrame(world, kWalker, kWalkerDying),    KeyFrame(world, kWalker, kWalkerTurn),
            KeyFrame(world, kWalker, kWalkerTurnBack), KeyFrame(world, kWalker, kWalkerFalling),
            KeyFrame(world, kWalker, kWalkerFallLoop), KeyFrameCount(world, kWalker)};
}

void WalkerStep(SimWorld& world, Part* p, const WalkerFrames& k) {
    // Activation is handled first and ends the step. 1 jumps to dying and 2 spawns an explosion
    // and jumps to falling; both drop the outline and leave activation set. 3 and 4 start the turn
    // back or the turn, drop velocity towards the obstacle, and clear activation so the walker can
    // be turned again.
    switch (p->activation) {
        case 1:
            p->frame = k.dying;
            p->outline = nullptr;
            return;
        case 2:
            SpawnExplosion(world, p->x - 10, p->y - 12);
            p->outline = nullptr;
            p->frame = k.falling;
            return;
        case 3:
            p->frame = k.turnBack;
            p->vx = std::min(p->vx, 0);
            p->activation = 0;
            return;
        case 4:
            p->frame = k.turn;
            p->vx = std::max(p->vx, 0);
            p->activation = 0;
            return;
        default:
            break;
    }
    bool m = IsMirrored(p);
    // Walking frames loop from 0 up to turn while vx eases towards the walking speed; a mirrored
    // walker walks towards +x.
    if (p->frame < k.turn) {
        if (++p->frame >= k.turn) p->frame = 0;
        p->vx = Towards(p->vx, m ? kWalkSpeed : -kWalkSpeed, kWalkStep);
        return;
    }
    // In a turn run, speed in the facing direction is dropped. When the run reaches the next
    // sequence start (turnBack after the turn, dying after the turn back), the walker flips and
    // walks again from frame 0.
    if (m ? p->vx > 0 : p->vx < 0) p->vx = 0;
    ++p->frame;
    if (p->frame == k.turnBack || p->frame == k.dying) {
        p->shapeFlags ^= kShapeMirrorX;
        p->frame = 0;
        WalkerShape(world, p);
    }
}

void WalkerFall(SimWorld& world, Part* p, const WalkerFrames& k) {
    // The frame holds at falling - 1, so a walker that died keeps its last dying pose as it drops.
    // The falling run plays to count and loops from fallLoop, where it triggers parts in its box.
    p->vy = std::min(p->vy + kFallStep, kFallSpeed);
    if (p->frame != k.falling - 1 && ++p->frame >= k.count) p->frame = k.fallLoop;
    if (p->frame >= k.fallLoop) TriggerPartsInArea(world, p, 0, p->boxW, 0, p->boxH);
    if (p->y > kPlayfieldBottom) HidePart(world, p);
}

}  // namespace

void Explode(SimWorld& world, Part* part) {
    // A hidden charge has already gone off, so a later call does nothing. The explosion spawns 15
    // pixels left of and 19 above the charge, which rests on its last frame.
    if (IsHidden(part)) return;
    SpawnExplosion(world, part->x - 15, part->y - 19);
    HidePart(world, part);
    part->frame = LastFrame(world, kFusedCharge);
}

void BlastWall(SimWorld& world, Part* wall, const Part* explosion) {
    // The old area is marked for redraw first. A wall no wider than tall is cut along y. The gap a
    // .. b lies 64 before the blast centre and 8 (along y) or 24 (along x) after it, snapped to
    // 16-pixel cells. Example: a wall from x 0 to 320 and a centre at x 166 give a = 104 and b =
    // 184, so the wall keeps 0 .. 104 and a copy takes 184 .. 320.
    InvalidatePart(world, wall, 3);
    bool alongY = wall->width <= wall->height;
    int32_t centre = alongY ? explosion->boxY + explosion->boxH / 2 : explosion->boxX + explosion->boxW / 2;
    int32_t a = Snap16(centre - 64), b = Snap16(centre + (alongY ? 8 : 24));
    int32_t s = alongY ? wall->y : wall->x;
    int32_t e = s + (alongY ? wall->height : wall->width);
    // A gap starting at or before the wall's start trims the front when it ends inside the wall,
    // hides the whole wall when it covers it, and changes nothing when it ends before the wall;
    // the comma puts both trim calls under the if.
    if (a <= s) {
        if (b < e) {
            if (b > s) KeepStartSize(wall), SetWallSpan(world, wall, alongY, b, e);
        } else if (b > s && a < e) {
            HidePart(world, wall);
        }
        return;
    }
    // A gap starting at or past the wall's end leaves it untouched. Otherwise the wall keeps s ..
    // a, and a gap ending inside also gives a far piece b .. e.
    if (a >= e) return;
    KeepStartSize(wall);
    if (b < e) {
        // The far piece is a run-made copy; with the pool used up the wall only keeps its near piece.
        if (Part* piece = ClonePart(world, wall)) {
            piece->x = piece->startX = wall->x;
            piece->y = piece->startY = wall->y;
            piece->fixX = piece->x << kFix9Shift;
            piece->fixY = piece->y << kFix9Shift;
            piece->runFlags |= kRunMadeInRun;
            SetWallSpan(world, piece, alongY, b, e);
            InsertPartSorted(world, piece, FixedPartList(world), 0);
        }
    }
    SetWallSpan(world, wall, alongY, s, a);
}

void ExplosionTick(SimWorld& world, Part* part) {
    // Activation is set on every step; on reaching its last frame the explosion is hidden and
    // stays on that frame.
    part->activation = 1;
    if (++part->frame >= KeyFrameCount(world, kExplosion)) {
        --part->frame;
        HidePart(world, part);
    } else {
        UpdateBounds(world, part);
    }
    // The reach is gathered only on frame 1, with the small box; the box then grows to the blast
    // size that BlastWall centres on.
    if (part->frame != 1) return;
    part->boxW = kReachBoxW;
    part->boxH = kReachBoxH;
    Part* found = FindPartsNear(world, part, kListFixed | kListMoving, kBlastReach);
    part->boxW = kBlastBoxW;
    part->boxH = kBlastBoxH;
    for (Part* q = found; q;) {
        // The next link is read before q is handled.
        Part* next = q->chainNext;
        if (InFixedList(q))
            BlastFixedPart(world, q, part);
        else
            BlastMovingPart(world, q, part);
        q = next;
    }
    UpdateBounds(world, part);
    // Walls are joined once, after every part in reach has been blasted.
    JoinWalls(world, nullptr);
}

void ShotShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, 0, IsMirrored(part)); }

void ShotTick(SimWorld& world, Part* part) {
    // Frame 0 is flight. A vx of exactly ±kShotSpeed sets the facing; any other vx makes the shot
    // burst where it is, so the 1 that ShotCollide takes off on hitting type 21 bursts it the next
    // step. Parts in the 24 x 12 area are triggered on each flying step, the bursting one
    // included.
    if (part->frame == 0) {
        if (part->vx == kShotSpeed) {
            part->shapeFlags &= ~kShapeMirrorX;
        } else if (part->vx == -kShotSpeed) {
            part->shapeFlags |= kShapeMirrorX;
        } else {
            // Slowed by a hit: it bursts where it is.
            part->pointsPerFrame = 0;
            part->vx = part->vy = 0;
            part->frame = 1;
            UpdateBounds(world, part);
        }
        TriggerPartsInArea(world, part, 0, 24, 0, 12);
        return;
    }
    // From the burst's first frame, the shot plays on until the next frame starts a new sequence,
    // then hides.
    if (SequenceBeginsAt(world, kShot, part->frame + 1)) {
        HidePart(world, part);
        return;
    }
    ++part->frame;
    UpdateBounds(world, part);
}

int32_t ShotCollide(SimWorld& world, Part* mover) {
    Part* shot = mover->contact;
    // The shot is the mover's contact; the switch is on the type of the part touching it.
    switch (mover->type) {
        case 4:
            mover->activation = 1;
            break;
        case kFusedCharge:
            Explode(world, mover);
            break;
        case 21:
            shot->vx -= 1;
            break;
        case kDoubleCharge:
            BurstDoubleCharge(world, mover);
            break;
        case 79:
        case kWalker:
            mover->activation = 2;
            break;
        default:
            break;
    }
    return 1;
}

void FusedChargeShape(SimWorld& world, Part* part) {
    bool m = IsMirrored(part);
    UseOutlineFrame(world, part, 0, m);
    // Sensor at x 52 when mirrored, x 1 otherwise, y 5.
    part->sensorX = static_cast<int8_t>(m ? 52 : 1);
    part->sensorY = 5;
}

void FusedChargeTick(SimWorld& world, Part* part) {
    LightBySensor(part);
    // Once started, the charge burns one frame per step and explodes on running past its last
    // frame.
    if (part->activation != 0 && BurnsOut(world, part)) Explode(world, part);
}

int32_t FusedChargeCollide(SimWorld& world, Part* mover) {
    if (mover->type == kShot) Explode(world, mover->contact);
    return 1;
}

void DoubleChargeTick(SimWorld& world, Part* part) {
    if (part->activation != 0 && BurnsOut(world, part)) BurstDoubleCharge(world, part);
}

int32_t DoubleChargeCollide(SimWorld& world, Part* mover) {
    if (mover->type == kShot) BurstDoubleCharge(world, mover->contact);
    return 1;
}

void BurstDoubleCharge(SimWorld& world, Part* part) {
    if (IsHidden(part)) return;
    // Two explosions 30 pixels apart vertically, at the charge's x.
    SpawnExplosion(world, part->x, part->y + 20);
    SpawnExplosion(world, part->x, part->y - 10);
    HidePart(world, part);
    part->frame = LastFrame(world, kDoubleCharge);
}

void ImpactChargeTick(SimWorld& world, Part* part) {
    // A moving hit bursts it: it needs a contact and |vx| + |vy| over 0x200; for example, vx 0x180
    // and vy 0x100 sum to 0x280. Otherwise, only while visible and with full animations, it loops
    // its idle frames, returning to frame 1 when the next frame starts a sequence.
    if (part->contact && std::abs(part->vx) + std::abs(part->vy) > 0x200) {
        BurstImpactCharge(world, part);
        return;
    }
    if (IsHidden(part) || !FullPartAnimations(world)) return;
    if (SequenceBeginsAt(world, kImpactCharge, ++part->frame)) part->frame = 1;
    UpdateBounds(world, part);
}

int32_t ImpactChargeCollide(SimWorld& world, Part* mover) {
    // Any touch bursts it, whatever the mover.
    BurstImpactCharge(world, mover->contact);
    return 1;
}

void BurstImpactCharge(SimWorld& world, Part* part) {
    if (IsHidden(part)) return;
    SpawnExplosion(world, part->x - 36, part->y - 14);
    HidePart(world, part);
    // The burst rests on the start of sequence 3.
    part->frame = KeyFrame(world, kImpactCharge, kImpactBurstSequence);
}

void TriggerType74(SimWorld& world, Part* part) { BurstImpactCharge(world, part); }

int32_t RocketDirection(SimWorld& world, const Part* part) {
    // The direction comes from startFrame: below entry 5's frame it is 0, from entry 5's frame on
    // it is 1, and from entry 10's frame on it is 2.
    return (part->startFrame >= RocketKeys(world, 1).base ? 1 : 0) +
           (part->startFrame >= RocketKeys(world, 2).base ? 1 : 0);
}

int32_t RocketIgnitionFrame(SimWorld& world, int32_t d) {
    // d is clamped to 0 .. 2, so any value picks a direction the rocket has.
    return RocketKeys(world, std::clamp(d, 0, 2)).ignition;
}

void RocketShape(SimWorld& world, Part* part) {
    int32_t d = RocketDirection(world, part);
    part->sensorX = static_cast<int8_t>(kRocketSensors[d].x);
    part->sensorY = static_cast<int8_t>(kRocketSensors[d].y);
    UseOutlineFrame(world, part, d);
}

void RocketFlip(SimWorld& world, Part* part, int32_t code) {
    // A turn moves the frame to the next direction's base (0 -> 1 -> 2 -> 0); any other code only
    // refreshes the part.
    if (code == kFlipTurn) part->frame = RocketKeys(world, (RocketDirection(world, part) + 1) % 3).base;
    RefreshTurnedPart(world, part);
}

void RocketTick(SimWorld& world, Part* part) {
    // A lit sensor starts the rocket once and plays the lit sound.
    if (part->activation == 0 && part->value2 > kLitFrames) {
        part->activation = 1;
        Play(kRocketLitSound);
    }
    if (part->activation == 0) return;
    int32_t d = RocketDirection(world, part);
    RocketFrames k = RocketKeys(world, d);
    // Frame end is reached only through BurstRocket; otherwise the frames loop from loop to end -
    // 1.
    if (part->frame == k.end) {
        HidePart(world, part);
        return;
    }
    if (++part->frame >= k.end) part->frame = k.loop;
    // A pipe exit sets activation to 4, and three steps count it down to 1 before a contact in the
    // loop frames can burst the rocket; a resting rocket does not burst this way.
    if (part->activation > 1) {
        --part->activation;  // just out of a pipe: a few steps without bursting
    } else if (part->frame >= k.loop && part->contact && !(part->runFlags & kRunResting)) {
        BurstRocket(world, part);
        return;
    }
    if (part->frame >= k.ignition) {
        if (part->frame == k.ignition) Play(kRocketIgnitionSound);
        // From ignition on, thrust pushes the rocket along its direction each step; going up also
        // clears its contact.
        if (d == 0) {
            part->contact = nullptr;
            part->vy -= kThrust;
        } else {
            part->vx += d == 1 ? kThrust : -kThrust;
        }
        ClampVelocity(world, part);
    }
    UpdateBounds(world, part);
    // Parts in the direction's area are triggered after the box is refreshed.
    if (part->frame >= k.ignition) {
        const Area& a = kRocketAreas[d];
        TriggerPartsInArea(world, part, a.x1, a.x2, a.y1, a.y2);
    }
}

int32_t RocketCollide(SimWorld& world, Part* mover) {
    Part* rocket = mover->contact;
    // A touch bursts the rocket only once its frames have reached the loop.
    if (rocket->frame >= RocketKeys(world, RocketDirection(world, rocket)).loop) BurstRocket(world, rocket);
    return 1;
}

void BurstRocket(SimWorld& world, Part* part) {
    if (IsHidden(part)) return;
    int32_t d = RocketDirection(world, part);
    for (const Offset& o : kRocketBursts[d]) SpawnExplosion(world, part->x + o.x, part->y + o.y);
    HidePart(world, part);
    // The rocket rests hidden on its end frame after the four explosions.
    part->frame = RocketKeys(world, d).end;
}

void WalkerShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, 0, IsMirrored(part)); }

void WalkerTick(SimWorld& world, Part* part) {
    WalkerFrames k = WalkerKeys(world);
    // Walking and turning frames lie below dying; from dying on the walker only falls.
    if (part->frame < k.dying)
        WalkerStep(world, part, k);
    else
        WalkerFall(world, part, k);
    // The box is refreshed only when the frame changed since the previous step.
    if (part->frame != part->prevFrame) UpdateBounds(world, part);
}

int32_t WalkerCollide(SimWorld&, Part* mover) {
    if (mover->type == kWalker) {
        // Its own touch turns it round, unless a hit has already set it off this frame.
        if (mover->activation == 0) mover->activation = IsMirrored(mover) ? 3 : 4;
    } else if (mover->type == kShot) {
        // A shot touching the walker sets it to explode and fall.
        mover->contact->activation = 2;
    }
    return 1;
}

void ExplosivePipeExit(SimWorld& world, Part* part, int32_t direction) {
    // A lit rocket leaving a pipe gets the countdown value 4 and loses its contact.
    if (part->type == kRocket && part->activation != 0) {
        part->activation = 4;
        part->contact = nullptr;
    }
    if (part->type != kWalker) return;
    WalkerFrames k = WalkerKeys(world);
    // A walker in a turn goes back to its previous frame. Direction 0 makes it face +x (mirrored),
    // 1 makes it face -x, and other directions keep its facing.
    if (part->frame >= k.turn && part->frame < k.dying) part->frame = part->prevFrame;
    if (direction == 0) part->shapeFlags |= kShapeMirrorX;
    if (direction == 1) part->shapeFlags &= ~kShapeMirrorX;
    WalkerShape(world, part);
}

namespace {

// clang-format off
constexpr int32_t kImpactSequences[] = {kImpactBurstSequence};
constexpr int32_t kWalkerSequences[] = {kWalkerDying, kWalkerTurn, kWalkerTurnBack, kWalkerFalling, kWalkerFallLoop};
constexpr int32_t kWalkerOrder[] = {kWalkerTurn, kWalkerTurnBack, kWalkerDying, kWalkerFalling, kWalkerFallLoop, 0};
constexpr int32_t kRocketSounds[] = {kRocketLitSound, kRocketIgnitionSound};
constexpr int32_t kShotStarts[] = {1};
constexpr PartTypeNeeds kExplosionNeeds{.frames = 2, .outlineFrames = 0,
                                        .edgeRoles = "frame 0's box 72 x 66; played once"};
constexpr PartTypeNeeds kShotNeeds{.frames = 2, .sequenceStarts = kShotStarts, .outlineFrames = 1, .variants = 0x8,
                                   .edgeRoles = "frame 0 flying, the burst run from frame 1"};
constexpr PartTypeNeeds kFusedChargeNeeds{.frames = 2, .outlineFrames = 1, .variants = 0x8,
                                          .edgeRoles = "burning frames; the last is the exploded one"};
constexpr PartTypeNeeds kDoubleChargeNeeds{.frames = 2, .outlineFrames = 1};
constexpr PartTypeNeeds kImpactChargeNeeds{.sequences = kImpactSequences, .outlineFrames = 1,
                                           .edgeRoles = "idle loop from frame 1; seq 3 the burst frame"};
constexpr PartTypeNeeds kRocketNeeds{.entries = 15, .outlineFrames = 3, .sounds = kRocketSounds,
                                     .edgeRoles = "entries 5d base, 5d + 2 ignition, 5d + 3 loop, 5d + 4 end; "
                                                  "outline d: 0 up, 1 right, 2 left"};
constexpr PartTypeNeeds kWalkerNeeds{.sequences = kWalkerSequences, .order = kWalkerOrder, .outlineFrames = 1,
                                     .variants = 0x8,
                                     .edgeRoles = "walking before seq 3, turning seq 3 and 4, dying seq 2, falling seq 5, 6"};
// The explosion row fills only Tick, and the default handlers fill its other slots; the double
// charge and the walker carry extra traits.
constexpr PartTypeHandlers kExplosives[] = {
    {.type = kExplosion, .Tick = ExplosionTick, .needs = &kExplosionNeeds},
    {.type = kShot, .Collide = ShotCollide, .Tick = ShotTick, .RefreshShape = ShotShape, .needs = &kShotNeeds},
    {.type = kFusedCharge, .Collide = FusedChargeCollide, .Tick = FusedChargeTick, .RefreshShape = FusedChargeShape,
     .Flip = MirrorFlip, .needs = &kFusedChargeNeeds},
    {.type = kDoubleCharge, .Collide = DoubleChargeCollide, .Tick = DoubleChargeTick, .needs = &kDoubleChargeNeeds,
     .traits = kTraitFramesPartner},
    {.type = kImpactCharge, .Collide = ImpactChargeCollide, .Tick = ImpactChargeTick, .needs = &kImpactChargeNeeds},
    {.type = kRocket, .Collide = RocketCollide, .Tick = RocketTick, .RefreshShape = RocketShape, .Flip = RocketFlip,
     .needs = &kRocketNeeds},
    {.type = kWalker, .Collide = WalkerCollide, .Tick = WalkerTick, .RefreshShape = WalkerShape, .needs = &kWalkerNeeds, .traits = kTraitHearsOwnTouches},
};
// clang-format on

}  // namespace

PartFamily ExplosiveFamily() { return kExplosives; }
