/*
 * Works out how a moving part answers its contact with the part in `contact`: sliding along it
 * under gravity and friction, bouncing off it, or trading speed with it in a two-part impact. Each
 * response reads both parts' elasticity and friction, turns the speeds by the contact angle or the
 * line of centres, then clamps the velocity and settles the fixed-point position. Every entry
 * point dereferences `part->contact`, so it must be set before the call.
 */
#include <algorithm>
#include <cstdlib>

#include "simulation/physics/Motion.h"
#include "simulation/physics/Outline.h"
#include "simulation/world/PartTraits.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "sound/GKSoundDevice.h"

namespace {

constexpr uint16_t kTip = 0x1000;
constexpr uint32_t kKnockSound = 3063;

// (a * b) >> 14 in 64 bits: sines and cosines carry 14 fraction bits.
int32_t MulShift14(int64_t a, int64_t b) { return static_cast<int32_t>((a * b) >> 14); }

// The contact angle with the tilted floor's lean; a flat contact (floor or ceiling) turns by
// 0x1000 towards the side the part hangs over, when `tip`.
uint16_t ContactSlope(const Part* part, bool tip) {
    uint16_t a = part->contactAngle;
    if (a == 0 && part->contact->type == kLetterBlock) return 0xF000;  // its flat contacts lean
    // A flat contact with the ceiling (0x8000) tips too: it turns towards whichever side reads 0
    // in contactSide.
    if (tip && (a == 0 || a == 0x8000)) {
        if (part->contactSide[0] == 0)
            a = u16(a + kTip);
        else if (part->contactSide[1] == 0)
            a = u16(a - kTip);
    }
    return a;
}

// After a response the part sits at its pixel, at the end of it the speed points to.
void SettleFixed(SimWorld& world, Part* part, bool x) {
    // With 9 fraction bits, 511 puts the part at the far end of its pixel when it moves forwards.
    // For example, x = 10 with vx >= 0 gives 10 * 512 + 511 = 5631.
    if (x) part->fixX = (part->x << kFix9Shift) + (part->vx >= 0 ? 511 : 0);
    part->fixY = (part->y << kFix9Shift) + (GravityStep(world, part) >= 0 ? 511 : 0);
}

}  // namespace

void SlideOnContact(SimWorld& world, Part* part) {
    Part* other = part->contact;
    int32_t e = 0, f = 0, oe = 0, of = 0;
    ElasticityFriction(world, part, e, f);
    ElasticityFriction(world, other, oe, of);
    int32_t g = GravityStep(world, part);
    // The part only tips over an edge while its horizontal speed is below 1024.
    uint16_t a = ContactSlope(part, std::abs(part->vx) < 1024);
    // An active conveyor always grips with 256, a ProgBall uses its own friction, and any other
    // part uses the rougher of the two.
    int32_t r = (other->type == kConveyor && other->activation != 0) ? 256
                : part->type == kProgBall                            ? f
                                                                     : std::max(f, of);
    int32_t c = FixCos(-a), s = FixSin(-a);
    int32_t n = MulShift14(c, std::abs(g));
    int32_t t = 0;
    // Speed only adds to the pressure on a slope when the part moves the way the slope leans.
    if (part->vx != 0 && s16(a) != 0 && (part->vx > 0) == (s16(a) > 0)) t = MulShift14(s, part->vx);
    // For example, on a flat contact (c = 16384, t = 0) with |g| = 64 and r = 128, drag is 64 *
    // 128 >> 8 = 32. The next line raises it to 34, so vx = 100 becomes 66.
    int32_t drag = MulShift14(c, ((int64_t(std::abs(t)) + std::abs(n)) * r) >> 8);
    if (r != 0) drag = std::abs(drag) + ((part->runFlags & kRunCarrierSlide) ? 32 : 2);
    int32_t along = MulShift14(s, std::abs(g));
    int32_t v = part->vx + MulShift14(std::abs(c), along);
    // Drag brings vx towards zero but never past it.
    part->vx = v < 0 ? std::min(v + drag, 0) : std::max(v - drag, 0);
    // When the contact angle lies from 0x4000 to 0xBFFF, the sign of the horizontal speed is
    // flipped before vy is taken from it.
    int32_t across = (u16(a + 0x4000) & 0x8000) ? -part->vx : part->vx;
    part->vy = MulShift14(FixSin(-a), across);
    ClampVelocity(world, part);
    // x is settled only when fixX is no longer at the start of its pixel.
    SettleFixed(world, part, part->fixX != (part->x << kFix9Shift));
}

void BounceOffContact(SimWorld& world, Part* part) {
    Part* other = part->contact;
    int32_t e = 0, f = 0, oe = 0, of = 0;
    ElasticityFriction(world, part, e, f);
    ElasticityFriction(world, other, oe, of);
    uint16_t a = ContactSlope(part, true);
    int32_t u = part->vx, w = part->vy;
    RotatePoint(u, w, a);  // w: the speed into the surface
    // The bouncier one only counts for a squash ball whose own elasticity is 128 or more.
    int32_t el = std::min(e, oe);
    if (part->type == kSquashBall && el >= 128) el = e;
    if (f != 0) {
        int32_t t = static_cast<int32_t>(-((int64_t(w) * el) >> 8));
        // With friction, the speed into the surface reverses, is scaled by el/256 and loses 64
        // towards zero. For example, w = 1000 with el = 128 becomes -500, then -436. Without
        // friction it simply reverses.
        w = t < 0 ? std::min(t + 64, 0) : std::max(t - 64, 0);
    } else {
        w = -w;
    }
    RotatePoint(u, w, -a);
    part->vx = u;
    part->vy = w;
    ClampVelocity(world, part);
    SettleFixed(world, part, true);
}

void ImpactParts(SimWorld& world, Part* a) {
    Part* b = a->contact;
    if (a->type == kDriftingBall && b->type == kDriftingBall) GKSoundPlay(kKnockSound, 0, 0, 0, -1, 0);
    Part *carrier = nullptr, *rider = nullptr;
    RidingClip clip = PartTraitsOf(a->type).ridingClip;
    if (clip != RidingClip::None) {
        carrier = a, rider = b;
    } else if ((clip = PartTraitsOf(b->type).ridingClip) != RidingClip::None) {
        carrier = b, rider = a;
    }
    bool inside = false;
    if (clip == RidingClip::Top) inside = rider->y + rider->height < carrier->y + 30;
    if (clip == RidingClip::Bottom) inside = rider->y > carrier->y + carrier->height - 14;

    // Both speeds turn into the line of centres and back: each way's cosine and sine looked up once.
    const int32_t rot = s16(PartAngle(a, b)) - 0x4000;
    const Rotation into = RotationOf(rot), back = RotationOf(-rot);
    int32_t uA = a->vx, wA = a->vy, uB = b->vx, wB = b->vy;
    RotatePoint(uA, wA, into);
    RotatePoint(uB, wB, into);
    bool negated = uA <= 0;
    if (negated) uA = -uA;
    // In 64 bits, and a mass below 1 counts as 1: masses come from level files as signed values.
    int64_t mA = DivisorMass(a->mass), mB = DivisorMass(b->mass);
    // The q terms make this a collision with restitution 192/256. With mA = mB = 256, uA = 100 and
    // uB = 0, newA = (25600 - 19200) / 512 = 12 and newB = 44800 / 512 = 87.
    int64_t qA = (mA * 192) >> 8, qB = (mB * 192) >> 8;
    int64_t sum = mA * uA + mB * uB;
    int32_t newA = static_cast<int32_t>((sum + qB * uB - qB * uA) / (mA + mB));
    int32_t newB = static_cast<int32_t>((sum + qA * uA - qA * uB) / (mA + mB));
    RotatePoint(newA, wA, back);
    RotatePoint(newB, wB, back);
    b->vx = newB;
    b->vy = wB;
    // When a's speed along the line was not positive, a keeps its old speed unless one of the two
    // is a carrier.
    if (!negated || carrier) {
        a->vx = newA;
        a->vy = wA;
    }
    if (carrier) {
        int32_t centre = rider->x + rider->width / 2;
        int32_t left = carrier->x + 5, middle = carrier->x + carrier->width / 2;
        int32_t right = carrier->x + carrier->width - 6;
        // A rider inside the clip is sent away from the middle of the carrier. Otherwise, rider
        // and carrier are sent apart by where the rider's centre lies between the carrier's inset
        // edges and its middle.
        if (inside) {
            rider->vx = centre < middle ? -std::abs(rider->vx) : std::abs(rider->vx);
        } else if (centre > left && (centre < middle || centre >= right)) {
            rider->vx = std::abs(rider->vx);
            carrier->vx = centre < right ? 0 : -std::abs(carrier->vx);
        } else {
            rider->vx = -std::abs(rider->vx);
            carrier->vx = centre > left ? 0 : std::abs(carrier->vx);
        }
    }
    for (Part* p : {a, b}) {
        ClampVelocity(world, p);
        SettleFixed(world, p, true);
    }
}
