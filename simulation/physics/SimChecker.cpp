/*
 * Checks the world's structural invariants and counts the playfield's parts. SimWorldProblem walks
 * the free list, then the fixed, moving and bin lists through CheckList, and all of them share one
 * running count that is held against the pool size, so a cycle ends the walk instead of looping.
 * Each check returns a message naming the first part that breaks a rule. CheckSimWorld turns a
 * non-empty message into an abort in debug builds, and CountPartsInPlay tallies the fixed and
 * moving lists.
 */
#include "simulation/physics/SimChecker.h"

#include <cstdio>
#include <cstdlib>

#include "core/GKFormat.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartReferences.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

std::string Name(const Part* p) { return GKFormat("part of type %d at (%d, %d)", p->type, p->x, p->y); }

// Walks one list: membership bits, back links, order; counts its parts.
std::string CheckList(SimWorld& world, Part& head, uint32_t bit, bool sorted, int32_t limit, int32_t& count) {
    // The walk starts at the head sentinel, so the first part's prev must point at the head
    // itself.
    const Part* before = &head;
    for (Part* p = head.next; p; before = p, p = p->next) {
        // `count` is shared by every list of one check, so the limit caps them together; a cycle
        // stops here rather than spinning.
        if (++count > limit) return "a list holds more parts than the pool";
        if (p->prev != before) return Name(p) + ": its back link is wrong";
        if ((p->runFlags & kRunListBits) != bit) return Name(p) + ": its list bits name another list";
        // Order is checked only between two real parts; the head holds no place of its own.
        if (sorted && before != &head && GoesBefore(world, p, before, 1))
            return Name(p) + ": out of list order";
        // A part that collides by an outline but whose frame has no box has shrunk to a point.
        if (bit != kRunInBin && InPlay(p) && p->outline && p->pointsPerFrame > 0 && FrameBoxMissing(world, p))
            return Name(p) + GKFormat(": its frame %d has no box", p->frame);
        // Only moving parts are held to the terminal speed, and each axis separately: with a top
        // of 8, vx 8 and vy 8 pass.
        if (bit == kRunInMoving) {
            int32_t top = PartType(world, p->type).terminalSpeed;
            if (p->vx < -top || p->vx > top || p->vy < -top || p->vy > top)
                return Name(p) + ": faster than its terminal speed";
        }
        // Parts without references skip the join checks; of several faults only the first is
        // reported.
        if (!HoldsReferences(p)) continue;
        std::vector<std::string> faults = ReferenceFaults(p);
        if (!faults.empty()) return Name(p) + ": " + faults.front();
    }
    return {};
}

}  // namespace

std::string SimWorldProblem(SimWorld& world) {
    // The pool's size read once: this walk runs after every pass of every frame in checked builds,
    // which are unoptimised.
    const int32_t pool = world.poolSize;
    int32_t count = 0;
    for (const Part* p = world.freeParts; p; p = p->next)
        if (++count > pool) return "the free list holds more records than the pool";
    struct List {
        Part* head;
        uint32_t bit;
        bool sorted;
    };
    for (List l : {List{&world.fixedList, kRunInFixed, true},
                   {&world.movingList, kRunInMoving, true},
                   {&world.binList, kRunInBin, false}}) {
        std::string problem = CheckList(world, *l.head, l.bit, l.sorted, pool, count);
        if (!problem.empty()) return problem;
    }
    // Each list was held to the pool alone, but the total can still exceed it: pool 100 with 60
    // free and 50 listed fails here.
    if (count > pool) return "more parts in the lists and the free list than the pool holds";
    return {};
}

PartsInPlay CountPartsInPlay(SimWorld& world) {
    PartsInPlay n;
    for (const Part* p : Parts(world, kListFixed | kListMoving)) {
        ++n.parts;
        // Hidden parts never count as out of play, even with the out-of-play flag set.
        n.outOfPlay += !IsHidden(p) && (p->playFlags & kPlayOutOfPlay);
        // A part without a frame box is left out of inPlay, as the checker treats it as shrunk to
        // a point.
        if (!InPlay(p) || FrameBoxMissing(world, p)) continue;
        ++n.inPlay;
        n.inContact += p->contact != nullptr;
    }
    return n;
}

void CheckSimWorld([[maybe_unused]] SimWorld& world) {
#ifndef NDEBUG
    std::string problem = SimWorldProblem(world);
    if (problem.empty()) return;
    std::fprintf(stderr, "simulation check failed: %s\n", problem.c_str());
    std::abort();
#endif
}
