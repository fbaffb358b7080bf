#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

// The three part lists, kept in drawing order: light types before heavy ones, lower parts first
// within a mass, puzzle scenery last. A list mask names lists by their runFlags bits.
constexpr uint32_t kListFixed = kRunInFixed;
constexpr uint32_t kListMoving = kRunInMoving;
constexpr uint32_t kListBin = kRunInBin;

Part& FixedPartList();
Part& MovingPartList();
Part& BinPartList();

// Does the part go in front of q in a playfield list (with append, equal parts go behind)?
bool GoesBefore(const Part* part, const Part* q, int32_t append);

// Takes the part out of its list (a part in none is left alone) and clears its links.
void UnlinkPart(Part* part);
// Inserts by the sort order, then sets the list's runFlags bit (clearing the other two).
void InsertPartSorted(Part* part, Part& head, int32_t append);
// Into the fixed list when the part belongs there (runFlags 0x4000), else the moving list.
void MovePartToList(Part* part);
// Back to the parts bin, unlocked and no longer the puzzle's.
void ReturnPartToBin(Part* part);

// The first part of the first non-empty list of the mask (fixed, moving, bin order).
Part* FirstPart(uint32_t mask);
// The part after this one. At the end of the fixed list it returns FirstPart(mask), so walks over
// several lists pass the fixed bit to FirstPart only: use Parts() below.
Part* NextPart(const Part* part, uint32_t mask);

// Which list the part is in now.
inline bool InFixedList(const Part* part) { return part->runFlags & kRunInFixed; }
inline bool InMovingList(const Part* part) { return part->runFlags & kRunInMoving; }

// A walk over the lists of a mask, in order; the next part is fetched before the body runs, so the
// body may unlink the part it is given.
class PartRange {
public:
    class Iterator {
    public:
        Iterator(Part* part, uint32_t mask)
            : part_(part), next_(part ? NextPart(part, mask) : nullptr), mask_(mask) {}
        Part* operator*() const { return part_; }
        Iterator& operator++() {
            part_ = next_;
            next_ = part_ ? NextPart(part_, mask_) : nullptr;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return part_ != other.part_; }

    private:
        Part* part_;
        Part* next_;
        uint32_t mask_;
    };
    explicit PartRange(uint32_t mask) : mask_(mask) {}
    Iterator begin() const { return {FirstPart(mask_), mask_ & ~kListFixed}; }
    Iterator end() const { return {nullptr, 0}; }

private:
    uint32_t mask_;
};
inline PartRange Parts(uint32_t mask) { return PartRange(mask); }
