#include "simulation/parts/SmallCreatures.h"

#include <algorithm>
#include <cstdlib>

#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/Triggers.h"
#include "simulation/physics/AreaQueries.h"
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

constexpr uint32_t kFallingMark = kShapeMirrorY;  // the hopping creature's: it mirrors only left-right
constexpr int32_t kHop = 44;

int32_t Raw(SimWorld& world) { return static_cast<int32_t>(world.random->Raw()); }

// Moves the part by dx with its bounds; true when it then overlaps another part.
bool ShiftOverlaps(SimWorld& world, Part* part, int32_t dx) {
    part->x += dx;
    UpdateBounds(world, part);
    return PartsOverlap(world, part);
}

// The hopping creature's key frames in the variant its frame lies in: plain below the start of
// its sequence 9, fed from there on.
struct HopperFrames {
    int32_t rest, idle[3], startle, hop, end;
};
HopperFrames HopperKeys(SimWorld& world, int32_t frame) {
    constexpr int32_t t = kHoppingCreature;
    int32_t fedRest = KeyFrame(world, t, 9);
    if (frame < fedRest)
        return {KeyFrame(world, t, 1),
                {KeyFrame(world, t, 8), KeyFrame(world, t, 7), KeyFrame(world, t, 6)},
                KeyFrame(world, t, 4),
                KeyFrame(world, t, 5),
                fedRest};
    return {fedRest,
            {KeyFrame(world, t, 11), KeyFrame(world, t, 12), KeyFrame(world, t, 13)},
            KeyFrame(world, t, 14),
            KeyFrame(world, t, 10),
            KeyFrameCount(world, t)};
}

bool Startled(const Part* p, const HopperFrames& k) { return p->frame >= k.startle && p->frame < k.hop; }

// A hop of 44 pixels ahead. Overlapping a part there, a creature that may turn tries as far the
// other way and turns when free there; otherwise it stays where it stood and shows frame 0.
void Hop(SimWorld& world, Part* c, bool mayTurn) {
    int32_t ahead = IsMirrored(c) ? -kHop : kHop;
    int32_t from = c->x;
    c->value = 0;
    if (!ShiftOverlaps(world, c, ahead)) {
        c->frame = HopperKeys(world, c->frame).hop;
    } else if (mayTurn && !ShiftOverlaps(world, c, -2 * ahead)) {
        c->shapeFlags ^= kShapeMirrorX;
        PartType(world, c->type).RefreshShape(world, c);  // the outline follows the turn
        c->frame = HopperKeys(world, c->frame).hop;
    } else {
        c->x = from;
        UpdateBounds(world, c);
        c->frame = 0;
    }
    c->fixX = c->x << kFix9Shift;
}

// The creature eats the part: it is hidden, and a plain creature becomes fed.
void Eat(SimWorld& world, Part* c, Part* food) {
    HidePart(world, food);
    int32_t fedRest = KeyFrame(world, kHoppingCreature, 9);
    if (c->frame >= fedRest) return;
    c->frame += fedRest - KeyFrame(world, kHoppingCreature, 1);
    if (c->frame >= KeyFrameCount(world, kHoppingCreature)) c->frame = fedRest;
}

// How near a part must come before the creature looking ahead hops away from it; 0: it never
// does. A fleeing creature within reach of its mouth is eaten instead.
int32_t HopReach(SimWorld& world, Part* c, Part* q, bool inHop) {
    switch (q->type) {
        case kPopper:
            return q->frame < PopperSetOffFrame(world) ? 96 : 292;
        case kOneShotGuest:
            return q->frame == KeyFrameCount(world, kOneShotGuest) - 1 ? 224 : 0;
        case kFleeingCreature: {
            bool late = c->frame >= HopperKeys(world, c->frame).end - 1;
            bool m = IsMirrored(c);
            int32_t lo = m ? (late ? -30 : -4) : 34, hi = m ? 54 : (late ? 86 : 54);
            int32_t dx = q->x - c->x + 16, dy = q->y - c->y;
            if (dy <= 10) return 0;
            if (dx > lo && dx < hi && dy < 40) {
                Eat(world, c, q);
                return 0;
            }
            return inHop ? 400 : 340;
        }
        default:
            return 0;
    }
}

// Resting on a surface, the creature looks 400 pixels ahead and hops away from what it fears.
void LookAhead(SimWorld& world, Part* c, bool inHop) {
    QueryLimits ahead{.minRight = 0, .minBottom = 0, .maxLeft = 400, .maxTop = 0};
    if (IsMirrored(c)) ahead = {.minRight = -400, .minBottom = 0, .maxLeft = 0, .maxTop = 0};
    for (Part* q = FindPartsNear(world, c, kListFixed | kListMoving, ahead); q; q = q->chainNext) {
        int32_t reach = HopReach(world, c, q, inHop);
        if (std::abs(q->overlapX) < reach && c->frame < HopperKeys(world, c->frame).startle) {
            Hop(world, c, false);
            return;
        }
    }
}

}  // namespace

void HopperShape(SimWorld& world, Part* part) {
    HopperKeys(world, part->frame);
    UseOutlineFrame(world, part, 0, IsMirrored(part));
}

bool SizeBoxType12(SimWorld& world, const Part* part) {
    HopperFrames k = HopperKeys(world, part->frame);
    return part->frame == k.rest || (part->frame >= k.idle[0] && part->frame < k.hop);
}

void StartleHopper(SimWorld& world, Part* part) {
    int32_t startle = HopperKeys(world, part->frame).startle;
    if (part->frame >= startle) return;
    part->frame = startle;
    part->value = 0;
    UpdateBounds(world, part);
}

void TriggerType12(SimWorld& world, Part* part) { StartleHopper(world, part); }

int32_t HopperCollide(SimWorld& world, Part* mover) {
    if (mover->type != kLiftCarrier) StartleHopper(world, mover->contact);
    return 1;
}

namespace {

// The creature's tick but for its bounds; each branch that returns ends the tick's work.
void HopperStep(SimWorld& world, Part* c) {
    HopperFrames k = HopperKeys(world, c->frame);
    if (c->shapeFlags & kFallingMark) {
        if (c->runFlags & kRunTouchingFixed) {
            c->frame = 0;
            c->shapeFlags &= ~kFallingMark;
        } else if (c->frame == k.startle) {
            c->frame = k.startle + 1;
        }
        return;
    }
    if (c->frame == k.rest) {
        if (FullPartAnimations(world)) {
            int32_t& countdown = IdleCountdown(world, kHoppingCreature, 120);
            if (--countdown <= 0) {
                countdown = static_cast<int32_t>(world.random->Raw() % 140) + 80;
                c->frame = k.idle[world.random->Raw() % 3];
            }
        }
    } else if (c->frame != 0 && c->frame < k.startle) {
        if (SequenceBeginsAt(world, kHoppingCreature, ++c->frame)) c->frame = k.rest;
    }
    bool still = std::abs(c->y - c->prevY) <= 1;
    if (!still && c->frame < k.hop) {
        // Falling for more than five frames, it shows its startle frames until it lands.
        if (c->value > 4) {
            c->shapeFlags |= kFallingMark;
            c->frame = k.startle;
            c->value = 0;
        } else {
            ++c->value;
        }
        return;
    }
    if (Startled(c, k)) {
        if (++c->frame == k.hop) c->frame = k.startle + 1;
        if (++c->value > 12) Hop(world, c, true);
        return;
    }
    bool inHop = c->frame >= k.hop;
    if (inHop && ++c->frame >= k.end) c->frame = k.rest;
    if ((c->runFlags & kRunResting) && !Startled(c, HopperKeys(world, c->frame))) LookAhead(world, c, inHop);
}

}  // namespace

void HopperTick(SimWorld& world, Part* c) {
    HopperStep(world, c);
    if (c->frame != c->prevFrame) UpdateBounds(world, c);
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
