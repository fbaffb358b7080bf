/*
 * Runs three rope-hung part types: a treadmill creature, a kicker and a rope winder, each reached
 * through its row in the handler table at the end. Each Pulled handler first offers the pull to
 * CountPull, and a counting pull ends there. Other pulls only set `activation`; the ticks then
 * step frames, turn the belt wheel, refresh shape and bounds, and the kicker and winder tug their
 * rope with PullOtherEnd, which calls the Pulled handler of the part at the rope's other end.
 */
#include "simulation/parts/RopeWheels.h"

#include <algorithm>
#include <cstdlib>

#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/Gears.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/physics/AreaQueries.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartPoke.h"
#include "simulation/physics/Ropes.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"

namespace {

constexpr int32_t kCreature54 = 54;
constexpr Fix9 kKickSpeed = 4096, kPushBack = 2048;
constexpr int32_t kWinderMomentum = 0x88B8000;
// Ticks the startled run lasts; TreadmillTick counts them down in `value`.
constexpr int32_t kStartleFrames = 48;
// The treadmill creature's runs: idle 1 .. walk - 1, walking walk .. startle - 1, startled
// startle .. (sequence 9) - 1. Sequences 5, 7 and 8 follow in that order and close its animation.
constexpr int32_t kWalkSequence = 3, kStartleSequence = 4, kStartleEndSequence = 9;

// The winder mirrors vertically; the other two types use IsMirrored.
bool FlippedY(const Part* p) { return p->shapeFlags & kShapeMirrorY; }

// The edge of the part's outline a handler means by `edge` of the unmirrored one.
int32_t OwnEdge(const Part* p, int32_t edge) {
    return IsMirrored(p) ? MirrorMappedEdge(edge, p->pointsPerFrame) : edge;
}

int32_t Step(int32_t d) { return d > 0 ? 1 : d < 0 ? -1 : 0; }

// True only inside the walking run, from the first frame of sequence 3 up to but not including the
// first of sequence 4.
bool Walking(SimWorld& world, const Part* p) {
    return p->frame >= KeyFrame(world, kTreadmillCreature, kWalkSequence) &&
           p->frame < KeyFrame(world, kTreadmillCreature, kStartleSequence);
}

// The kick pushes the moving parts in the kicker's mouth (a walking creature starts walking) and
// starts, as a poke does, the fixed creature wheels, poppers and strikers there.
constexpr int32_t kKickWalkers[] = {kCreature54};
constexpr int32_t kKickStarts[] = {kCreatureWheel, kPopper, kStriker};
constexpr TypeSearch kKickPushSearch{.lists = kListMoving, .types = kKickWalkers};
constexpr TypeSearch kKickStartSearch{.lists = kListFixed, .types = kKickStarts};

// The kicker's kick at frames 7, 8 and 9: what sits in its mouth is pushed out of it.
void Kick(SimWorld& world, Part* kicker) {
    // Kick is only called at frames 7 to 9, so i is 0 to 2. The rectangle grows as the kick goes
    // on: at frame 8 it spans x 4 to 20 unmirrored, or 64 to 79 mirrored.
    int32_t i = kicker->frame - 7;
    static constexpr int32_t kLeft[3] = {8, 4, 0}, kMirroredRight[3] = {75, 79, 83};
    bool m = IsMirrored(kicker);
    int32_t x1 = m ? 64 : kLeft[i], x2 = m ? kMirroredRight[i] : 20;
    FindPartsInRelRect(world, kicker, kKickPushSearch.lists | kKickStartSearch.lists, x1, x2, 7, 18);
    // Walks the parts the search just chained after the kicker.
    for (Part* q = kicker->chainNext; q; q = q->chainNext) {
        if (InMovingList(q)) {
            // A mirrored kicker pushes toward positive x, an unmirrored one toward negative x; the
            // result is then clamped.
            PushMover(q, m ? kKickSpeed : -kKickSpeed, 0);
            ClampVelocity(world, q);
            if (kKickPushSearch.Seeks(q->type)) q->value = 1;
        } else if (kKickStartSearch.Seeks(q->type)) {
            // Sets the poke area before each poke so PokePart sees the kick's rectangle, not some
            // earlier one.
            SetPokeArea(world, kicker, x1, x2, 7, 18);
            PokePart(world, q, 0);
        }
    }
}

}  // namespace

// Only bits == 1 is the counting pull. It bumps runValue on rope[0] for anchor 0 and on rope[1]
// for any other anchor, if that rope exists. A true result tells the caller the pull needs nothing
// more.
bool CountPull(Part* receiver, int32_t anchor, uint32_t bits) {
    if (bits != 1) return false;
    if (RopeLink* rope = receiver->rope[anchor ? 1 : 0]) ++rope->runValue;
    return true;
}

// Callers check rope[0] first. `side` is this part's end of the link, and the other end's anchor
// is read from the opposite side. Mass goes out as 0, and a refusal from the other end is ignored.
void PullOtherEnd(SimWorld& world, Part* part, int32_t moving, int32_t momentum) {
    RopeLink* link = part->rope[0];
    Part* other = OtherEnd(part, link);
    if (!other) return;
    int32_t side = link->endA == part ? 0 : 1;
    int32_t anchor = side == 0 ? link->anchorB : link->anchorA;
    PartType(world, other->type)
        .Pulled(world, part, other, anchor, RopePullDirection(link, side, moving), 0, momentum);
}

void TreadmillShape(SimWorld& world, Part* part) {
    bool m = IsMirrored(part);
    SetBeltPoint(part, 41, 60, 66, 7);
    UseOutlineFrame(world, part, 0, m);
    part->anchorX[0] = static_cast<int8_t>(m ? 9 : 92);
    // The rope anchor sits 5 higher while the creature walks.
    part->anchorY[0] = static_cast<int8_t>(Walking(world, part) ? 66 : 71);
}

// Three states, in this priority: startled while `value` > 0, walking while activation is nonzero,
// otherwise idle.
void TreadmillTick(SimWorld& world, Part* part) {
    int32_t startle = KeyFrame(world, kTreadmillCreature, kStartleSequence);
    if (part->value > 0) {
        part->frame = StepRun(world, part->frame, startle,
                              KeyFrame(world, kTreadmillCreature, kStartleEndSequence) - 1, 1);
        // The last startled tick returns it to rest frame 0.
        if (--part->value == 0) part->frame = 0;
    } else if (part->activation != 0) {
        // The belt speed is twice activation, so its sign sets the belt's direction.
        DriveBeltWheel(part, 2 * part->activation);
        part->frame =
            StepRun(world, part->frame, KeyFrame(world, kTreadmillCreature, kWalkSequence), startle - 1, 1);
    } else {
        int32_t walk = KeyFrame(world, kTreadmillCreature, kWalkSequence);
        // Leaving the walking run drops back to the rest frame before idling.
        if (part->frame >= walk) part->frame = 0;
        IdleTick(world, part, walk);
    }
    TreadmillShape(world, part);
    UpdateBounds(world, part);
}

// The mover always counts as blocked (returns 1).
int32_t TreadmillCollide(SimWorld& world, Part* mover) {
    Part* creature = mover->contact;
    int32_t e = mover->contactEdge;
    // Edges 0-4 of the unmirrored outline startle it.
    bool startleEdge = false;
    for (int32_t k = 0; k < 5; ++k) startleEdge |= e == OwnEdge(creature, k);
    if (startleEdge) {
        creature->value = kStartleFrames;
        creature->activation = 0;
        // Startling also cancels any walking that activation had started.
        creature->frame = KeyFrame(world, kTreadmillCreature, kStartleSequence);
    } else if (e == OwnEdge(creature, 5) && Walking(world, creature)) {
        // Pushes the mover away from the creature's centre. For example, a mover at x 100, width
        // 20 (centre 110) beside a creature at x 80, width 40 (centre 100) is pushed by
        // +kPushBack.
        bool right = mover->x + mover->width / 2 >= creature->x + creature->width / 2;
        PushMover(mover, right ? kPushBack : -kPushBack, 0);
    }
    return 1;
}

int32_t TreadmillPulled(SimWorld&, Part*, Part* receiver, int32_t anchor, uint32_t bits, int32_t, int32_t) {
    if (CountPull(receiver, anchor, bits)) return 0;
    // The mask keeps the 0x8000 probe bit, so a probe never matches 2. Unmirrored the creature
    // walks with activation -1, mirrored with +1. A pull is never refused.
    if ((bits & 0x8006) == 2) receiver->activation = IsMirrored(receiver) ? 1 : -1;
    return 0;
}

void KickerShape(SimWorld& world, Part* part) {
    static constexpr int32_t kAnchorX[9] = {80, 80, 84, 88, 92, 96, 92, 88, 84};
    static constexpr int32_t kMirroredX[9] = {2, 2, -2, -6, -10, -14, -10, -6, -2};
    bool m = IsMirrored(part);
    // The clamp keeps the table index within the 9 entries whatever the frame holds.
    int32_t f = std::clamp(part->frame, 0, 8);
    SetBeltPoint(part, 46, 35, 30, 6);
    UseOutlineFrame(world, part, part->frame < 4 ? 0 : 1, m);
    part->anchorX[0] = static_cast<int8_t>(m ? kMirroredX[f] : kAnchorX[f]);
    part->anchorY[0] = 12;
}

void KickerTick(SimWorld& world, Part* part) {
    if (part->activation == 0) return;
    ++part->frame;
    // The belt wheel turns only during frames 2 to 7, by ±2 depending on mirroring.
    if (part->frame >= 2 && part->frame <= 7) DriveBeltWheel(part, IsMirrored(part) ? -2 : 2);
    if (part->frame >= 7 && part->frame <= 9) Kick(world, part);
    // Every active tick pulls the rope's other end as moving, with the kicker's momentum made
    // positive.
    if (part->rope[0]) PullOtherEnd(world, part, 1, std::abs(part->momentum));
    // Frame 9 ends the kick. Because the reset comes before KickerShape, the shape is drawn at
    // rest.
    if (part->frame >= 9) {
        part->frame = 0;
        part->activation = 0;
    }
    KickerShape(world, part);
    UpdateBounds(world, part);
}

int32_t KickerCollide(SimWorld&, Part* mover) {
    Part* kicker = mover->contact;
    // Only a resting kicker (frame 0) hit on edge 0 sets itself off.
    if (kicker->frame == 0 && mover->contactEdge == OwnEdge(kicker, 0)) kicker->activation = 1;
    return 1;
}

int32_t KickerPulled(SimWorld&, Part*, Part* receiver, int32_t anchor, uint32_t bits, int32_t, int32_t) {
    if (CountPull(receiver, anchor, bits)) return 0;
    // Fires on a side pull: 8 when mirrored, 16 otherwise. The 0x8000 bit in the mask keeps probes
    // out, and a kicker already running is left alone.
    uint32_t fire = IsMirrored(receiver) ? 8 : 16;
    if ((bits & 0x8018) == fire && receiver->activation == 0) receiver->activation = 1;
    return 0;
}

void WinderShape(SimWorld& world, Part* part) {
    static constexpr int32_t kAnchorY[9] = {3, 3, 6, 10, 11, 10, 6, 3, -1};
    static constexpr int32_t kFlippedY[9] = {66, 66, 63, 56, 55, 56, 60, 63, 67};
    bool flipped = FlippedY(part);
    int32_t f = std::clamp(part->frame, 0, 8);
    part->wheelCentreX = 10;
    part->wheelCentreY = static_cast<int8_t>(flipped ? 12 : 57);
    part->wheelRadius = 7;
    UseOutlineFrame(world, part, 0, flipped);
    part->anchorX[0] = 11;
    part->anchorY[0] = static_cast<int8_t>(flipped ? kFlippedY[f] : kAnchorY[f]);
}

void WinderTick(SimWorld& world, Part* part) {
    if (part->activation == 0) return;
    // Direction is the sign of activation, reversed when the winder is flipped.
    int32_t way = Step(part->activation) * (FlippedY(part) ? -1 : 1);
    int32_t before = part->anchorY[0];
    // Going backward from rest wraps to frame 8. With way -1 it runs 8, 7 … 1 and stops at 0; with
    // way +1 it runs 1 … 8 and stops on reaching 9.
    if (part->frame == 0 && way < 0)
        part->frame = 8;
    else
        part->frame += way;
    if (part->frame <= 0 || part->frame >= 9) {
        part->frame = 0;
        part->activation = 0;
    }
    WinderShape(world, part);
    UpdateBounds(world, part);
    // `before` is read ahead of the shape refresh. If the anchor rose (smaller anchorY), the pull
    // goes out as moving; otherwise it does not.
    if (part->rope[0]) PullOtherEnd(world, part, part->anchorY[0] < before ? 1 : 0, kWinderMomentum);
}

void WinderFlip(SimWorld& world, Part* part, int32_t code) { MirrorFlipBy(world, part, code, kShapeMirrorY); }

// Only counts pulls. A pull never sets the winder going and is never refused.
int32_t WinderPulled(SimWorld&, Part*, Part* receiver, int32_t anchor, uint32_t bits, int32_t, int32_t) {
    CountPull(receiver, anchor, bits);
    return 0;
}

namespace {

// clang-format off
constexpr int32_t kTreadmillSequences[] = {3, 4, 9, 5, 7, 8};
constexpr int32_t kTreadmillOrder[] = {3, 4, 9, 5, 7, 8, 0};
constexpr PartTypeNeeds kTreadmillNeeds{
    .sequences = kTreadmillSequences, .order = kTreadmillOrder, .outlineFrames = 1, .variants = 0x8, .edges = 6,
    .edgeRoles = "0-4 startle it; 5 pushes the mover back while it walks. Frames: 0 rest, 1 .. seq 3 - 1 idle, "
                 "seq 3 .. seq 4 - 1 walking, seq 4 .. seq 9 - 1 startled; 5, 7, 8 follow"};
// Frames 0 to 9 match KickerTick's run, which ends at 9.
constexpr PartTypeNeeds kKickerNeeds{.frames = 10, .outlineFrames = 2, .variants = 0x8, .edges = 1,
                                     .edgeRoles = "outline 0 for frames 0-3, 1 from 4; edge 0 starts it"};
constexpr PartTypeNeeds kWinderNeeds{.frames = 9, .outlineFrames = 1, .variants = 0x10};
constexpr TypeSearch kKickerSearches[] = {kKickPushSearch, kKickStartSearch};
constexpr PartTypeHandlers kRopeWheels[] = {
    {.type = kTreadmillCreature, .Collide = TreadmillCollide, .Tick = TreadmillTick, .RefreshShape = TreadmillShape,
     .Flip = MirrorFlip, .Pulled = TreadmillPulled, .needs = &kTreadmillNeeds},
    {.type = kKicker, .Collide = KickerCollide, .Tick = KickerTick, .RefreshShape = KickerShape, .Flip = MirrorFlip,
     .Pulled = KickerPulled, .needs = &kKickerNeeds, .searches = kKickerSearches},
    {.type = kRopeWinder, .Tick = WinderTick, .RefreshShape = WinderShape, .Flip = WinderFlip,
     .Pulled = WinderPulled, .needs = &kWinderNeeds},
};
// clang-format on

}  // namespace

// Handler rows for the treadmill creature, the kicker and the rope winder.
PartFamily RopeWheelFamily() { return kRopeWheels; }
