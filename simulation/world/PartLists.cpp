#include "simulation/world/PartLists.h"

#include "simulation/physics/CollisionGrid.h"
#include "simulation/physics/Hosts.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

Part& FixedPartList() { return Sim().fixedList; }
Part& MovingPartList() { return Sim().movingList; }
Part& BinPartList() { return Sim().binList; }

void UnlinkPart(Part* part) {
    InvalidateCollisionGrid();
    if (part->prev) part->prev->next = part->next;
    if (part->next) part->next->prev = part->prev;
    // Cleared so that a second unlink of the same part cannot write into its old neighbours.
    part->next = nullptr;
    part->prev = nullptr;
}

bool GoesBefore(const Part* part, const Part* q, int32_t append) {
    bool scenery = part->playFlags & kPlayScenery, qScenery = q->playFlags & kPlayScenery;
    if (scenery) return !append && qScenery;
    if (qScenery) return true;
    int32_t mass = PartType(part->type).mass, qMass = PartType(q->type).mass;
    if (mass != qMass) return mass < qMass;
    if (part->type == kLiftCarrier && q->type == kLiftCarrier)
        return q->startY > part->startY || (q->startY == part->startY && q->startX < part->startX);
    return q->startY < part->startY || (q->startY == part->startY && q->startX < part->startX);
}

namespace {

bool GoesBeforeInBin(const Part* part, const Part* q) {
    const auto& hooks = Sim().hooks;
    int32_t first = hooks.firstInDisplayOrder ? hooks.firstInDisplayOrder(q->type, part->type) : q->type;
    return first == part->type;
}

}  // namespace

void InsertPartSorted(Part* part, Part& head, int32_t append) {
    InvalidateCollisionGrid();
    bool bin = &head == &Sim().binList;
    Part* at = &head;
    while (at->next && !(bin ? GoesBeforeInBin(part, at->next) : GoesBefore(part, at->next, append)))
        at = at->next;
    part->next = at->next;
    part->prev = at;
    if (at->next) at->next->prev = part;
    at->next = part;
    uint32_t bit = bin ? kListBin : &head == &Sim().fixedList ? kListFixed : kListMoving;
    part->runFlags = (part->runFlags & ~kRunListBits) | bit;
}

void MovePartToList(Part* part) {
    UnlinkPart(part);
    InsertPartSorted(part, (part->runFlags & kRunBelongsFixed) ? FixedPartList() : MovingPartList(), 0);
}

void ReturnPartToBin(Part* part) {
    DetachForBin(part);
    part->playFlags &= ~kPlayLocked;
    part->runFlags &= ~kRunPlacedByPuzzle;
    UnlinkPart(part);
    InsertPartSorted(part, BinPartList(), 0);
}

Part* FirstPart(uint32_t mask) {
    SimWorld& w = Sim();
    if ((mask & kListFixed) && w.fixedList.next) return w.fixedList.next;
    if ((mask & kListMoving) && w.movingList.next) return w.movingList.next;
    if ((mask & kListBin) && w.binList.next) return w.binList.next;
    return nullptr;
}

Part* NextPart(const Part* part, uint32_t mask) {
    if (part->next) return part->next;
    if (part->runFlags & kRunInFixed) return FirstPart(mask);
    if (part->runFlags & kRunInMoving) return (mask & kListBin) ? Sim().binList.next : nullptr;
    return nullptr;
}
