#include "simulation/physics/PairAnswers.h"

#include <algorithm>
#include <memory>

#include "simulation/world/SimWorld.h"

namespace {

constexpr size_t kSlotCount = 2048;
constexpr size_t kBoxCount = 256;

PairAnswers& Answers(SimWorld& world) {
    std::unique_ptr<PairAnswers>& kept = world.pairAnswers;
    if (!kept) kept = std::make_unique<PairAnswers>();
    return *kept;
}

size_t SlotOf(const PairKey& k) {
    uint64_t h = reinterpret_cast<uintptr_t>(k.moverOutline) * 0x9E3779B97F4A7C15ull ^
                 reinterpret_cast<uintptr_t>(k.otherOutline) * 0xC2B2AE3D27D4EB4Full;
    h ^= (uint64_t(uint32_t(k.x)) << 32 | uint32_t(k.y)) * 0x165667B19E3779F9ull;
    h ^= (uint64_t(uint32_t(k.dx)) << 32 | uint32_t(k.dy)) * 0x27D4EB2F165667C5ull;
    h ^= uint64_t(k.motionAngle) << 16 ^ k.previousAngle;
    return (h ^ h >> 29) * 0xBF58476D1CE4E5B9ull >> 53 & (kSlotCount - 1);
}

}  // namespace

bool SameKey(const PairKey& a, const PairKey& b) {
    return a.moverOutline == b.moverOutline && a.otherOutline == b.otherOutline && a.x == b.x && a.y == b.y &&
           a.dx == b.dx && a.dy == b.dy && a.moverW == b.moverW && a.moverH == b.moverH &&
           a.otherW == b.otherW && a.otherH == b.otherH && a.moverPoints == b.moverPoints &&
           a.otherPoints == b.otherPoints && a.motionAngle == b.motionAngle &&
           a.previousAngle == b.previousAngle && a.previous == b.previous;
}

PairAnswer& PairAnswerSlot(SimWorld& world, const PairKey& key) {
    std::vector<PairAnswer>& slots = Answers(world).slots;
    if (slots.empty()) slots.resize(kSlotCount);
    return slots[SlotOf(key)];
}

OutlineBox BoxOf(const OutlinePoint* points, int32_t count) {
    OutlineBox b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t i = 0; i < count; ++i) {
        b.left = std::min(b.left, points[i].x);
        b.right = std::max(b.right, points[i].x);
        b.top = std::min(b.top, points[i].y);
        b.bottom = std::max(b.bottom, points[i].y);
    }
    return b;
}

OutlineBox SharedOutlineBox(SimWorld& world, const OutlinePoint* points, int32_t count) {
    std::vector<KeptBox>& boxes = Answers(world).boxes;
    if (boxes.empty()) boxes.resize(kBoxCount);
    KeptBox& kept = boxes[(reinterpret_cast<uintptr_t>(points) / sizeof(OutlinePoint)) % kBoxCount];
    if (kept.points != points || kept.count != count) kept = {points, count, BoxOf(points, count)};
    return kept.box;
}

void ForgetPairAnswers(SimWorld& world) {
    PairAnswers& kept = Answers(world);
    kept.slots.clear();
    kept.boxes.clear();
}
