#include "simulation/physics/CollisionGrid.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "simulation/world/PartLists.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr int32_t kCellShift = 4;
// The columns of cells (and the rows) fold onto 64 sets, cells 64 apart sharing one: the playfield
// is filed without two of its columns or rows in one set. Parts further apart may share a set; the
// answer tells them apart by their rectangles.
constexpr int32_t kFolds = 64;
// A query spanning more cells than this is walked whole.
constexpr int64_t kWideCells = 256;

// The cells a span from `at` over `size` pixels touches; a negative size spans backwards. Both ends
// are sums of two 32-bit values, so their cells fit 32 bits.
void CellSpan(int32_t at, int64_t size, int32_t& c0, int32_t& c1) {
    const int64_t end = at + size;
    c0 = static_cast<int32_t>(std::min<int64_t>(at, end) >> kCellShift);
    c1 = static_cast<int32_t>(std::max<int64_t>(at, end) >> kCellShift);
}

int64_t CellCount(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return (int64_t(x1) - x0 + 1) * (int64_t(y1) - y0 + 1);
}

bool OutOfPlay(const Part* p) { return (p->playFlags & kPlayOutOfPlay) != 0; }

// The slot takes the part's rectangle and whether it is out of play.
void TakeRect(const Part* p, CollisionGrid::Slot& s) {
    s.x = p->x;
    s.y = p->y;
    s.width = p->width;
    s.height = p->height;
    s.outOfPlay = OutOfPlay(p);
}

void PlaceOf(const Part* p, CollisionGrid::Slot& s) {
    CellSpan(p->x, p->width, s.x0, s.x1);
    CellSpan(p->y, p->height, s.y0, s.y1);
    TakeRect(p, s);
}

// The rectangle the slot was filed with, as the answers compare it. A part out of play meets
// nothing: the collisions never test it, so the answers leave it out.
CollisionGrid::Box FiledBox(const CollisionGrid::Slot& s) {
    if (s.outOfPlay) return {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
    return {s.x, s.y, ~(s.x + s.width), ~(s.y + s.height)};
}

// Are the slot's part's rectangle and play the ones it was filed with? Always inlined: every refile
// asks it first.
[[gnu::always_inline]] inline bool FiledAsItIs(const CollisionGrid::Slot& s) {
    const Part* p = s.part;
    return p->x == s.x && p->y == s.y && p->width == s.width && p->height == s.height &&
           OutOfPlay(p) == s.outOfPlay;
}

// Calls f(set) for the sets of the columns (or rows) c0 to c1, each of the kFolds sets once at
// most, every set `words` words. A query passes its sets' width as a constant.
template <typename F>
void ForEachFold(uint64_t* sets, int32_t words, int32_t c0, int32_t c1, F f) {
    const uint32_t n = static_cast<uint32_t>(std::min<int64_t>(int64_t(c1) - c0 + 1, kFolds));
    for (uint32_t i = 0; i < n; ++i) f(sets + size_t((uint32_t(c0) + i) & (kFolds - 1)) * size_t(words));
}

// The folds the columns (or rows) c0 to c1 fall in: bit f for the set of every column f + 64k.
uint64_t FoldsOf(int32_t c0, int32_t c1) {
    const int64_t n = int64_t(c1) - c0 + 1;
    if (n >= kFolds) return ~uint64_t(0);
    return std::rotl((uint64_t(1) << n) - 1, static_cast<int>(uint32_t(c0) & (kFolds - 1)));
}

// The slot's bit flipped in the sets of the folds in `change`: a part moving a cell flips two.
void Flip(std::vector<uint64_t>& sets, int32_t words, int32_t slot, uint64_t change) {
    const uint64_t bit = uint64_t(1) << (slot & 63);
    uint64_t* word = sets.data() + (slot >> 6);
    for (; change; change &= change - 1) word[size_t(__builtin_ctzll(change)) * size_t(words)] ^= bit;
}

// The slot's part filed in the folds of the columns and rows of (x0, y0)-(x1, y1), and out of those
// it was filed in.
void FileFolds(CollisionGrid& g, int32_t slot, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    CollisionGrid::Slot& s = g.slots[slot];
    const uint64_t columns = FoldsOf(x0, x1), rows = FoldsOf(y0, y1);
    Flip(g.columns, g.words, slot, columns ^ s.columnFolds);
    Flip(g.rows, g.words, slot, rows ^ s.rowFolds);
    s.columnFolds = columns;
    s.rowFolds = rows;
}

// Empties the columns and rows.
void ClearFiling(CollisionGrid& g) {
    g.moved.clear();
    std::fill(g.columns.begin(), g.columns.end(), 0);
    std::fill(g.rows.begin(), g.rows.end(), 0);
    g.built = false;
}

// The walk's parts into the slots, in order; each part learns its position.
void TakeWalk(SimWorld& world, CollisionGrid& g) {
    ClearFiling(g);
    g.slots.clear();
    for (Part* p : Parts(world, kListFixed | kListMoving)) {
        p->gridSlot = static_cast<int32_t>(g.slots.size());
        g.slots.push_back({p});
    }
}

void Build(SimWorld& world, CollisionGrid& g) {
    TakeWalk(world, g);
    const int32_t words = static_cast<int32_t>((g.slots.size() + 63) / 64);
    if (words != g.words || g.columns.empty()) {
        // Every set is empty here (ClearFiling), so a new width starts from zeros.
        g.words = words;
        g.columns.assign(size_t(kFolds) * size_t(words), 0);
        g.rows.assign(size_t(kFolds) * size_t(words), 0);
        g.gather.assign(2 * size_t(words), 0);
    }
    g.boxes.resize(g.slots.size());
    g.parts.resize(g.slots.size());
    g.answer.resize(g.slots.size());
    for (int32_t i = 0; i < static_cast<int32_t>(g.slots.size()); ++i) {
        PlaceOf(g.slots[i].part, g.slots[i]);
        g.boxes[i] = FiledBox(g.slots[i]);
        g.parts[i] = g.slots[i].part;
        const CollisionGrid::Slot& s = g.slots[i];
        FileFolds(g, i, s.x0, s.y0, s.x1, s.y1);
    }
    g.built = true;
}

// Debug builds: every part is filed with the rectangle it now has, which the query's answer reads,
// or is marked to be filed at a later query (the asking part, left out of the answer).
void CheckFiled(const CollisionGrid& g) {
#ifndef NDEBUG
    for (const CollisionGrid::Slot& s : g.slots) {
        const Part* p = s.part;
        if (s.moved || FiledAsItIs(s)) continue;
        std::fprintf(stderr,
                     "simulation check failed: part of type %d at (%d, %d) moved without UpdateBounds, or "
                     "went in or out of play without a refile, while the collision grid was live\n",
                     p->type, p->x, p->y);
        std::abort();
    }
#else
    (void)g;
#endif
}

// The walk after `after` but slot `skip` into the answer; its count.
int32_t AllAfter(CollisionGrid& g, int32_t after, int32_t skip) {
    GridHit* out = g.answer.data();
    int32_t n = 0;
    for (int32_t i = after + 1; i < static_cast<int32_t>(g.slots.size()); ++i)
        if (i != skip) out[n++] = {i, g.slots[i].part};
    return n;
}

// The slot of the asking part, or -1 when it has none in this walk.
int32_t SlotOf(const CollisionGrid& g, const Part* asking) {
    if (!asking) return -1;
    const uint32_t slot = static_cast<uint32_t>(asking->gridSlot);
    return slot < g.slots.size() && g.slots[slot].part == asking ? static_cast<int32_t>(slot) : -1;
}

// Four lanes compared at once.
using Lanes = int32_t __attribute__((vector_size(16)));

// A query's rectangle as its boxes are compared with it: they meet when each of a box's lanes lies
// below its lane here (r.left < right just when ~right < ~r.left).
Lanes QueryLanes(const GridRect& r) { return Lanes{r.right, r.bottom, ~r.left, ~r.top}; }

// Does the slot's rectangle meet the query's, as the swept test compares them (r.left < right,
// r.right > left, and the same down)? Without branches: about a third of the parts a query's cells hold
// meet it, in no order a predictor learns.
int32_t Meets(const CollisionGrid::Box& b, Lanes query) {
    Lanes box;
    std::memcpy(&box, &b, sizeof box);
    const Lanes below = box < query;
    uint64_t low = 0, high = 0;
    std::memcpy(&low, &below, sizeof low);
    std::memcpy(&high, reinterpret_cast<const char*>(&below) + sizeof low, sizeof high);
    return (low & high) == ~uint64_t(0);
}

// The bits of word w of a set of slots for the slots from `first` on.
uint64_t SlotsFrom(int32_t first, int32_t w) {
    const int32_t from = first - w * 64;
    return from <= 0 ? ~uint64_t(0) : from >= 64 ? 0 : ~uint64_t(0) << from;
}

// The bit of word w of a set of slots for `slot` (none for -1).
uint64_t SlotBit(int32_t slot, int32_t w) { return (slot >> 6) == w ? uint64_t(1) << (slot & 63) : 0; }

// The slots after `after` but slot `skip` filed in both a column and a row of the query's cells
// whose rectangles meet r, lowest first: the walk's order; their count. A query's cells hold
// several times the parts that meet it; they are told apart here, on the slots' own copies of the
// rectangles, without reading the parts. kWords is the sets' width when it is one of the common
// ones: then every word is joined, unrolled and in registers, and those before `after` masked off;
// else 0, and the sets are joined in memory from the first word holding a slot after `after`.
template <int32_t kWords>
int32_t TakeCells(CollisionGrid& g, const CollisionGrid::Slot& q, int32_t after, int32_t skip,
                  const GridRect& r) {
    const int32_t words = kWords ? kWords : g.words;
    const int32_t first = after + 1;
    if (first >= words * 64) return 0;
    const int32_t w0 = kWords ? 0 : first >> 6;
    uint64_t sets[kWords ? 2 * kWords : 1];
    uint64_t* across = kWords ? sets : g.gather.data();
    uint64_t* down = across + words;
#pragma GCC unroll 4
    for (int32_t w = w0; w < words; ++w) across[w] = down[w] = 0;
    ForEachFold(g.columns.data(), words, q.x0, q.x1, [&](const uint64_t* set) {
#pragma GCC unroll 4
        for (int32_t w = w0; w < words; ++w) across[w] |= set[w];
    });
    ForEachFold(g.rows.data(), words, q.y0, q.y1, [&](const uint64_t* set) {
#pragma GCC unroll 4
        for (int32_t w = w0; w < words; ++w) down[w] |= set[w];
    });
#pragma GCC unroll 4
    for (int32_t w = w0; w < words; ++w) across[w] &= down[w] & SlotsFrom(first, w) & ~SlotBit(skip, w);
    const CollisionGrid::Box* boxes = g.boxes.data();
    Part* const* parts = g.parts.data();
    const Lanes query = QueryLanes(r);
    GridHit* const answer = g.answer.data();
    GridHit* out = answer;
    // Every candidate is written at the next place, which only a meeting one keeps: the answer
    // has a place for every slot, and fewer hits than candidates before the last.
#pragma GCC unroll 4
    for (int32_t w = w0; w < words; ++w)
        for (uint64_t bits = across[w]; bits; bits &= bits - 1) {
            const int32_t slot = w * 64 + __builtin_ctzll(bits);
            *out = {slot, parts[slot]};
            out += Meets(boxes[slot], query);
        }
    return static_cast<int32_t>(out - answer);
}

// The slot's part moved from the cells it was filed in to (x0, y0)-(x1, y1), the cells its
// rectangle now spans. Kept out of line, so that Refile's common cases stay small.
[[gnu::noinline]] void MoveCells(CollisionGrid& g, int32_t slot, int32_t x0, int32_t y0, int32_t x1,
                                 int32_t y1) {
    FileFolds(g, slot, x0, y0, x1, y1);
    CollisionGrid::Slot& s = g.slots[slot];
    s.x0 = x0;
    s.y0 = y0;
    s.x1 = x1;
    s.y1 = y1;
    TakeRect(s.part, s);
}

// The slot's part filed where its rectangle now is. Most refiles find it unchanged, or in the
// cells it was filed in: then only the rectangle is taken.
// Always inlined: about 500 a frame on a pile of balls, most of them finding it unchanged.
[[gnu::always_inline]] inline void Refile(CollisionGrid& g, int32_t slot) {
    CollisionGrid::Slot& s = g.slots[slot];
    s.moved = false;
    if (FiledAsItIs(s)) return;
    const Part* p = s.part;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    CellSpan(p->x, p->width, x0, x1);
    CellSpan(p->y, p->height, y0, y1);
    if (x0 == s.x0 && y0 == s.y0 && x1 == s.x1 && y1 == s.y1)
        TakeRect(p, s);
    else
        MoveCells(g, slot, x0, y0, x1, y1);
    g.boxes[slot] = FiledBox(s);
}

// The slots marked since the last query, filed where they now are, but slot `wait` (-1: none):
// the asking part is left out of its own answer, so it stays marked until a query that does not ask
// for it. A mover asks right after its move and is often put back before the next part asks: then
// it is filed once, where it ends, and often finds its cells unchanged.
void FileMoved(CollisionGrid& g, int32_t wait) {
    bool waits = false;
    for (int32_t slot : g.moved) {
        if (slot == wait) {
            waits = true;
            continue;
        }
        Refile(g, slot);
    }
    g.refiles += static_cast<int64_t>(g.moved.size()) - waits;
    g.moved.clear();
    if (waits) g.moved.push_back(wait);
}

// The filing kept since the last live window, brought up to where the parts now are; false (and
// the filing left as it was) when the walk is no longer the one filed.
bool RefreshFiling(SimWorld& world, CollisionGrid& g) {
    size_t i = 0;
    for (Part* p : Parts(world, kListFixed | kListMoving)) {
        if (i == g.slots.size() || g.slots[i].part != p) return false;
        ++i;
    }
    if (i != g.slots.size()) return false;
    for (int32_t slot = 0; slot < static_cast<int32_t>(g.slots.size()); ++slot) {
        g.slots[slot].part->gridSlot = slot;
        Refile(g, slot);
    }
    g.moved.clear();
    return true;
}

}  // namespace

void BeginCollisionGrid(SimWorld& world) {
    CollisionGrid& g = CollisionGridOf(world);
    // Between frames most parts stay in their cells: the filing is kept while the walk is the same.
    if (g.built && !RefreshFiling(world, g)) ClearFiling(g);
    g.active = true;
}

void EndCollisionGrid(SimWorld& world) { CollisionGridOf(world).active = false; }

CollisionGrid& CaughtUpGrid(SimWorld& world) {
    if (!world.grid) world.grid = {new CollisionGrid, [](CollisionGrid* g) { delete g; }};
    CollisionGrid& g = *world.grid;
    g.listChanges = world.listChanges;
    ClearFiling(g);
    return g;
}

void InvalidateCollisionGrid(SimWorld& world) { ClearFiling(CollisionGridOf(world)); }

std::span<const GridHit> QueryCollisionGrid(SimWorld& world, const GridRect& r, int32_t after,
                                            const Part* asking) {
    CollisionGrid& g = CollisionGridOf(world);
    if (!g.active) {
        TakeWalk(world, g);
        g.answer.resize(g.slots.size());
        return {g.answer.data(), size_t(AllAfter(g, after, SlotOf(g, asking)))};
    }
    if (!g.built) Build(world, g);
    const int32_t skip = SlotOf(g, asking);
    FileMoved(g, skip);
    if (g.slots.empty()) return {};
    CheckFiled(g);
    CollisionGrid::Slot q;
    CellSpan(r.left, int64_t(r.right) - r.left, q.x0, q.x1);
    CellSpan(r.top, int64_t(r.bottom) - r.top, q.y0, q.y1);
    int32_t n = 0;
    if (CellCount(q.x0, q.y0, q.x1, q.y1) > kWideCells)
        n = AllAfter(g, after, skip);
    else if (g.words == 1)
        n = TakeCells<1>(g, q, after, skip, r);
    else if (g.words == 2)
        n = TakeCells<2>(g, q, after, skip, r);
    else if (g.words == 3)
        n = TakeCells<3>(g, q, after, skip, r);
    else
        n = TakeCells<0>(g, q, after, skip, r);
    return {g.answer.data(), size_t(n)};
}
