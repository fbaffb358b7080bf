#include "simulation/physics/PairAnswers.h"

#include <algorithm>
#include <memory>

#include "simulation/world/SimWorld.h"

namespace {

constexpr size_t kSlotCount = 2048;
// Shared frames' views, filed by the high bits of a hash of the frames' addresses: the low bits of
// the addresses depend on where the type tables sit, and so would which views share a slot.
constexpr int32_t kViewBits = 9;
constexpr size_t kViewCount = size_t(1) << kViewBits;

size_t SlotOf(const PairKey& k) {
    uint64_t h = reinterpret_cast<uintptr_t>(k.moverOutline) * 0x9E3779B97F4A7C15ull ^
                 reinterpret_cast<uintptr_t>(k.otherOutline) * 0xC2B2AE3D27D4EB4Full;
    h ^= (uint64_t(uint32_t(k.x)) << 32 | uint32_t(k.y)) * 0x165667B19E3779F9ull;
    h ^= (uint64_t(uint32_t(k.dx)) << 32 | uint32_t(k.dy)) * 0x27D4EB2F165667C5ull;
    h ^= uint64_t(k.motionAngle) << 16 ^ k.previousAngle;
    return (h ^ h >> 29) * 0xBF58476D1CE4E5B9ull >> 53 & (kSlotCount - 1);
}

void Forget(PairAnswers& kept) {
    kept.slots.assign(kSlotCount, PairAnswer{});
    kept.views.assign(kViewCount, WalkView{});
    kept.own.assign(kOwnWalkViews, WalkView{});
}

// The high `bits` bits of a hash of two frames' addresses and point counts.
size_t ViewSlotOf(const OutlinePoint* edges, int32_t edgeCount, const OutlinePoint* corners,
                  int32_t cornerCount, int32_t bits) {
    const uint64_t h = reinterpret_cast<uintptr_t>(edges) * 0x9E3779B97F4A7C15ull ^
                       reinterpret_cast<uintptr_t>(corners) * 0xC2B2AE3D27D4EB4Full ^
                       (uint64_t(uint32_t(edgeCount)) << 32 | uint32_t(cornerCount));
    return size_t((h ^ h >> 29) * 0xBF58476D1CE4E5B9ull >> (64 - bits));
}

}  // namespace

PairAnswers& PairAnswersOf(SimWorld& world) {
    if (!world.pairAnswers) {
        world.pairAnswers = {new PairAnswers, [](PairAnswers* a) { delete a; }};
        world.pairAnswers->slots.resize(kSlotCount);
        world.pairAnswers->views.resize(kViewCount);
        world.pairAnswers->own.resize(kOwnWalkViews);
        world.pairAnswers->outlineLoads = world.outlineLoads;
    }
    PairAnswers& kept = *world.pairAnswers;
    // An outline table loaded or unloaded since: every kept answer and view is forgotten.
    if (kept.outlineLoads != world.outlineLoads) {
        kept.outlineLoads = world.outlineLoads;
        Forget(kept);
    }
    return kept;
}

void ForgetPairAnswers(SimWorld& world) {
    if (world.pairAnswers) Forget(*world.pairAnswers);
}

PairAnswer& PairAnswerSlot(PairAnswers& answers, const PairKey& key) { return answers.slots[SlotOf(key)]; }

WalkView& KeptWalkView(PairAnswers& answers, const OutlinePoint* edges, int32_t edgeCount,
                       const OutlinePoint* corners, int32_t cornerCount) {
    return answers.views[ViewSlotOf(edges, edgeCount, corners, cornerCount, kViewBits)];
}

WalkView& OwnWalkView(PairAnswers& kept, const OutlinePoint* edges, int32_t edgeCount,
                      const OutlinePoint* corners, int32_t cornerCount) {
    return kept.own[ViewSlotOf(edges, edgeCount, corners, cornerCount, kOwnViewBits)];
}
