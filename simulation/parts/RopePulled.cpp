/*
 * Runs the parts that react to rope pulls: carriers, the basket, the plunger, the gun, the loop
 * starter, the bag, the dropper and its dropped piece, the balloon, and the hanging creature.
 * Every Pulled handler first passes the pull to CountPull and returns 0 when that reports true.
 * Otherwise the handler either resists by momentum through PullResisted or fires by the pull's
 * direction bits through FireByDirection, and it returns 1 to resist. The shape handlers set
 * anchor point 0 for the current frame. HandOverRope and DropRope move a part's rope onto a newly
 * spawned part when that part lets go of what hangs on it.
 */
#include "simulation/parts/RopePulled.h"

#include <algorithm>

#include "simulation/draw/Attachments.h"
#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/DefaultHandlers.h"
#include "simulation/parts/Explosives.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/parts/RopeWheels.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/Motion.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartPoke.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

// kUpDown is kPullUp | kPullDown = 6, and kSides is kPullH8 | kPullH16 = 24.
constexpr uint32_t kUpDown = 0x6, kSides = 0x18;
// The direction bits of a pull: up or down, and the side (8 or 16) the rope comes from.
constexpr uint32_t kPullUp = 2, kPullDown = 4, kPullH8 = 8, kPullH16 = 16;
// The lift rises 20 pixels per upward pull.
constexpr int32_t kLift = 20;
constexpr int32_t kHangerCountdownStart = 120;
constexpr int32_t kBalloonLit = 20;    // beam frames near the sensor that light it
constexpr int32_t kBalloonGone = 400;  // below the playfield's bottom
// A burst balloon gains 0x400 of downward speed per tick, up to 0x2000. A rising one gains 0x200
// upward, up to 0x800.
constexpr Fix9 kBurstFall = 0x400, kBurstFallMax = 0x2000;
constexpr Fix9 kRise = 0x200, kRiseMax = 0x800;

// Anchors are stored as int8_t, so coordinates must lie in -128..127; all values set in this file
// do.
void SetAnchor(Part* part, int32_t x, int32_t y) {
    part->anchorX[0] = static_cast<int8_t>(x);
    part->anchorY[0] = static_cast<int8_t>(y);
}

// Draws the frame of the layer the part is drawn on: `second` on its type's second layer, `first`
// on the other. The part's own frame is left as it was.
void DrawLayerFrame(SimWorld& world, Part* part, int32_t layer, int32_t first, int32_t second) {
    // The part's own frame is swapped in only for the draw and then restored, so drawing leaves
    // the simulation state untouched.
    int32_t own = part->frame;
    part->frame = layer == PartType(world, part->type).layer[1] ? second : first;
    DefaultDraw(world, part, layer);
    part->frame = own;
}

// The supply carrier's six runs, sequences 4 to 9, by the amount left.
constexpr int32_t kSupplyFirstSequence = 4;
// kSupplyAmounts[k] is the amount for the run that starts at sequence 4 + k. SupplySequenceFor
// maps an amount back to its run.
constexpr int32_t kSupplyAmounts[] = {0, 99, 199, 299, 499, 800};
constexpr int32_t kSupplyFrontFrame = 90;

// Counts how many thresholds the amount reaches. For example, 0 gives sequence 4, 150 gives 6 (it
// reaches 1 and 100 but not 200), and 800 gives 9. Each value in kSupplyAmounts maps back to its
// own sequence.
int32_t SupplySequenceFor(int32_t amount) {
    static constexpr int32_t kBelow[] = {1, 100, 200, 300, 500};
    int32_t k = 0;
    while (k < 5 && amount >= kBelow[k]) ++k;
    return kSupplyFirstSequence + k;
}

// The gun's key frames: the shot leaves at the first frame of sequence 5, it is over at sequence 4.
constexpr int32_t kGunFireSequence = 5, kGunEndSequence = 4;

void GunAnchor(Part* part) {
    // The anchor shifts 3 pixels on frame 1.
    bool frame1 = part->frame == 1;
    if (IsMirrored(part))
        SetAnchor(part, frame1 ? 43 : 40, 32);
    else
        SetAnchor(part, frame1 ? 24 : 27, 32);
}

void FireShot(SimWorld& world, const Part* gun) {
    bool m = IsMirrored(gun);
    // The shot appears 66 pixels right of the gun, or 26 pixels left when mirrored, and 13 down;
    // prevX is set at the gun's side. If the spawn fails, nothing is fired.
    Part* shot = SpawnPartAt(world, kShot, gun->x + (m ? -26 : 66), gun->y + 13);
    if (!shot) return;  // the pool is used up: no shot this time
    shot->prevX = gun->x + (m ? -2 : 42);
    shot->vx = m ? -kShotSpeed : kShotSpeed;
    if (m) {
        shot->shapeFlags |= kShapeMirrorX;
        // A mirrored shot gets its flag and a shape refresh before the clamp and the bounds
        // update, so the box matches the flipped outline.
        PartType(world, kShot).RefreshShape(world, shot);
    }
    ClampVelocity(world, shot);
    UpdateBounds(world, shot);
}

constexpr int32_t kLoopSequence = 3;
constexpr int32_t kBagBroken = 2, kBagOpen = 4;
constexpr int32_t kDropSequence = 3, kBurnSequence = 2;
constexpr int32_t kBurnFrameA = 27, kBurnFrameB = 32;
constexpr int32_t kBurstSequence = 4, kFallSequence = 3;

// Returns the frame just before the earliest sequence start at frame 2 or later, or FrameCount - 1
// when there is no such start, and never below 0. For example, 10 frames with starts at 0 and 5
// give 4.
int32_t LastPieceFrame(const KogAnim* anim) {
    if (!anim) return 0;
    int32_t first = anim->FrameCount();
    int32_t id = 0, start = 0;
    for (int32_t i = 0; anim->GetSequence(i, &id, &start); ++i)
        if (start >= 2 && start < first) first = start;
    return std::max(first - 1, 0);
}

}  // namespace

// Resistance is the receiver's momentum doubled, or taken once when the sender's type is 3 or 139.
// int64_t keeps the doubling from overflowing. For example, momentum 300 gives 600 from a plain
// sender: a pull of 500 is resisted and a pull of 700 is not.
bool PullResisted(const Part* sender, const Part* receiver, int32_t momentum) {
    bool seesaw = sender && (sender->type == 3 || sender->type == 139);
    int64_t resistance = int64_t(receiver->momentum) * (seesaw ? 1 : 2);
    return resistance > momentum;
}

// Returns 1 to resist when the sensed bits equal the blocked direction, or equal the firing
// direction while busy. The part starts only when the bits under sense plus 0x8000 equal fire
// exactly, so a pull carrying 0x8000 neither starts nor is resisted. Plunger example: a pull of 4
// at frame 0 starts it, a pull of 2 is resisted, and a pull of 4 once moving is resisted.
int32_t FireByDirection(Part* part, uint32_t bits, uint32_t sense, uint32_t blocked, uint32_t fire,
                        bool busy) {
    uint32_t b = bits & sense;
    if (b == blocked || (b == fire && busy)) return 1;
    if ((bits & (sense | 0x8000)) == fire && part->activation == 0) part->activation = 1;
    return 0;
}

// If the spawn fails, nullptr is returned and the rope stays where it was. If there is no rope,
// the new part is returned bare.
Part* HandOverRope(SimWorld& world, Part* from, int32_t type, int32_t x, int32_t y) {
    Part* part = SpawnPartAt(world, type, x, y);
    if (!part) return nullptr;
    RopeLink* link = from->rope[0];
    if (!link) return part;
    part->rope[0] = link;
    part->link[0] = from->link[0];
    // The neighbour's link that pointed back at the old part is turned to the new one.
    if (Part* neighbour = from->link[0].AsPart()) {
        int32_t slot = SlotIndexOf(from, neighbour);
        if (slot >= 0) neighbour->link[slot].part = part;
    }
    // Only the end held by the old part is moved. endA moves only when it was held at anchor 0;
    // for endB, anchor 0 is taken, since the rope sits in the new part's slot 0.
    if (link->endA == from && link->anchorA == 0) {
        link->endA = part;
    } else if (link->endB == from) {
        link->endB = part;
        link->anchorB = 0;
    }
    // The old part ends with no rope, so further calls on it return early.
    from->rope[0] = nullptr;
    from->link[0] = PartLink{};
    return part;
}

void DropRope(SimWorld& world, Part* from) {
    RopeLink* link = from->rope[0];
    if (!link) return;
    // The rope end is spawned at the rope's point on the old part's side.
    IntPoint end = link->endA == from && link->anchorA == 0 ? link->pointA : link->pointB;
    HandOverRope(world, from, kRopeEnd, end.x, end.y);
}

int32_t ResistingPulled(SimWorld&, Part* sender, Part* receiver, int32_t anchor, uint32_t bits, int32_t,
                        int32_t momentum) {
    if (CountPull(receiver, anchor, bits)) return 0;
    return PullResisted(sender, receiver, momentum) ? 1 : 0;
}

void SupplyShape(SimWorld& world, Part* part) {
    // Frame 0 is never used as a look: it becomes frame 1 and the start frame.
    if (part->frame == 0) part->frame = part->startFrame = 1;
    // When the frame sits at the first frame of a run, the amount is reset to that run's value.
    // For example, the start of sequence 7 sets 299.
    for (int32_t k = 0; k < 6; ++k)
        if (part->frame == KeyFrame(world, kSupplyCarrier, kSupplyFirstSequence + k))
            part->value2 = kSupplyAmounts[k];
    SetAnchor(part, 16, 1);
    UseOutlineFrame(world, part, 0);
}

void SupplyTick(SimWorld& world, Part* part) {
    // The supply stops for good once it reaches the start of sequence 4, the empty run.
    if (part->frame == KeyFrame(world, kSupplyCarrier, kSupplyFirstSequence)) return;
    ++part->frame;
    // On entering a new run, the frame jumps to the run that matches the amount left; 250 leads to
    // sequence 7. The amount drops by one per tick and never goes below 0.
    if (SequenceBeginsAt(world, kSupplyCarrier, part->frame))
        part->frame = KeyFrame(world, kSupplyCarrier, SupplySequenceFor(part->value2));
    part->value2 = std::max(part->value2 - 1, 0);
    UpdateBounds(world, part);
}

void SupplyDraw(SimWorld& world, Part* part, int32_t layer) {
    // The front frame 90 is drawn on the type's second layer and the current frame on the other.
    DrawLayerFrame(world, part, layer, part->frame, kSupplyFrontFrame);
}

void LiftShape(SimWorld& world, Part* part) {
    SetAnchor(part, 31, 2);
    UseOutlineFrame(world, part, 0);
}

// The lift draws frame 1 on its first layer and frame 0 on the second; the basket below does the
// reverse.
void LiftDraw(SimWorld& world, Part* part, int32_t layer) { DrawLayerFrame(world, part, layer, 1, 0); }

int32_t LiftPulled(SimWorld& world, Part* sender, Part* receiver, int32_t anchor, uint32_t bits, int32_t,
                   int32_t momentum) {
    if (CountPull(receiver, anchor, bits)) return 0;
    if (PullResisted(sender, receiver, momentum)) return 1;
    // Only a pull of exactly kPullUp lifts, and each such pull adds one to activation.
    if (bits == kPullUp) {
        ++receiver->activation;
        // The fixed-point position moves with it, or the next move would put the part back.
        receiver->y -= kLift;
        receiver->fixY -= kLift << kFix9Shift;
        UpdateBounds(world, receiver);
    }
    return 0;
}

void BasketShape(SimWorld& world, Part* part) {
    SetAnchor(part, 18, 1);
    UseOutlineFrame(world, part, 0);
}

void BasketDraw(SimWorld& world, Part* part, int32_t layer) { DrawLayerFrame(world, part, layer, 0, 1); }

int32_t PlungerCollide(SimWorld&, Part* mover) {
    Part* plunger = mover->contact;
    // Only a touch at contact angle 0 on an idle plunger starts it.
    if (plunger->activation == 0 && mover->contactAngle == 0) plunger->activation = 1;
    return 1;
}

void PlungerShape(SimWorld& world, Part* part) {
    // The anchor sinks from 5 to 14 over frames 0..4, and the clamp keeps later frames on the last
    // entry.
    static constexpr int32_t kAnchorY[5] = {5, 5, 7, 10, 14};
    int32_t k = std::clamp(part->frame, 0, 4);
    UseOutlineFrame(world, part, part->frame == 0 ? 0 : 1);
    SetAnchor(part, 18, kAnchorY[k]);
}

// The frames play once. At the last frame, activation becomes 2, so link[1]'s partner is set off
// only once and later ticks do nothing.
void PlungerTick(SimWorld& world, Part* part) {
    if (part->activation == 0) return;
    if (part->frame + 1 < KeyFrameCount(world, kPlunger)) {
        ++part->frame;
        PlungerShape(world, part);
        UpdateBounds(world, part);
        return;
    }
    if (part->activation == 2) return;
    // Played through once: it sets off the part it is paired with (the charge it fires).
    part->activation = 2;
    if (Part* partner = part->link[1].AsPart()) partner->activation = 1;
}

int32_t PlungerPulled(SimWorld&, Part*, Part* receiver, int32_t anchor, uint32_t bits, int32_t, int32_t) {
    if (CountPull(receiver, anchor, bits)) return 0;
    // A pull down fires, a pull up is resisted, and a plunger that has left frame 0 resists
    // further pulls down. The loop starter uses this handler too.
    return FireByDirection(receiver, bits, kUpDown, kPullUp, kPullDown, receiver->frame != 0);
}

// The anchor is at y 8 when flipped vertically and at 7 otherwise.
void HangerShape(SimWorld&, Part* part) { SetAnchor(part, 14, part->shapeFlags & kShapeMirrorY ? 8 : 7); }

void HangerTick(SimWorld& world, Part* part) {
    if (!FullPartAnimations(world)) return;
    if (part->frame == 0) {
        // The countdown is keyed by the type, not by the part. When it runs out, it is reset to
        // 20..119 and this hanger starts its idle run, which plays through and returns to frame 0.
        int32_t& countdown = IdleCountdown(world, kHangingCreature, kHangerCountdownStart);
        if (--countdown >= 0) return;
        countdown = static_cast<int32_t>(world.random->Raw() % 100) + 20;
        part->frame = 1;
    } else if (++part->frame >= KeyFrameCount(world, kHangingCreature)) {
        part->frame = 0;
    }
    UpdateBounds(world, part);
}

void HangerFlip(SimWorld& world, Part* part, int32_t code) { MirrorFlipBy(world, part, code, kShapeMirrorY); }

// Called with no part, it only looks up the two key frames. For a part, value is the number of
// shots, and GunShape copies it into value2, the shots left.
int32_t GunSetUp(SimWorld& world, Part* part) {
    if (!part) {
        KeyFrame(world, kGun, kGunFireSequence);
        KeyFrame(world, kGun, kGunEndSequence);
        return 1;
    }
    part->value = 1;
    return 1;
}

void GunShape(SimWorld& world, Part* part) {
    part->value2 = part->value;
    GunAnchor(part);
    UseOutlineFrame(world, part, 0, IsMirrored(part));
}

void GunFlip(SimWorld& world, Part* part, int32_t code) {
    MirrorFlip(world, part, code);
    UpdateBounds(world, part);
}

void GunTick(SimWorld& world, Part* part) {
    // The gun does nothing when it is idle or out of shots.
    if (part->activation == 0 || part->value2 == 0) return;
    // At the end frame one shot is used up and the gun returns to rest, ready for a new pull.
    if (part->frame == KeyFrame(world, kGun, kGunEndSequence)) {
        --part->value2;
        part->frame = 0;
        part->activation = 0;
        GunAnchor(part);
        UpdateBounds(world, part);
        return;
    }
    ++part->frame;
    UpdateBounds(world, part);
    GunAnchor(part);
    if (part->frame == KeyFrame(world, kGun, kGunFireSequence)) FireShot(world, part);
}

int32_t GunPulled(SimWorld&, Part*, Part* receiver, int32_t anchor, uint32_t bits, int32_t, int32_t) {
    if (CountPull(receiver, anchor, bits)) return 0;
    bool m = IsMirrored(receiver);
    // Unmirrored, a pull from side 8 fires and a pull from side 16 is resisted; mirrored, the
    // sides swap. The gun is busy while activation is set.
    return FireByDirection(receiver, bits, kSides, m ? kPullH8 : kPullH16, m ? kPullH16 : kPullH8,
                           receiver->activation != 0);
}

void LoopShape(SimWorld& world, Part* part) {
    // Frames from 1 up to sequence 3 use the starting anchor; frame 0 and the loop use the other.
    bool starting = part->frame >= 1 && part->frame < KeyFrame(world, kLoopStarter, kLoopSequence);
    SetAnchor(part, starting ? 20 : 21, starting ? 77 : 63);
    UseOutlineFrame(world, part, 0);
}

void LoopTick(SimWorld& world, Part* part) {
    if (part->activation == 0) return;
    // Once started, the loop plays sequence 3 through to the last frame over and over.
    if (++part->frame >= KeyFrameCount(world, kLoopStarter))
        part->frame = KeyFrame(world, kLoopStarter, kLoopSequence);
    LoopShape(world, part);
    UpdateBounds(world, part);
}

int32_t BagCollide(SimWorld&, Part* mover) {
    // Only a shot sets the bag off; every touch returns 1.
    if (mover->type == kShot) SetOff(mover->contact);
    return 1;
}

void BagShape(SimWorld& world, Part* part) {
    static constexpr int32_t kAnchors[4][2] = {{16, 45}, {21, 46}, {22, 46}, {17, 35}};
    // The look index is 0 at frame 0, 1 at the start of sequence 2, 2 at the start of sequence 4,
    // and 3 otherwise. It picks both the anchor and the outline.
    int32_t k = 3;
    if (part->frame == 0)
        k = 0;
    else if (part->frame == KeyFrame(world, kBag, kBagBroken))
        k = 1;
    else if (part->frame == KeyFrame(world, kBag, kBagOpen))
        k = 2;
    SetAnchor(part, kAnchors[k][0], kAnchors[k][1]);
    UseOutlineFrame(world, part, k);
}

void BagTick(SimWorld& world, Part* part) {
    if (part->activation == 0) return;
    part->shapeFlags |= kShapeTicked;
    // The first step leaves the start frame whatever follows it; later ones stop before the
    // next run and the bag is gone.
    bool first = part->frame == part->startFrame;
    ++part->frame;
    if (!first && SequenceBeginsAt(world, kBag, part->frame)) {
        --part->frame;
        HidePart(world, part);
    }
    // The rope is dropped while the bag is shown and activation is 1. DropRope leaves the bag
    // without a rope, so this happens once.
    if (!(part->shapeFlags & kShapeHidden) && part->activation == 1) DropRope(world, part);
    UpdateBounds(world, part);
}

void PieceShape(SimWorld& world, Part* part) {
    static constexpr int32_t kAnchors[5][2] = {{13, 7}, {13, 6}, {13, 5}, {12, 5}, {11, 5}};
    static constexpr int32_t kMirrored[5][2] = {{2, 7}, {2, 6}, {2, 5}, {3, 5}, {4, 5}};
    KeyValue(world, kDroppedPiece, 0, LastPieceFrame);
    // The anchor steps with frames 0..4, using the mirrored table when flipped. The clamp holds
    // later frames on the last entry.
    int32_t k = std::clamp(part->frame, 0, 4);
    const int32_t* a = IsMirrored(part) ? kMirrored[k] : kAnchors[k];
    SetAnchor(part, a[0], a[1]);
}

void PieceTick(SimWorld& world, Part* part) {
    // The piece plays up to LastPieceFrame and then holds there.
    if (part->frame < KeyValue(world, kDroppedPiece, 0, LastPieceFrame)) ++part->frame;
    UpdateBounds(world, part);
    PieceShape(world, part);
}

void DropperShape(SimWorld&, Part* part) {
    static constexpr int32_t kX[5] = {34, 35, 37, 39, 41}, kMirroredX[5] = {2, 1, -1, -3, -5};
    // The anchor moves every two frames; for example, frame 5 gives k = 2, so x is 37, or -1 when
    // mirrored.
    int32_t k = std::clamp(part->frame / 2, 0, 4);
    SetAnchor(part, IsMirrored(part) ? kMirroredX[k] : kX[k], 7);
}

void DropperTick(SimWorld& world, Part* part) {
    if (part->activation == 0) return;
    part->shapeFlags |= kShapeTicked;
    int32_t burn = KeyFrame(world, kDropper, kBurnSequence), drop = KeyFrame(world, kDropper, kDropSequence);
    bool m = IsMirrored(part);
    // Without full animations, the burning run only alternates frames 27 and 32; any other frame
    // at or past the burn start becomes 27.
    if (part->frame >= burn && !FullPartAnimations(world))
        part->frame = part->frame == kBurnFrameA ? kBurnFrameB : kBurnFrameA;
    else
        ++part->frame;
    if (part->frame < drop) DropperShape(world, part);
    // At the drop frame, the rope goes to a new piece 28 pixels right, or 6 pixels left when
    // mirrored. A mirrored piece is flagged and its shape refreshed before the bounds update.
    if (part->frame == drop) {
        if (Part* piece = HandOverRope(world, part, kDroppedPiece, part->x + (m ? -6 : 28), part->y)) {
            if (m) piece->shapeFlags |= kShapeMirrorX;
            PartType(world, kDroppedPiece).RefreshShape(world, piece);
            UpdateBounds(world, piece);
        }
    }
    // Past the last frame, the animation wraps back to the burn start, so it burns on.
    if (part->frame >= KeyFrameCount(world, kDropper)) part->frame = burn;
    // While burning, it triggers parts in a small area beside it: x -5..10, or 25..40 mirrored,
    // and y -32..-2.
    if (part->frame >= burn) TriggerPartsInArea(world, part, m ? 25 : -5, m ? 40 : 10, -32, -2);
    UpdateBounds(world, part);
}

void DropperFlip(SimWorld& world, Part* part, int32_t code) {
    MirrorFlip(world, part, code);
    UpdateBounds(world, part);
}

int32_t DropperPulled(SimWorld&, Part*, Part* receiver, int32_t anchor, uint32_t bits, int32_t, int32_t) {
    if (CountPull(receiver, anchor, bits)) return 0;
    bool m = IsMirrored(receiver);
    // These sides are the reverse of the gun's: unmirrored, side 16 fires and side 8 is resisted.
    return FireByDirection(receiver, bits, kSides, m ? kPullH16 : kPullH8, m ? kPullH8 : kPullH16,
                           receiver->activation != 0);
}

int32_t BalloonCollide(SimWorld&, Part* mover) {
    if (mover->type == kShot) SetOff(mover->contact);
    return 1;
}

void BalloonShape(SimWorld& world, Part* part) {
    // The sensor is at (17, 59) and the anchor at (17, 82), below it.
    part->sensorX = 17;
    part->sensorY = 59;
    SetAnchor(part, 17, 82);
    UseOutlineFrame(world, part, 0);
}

void BalloonTick(SimWorld& world, Part* part) {
    // An idle balloon starts once value2 passes 20.
    if (part->activation == 0 && part->value2 > kBalloonLit) part->activation = 1;
    int32_t burst = KeyFrame(world, kBalloon, kBurstSequence);
    // Activation 2 is the burst state. On the first burst tick the outline is dropped, the frame
    // jumps to the burst frame and the rope is let go. Later ticks advance the frame and loop the
    // falling run from sequence 3. Once y passes 400, the balloon is hidden.
    if (part->activation == 2) {
        part->vy = std::min(part->vy + kBurstFall, kBurstFallMax);
        if (part->frame < burst) {
            // Burst: it no longer collides, and what hung on it falls on a loose rope end.
            part->outline = nullptr;
            RefreshOutline(part);
            part->frame = burst;
            DropRope(world, part);
        } else {
            ++part->frame;
        }
        if (part->frame >= KeyFrameCount(world, kBalloon))
            part->frame = KeyFrame(world, kBalloon, kFallSequence);
        if (part->y > kBalloonGone) HidePart(world, part);
        UpdateBounds(world, part);
        return;
    }
    if (part->activation != 1) return;
    ++part->frame;
    // While rising, the frames loop before the burst sequence. Without full animations, reaching
    // the burst frame steps back two frames.
    if (part->frame >= burst) part->frame = FullPartAnimations(world) ? 1 : part->frame - 2;
    UpdateBounds(world, part);
    if (part->vy > -kRiseMax) part->vy -= kRise;
    // Each rising tick triggers parts in x 13..21 and y 49..62, the area around the sensor.
    TriggerPartsInArea(world, part, 13, 21, 49, 62);
}

int32_t BalloonPulled(SimWorld&, Part* sender, Part* receiver, int32_t anchor, uint32_t bits, int32_t,
                      int32_t momentum) {
    if (CountPull(receiver, anchor, bits)) return 0;
    // An active balloon resists any pull.
    if (receiver->activation != 0) return 1;
    return PullResisted(sender, receiver, momentum) ? 1 : 0;
}

namespace {

// clang-format off
constexpr int32_t kSupplySequences[] = {4, 5, 6, 7, 8, 9};
constexpr int32_t kSupplyOrder[] = {4, 5, 6, 7, 8, 9, 0};
// The frame count is kSupplyFrontFrame + 1 = 91, so frame 90 exists.
constexpr PartTypeNeeds kSupplyNeeds{
    .sequences = kSupplySequences, .order = kSupplyOrder, .frames = kSupplyFrontFrame + 1, .outlineFrames = 1,
    .edgeRoles = "sequences 4-9: the runs of amounts 0, 99, 199, 299, 499, 800; frame 90 the front, drawn on layer 2"};
constexpr PartTypeNeeds kTwoLayerNeeds{.frames = 2, .outlineFrames = 1,
                                       .edgeRoles = "frames 0 and 1: the looks drawn on its two layers"};
constexpr PartTypeNeeds kPlungerNeeds{.frames = 5, .outlineFrames = 2,
                                      .edgeRoles = "frames 0 .. N-1 played once; outline 0 at frame 0, 1 after"};
constexpr PartTypeNeeds kHangerNeeds{.frames = 2, .outlineFrames = 0,
                                     .edgeRoles = "frame 0 rest, 1 .. N-1 the idle run"};
constexpr int32_t kGunSequences[] = {5, 4};
constexpr int32_t kGunOrder[] = {5, 4, 0};
constexpr PartTypeNeeds kGunNeeds{.sequences = kGunSequences, .order = kGunOrder, .outlineFrames = 1,
                                  .variants = 0x8,
                                  .edgeRoles = "frame 0 idle, 1 .. seq 5 the draw, seq 5 fires, seq 4 the end"};
constexpr int32_t kLoopSequences[] = {3};
constexpr PartTypeNeeds kLoopNeeds{.sequences = kLoopSequences, .outlineFrames = 1,
                                   .edgeRoles = "frames 1 .. seq 3 - 1 the start, seq 3 .. N - 1 the loop"};
constexpr int32_t kBagSequences[] = {2, 4};
constexpr int32_t kBagOrder[] = {2, 4, 0};
constexpr PartTypeNeeds kBagNeeds{.sequences = kBagSequences, .order = kBagOrder, .outlineFrames = 4,
                                  .edgeRoles = "outline k for the look k: frame 0, seq 2, seq 4, any other"};
constexpr PartTypeNeeds kPieceNeeds{
    .frames = 3, .outlineFrames = 0,
    .edgeRoles = "frames 0 .. the last before the first sequence starting at frame 2 or later, played once"};
constexpr int32_t kDropperSequences[] = {3, 2};
constexpr int32_t kDropperOrder[] = {3, 2, 0};
// kBurnFrameB + 1 = 33 frames, so frame 32 exists.
constexpr PartTypeNeeds kDropperNeeds{
    .sequences = kDropperSequences, .order = kDropperOrder, .frames = kBurnFrameB + 1, .outlineFrames = 0,
    .edgeRoles = "seq 3 the drop, seq 2 .. N - 1 burning, frames 27 and 32 its two burning looks"};
constexpr int32_t kBalloonSequences[] = {4, 2, 3};
constexpr int32_t kBalloonOrder[] = {4, 3, 0};
constexpr PartTypeNeeds kBalloonNeeds{
    .sequences = kBalloonSequences, .order = kBalloonOrder, .outlineFrames = 1,
    .edgeRoles = "frames 1 .. seq 4 - 1 rising, seq 4 the burst, seq 3 .. N - 1 falling"};

// The supply carrier and the basket are carriers clipped at the bottom; the lift is clipped at the
// top. The three carrier rows are drawn in front. The gun is the only row with a SetUp and
// kTraitKeepsValue, which holds its shot count.
constexpr PartTypeHandlers kRopePulled[] = {
    {.type = kSupplyCarrier, .Tick = SupplyTick, .RefreshShape = SupplyShape, .Pulled = ResistingPulled,
     .Draw = SupplyDraw, .needs = &kSupplyNeeds, .traits = kTraitCarrier | kTraitDrawnInFront,
     .ridingClip = RidingClip::Bottom},
    {.type = kLiftCarrier, .RefreshShape = LiftShape, .Pulled = LiftPulled, .Draw = LiftDraw,
     .needs = &kTwoLayerNeeds, .traits = kTraitDrawnInFront, .ridingClip = RidingClip::Top},
    {.type = kBasket, .RefreshShape = BasketShape, .Pulled = ResistingPulled, .Draw = BasketDraw,
     .needs = &kTwoLayerNeeds, .traits = kTraitCarrier | kTraitDrawnInFront, .ridingClip = RidingClip::Bottom},
    {.type = kPlunger, .Collide = PlungerCollide, .Tick = PlungerTick, .RefreshShape = PlungerShape,
     .Pulled = PlungerPulled, .needs = &kPlungerNeeds, .traits = kTraitFramesPartner},
    {.type = kHangingCreature, .Tick = HangerTick, .RefreshShape = HangerShape, .Flip = HangerFlip,
     .needs = &kHangerNeeds},
    {.type = kGun, .Tick = GunTick, .RefreshShape = GunShape, .Flip = GunFlip, .Pulled = GunPulled,
     .SetUp = GunSetUp, .needs = &kGunNeeds, .traits = kTraitKeepsValue},
    {.type = kLoopStarter, .Tick = LoopTick, .RefreshShape = LoopShape, .Pulled = PlungerPulled,
     .needs = &kLoopNeeds},
    {.type = kBag, .Collide = BagCollide, .Tick = BagTick, .RefreshShape = BagShape, .Pulled = ResistingPulled,
     .needs = &kBagNeeds},
    {.type = kDroppedPiece, .Tick = PieceTick, .RefreshShape = PieceShape, .Pulled = ResistingPulled,
     .needs = &kPieceNeeds},
    {.type = kDropper, .Tick = DropperTick, .RefreshShape = DropperShape, .Flip = DropperFlip,
     .Pulled = DropperPulled, .needs = &kDropperNeeds},
    {.type = kBalloon, .Collide = BalloonCollide, .Tick = BalloonTick, .RefreshShape = BalloonShape,
     .Pulled = BalloonPulled, .needs = &kBalloonNeeds},
};
// clang-format on

}  // namespace

// The table is a namespace-scope constant, so the returned family refers to storage that lasts for
// the whole run.
PartFamily RopePulledFamily() { return kRopePulled; }
