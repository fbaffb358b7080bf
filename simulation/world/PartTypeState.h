#pragma once
#include <climits>
#include <cstdint>

struct SimWorld;

class KogAnim;

// What a part type keeps for the program's life: the key frames its handlers look up in its
// animation and its idle countdown. One per type id (animations are per id even where records are
// shared); loading a type's animation again forgets its key frames.
struct PartTypeState {
    static constexpr int32_t kSequences = 64;  // sequence ids 0..63 are cached
    static constexpr int32_t kEntries = 16;    // sequence-list entries 0..15 are cached
    static constexpr int32_t kDerived = 40;    // values a family computes from the animation
    static constexpr int32_t kUnknown = INT32_MIN;

    int32_t sequenceStart[kSequences];
    int32_t entryStart[kEntries];
    int32_t derived[kDerived];
    int32_t countdown = 0;
    bool countdownStarted = false;
    bool soundsLoaded = false;  // the sounds its frames play, loaded by its first set-up

    PartTypeState() { ForgetKeyFrames(); }
    void ForgetKeyFrames();

    // Every type back to its state at program start (tests, a fresh world).
    static void ResetAll(SimWorld& world);
    // The type's key frames are looked up again on next use (its animation was reloaded).
    static void Invalidate(SimWorld& world, int32_t type);
    // The state of a type id; ids outside 0..280 share one scratch state.
    static PartTypeState& Of(SimWorld& world, int32_t type);
};

// The first frame of the type's sequence `id` (0 when the sequence or the animation is missing),
// looked up once.
int32_t KeyFrame(SimWorld& world, int32_t type, int32_t sequenceId);
// The start frame of entry `index` of the type's sequence list (0 when there is none), looked up once.
int32_t KeyEntry(SimWorld& world, int32_t type, int32_t index);
// A value the family computes from the type's animation (null when it has none), once per slot.
int32_t KeyValue(SimWorld& world, int32_t type, int32_t slot, int32_t (*compute)(const KogAnim* anim));
// The type's animation's frame count (0 without one); not cached, the animation holds it.
int32_t KeyFrameCount(SimWorld& world, int32_t type);
// The type's shared idle countdown, `start` when first asked for. Every ticking part counts it.
int32_t& IdleCountdown(SimWorld& world, int32_t type, int32_t start);
