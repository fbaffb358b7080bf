/*
 * Runs the parts' share of one frame in a fixed order. First come ticks: the push queue's parts,
 * then three fixed-list passes (early tickers, gears, the rest), then moving parts with their own
 * tick pass. After that, gravity and a reset of the per-frame run flags, then the moves, and last
 * the contact resolution. The ticked flag lets each part tick at most once a frame across these
 * passes. The collision grid is live only around the four move passes, so any queries
 * ResolveContact makes get the whole walk. Every pass ends with a world check.
 */
#include "simulation/physics/FrameStep.h"

#include "simulation/physics/CollisionGrid.h"
#include "simulation/physics/Motion.h"
#include "simulation/physics/PushQueue.h"
#include "simulation/physics/Riders.h"
#include "simulation/physics/SimChecker.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTraits.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

bool Ticked(const Part* p) { return p->shapeFlags & kShapeTicked; }
// Marks the tick handlers set during a frame; cleared at its start.
constexpr uint32_t kShapeFrameMarks = 0x200 | 0x400;

void Tick(SimWorld& world, Part* p) { PartType(world, p->type).Tick(world, p); }

// Runs the pass over the list's parts that pass the filter, then checks the world.
template <typename Filter, typename Body>
void Pass(SimWorld& world, uint32_t list, Filter filter, Body body) {
    for (Part* p : Parts(world, list))
        if (filter(p)) body(world, p);
    CheckSimWorld(world);
}

}  // namespace

void StepParts(SimWorld& world) {
    // Only fixed-list parts have their ticked and frame marks cleared here.
    for (Part* p : Parts(world, kListFixed)) p->shapeFlags &= ~(kShapeTicked | kShapeFrameMarks);
    for (PushNode* n = world.pushHead; n; n = n->next)
        if (!Ticked(n->part)) Tick(world, n->part);
    // The queue is emptied only after its parts have ticked.
    ClearPushQueue(world);
    CheckSimWorld(world);

    auto early = [](const Part* p) { return p->shapeFlags & kShapeEarlyTick; };
    Pass(
        world, kListFixed, [&](Part* p) { return early(p) && !IsHidden(p) && !Ticked(p); }, Tick);
    Pass(
        world, kListFixed,
        [](Part* p) { return HasTrait(p->type, kTraitGear) && !IsHidden(p) && !Ticked(p); }, Tick);
    Pass(
        world, kListFixed, [&](Part* p) { return !early(p) && !IsHidden(p) && !Ticked(p); }, Tick);
    Pass(
        world, kListMoving, [](Part* p) { return HasTrait(p->type, kTraitTicksInOwnPass); }, Tick);

    for (Part* p : Parts(world, kListMoving)) {
        if (InPlay(p)) ApplyGravity(world, p);
        // These flags are cleared for every moving part, in play or not, so the passes below start
        // each frame unmarked.
        p->runFlags &= ~(kRunContactResolved | kRunMoved);
        p->playFlags &= ~kPlayRiding;
    }
    CheckSimWorld(world);

    auto carrier = [](Part* p) { return IsCarrier(p->type) && InPlay(p); };
    // A part moved ahead of its turn, out of another's way, has had its move for this frame.
    auto unmoved = [](const Part* p) { return !(p->runFlags & kRunMoved); };
    BeginCollisionGrid(world);
    Pass(
        world, kListMoving, [&](Part* p) { return !IsCarrier(p->type) && InPlay(p) && unmoved(p); },
        MovePart);
    // The carriers take three passes in order. Each first gets back its type's mass before the
    // stack load is added, then moves, then moves its riders; riders are gathered again in each
    // pass.
    Pass(world, kListMoving, carrier, [](SimWorld& world, Part* p) {
        p->mass = PartType(world, p->type).mass;
        GatherRiders(world, p);
        AddStackLoad(p);
    });
    Pass(world, kListMoving, carrier, [](SimWorld& world, Part* p) {
        GatherRiders(world, p);
        MovePart(world, p);
    });
    Pass(world, kListMoving, carrier, [](SimWorld& world, Part* p) {
        GatherRiders(world, p);
        MoveRiders(world, p);
    });
    EndCollisionGrid(world);
    // Only parts not already marked resolved (the mark is cleared above) get a contact resolution.
    Pass(
        world, kListMoving, [](Part* p) { return !(p->runFlags & kRunContactResolved); }, ResolveContact);
}
