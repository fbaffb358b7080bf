#include "simulation/physics/KeptCollision.h"

#include <cstring>
#include <type_traits>

#include "simulation/physics/Motion.h"
#include "simulation/world/SimWorld.h"

static_assert(std::is_trivially_copyable_v<Part>, "a kept collision copies the part record as bytes");

namespace {

// The bits of the flag words that the collision's refusals and contact kind read.
constexpr uint32_t kReadShapeBits = kShapeHidden | kShapeCountsFixed;
constexpr uint32_t kReadPlayBits = kPlayOutOfPlay;
constexpr uint32_t kReadRunBits = kRunBelongsFixed;

PartReading Read(Part* p) {
    return {p,
            p->x,
            p->y,
            p->width,
            p->height,
            p->outline,
            p->pointsPerFrame,
            p->shapeFlags & kReadShapeBits,
            p->playFlags & kReadPlayBits,
            p->runFlags & kReadRunBits};
}

bool SameReading(const PartReading& a, const PartReading& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.outline == b.outline &&
           a.points == b.points && a.shapeBits == b.shapeBits && a.playBits == b.playBits &&
           a.runBits == b.runBits;
}

// The swept test's overlap of a part's rectangle with the reach.
bool Meets(const GridRect& r, const PartReading& p) {
    return r.left < p.x + p.width && r.right > p.x && r.top < p.y + p.height && r.bottom > p.y;
}

}  // namespace

void NoteMove(MoveLog& log, Part* part) {
    if (log.count == MoveLog::kCapacity) {
        ++log.changes;
        return;
    }
    log.moves[log.count++] = Read(part);
}

void KeepCollision(KeptCollision& kept, const Part* mover, const GridRect& reach, const MoveLog& log) {
    std::memcpy(kept.result, mover, sizeof(Part));
    kept.reach = reach;
    kept.from = log.count;
    kept.changes = log.changes;
}

bool KeptCollisionHolds(const KeptCollision& kept, const Part* mover, const MoveLog& log) {
    if (log.changes != kept.changes || IsCarrier(mover->type)) return false;
    // Each part is read once, as it is now; its reading at the start of its move is what the
    // first collision read, since nothing but these moves ran in between.
    for (int32_t i = kept.from; i < log.count; ++i) {
        const PartReading& before = log.moves[i];
        const PartReading now = Read(before.part);
        if (SameReading(before, now)) continue;
        if (Meets(kept.reach, before) || Meets(kept.reach, now)) return false;
    }
    return true;
}

namespace {

// The kept record with the mover's place in the grid's walk now: the grid, built by a query of
// the moves in between, may have given it one since.
void CopyKept(Part* to, const Part* mover, const KeptCollision& kept) {
    const int32_t slot = mover->gridSlot;
    std::memcpy(static_cast<void*>(to), kept.result, sizeof(Part));
    to->gridSlot = slot;
}

}  // namespace

void TakeKeptCollision(SimWorld& world, Part* mover, const KeptCollision& kept) {
    CopyKept(mover, mover, kept);
    RefileInCollisionGrid(CollisionGridOf(world), mover);
    ++world.keptCollisions;
}

bool SameAsKept(const Part* mover, const KeptCollision& kept) {
    alignas(Part) unsigned char taken[sizeof(Part)];
    CopyKept(reinterpret_cast<Part*>(taken), mover, kept);
    return std::memcmp(mover, taken, sizeof(Part)) == 0;
}
