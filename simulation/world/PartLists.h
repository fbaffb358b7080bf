#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

struct SimWorld;

// The three part lists, kept in drawing order: light types before heavy ones, lower parts first
// within a mass, puzzle scenery last. A list mask names lists by their runFlags bits.
constexpr uint32_t kListFixed = kRunInFixed;
constexpr uint32_t kListMoving = kRunInMoving;
constexpr uint32_t kListBin = kRunInBin;

Part& FixedPartList(SimWorld& world);
Part& MovingPartList(SimWorld& world);
Part& BinPartList(SimWorld& world);

// Does the part go in front of q in a playfield list (with append, equal parts go behind)?
bool GoesBefore(SimWorld& world, const Part* part, const Part* q, int32_t append);

// Takes the part out of its list (a part in none is left alone) and clears its links.
void UnlinkPart(SimWorld& world, Part* part);
// Inserts by the sort order, then sets the list's runFlags bit (clearing the other two).
void InsertPartSorted(SimWorld& world, Part* part, Part& head, int32_t append);
// Into the fixed list when the part belongs there (runFlags 0x4000), else the moving list.
void MovePartToList(SimWorld& world, Part* part);

// The first part of the first non-empty list of the mask (fixed, moving, bin order).
Part* FirstPart(SimWorld& world, uint32_t mask);
// The part after this one. At the end of the fixed list it returns FirstPart(mask), so walks over
// several lists pass the fixed bit to FirstPart only: use Parts() below. Inline: every walk takes
// it for each part; the ends of the lists are left to NextPartAfterList.
Part* NextPartAfterList(SimWorld& world, const Part* part, uint32_t mask);
inline Part* NextPart(SimWorld& world, const Part* part, uint32_t mask) {
    return part->next ? part->next : NextPartAfterList(world, part, mask);
}

// Which list the part is in now.
inline bool InFixedList(const Part* part) { return part->runFlags & kRunInFixed; }
inline bool InMovingList(const Part* part) { return part->runFlags & kRunInMoving; }

// A walk over the lists of a mask, in order; the next part is fetched before the body runs, so the
// body may unlink the part it is given.
class PartRange {
public:
    class Iterator {
    public:
        Iterator(SimWorld& world, Part* part, uint32_t mask)
            : world_(world), part_(part), next_(part ? NextPart(world, part, mask) : nullptr), mask_(mask) {}
        Part* operator*() const { return part_; }
        Iterator& operator++() {
            part_ = next_;
            next_ = part_ ? NextPart(world_, part_, mask_) : nullptr;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return part_ != other.part_; }

    private:
        SimWorld& world_;
        Part* part_;
        Part* next_;
        uint32_t mask_;
    };
    PartRange(SimWorld& world, uint32_t mask) : world_(world), mask_(mask) {}
    Iterator begin() const { return {world_, FirstPart(world_, mask_), mask_ & ~kListFixed}; }
    Iterator end() const { return {world_, nullptr, 0}; }

private:
    SimWorld& world_;
    uint32_t mask_;
};
inline PartRange Parts(SimWorld& world, uint32_t mask) { return PartRange(world, mask); }
