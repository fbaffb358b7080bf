/*
 * Caches, per type id, values the handlers read from the type's animation: sequence start frames,
 * sequence-list entry starts and family-computed values, plus an idle countdown shared by the
 * type. Each lookup fills a slot still marked kUnknown from the animation on first use and reads
 * the slot afterwards. An index outside a cache's range skips the cache and asks the animation
 * every time. Invalidate must follow any animation change.
 */
#include "simulation/world/PartTypeState.h"

#include "simulation/world/KogAnim.h"
#include "simulation/world/Part.h"
#include "simulation/world/SimWorld.h"

namespace {

// This is shared by every out-of-range id, so their cached values mix; ResetAll clears it.
PartTypeState scratch;

}  // namespace

void PartTypeState::ForgetKeyFrames() {
    for (int32_t& f : sequenceStart) f = kUnknown;
    for (int32_t& f : entryStart) f = kUnknown;
    // The countdown and soundsLoaded are left as they are.
    for (int32_t& f : derived) f = kUnknown;
}

void PartTypeState::ResetAll(SimWorld& world) {
    for (PartTypeState& s : world.typeStates) s = PartTypeState{};
    scratch = PartTypeState{};
}

void PartTypeState::Invalidate(SimWorld& world, int32_t type) { Of(world, type).ForgetKeyFrames(); }

PartTypeState& PartTypeState::Of(SimWorld& world, int32_t type) {
    if (type < 0 || type >= kPartTypeCount) return scratch;
    return world.typeStates[type];
}

int32_t KeyFrame(SimWorld& world, int32_t type, int32_t sequenceId) {
    auto look = [&world, type, sequenceId] {
        const KogAnim* anim = PartAnim(world, type);
        return anim ? anim->GetSequenceStart(sequenceId) : 0;
    };
    if (sequenceId < 0 || sequenceId >= PartTypeState::kSequences) return look();
    // Handlers ask for their key frames every frame: a known one is read without the animation.
    int32_t& f = PartTypeState::Of(world, type).sequenceStart[sequenceId];
    // A 0 from a missing animation is cached too, so an animation installed later is seen only
    // after Invalidate.
    if (f == PartTypeState::kUnknown) f = look();
    return f;
}

int32_t KeyEntry(SimWorld& world, int32_t type, int32_t index) {
    auto look = [&world, type, index] {
        const KogAnim* anim = PartAnim(world, type);
        int32_t id = 0, start = 0;
        return anim && anim->GetSequence(index, &id, &start) ? start : 0;
    };
    if (index < 0 || index >= PartTypeState::kEntries) return look();
    int32_t& f = PartTypeState::Of(world, type).entryStart[index];
    if (f == PartTypeState::kUnknown) f = look();
    return f;
}

int32_t KeyValue(SimWorld& world, int32_t type, int32_t slot, int32_t (*compute)(const KogAnim* anim)) {
    if (slot < 0 || slot >= PartTypeState::kDerived) return compute(PartAnim(world, type));
    int32_t& v = PartTypeState::Of(world, type).derived[slot];
    if (v == PartTypeState::kUnknown) v = compute(PartAnim(world, type));
    return v;
}

int32_t KeyFrameCount(SimWorld& world, int32_t type) {
    const KogAnim* anim = PartAnim(world, type);
    return anim ? anim->FrameCount() : 0;
}

int32_t& IdleCountdown(SimWorld& world, int32_t type, int32_t start) {
    PartTypeState& s = PartTypeState::Of(world, type);
    // Only the first call's start takes effect; later values are ignored until ResetAll.
    if (!s.countdownStarted) {
        s.countdown = start;
        s.countdownStarted = true;
    }
    return s.countdown;
}
