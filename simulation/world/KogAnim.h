#pragma once
#include <cstdint>

#include "graphics/GKAnim.h"
#include "simulation/world/SimWorld.h"

// A part type's animation. Frame sounds below id 200 are part sounds: they play as 3800 + id,
// looped, and keep playing only while some frame asks for them again before the next
// StopStaleLoopSounds pass. One animation may be shared by several worlds: the frame sounds are
// those of the world that draws the frame.
class KogAnim : public GKAnim {
public:
    KogAnim() = default;
    // Draws a frame of the world's part: its frame sounds are muted with the world's drawing and
    // its loops kept in the world's rows.
    bool Draw(SimWorld& world, int32_t frame, int32_t x, int32_t y, int32_t orientFlags);
    GKSoundHandle PlaySound(uint32_t id, int32_t priority, uint32_t flags, int32_t pan, int32_t volume,
                            int32_t frequency) override;
    void StopSound(uint32_t id) override;
    // The same operation under its own name: part types call it directly.
    GKSoundHandle PlayFrameSound(SimWorld& world, uint32_t id, int32_t priority, uint32_t flags, int32_t pan,
                                 int32_t volume, int32_t frequency);

private:
    SimWorld* drawing_ = nullptr;  // the world whose frame Draw is drawing
};

constexpr uint32_t kPartSoundLimit = 200;
constexpr uint32_t kPartLoopSoundBase = 3800;

// The file read into a new KogAnim, or null (nothing is kept then).
KogAnim* LoadKogAnim(const char* name);
// The animation of a type id, or null. Inline: the bounds updates and the draws ask it for every
// part they take.
inline KogAnim* PartAnim(SimWorld& world, int32_t type) {
    if (type < 0 || type >= kPartTypeCount) return nullptr;
    return world.partAnims[type];
}
// Drops every type's animation.
void ReleasePartAnims(SimWorld& world);
// Stops each looping part sound no frame asked for since the pass before, and counts the others
// down; once per frame.
void StopStaleLoopSounds(SimWorld& world);
