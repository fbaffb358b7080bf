#include "simulation/physics/FrameStep.h"

#include "simulation/draw/Attachments.h"
#include "simulation/parts/Beams.h"
#include "simulation/parts/PartFamilies.h"
#include "simulation/physics/CollisionGrid.h"
#include "simulation/physics/Motion.h"
#include "simulation/physics/PushQueue.h"
#include "simulation/physics/Riders.h"
#include "simulation/physics/SimChecker.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

bool Ticked(const Part* p) { return p->shapeFlags & kShapeTicked; }
// Marks the tick handlers set during a frame; cleared at its start.
constexpr uint32_t kShapeFrameMarks = 0x200 | 0x400;

void Tick(Part* p) { PartType(p->type).Tick(p); }

// Runs the pass over the list's parts that pass the filter, then checks the world.
template <typename Filter, typename Body>
void Pass(uint32_t list, Filter filter, Body body) {
    for (Part* p : Parts(list))
        if (filter(p)) body(p);
    CheckSimWorld();
}

}  // namespace

void SimulateFrame() {
    SimWorld& w = Sim();
    for (Part* p : Parts(kListFixed)) p->shapeFlags &= ~(kShapeTicked | kShapeFrameMarks);
    for (PushNode* n = w.pushHead; n; n = n->next)
        if (!Ticked(n->part)) Tick(n->part);
    ClearPushQueue();
    CheckSimWorld();

    auto early = [](const Part* p) { return p->shapeFlags & kShapeEarlyTick; };
    Pass(
        kListFixed, [&](Part* p) { return early(p) && !IsHidden(p) && !Ticked(p); }, Tick);
    Pass(
        kListFixed, [](Part* p) { return HasTrait(p->type, kTraitGear) && !IsHidden(p) && !Ticked(p); },
        Tick);
    Pass(
        kListFixed, [&](Part* p) { return !early(p) && !IsHidden(p) && !Ticked(p); }, Tick);
    Pass(
        kListMoving, [](Part* p) { return HasTrait(p->type, kTraitTicksInOwnPass); }, Tick);

    for (Part* p : Parts(kListMoving)) {
        if (InPlay(p)) ApplyGravity(p);
        p->runFlags &= ~(kRunContactResolved | kRunMoved);
        p->playFlags &= ~kPlayRiding;
    }
    CheckSimWorld();

    auto carrier = [](Part* p) { return IsCarrier(p->type) && InPlay(p); };
    // A part moved ahead of its turn, out of another's way, has had its move for this frame.
    auto unmoved = [](const Part* p) { return !(p->runFlags & kRunMoved); };
    BeginCollisionGrid();
    Pass(
        kListMoving, [&](Part* p) { return !IsCarrier(p->type) && InPlay(p) && unmoved(p); }, MovePart);
    Pass(kListMoving, carrier, [](Part* p) {
        p->mass = PartType(p->type).mass;
        GatherRiders(p);
        AddStackLoad(p);
    });
    Pass(kListMoving, carrier, [](Part* p) {
        GatherRiders(p);
        MovePart(p);
    });
    Pass(kListMoving, carrier, [](Part* p) {
        GatherRiders(p);
        MoveRiders(p);
    });
    EndCollisionGrid();
    Pass(
        kListMoving, [](Part* p) { return !(p->runFlags & kRunContactResolved); }, ResolveContact);
    Pass(
        kListFixed, [](Part* p) { return IsBeamEmitter(p->type); }, BeamTick);

    auto changed = [](Part* p) {
        return !IsHidden(p) && !(p->playFlags & (kPlayScenery | kPlayOutOfPlay)) &&
               (p->x != p->prevX || p->y != p->prevY || p->frame != p->prevFrame);
    };
    Pass(kListFixed | kListMoving, changed, MarkPartMoved);
}
