#include "simulation/parts/Seesaw.h"

#include <algorithm>

#include "simulation/draw/Attachments.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/physics/AreaQueries.h"
#include "simulation/physics/Collision.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartPoke.h"
#include "simulation/physics/PushQueue.h"
#include "simulation/physics/Ropes.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "sound/GKSoundDevice.h"

namespace {

constexpr int32_t kFrames = 4;
constexpr int32_t kLeftEdge = 2, kTopEdge = 0, kRightEdge = 6;
constexpr int32_t kSettle = 16;  // pixels a thrown part is settled from, above and below

struct SeesawFrame {
    int32_t anchor[2][2];
    IntSegment plank;  // the surface things lie on, relative to the part
};

// clang-format off
constexpr SeesawFrame kByFrame[kFrames] = {
    {{{5, 26}, {72, 2}},  {0, 32, 79, 3}},
    {{{6, 14}, {76, 14}}, {0, 17, 79, 17}},
    {{{10, 2}, {78, 26}}, {0, 3, 79, 32}},
    {{{0, 0}, {0, 0}},    {0, 0, 0, 0}},
};

// The fixed parts poked round the ends as the plank tilts: by the change, two areas (x1, x2, y1,
// y2) each poked from its direction.
struct EndPoke {
    int32_t from, to;
    struct Area {
        int32_t direction, x1, x2, y1, y2;
    } first, second;
};
constexpr EndPoke kEndPokes[] = {
    {0, 1, {0, 0, 32, 16, 31}, {1, 52, 79, 12, 24}},
    {1, 2, {0, 0, 32, 0, 16},  {1, 52, 79, 24, 38}},
    {2, 1, {1, 0, 22, 10, 16}, {0, 52, 79, 16, 32}},
    {1, 0, {1, 0, 22, 21, 38}, {0, 52, 79, 0, 16}},
};
// clang-format on

const SeesawFrame& FrameRow(int32_t frame) { return kByFrame[std::clamp(frame, 0, kFrames - 1)]; }

bool Blocked(const Part* s) { return s->shapeFlags & kSeesawBlocked; }

// The end of a rope the seesaw holds on its anchor k: the rope's side of the seesaw (0 end A).
int32_t SideOf(const RopeLink* link, const Part* seesaw, int32_t k) {
    return link->endA == seesaw && link->anchorA == k ? 0 : 1;
}

// A ring of seesaws roped to each other would pass one pull round for ever: no chain of them can
// be longer than the pool, so a deeper pass is a ring, and it refuses.
struct PassDepth {
    explicit PassDepth(SimWorld& world) : world_(world) { ++world_.seesawPassDepth; }
    ~PassDepth() { --world_.seesawPassDepth; }
    PassDepth(const PassDepth&) = delete;
    PassDepth& operator=(const PassDepth&) = delete;
    bool Ring() const { return world_.seesawPassDepth > std::max(world_.poolSize, 1); }

private:
    SimWorld& world_;
};

// Settles a thrown part on the plank by two collision tests, from kSettle pixels above and below,
// the plank present in the test from the plank's side.
void SettleOnPlank(SimWorld& world, Part* seesaw, Part* part, bool upward) {
    auto test = [&](int32_t from, bool plank) {
        part->prevY = part->y + from;
        if (!plank) seesaw->shapeFlags |= kShapeHidden;
        CollidePart(world, part);
        if (!plank) seesaw->shapeFlags &= ~kShapeHidden;
    };
    if (upward) {
        test(-kSettle, true);
        test(kSettle, false);
        part->fixY = part->y << kFix9Shift;
    } else {
        test(kSettle, false);
        test(-kSettle, true);
        part->fixY = (part->y << kFix9Shift) + 511;
    }
    part->prevY = part->y;
}

// Throws every moving part lying across the plank of the new frame, away from the end that rises.
void ThrowRiders(SimWorld& world, Part* seesaw) {
    int32_t tilt = seesaw->activation;
    int32_t centre = seesaw->x + seesaw->boxW / 2;
    for (Part* q = FindOverlappingOutlines(world, seesaw, kListMoving, FrameRow(seesaw->frame).plank); q;
         q = q->chainNext) {
        int32_t s = ThrowSpeed(q);
        bool left = q->x + q->boxW / 2 < centre;
        bool upward = left ? tilt > 0 : tilt < 0;
        q->vy = upward ? -s : s;
        q->vx = left ? -(s >> 2) : s >> 2;
        InvalidatePart(world, q, 3);
        SettleOnPlank(world, seesaw, q, upward);
        RaiseToFrameFloor(world, q);
    }
}

void PokeEnds(SimWorld& world, Part* seesaw) {
    for (const EndPoke& row : kEndPokes) {
        if (row.from != seesaw->prevFrame || row.to != seesaw->frame) continue;
        for (const EndPoke::Area& a : {row.first, row.second})
            PokeEndArea(world, seesaw, a.direction, a.x1, a.x2, a.y1, a.y2);
        return;
    }
}

}  // namespace

int32_t PassPullToEnds(SimWorld& world, Part* except, Part* seesaw, uint32_t extraBits, int32_t mass,
                       int32_t momentum) {
    if (Blocked(seesaw)) return 1;
    PassDepth depth(world);
    if (depth.Ring()) return 1;
    int32_t refused = 0;
    for (int32_t k = 0; k < 2 && !refused; ++k) {
        RopeLink* link = seesaw->rope[k];
        Part* other = OtherEnd(seesaw, link);
        if (!link || !other || other == except) continue;
        int32_t side = SideOf(link, seesaw, k);
        int32_t own = side == 0 ? link->anchorA : link->anchorB;
        int32_t otherAnchor = side == 0 ? link->anchorB : link->anchorA;
        int32_t moving = seesaw->activation > 0 ? own != 0 : own == 0;
        uint32_t bits = RopePullDirection(link, side, moving) | extraBits;
        refused =
            PartType(world, other->type).Pulled(world, seesaw, other, otherAnchor, bits, mass, momentum);
    }
    return refused;
}

int32_t ThrowSpeed(const Part* part) { return SpeedByMass(kSeesawSpeeds, part->mass); }

void PokeEndArea(SimWorld& world, Part* seesaw, int32_t direction, int32_t x1, int32_t x2, int32_t y1,
                 int32_t y2) {
    FindPartsInRelRect(world, seesaw, kListFixed, x1, x2, y1, y2);
    PokePartsInArea(world, seesaw, direction, x1, x2, y1, y2);
}

int32_t SeesawCollide(SimWorld& world, Part* mover) {
    Part* seesaw = mover->contact;
    if (Blocked(seesaw)) return 1;
    int32_t edge = mover->contactEdge;
    if (edge == kTopEdge) {
        int32_t c = mover->x + mover->boxW / 2 - seesaw->x;
        if (c >= 44)
            edge = kRightEdge;
        else if (c <= 36)
            edge = kLeftEdge;
        else
            return 1;  // on the middle: the plank does not tilt
    }
    int32_t tilt = 0;
    if (edge == kLeftEdge && seesaw->frame != 0) tilt = -1;
    if (edge == kRightEdge && seesaw->frame != 2) tilt = 1;
    if (tilt == 0 || !QueuePush(world, mover, seesaw)) return 1;
    seesaw->activation = tilt;
    seesaw->momentum = mover->momentum;
    mover->contact = nullptr;
    return 0;
}

void SeesawShape(SimWorld& world, Part* part) {
    const SeesawFrame& row = FrameRow(part->frame);
    for (int32_t k = 0; k < 2; ++k) {
        part->anchorX[k] = static_cast<int8_t>(row.anchor[k][0]);
        part->anchorY[k] = static_cast<int8_t>(row.anchor[k][1]);
    }
    UseOutlineFrame(world, part, part->frame);
}

void SeesawFlip(SimWorld& world, Part* part, int32_t code) {
    if (code != 0) part->frame = part->frame > 0 ? 0 : 2;
    part->startFrame = part->frame;
    SeesawShape(world, part);
    UpdateBounds(world, part);
    InvalidateAttachments(world, part, 3);
    InvalidatePart(world, part, 3);
    UpdateAttachments(world, part, 2);
}

void SeesawTick(SimWorld& world, Part* part) {
    bool refused = false;
    if (part->activation != 0) {
        part->shapeFlags |= kShapeTicked;
        if (part->shapeFlags & kSeesawPulled) {
            part->frame += part->activation;
        } else if (PassPullToEnds(world, nullptr, part, kPullProbe, 1000, part->momentum)) {
            part->shapeFlags |= kSeesawBlocked;
            refused = true;
        } else {
            PassPullToEnds(world, nullptr, part, 0, 1000, part->momentum);
            part->frame += part->activation;
        }
    }
    if (part->frame != part->prevFrame) {
        SeesawShape(world, part);
        if (part->prevFrame == 0 || part->prevFrame == 2) GKSoundPlay(kSeesawSound, 0, 0, 0, -1, 0);
        UpdateBounds(world, part);
        if (part->activation != 0) ThrowRiders(world, part);
    }
    // A refused tilt is asked for again next frame.
    if (!refused) part->activation = part->momentum = 0;
    if (part->frame != part->prevFrame) PokeEnds(world, part);
}

int32_t SeesawPulled(SimWorld& world, Part* sender, Part* seesaw, int32_t anchor, uint32_t bits, int32_t mass,
                     int32_t momentum) {
    RopeLink* rope = seesaw->rope[anchor ? 1 : 0];
    uint32_t b = bits & 7;
    if (b != 1 && rope && rope->runValue != 0) {
        // A pull it counted earlier is answered now, and moves nothing.
        if (!(bits & kPullProbe)) --rope->runValue;
        return 0;
    }
    int32_t tilt = seesaw->activation;
    bool up = b == 2, down = b == 4;
    if ((down && anchor == 0) || (up && anchor != 0))
        tilt = -1;
    else if ((down && anchor != 0) || (up && anchor == 0))
        tilt = 1;
    else if (b == 1)
        tilt = 0;
    // A tilt past an end is refused, and leaves the tilt asked for before it.
    if ((tilt < 0 && seesaw->frame == 0) || (tilt > 0 && seesaw->frame == 2)) {
        seesaw->shapeFlags |= kSeesawBlocked;
        return 1;
    }
    int32_t old = seesaw->activation;
    seesaw->activation = tilt;
    int32_t refused = PassPullToEnds(world, sender, seesaw, bits & kPullProbe, mass, momentum);
    if (bits & kPullProbe)
        seesaw->activation = old;
    else
        seesaw->shapeFlags |= refused ? kSeesawBlocked : kSeesawPulled;
    if (Blocked(seesaw)) return 1;
    if (bits == 1 && rope) ++rope->runValue;
    return 0;
}

namespace {

// clang-format off
constexpr int32_t kSeesawSounds[] = {kSeesawSound};
constexpr PartTypeNeeds kSeesawNeeds{
    .frames = kFrames, .outlineFrames = kFrames, .edges = 7, .sounds = kSeesawSounds,
    .edgeRoles = "frames 0-2 the tilts, 3 an extra look; outline k for frame k, wound clockwise; edge 0 the top, "
                 "2 under the right end (a hit there raises it: tilt to frame 0, as a landing on the left end), "
                 "6 under the left end (tilt to frame 2)"};
constexpr PartTypeHandlers kSeesaws[] = {
    {.type = kSeesaw, .Collide = SeesawCollide, .Tick = SeesawTick, .RefreshShape = SeesawShape,
     .Flip = SeesawFlip, .Pulled = SeesawPulled, .needs = &kSeesawNeeds},
    {.type = kSeesawB, .Collide = SeesawCollide, .Tick = SeesawTick, .RefreshShape = SeesawShape,
     .Flip = SeesawFlip, .Pulled = SeesawPulled, .needs = &kSeesawNeeds},
};
// clang-format on

}  // namespace

PartFamily SeesawFamily() { return kSeesaws; }
