/*
 * Keeps three doubly linked part lists, each hanging off a Part head inside SimWorld, so a first
 * part's prev is that head. Insertion walks from the head to the first part the new one goes
 * before. The runFlags list bits record which list holds a part, and NextPartAfterList uses them
 * to carry a walk from one list into the next. Each unlink and insert bumps world.listChanges.
 */
#include "simulation/world/PartLists.h"

#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

Part& FixedPartList(SimWorld& world) { return world.fixedList; }
Part& MovingPartList(SimWorld& world) { return world.movingList; }
Part& BinPartList(SimWorld& world) { return world.binList; }

void UnlinkPart(SimWorld& world, Part* part) {
    ++world.listChanges;
    if (part->prev) part->prev->next = part->next;
    if (part->next) part->next->prev = part->prev;
    // Cleared so that a second unlink of the same part cannot write into its old neighbours.
    part->next = nullptr;
    part->prev = nullptr;
}

bool GoesBefore(SimWorld& world, const Part* part, const Part* q, int32_t append) {
    bool scenery = part->playFlags & kPlayScenery, qScenery = q->playFlags & kPlayScenery;
    // A scenery part goes before the first scenery part; with append it goes before nothing and
    // lands at the end.
    if (scenery) return !append && qScenery;
    if (qScenery) return true;
    int32_t mass = PartType(world, part->type).mass, qMass = PartType(world, q->type).mass;
    // Lighter type mass first; within a mass, the larger startY goes first, and on a tie the
    // larger startX.
    if (mass != qMass) return mass < qMass;
    // Lift carriers reverse only the y test: the smaller startY goes first, with ties still to the
    // larger startX.
    if (part->type == kLiftCarrier && q->type == kLiftCarrier)
        return q->startY > part->startY || (q->startY == part->startY && q->startX < part->startX);
    return q->startY < part->startY || (q->startY == part->startY && q->startX < part->startX);
}

namespace {

bool GoesBeforeInBin(SimWorld& world, const Part* part, const Part* q) {
    const auto& hooks = world.hooks;
    // Without the hook, first is q's type, so a part goes before the first part of its own type,
    // or to the end if none is there.
    int32_t first = hooks.firstInDisplayOrder ? hooks.firstInDisplayOrder(q->type, part->type) : q->type;
    return first == part->type;
}

}  // namespace

void InsertPartSorted(SimWorld& world, Part* part, Part& head, int32_t append) {
    ++world.listChanges;
    // The bin is told apart by the head's address alone.
    bool bin = &head == &world.binList;
    Part* at = &head;
    // at starts at the head, so inserting before the first part leaves prev pointing at the head.
    while (at->next &&
           !(bin ? GoesBeforeInBin(world, part, at->next) : GoesBefore(world, part, at->next, append)))
        at = at->next;
    part->next = at->next;
    part->prev = at;
    if (at->next) at->next->prev = part;
    at->next = part;
    uint32_t bit = bin ? kListBin : &head == &world.fixedList ? kListFixed : kListMoving;
    part->runFlags = (part->runFlags & ~kRunListBits) | bit;
}

void MovePartToList(SimWorld& world, Part* part) {
    UnlinkPart(world, part);
    InsertPartSorted(world, part,
                     (part->runFlags & kRunBelongsFixed) ? FixedPartList(world) : MovingPartList(world), 0);
}

Part* FirstPart(SimWorld& world, uint32_t mask) {
    if ((mask & kListFixed) && world.fixedList.next) return world.fixedList.next;
    if ((mask & kListMoving) && world.movingList.next) return world.movingList.next;
    if ((mask & kListBin) && world.binList.next) return world.binList.next;
    return nullptr;
}

Part* NextPartAfterList(SimWorld& world, const Part* part, uint32_t mask) {
    if (part->runFlags & kRunInFixed) return FirstPart(world, mask);
    // A moving part goes on to the bin only when the mask asks for it; a bin part ends the walk.
    if (part->runFlags & kRunInMoving) return (mask & kListBin) ? world.binList.next : nullptr;
    return nullptr;
}
