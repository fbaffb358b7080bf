#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "simulation/world/Part.h"
#include "simulation/world/SimWorld.h"

// The broad phase of collision: a spatial hash of the fixed and moving parts' rectangles (x, y,
// width, height), filed by the columns and the rows of 16-pixel cells they span. It answers which parts a
// mover's swept rectangle may meet, in the order of the list walk (fixed list, then moving list), so that
// collisions resolve exactly as a walk over every part would.
//
// The grid is live between BeginCollisionGrid and EndCollisionGrid (the frame step's move
// passes); a part's rectangle may change there only through UpdateBounds (or a call to
// RefileInCollisionGrid), which marks it to be filed again at the next query, once however often
// it moved since; a part going out of play or back is marked the same way. Outside that window a
// query yields the whole walk.

// A rectangle as the swept test compares it: a part meets it when their spans overlap.
struct GridRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// A part a query gives and its place in the walk.
struct GridHit {
    int32_t slot = 0;
    Part* part = nullptr;
};

struct CollisionGrid {
    // A part of the walk, the cells it is filed in (inclusive) and the folds of their columns and
    // rows (bit f: the set of folded column f).
    struct Slot {
        Part* part = nullptr;
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        uint64_t columnFolds = 0, rowFolds = 0;
        bool moved = false;                           // in `moved`: to be filed again at the next query
        int32_t x = 0, y = 0, width = 0, height = 0;  // the rectangle filed, the part's own
        bool outOfPlay = false;                       // filed out of play: it meets no query
    };
    bool active = false;
    bool built = false;
    // A slot's rectangle as the answers compare it, four lanes that all lie below the query's
    // when they meet: its left and top, and the complements of the sums of those and the width and
    // height (~a < ~b just when b < a). Apart from the slots, so that a query reads a few cache lines.
    struct alignas(16) Box {
        int32_t left = 0, top = 0, notRight = 0, notBottom = 0;
    };
    std::vector<Slot> slots;        // in walk order; a part's gridSlot is its index
    std::vector<Box> boxes;         // slot i's rectangle
    std::vector<Part*> parts;       // slot i's part, beside its rectangle for the answers
    int32_t words = 0;              // 64-bit words in a set of slots, one bit per slot
    std::vector<uint64_t> columns;  // per folded column of cells, the set of slots filed in it
    std::vector<uint64_t> rows;     // per folded row of cells, the set of slots filed in it
    std::vector<uint64_t> gather;   // a query's sets of its columns and of its rows
    std::vector<GridHit> answer;    // the last query's hits, first; as many places as slots
    std::vector<int32_t> moved;     // the slots marked since the last query
    int64_t refiles = 0;            // marked slots filed again, over the grid's life
    uint32_t listChanges = 0;       // the world's count of list changes it last caught up on
};

// The world's grid made, or its filing cleared after a change of the lists: the walk is taken
// again at the next query.
CollisionGrid& CaughtUpGrid(SimWorld& world);
// The world's grid, made at its first use and caught up on the world's list changes. Every query
// and refile asks it: the usual case inline.
inline CollisionGrid& CollisionGridOf(SimWorld& world) {
    CollisionGrid* g = world.grid.get();
    if (g && g->listChanges == world.listChanges) [[likely]]
        return *g;
    return CaughtUpGrid(world);
}

// From here the move passes' collisions ask the grid (built at the first query).
void BeginCollisionGrid(SimWorld& world);
// Back to the whole walk.
void EndCollisionGrid(SimWorld& world);
// Clears the filing: the walk is taken again at the next query, as after a change of the lists.
void InvalidateCollisionGrid(SimWorld& world);
// After the part's x, y, width or height changed, or it went out of play or back: while the grid is
// live the part is filed again at the next query. Inline: the bounds updates call it for every move.
inline void RefileInCollisionGrid(CollisionGrid& g, Part* part) {
    if (!g.active || !g.built) return;
    const uint32_t slot = static_cast<uint32_t>(part->gridSlot);
    if (slot >= g.slots.size()) return;
    CollisionGrid::Slot& s = g.slots[slot];
    if (s.part != part || s.moved) return;
    s.moved = true;
    g.moved.push_back(static_cast<int32_t>(slot));
}
// The parts after walk position `after` (-1: from the start) that may meet r, in walk order. The
// answer includes every part in play whose rectangle meets r. While the grid is live it holds only
// those; a query spanning too many cells, or one outside the live window, gets the whole walk after
// `after`. The asking part, when given, is left out: a mover never
// meets itself. The answer is kept until the next query.
std::span<const GridHit> QueryCollisionGrid(SimWorld& world, const GridRect& r, int32_t after,
                                            const Part* asking = nullptr);
