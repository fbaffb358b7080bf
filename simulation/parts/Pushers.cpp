/*
 * Runs the parts that throw, strike or push whatever meets them. Each type follows one pattern.
 * Collide is called with the moving part whose contact is the device; it checks the edge or angle
 * of the touch, may set the device's activation, and returns 1 or 0. Tick steps the frame while
 * activation is set and, at chosen frames, changes the velocity of parts found in a rectangle
 * relative to the device. Shape picks the outline frame. Key frames come from the type's animation
 * through KeyFrame. After each frame change, UpdateBounds (and for some types the shape refresh)
 * runs so that the outline and box follow the new look.
 */
#include "simulation/parts/Pushers.h"

#include <algorithm>
#include <cstdlib>

#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/Triggers.h"
#include "simulation/physics/AreaQueries.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/Motion.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartPoke.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

// The speed PusherStrike gives along the ray, the same value as kBumperSpeed.
constexpr int32_t kStrikeSpeed = 7168;
constexpr int32_t kRamCount = 20;  // frames between two steps of the ram's display

// The jet's pressure grows by 2 per active tick towards kJetFullPressure (40), so charging from
// empty takes 20 consecutive active ticks.
constexpr int32_t kJetPressureStep = 2;
// While blowing, the jet's own vx gains 32 per tick until it reaches 256 in magnitude.
constexpr Fix9 kJetDrive = 32, kJetDriveLimit = 256;
constexpr Fix9 kJetPushLimit = 1536;
// Parts lighter than 151 get the push of 1536 and heavier ones get 1024. A component is pushed
// only while it is still below kJetPushLimit in the push's direction.
constexpr int32_t kJetLightBelow = 151;
constexpr Fix9 kJetPushLight = 1536, kJetPushHeavy = 1024;

// The lift column searches 400 pixels up from its own y.
constexpr int32_t kLiftReach = 400;

// On the tick the press reaches frame 2, parts found below it get kPressPush added to vy.
// kPressReach is passed as the query's maxTop.
constexpr int32_t kPressingFrame = 2;
constexpr int32_t kPressReach = 48;
constexpr Fix9 kPressPush = 2048;

// Muzzle and far point are relative to the pusher's position. Each of the eight entries in
// kStrikeRays turns the ray angle on by 0x2000, an eighth of the 16-bit turn, one entry per
// orientation.
struct StrikeRay {
    IntPoint muzzle, far;
    Angle16 angle;
};
// clang-format off
constexpr StrikeRay kStrikeRays[8] = {
    {{69, 38}, {97, 38}, 0xC000}, {{60, 58}, {81, 79}, 0xE000}, {{39, 60}, {39, 96}, 0x0000},
    {{19, 58}, {-2, 79}, 0x2000}, {{10, 38}, {-20, 38}, 0x4000}, {{19, 18}, {-2, -3}, 0x6000},
    {{39, 10}, {39, -20}, 0x8000}, {{60, 18}, {81, -3}, 0xA000},
};
// clang-format on
constexpr int32_t kPusherFrames = 7;  // per orientation: rest, then the stroke

// The ray from `muzzle` to `far`, cut by every edge of the part that faces it. True when it was
// cut; `far` is then the last cut point.
bool CutRay(const Part* part, IntPoint muzzle, IntPoint& far, Angle16 rayAngle) {
    // Only the first pointsPerFrame points are read, and the edge from the last point wraps back
    // to point 0, closing the outline.
    const OutlinePoint* o = part->outline;
    int32_t n = part->pointsPerFrame;
    if (!o || n <= 0) return false;
    bool cut = false;
    for (int32_t i = 0; i < n; ++i) {
        // An edge is kept when its direction plus the ray angle plus a quarter turn lies strictly
        // between 0 and 0x8000. For example, with ray angle 0xC000, an edge direction of 0x4000
        // gives 0x4000 and is kept, while 0xC000 gives 0xC000 and is skipped.
        uint16_t facing = u16((o[i].direction & 0xFFFF) + rayAngle + 0x4000);
        if (facing == 0 || facing >= 0x8000) continue;
        const OutlinePoint& next = o[i + 1 < n ? i + 1 : 0];
        int32_t ox = part->x + o[i].x, oy = part->y + o[i].y;
        // Both segments are expressed relative to the edge's start point, so the edge runs from
        // the origin.
        IntSegment ray{muzzle.x - ox, muzzle.y - oy, far.x - ox, far.y - oy};
        IntSegment edge{0, 0, part->x + next.x - ox, part->y + next.y - oy};
        IntPoint at{};
        if (!SegmentIntersection(ray, edge, at)) continue;
        at = {at.x + ox, at.y + oy};
        // A cut exactly at either end of the current ray is ignored. Because far only shrinks,
        // later edges are tested against the shortened ray, and far ends as the cut nearest the
        // muzzle.
        if ((at.x == far.x && at.y == far.y) || (at.x == muzzle.x && at.y == muzzle.y)) continue;
        far = at;
        cut = true;
    }
    return cut;
}

// The ram's key frames: A, the stroke's start; B, the first strike; C, the end.
struct RamFrames {
    // stroke is the first frame of sequence 35, strike is one past the first frame of sequence 19,
    // and end is the first frame of sequence 20, as RamKeys reads them.
    int32_t stroke, strike, end;
};
RamFrames RamKeys(SimWorld& world) {
    return {KeyFrame(world, kCountdownRam, 35), KeyFrame(world, kCountdownRam, 19) + 1,
            KeyFrame(world, kCountdownRam, 20)};
}

// i is the strike step from 0 to 2, and the rectangle's reach grows to 13, 34 and 55 pixels. For i
// = 1 unmirrored, x runs 48..82; mirrored, it runs -34..0; y runs 16..36 in both cases.
void RamStrike(SimWorld& world, Part* ram, int32_t i) {
    static constexpr int32_t kReach[3] = {13, 34, 55};
    bool m = IsMirrored(ram);
    int32_t x1 = m ? -kReach[i] : 48, x2 = m ? 0 : 48 + kReach[i];
    for (Part* q = FindPartsInRelRect(world, ram, kListFixed | kListMoving, x1, x2, 16, 36); q;
         q = q->chainNext) {
        // Moving parts get a mass-dependent throw speed along the ram's facing. Fixed parts react
        // by type instead, and type 78 only has its activation set.
        if (InMovingList(q)) {
            int32_t speed = SpeedByMass(kThrowSpeeds, q->mass);
            q->vx = m ? -speed : speed;
            RaiseToFrameFloor(world, q);
        } else if (q->type == kCreatureWheel) {
            CreatureStart(q);
        } else if (q->type == kPopper) {
            PopperSetOff(world, q);
        } else if (q->type == 78) {
            q->activation = 1;
        }
    }
}

// The spring punch's last frame of its strike: the first sequence start from frame 3 on.
int32_t PunchEnd(const KogAnim* anim) { return SequenceStartFrom(anim, 3); }
// KeyValue gives PunchEnd the spring punch's animation. With the start at 6 in the punch's needs,
// this is frame 6.
int32_t PunchEndFrame(SimWorld& world) { return KeyValue(world, kSpringPunch, 0, PunchEnd); }

void PunchStrike(SimWorld& world, Part* punch) {
    // Frame 4 reaches 32 pixels out and frame 5 reaches 82. Unmirrored, the rectangle lies left of
    // the punch and moving parts get a negative vx; mirrored, it lies at 48..80, or 48..130 at
    // frame 5.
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

// The shared left-right flip, then the box of the shape it took.
void FlipAndBound(SimWorld& world, Part* part, int32_t code) {
    // Shared by the jet and the press, whose flips are only the mirror flip plus a new box.
    MirrorFlip(world, part, code);
    UpdateBounds(world, part);
}

// The jet's blast on one part in its area.
void JetBlows(SimWorld& world, Part* q, bool mirrored) {
    // Unmirrored, vx is pushed negative; mirrored, it is pushed positive. vy is always pushed
    // upward. A single push can overshoot the limit, for example vx -1000 minus 1536 gives -2536,
    // and ClampVelocity then bounds the result.
    if (InMovingList(q)) {
        Fix9 push = q->mass < kJetLightBelow ? kJetPushLight : kJetPushHeavy;
        if (!mirrored && q->vx > -kJetPushLimit) q->vx -= push;
        if (mirrored && q->vx < kJetPushLimit) q->vx += push;
        if (q->vy > -kJetPushLimit) q->vy -= push;
        ClampVelocity(world, q);
    } else if (q->type == kCreatureWheel) {
        CreatureStart(q);
    }
    // Called for every part found, moving or fixed.
    DraughtReaches(q, true);
}

}  // namespace

void SpringboardShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, 0, IsMirrored(part)); }

// d is half the distance between the two centres, measured towards the board's facing. clamp(d -
// 3, -7, 8) + 8 gives 1..16, so v runs 512..8192. Worked values: d = 3 gives v = 4096, vy = -10240
// and vx = -4096 unmirrored; d = 11 or more gives v = 8192 and vy = -6144.
void SpringboardThrow(SimWorld& world, const Part* board, Part* part) {
    int32_t cb = board->x + (board->boxW >> 1);
    int32_t cp = part->x + (part->boxW >> 1);
    int32_t d = IsMirrored(board) ? (cp - cb) >> 1 : (cb - cp) >> 1;
    int32_t v = (std::clamp(d - 3, -7, 8) + 8) * 512;
    part->vy = std::abs(v - 4096) - 10240;
    part->vx = IsMirrored(board) ? v : -v;
    // The steepest throws pass the terminal speed; no moving part may move faster.
    ClampVelocity(world, part);
    // The box is renewed only when RaiseToFrameFloor reports true.
    if (RaiseToFrameFloor(world, part)) UpdateBounds(world, part);
}

int32_t SpringboardCollide(SimWorld& world, Part* mover) {
    Part* board = mover->contact;
    // Only a landing on edge 0, the lip, fires the board; a touch on any other edge leaves it
    // alone.
    if (ContactEdgeOn(world, board, mover) != 0) return 1;
    board->activation = 1;
    SpringboardThrow(world, board, mover);
    // What lies on the board above its diagonal is thrown too; the rest there is poked.
    bool m = IsMirrored(board);
    int32_t x1 = m ? 11 : 0, x2 = m ? 44 : 33;
    FindPartsInRelRect(world, board, kListFixed | kListMoving, x1, x2, 0, 33);
    SetPokeArea(world, board, x1, x2, 0, 33);
    // The mover was already thrown above, so it is skipped here.
    for (Part* q = board->chainNext; q; q = q->chainNext) {
        if (q == mover) continue;
        int32_t dy = q->y - board->y;
        // The test throws moving parts at or above the board's top, or those whose dx beats dy.
        // Unmirrored with dy = 15: a part at x + 10 has dx = 23 and is thrown, while one at x + 25
        // has dx = 8 and is poked.
        int32_t dx = m ? q->x - board->x - 11 : board->x - q->x + 33;
        if (InMovingList(q) && (dy <= 0 || (dx >= 0 && dx > dy)))
            SpringboardThrow(world, board, q);
        else
            PokePart(world, q, 0);
    }
    return 0;
}

// Traced: activation goes 1 to 2 to 3, and on the third active tick 3 > 2 sets it to 0. Frame goes
// 0 to 1 on the first tick, with a bounds update, and to 2 on the second. On the next idle tick
// the frame returns to 0 with a bounds update.
void SpringboardTick(SimWorld& world, Part* part) {
    if (part->activation == 0) {
        if (part->frame != 0) {
            part->frame = 0;
            UpdateBounds(world, part);
        }
        return;
    }
    if (part->frame < 2 && ++part->frame == 1) UpdateBounds(world, part);
    if (part->activation++ > 2) part->activation = 0;
}

// The outline index is the orientation: each orientation owns 7 consecutive frames.
void PusherShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, part->frame / kPusherFrames); }

void PusherFlip(SimWorld& world, Part* part, int32_t code) {
    constexpr int32_t kAll = 8 * kPusherFrames;
    // A turn moves the frame on by one orientation while keeping its step, wrapping after 56
    // frames. For example, frame 52 (orientation 7, step 3) becomes 59 % 56 = 3 (orientation 0,
    // step 3). Other codes only refresh the turned part.
    if (code == kFlipTurn) part->frame = (part->frame + kPusherFrames) % kAll;
    RefreshTurnedPart(world, part);
}

int32_t PusherCollide(SimWorld&, Part* mover) {
    Part* pusher = mover->contact;
    // A new stroke can start only at rest (step 0) or at the last step (6), so touches during a
    // stroke do nothing.
    int32_t step = pusher->frame % kPusherFrames;
    if (step != 0 && step != kPusherFrames - 1) return 1;
    // Only a touch from in front starts the stroke.
    int32_t o = pusher->frame / kPusherFrames;
    // The orientation's angle, o times an eighth turn, is added to the contact angle; a result
    // with the top bit clear counts as a touch from in front.
    if (!(u16(o * 0x2000 + mover->contactAngle) & 0x8000)) {
        pusher->activation = 1;
        pusher->frame = pusher->startFrame + 1;
    }
    return 1;
}

// Traced from step 1, set by PusherCollide: ticks move through steps 2 to 6, striking on the tick
// that reaches step 3. The tick after step 6 clears activation and leaves the frame at step 6.
void PusherTick(SimWorld& world, Part* part) {
    if (part->activation == 0) return;
    if (part->frame % kPusherFrames == kPusherFrames - 1) {
        part->activation = 0;
        return;
    }
    if (++part->frame % kPusherFrames == 3) PusherStrike(world, part);
    UpdateBounds(world, part);
}

void PusherStrike(SimWorld& world, Part* pusher) {
    // The clamp keeps the table index within 0..7 whatever the frame holds.
    const StrikeRay& r = kStrikeRays[std::clamp(pusher->frame / kPusherFrames, 0, 7)];
    IntPoint muzzle{pusher->x + r.muzzle.x, pusher->y + r.muzzle.y};
    for (Part* p : Parts(world, kListMoving)) {
        if (p->shapeFlags & kShapeHidden) continue;
        // hit is reset for each part because CutRay shortens it in place.
        IntPoint hit{pusher->x + r.far.x, pusher->y + r.far.y};
        if (!CutRay(p, muzzle, hit, r.angle)) continue;
        int32_t cx = p->x + (p->boxW >> 1), cy = p->y + (p->boxH >> 1);
        if (p->type == kDriftingBall) ++cx, --cy;  // struck from one pixel right of and above its centre
        // The direction is the angle of the vector from the part's centre to the cut point, with y
        // negated for VectorAngle.
        SetVelocityPolar(p, VectorAngle(hit.x - cx, cy - hit.y), kStrikeSpeed);
        RaiseToFrameFloor(world, p);
    }
}

void RamShape(SimWorld& world, Part* part) {
    RamKeys(world);
    // Outline 1 while active and 0 when idle.
    UseOutlineFrame(world, part, part->activation != 0 ? 1 : 0, IsMirrored(part));
}

int32_t RamCollide(SimWorld& world, Part* mover) {
    Part* ram = mover->contact;
    if (ram->activation != 0) return 1;
    int32_t e = ContactEdgeOn(world, ram, mover);
    // The ram starts on edge 0, or on edge 8 only when the contact angle is exactly 0. Its shape
    // is refreshed at once so the active outline is in place before the next collision.
    if (e == 0 || (e == 8 && mover->contactAngle == 0)) {
        ram->activation = 1;
        PartType(world, ram->type).RefreshShape(world, ram);
        PlayPartSound(kRamStartSound);
    }
    return 1;
}

// Traced: the first two active ticks each step the frame by one, raise activation to 3, and load
// the 20-tick counter. Until the stroke frame, every 20th tick jumps three frames and plays the
// count sound. After that the frame steps each tick until the end frame. RamStrike runs with i =
// 0, 1 and 2 on the three frames starting at k.strike.
void RamTick(SimWorld& world, Part* part) {
    if (part->activation == 0) return;
    RamFrames k = RamKeys(world);
    if (part->activation <= 2) {
        part->value = kRamCount;
        ++part->frame;
        ++part->activation;
    } else if (part->frame < k.stroke) {
        if (--part->value == 0) {
            part->value = kRamCount;
            part->frame += 3;
            PlayPartSound(kRamCountSound);
        }
    } else if (part->frame != k.end) {
        int32_t i = ++part->frame - k.strike;
        if (i >= 0 && i < 3) RamStrike(world, part, i);
    }
    // The box is renewed only when the frame differs from prevFrame.
    if (part->frame != part->prevFrame) UpdateBounds(world, part);
}

void SpringPunchShape(SimWorld& world, Part* part) {
    UseOutlineFrame(world, part, part->frame == PunchEndFrame(world) ? 1 : 0, IsMirrored(part));
}

int32_t SpringPunchCollide(SimWorld&, Part* mover) {
    Part* punch = mover->contact;
    // Only the exact contact angle counts: 0xC000 unmirrored, 0x4000 mirrored.
    if (mover->contactAngle == (IsMirrored(punch) ? 0x4000 : 0xC000)) punch->activation = 1;
    return 1;
}

// Traced from frame 0 once activated: frames 1 to 6, one per tick, then it holds at 6. The strike
// runs on every tick whose frame is 4 or 5, including the tick that arrives there.
void SpringPunchTick(SimWorld& world, Part* part) {
    if (part->activation != 0 && part->frame != PunchEndFrame(world)) {
        ++part->frame;
        SpringPunchShape(world, part);
        UpdateBounds(world, part);
    }
    if (part->frame == 4 || part->frame == 5) PunchStrike(world, part);
}

void SpringPadShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, 0); }

int32_t SpringPadCollide(SimWorld& world, Part* mover) {
    Part* pad = mover->contact;
    // A touch on any other edge, or one at a corner, does not fire the pad.
    if (mover->contactEdge != 0 || (mover->shapeFlags & kShapeCornerContact)) return 1;
    pad->activation = 1;
    pad->frame = 0;
    // The mover is detached and loses its resting flag so it flies off. fixY is set from y so the
    // fixed-point position agrees with the integer one.
    mover->contact = nullptr;
    mover->runFlags &= ~kRunResting;
    mover->fixY = mover->y << kFix9Shift;
    // A harder landing bounces higher: vy = 3000 gives -5048 before the clamp.
    mover->vy = -2048 - std::abs(mover->vy);
    ClampVelocity(world, mover);
    return 0;
}

// The pad climbs one frame per tick from the pressed frame 0 to the first frame of sequence 4,
// then clears activation and stays there.
void SpringPadTick(SimWorld& world, Part* part) {
    int32_t top = KeyFrame(world, kSpringPad, 4);
    if (part->activation == 0 || part->frame == top) return;
    if (++part->frame == top) part->activation = 0;
    UpdateBounds(world, part);
}

void JetShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, 0, IsMirrored(part)); }

void JetFlip(SimWorld& world, Part* part, int32_t code) { FlipAndBound(world, part, code); }

// Activation is cleared at the end of every active tick, so the jet builds pressure only while
// something sets it again each tick. Starting from empty at frame 0, 20 active ticks bring
// pressure to 40, with the frame looping in the charging run from sequence 3. Once full, the frame
// steps through the blowing run from sequence 4; past the last frame it wraps to sequence 4 with
// full animations, or to n - 2 without. When idle, pressure falls by one per tick and the frame
// resets to 0 at empty.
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
    // Only while in the blowing run does the jet drive itself and blow. Its own vx moves opposite
    // to the push it gives: the search rectangle is x -45..0 unmirrored or 30..75 mirrored, and y
    // -35..0 in both cases.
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

// With no contact, nothing happens and 0 is returned.
int32_t BumperCollide(SimWorld& world, Part* mover) {
    Part* bumper = mover->contact;
    if (!bumper) return 0;
    SetVelocityPolar(mover, PartAngle(bumper, mover), kBumperSpeed);
    RaiseToFrameFloor(world, mover);
    bumper->activation = 1;
    return 0;
}

// Activation counts 1 to 2 to 3 to 0 over three ticks while the frame climbs to 2. When idle, the
// frame is forced back to 0.
void BumperTick(SimWorld& world, Part* part) {
    if (part->activation == 0) {
        SetFrame(world, part, 0);
        return;
    }
    if (part->frame < kBumperLastFrame && ++part->frame == 1) UpdateBounds(world, part);
    part->activation = part->activation > 2 ? 0 : part->activation + 1;
}

void LiftColumnTick(SimWorld& world, Part* part) {
    bool lifting = false;
    int32_t centre = part->x + (part->width >> 1);
    // A part is lifted when its centre lies within half of either width from the column's centre.
    // For a 32-wide column and a 10-wide part whose centre is 14 away, 14 <= 16 and the part is
    // lifted.
    for (Part* q = FindPartsInRelRect(world, part, kListMoving, 0, 31, -kLiftReach, 1); q; q = q->chainNext) {
        int32_t d = std::abs(centre - (q->x + (q->width >> 1)));
        if (d <= (part->width >> 1) || d <= (q->width >> 1)) {
            q->playFlags |= kPlayGravityReversed;
            lifting = true;
        }
    }
    // With nothing above, the column rests at frame 0.
    if (!lifting) {
        part->frame = 0;
        return;
    }
    if (KogAnim* anim = PartAnim(world, kLiftColumn))
        anim->PlayFrameSound(world, kLiftColumn, 0, 0, 0, -1, 0);
    // Without full animations, reaching n sets the frame to n - 2, so it alternates between the
    // last two frames.
    if (++part->frame >= KeyFrameCount(world, kLiftColumn))
        part->frame = FullPartAnimations(world) ? 1 : part->frame - 2;
}

void PressShape(SimWorld& world, Part* part) {
    UseOutlineFrame(world, part, part->frame != 0 ? 1 : 0, IsMirrored(part));
}

void PressFlip(SimWorld& world, Part* part, int32_t code) { FlipAndBound(world, part, code); }

int32_t PressCollide(SimWorld& world, Part* mover) {
    Part* press = mover->contact;
    // A press that is already moving, or a mover of mass 100 or less, leaves it alone.
    if (!press || mover->mass <= kPressHeavierThan || press->frame != 0) return 1;
    int32_t edge = mover->contactEdge;
    // The edge is mapped through the mirror so the same physical edge fires a mirrored press.
    if (IsMirrored(press)) edge = MirrorMappedEdge(edge, PartType(world, press->type).pointsPerFrame);
    if (edge == 0) press->activation = 1;
    return 1;
}

// The ticked flag is set on every call, even when the press is idle. The press steps toward the
// first frame of sequence 4 and then holds there.
void PressTick(SimWorld& world, Part* part) {
    part->shapeFlags |= kShapeTicked;
    if (part->activation == 0 || part->frame == KeyFrame(world, kWeightPress, kPressDown)) return;
    if (++part->frame == kPressingFrame) {
        constexpr QueryLimits kBelow{.minRight = 0, .minBottom = 0, .maxLeft = 0, .maxTop = kPressReach};
        // Each part found gets vy += 2048. Parts of the types in kPressSearch also get value = 1.
        for (Part* q = FindPartsNear(world, part, kPressSearch.lists, kBelow); q; q = q->chainNext) {
            q->vy += kPressPush;
            ClampVelocity(world, q);
            if (kPressSearch.Seeks(q->type)) q->value = 1;
        }
    }
    PressShape(world, part);
    UpdateBounds(world, part);
}
