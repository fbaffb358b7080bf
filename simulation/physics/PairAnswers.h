#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "simulation/world/Part.h"

struct SimWorld;

// The answers of a pair's two edge walks, remembered by everything the walks read: the two outline
// frames (a type's shared table, which holds still while the types stay loaded), where the mover
// stood relative to the other part, its motion and the motion's angle, the sizes the swept test
// and the contact side read, and the previous contact's angle that decides a resting hit. A pair
// met again in the same relation gets the same answer: a miss, or the place the hits left the
// mover in and the contact they recorded. In a machine at rest most pairs meet the same way frame
// after frame.

struct PairKey {
    const OutlinePoint* moverOutline = nullptr;
    const OutlinePoint* otherOutline = nullptr;
    int32_t x = 0, y = 0;    // the mover's start relative to the other part
    int32_t dx = 0, dy = 0;  // its motion
    int32_t moverW = 0, moverH = 0, otherW = 0, otherH = 0;
    int32_t moverPoints = 0, otherPoints = 0;
    uint16_t motionAngle = 0;
    uint16_t previousAngle = 0;  // 0 when there is no previous contact
    uint32_t previous = 0;       // 1 with a previous contact
};
// Without padding, so that two keys are the same exactly when their bytes are.
static_assert(std::has_unique_object_representations_v<PairKey>);
// The slot's hash reads the place, the motion and the two angles each as one word.
static_assert(offsetof(PairKey, y) == offsetof(PairKey, x) + 4 &&
              offsetof(PairKey, dy) == offsetof(PairKey, dx) + 4 &&
              offsetof(PairKey, previousAngle) == offsetof(PairKey, motionAngle) + 2);

struct PairAnswer {
    PairKey key;
    bool known = false;
    bool hit = false;
    bool corner = false;       // the last hit was the other's corner on the mover's edge
    uint8_t sides = 0;         // contactSide bits the hits set: 1 the first, 2 the second
    int32_t toX = 0, toY = 0;  // where the hits left the mover relative to its start
    uint16_t contactAngle = 0;
    int32_t contactEdge = 0;
    uint16_t motionAngle = 0;  // the motion's angle the hits left
};

// A box of outline points.
struct OutlineBox {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// One outline frame's edges as the walks meet another frame's corners with them: each edge's start
// in its frame, its end moved one pixel further (relative to the start), its direction, and the
// corners whose two edges both face it, with their box. Collision.cpp fills it.
struct WalkEdge {
    int32_t x = 0, y = 0;
    int32_t toX = 0, toY = 0;
    uint32_t direction = 0;
    OutlineBox facingBox;  // of the facing corners; there are none when left > right
    // For the walks' quick miss: the facing box relative to the edge's start, and the edge's span
    // on each axis from its start (low, high), or the whole range where it is too long to tell.
    OutlineBox facingReach;
    int32_t spanLoX = 0, spanHiX = 0, spanLoY = 0, spanHiY = 0;
};

constexpr int32_t kWalkSectors = 16;

// The quick miss of every edge of a sector at once, on one axis: the corners' low and high ends
// (WalkReach) lie apart from every edge's span when the high end is below hiBelow and the low end
// above loAboveNear, or the low end above loAbove and the high end below hiBelowNear. Bounds over
// the sector's edges; a sector without edges is apart from anything.
struct SectorSpan {
    int64_t hiBelow = INT64_MAX, loAboveNear = INT64_MIN;
    int64_t loAbove = INT64_MIN, hiBelowNear = INT64_MAX;
};

struct WalkView {
    const OutlinePoint* edges = nullptr;
    const OutlinePoint* corners = nullptr;
    int32_t edgeCount = 0, cornerCount = 0;
    int32_t words = 0;             // 64-bit words in a set of corners
    std::vector<WalkEdge> edge;    // edgeCount
    std::vector<uint64_t> facing;  // edge k's facing corners at k * words, bit v for corner v
    // The edges a motion can run into, by the sixteenth of the turn its angle lies in (angle >> 12):
    // those with facing corners whose face a motion of some angle in that sixteenth meets, in
    // order, at sectorEdges[sectorStart[s]] up to sectorStart[s + 1]. The mover's corners meet the
    // other's edges by the motion's sixteenth; its edges meet the other's corners by the opposite one.
    int32_t sectorStart[kWalkSectors + 1] = {};
    std::vector<int32_t> sectorEdges;
    SectorSpan sectorX[kWalkSectors], sectorY[kWalkSectors];  // each sector's edges' quick miss
};

// Both views of two frames a and b, the way round a pair meets them either way: a's edges against
// b's corners and b's against a's. A pair's two walks find them with one lookup. A part's own
// outline is told by its points (copied here), a shared frame by its address.
struct WalkViewPair {
    const OutlinePoint* a = nullptr;
    const OutlinePoint* b = nullptr;
    int32_t aCount = 0, bCount = 0;
    WalkView ab, ba;
    std::vector<OutlinePoint> ownA, ownB;
};

// The views of a part's own outline against another frame, kept apart from the shared frames' and
// filed as they are by the two outlines' addresses, two entries a set: a machine of a dozen walls
// meets each with several kinds of ball, and one entry a slot refilled a pair taken from another
// by its hash a few times a frame.
constexpr int32_t kOwnViewBits = 7;
constexpr size_t kOwnViewSets = size_t(1) << kOwnViewBits;
constexpr size_t kOwnWalkViews = 2 * kOwnViewSets;
// Shared frames' views, filed by the high bits of a hash of the frames' addresses: the low bits of
// the addresses depend on where the type tables sit, and so would which views share a slot. Each
// set of the hash has two entries, refilled in turn, so that two pairs of frames often met together
// do not take the one slot from each other by where the tables happen to sit.
constexpr int32_t kViewBits = 9;
constexpr size_t kViewSets = size_t(1) << kViewBits;
constexpr size_t kWalkViews = 2 * kViewSets;
constexpr int32_t kPairAnswerBits = 11;
constexpr size_t kPairAnswerSlots = size_t(1) << kPairAnswerBits;

struct PairAnswers {
    std::vector<PairAnswer> slots;    // filed by a hash of the key; a newer answer takes the slot
    std::vector<WalkViewPair> views;  // of shared frames, filed by the two frames' addresses, two a set
    std::vector<uint8_t> nextWay;     // a set's entry to fill next when it holds neither pair of frames
    std::vector<WalkViewPair> own;    // of a part's own outline and another, by their addresses, two a set
    std::vector<uint8_t> ownNextWay;  // as nextWay, for own
    uint32_t outlineLoads = 0;        // the world's count of outline loads it last caught up on
};

// The world's kept answers and views, made at the first collision and forgotten at the first after
// an outline table was loaded or unloaded (the world counts those); a collision fetches them once.
PairAnswers& PairAnswersOf(SimWorld& world);
// The slot the key's answer is kept in: it holds that answer when it is known with the same key
// (SameKey); a new answer for the key is kept by writing it there, in place of the slot's. Inline,
// as are the views' lookups below: the pairs ask for them several hundred times a frame. The place
// and the motion are read as a word each, the angles as one, and mixed with the outlines' addresses
// by two multiplications whose high bits choose the slot.
inline PairAnswer& PairAnswerSlot(PairAnswers& answers, const PairKey& k) {
    uint64_t place, motion;
    uint32_t angles;
    std::memcpy(&place, &k.x, sizeof place);
    std::memcpy(&motion, &k.dx, sizeof motion);
    std::memcpy(&angles, &k.motionAngle, sizeof angles);
    const uint64_t h =
        (place ^ reinterpret_cast<uintptr_t>(k.moverOutline)) * 0x9E3779B97F4A7C15ull ^
        (motion ^ reinterpret_cast<uintptr_t>(k.otherOutline) ^ angles) * 0xC2B2AE3D27D4EB4Full;
    return answers.slots[h >> (64 - kPairAnswerBits)];
}
// Compared as bytes: the compiler makes it a few wide compares instead of fifteen branches.
inline bool SameKey(const PairKey& a, const PairKey& b) { return std::memcmp(&a, &b, sizeof(PairKey)) == 0; }
// The high `bits` bits of a hash of two frames' addresses and point counts.
inline size_t WalkViewSlot(const OutlinePoint* a, int32_t aCount, const OutlinePoint* b, int32_t bCount,
                           int32_t bits) {
    const uint64_t h = reinterpret_cast<uintptr_t>(a) * 0x9E3779B97F4A7C15ull ^
                       reinterpret_cast<uintptr_t>(b) * 0xC2B2AE3D27D4EB4Full ^
                       (uint64_t(uint32_t(aCount)) << 32 | uint32_t(bCount));
    return size_t((h ^ h >> 29) * 0xBF58476D1CE4E5B9ull >> (64 - bits));
}
// Are the entry's views those of these frames and counts?
inline bool ViewsAreOf(const WalkViewPair& v, const OutlinePoint* a, int32_t aCount, const OutlinePoint* b,
                       int32_t bCount) {
    return v.a == a && v.b == b && v.aCount == aCount && v.bCount == bCount;
}
// Of a set's two entries, the one `holds` finds to be the frames', else the set's entry to fill
// next, the other one being filled the next time; `kept` says which.
template <class Holds>
inline WalkViewPair& EntryOfSet(WalkViewPair* ways, uint8_t& nextWay, Holds holds, bool& kept) {
    kept = true;
    if (holds(ways[0])) return ways[0];
    if (holds(ways[1])) return ways[1];
    kept = false;
    const uint8_t way = nextWay;
    nextWay = uint8_t(way ^ 1);
    return ways[way];
}
// The entry kept for two shared frames: either of its set's entries that is theirs, or else the
// set's entry to fill next. When it is not yet theirs (ViewsAreOf), the caller fills it.
inline WalkViewPair& KeptWalkViews(PairAnswers& answers, const OutlinePoint* a, int32_t aCount,
                                   const OutlinePoint* b, int32_t bCount) {
    const size_t set = WalkViewSlot(a, aCount, b, bCount, kViewBits);
    bool kept;
    return EntryOfSet(
        answers.views.data() + 2 * set, answers.nextWay[set],
        [=](const WalkViewPair& v) { return ViewsAreOf(v, a, aCount, b, bCount); }, kept);
}
// The entry kept for two frames of which one or both are a part's own outline, filed by their
// addresses and counts: the set's entry `holds` finds holding these frames' points as they are
// (`kept`), else the one the caller is to fill for them.
template <class Holds>
inline WalkViewPair& OwnWalkViews(PairAnswers& answers, const OutlinePoint* a, int32_t aCount,
                                  const OutlinePoint* b, int32_t bCount, Holds holds, bool& kept) {
    const size_t set = WalkViewSlot(a, aCount, b, bCount, kOwnViewBits);
    return EntryOfSet(answers.own.data() + 2 * set, answers.ownNextWay[set], holds, kept);
}
// Every kept answer and view is forgotten now (the tests' walks with nothing kept).
void ForgetPairAnswers(SimWorld& world);
