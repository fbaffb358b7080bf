/*
 * Routes a part animation's frame sounds through the world that draws it. Draw records that world
 * for the length of the base draw, and the overridden sound calls use it to mute or to track
 * loops. Looped part sounds live in the world's loopSounds rows: a frame that asks for one
 * refreshes its row, and StopStaleLoopSounds stops it once no frame asks.
 */
#include "simulation/world/KogAnim.h"

#include <utility>

#include "simulation/world/Part.h"
#include "simulation/world/SimWorld.h"

bool KogAnim::Draw(SimWorld& world, int32_t frame, int32_t x, int32_t y, int32_t orientFlags) {
    // Saving the outer world lets a draw made inside another draw put that world back afterwards.
    SimWorld* outer = std::exchange(drawing_, &world);
    bool drawn = GKAnim::Draw(frame, x, y, orientFlags);
    drawing_ = outer;
    return drawn;
}

GKSoundHandle KogAnim::PlaySound(uint32_t id, int32_t priority, uint32_t flags, int32_t pan, int32_t volume,
                                 int32_t frequency) {
    if (!drawing_) return GKAnim::PlaySound(id, priority, flags, pan, volume, frequency);
    if (drawing_->draw.muteFrameSounds) return 0;
    return PlayFrameSound(*drawing_, id, priority, flags, pan, volume, frequency);
}

void KogAnim::StopSound(uint32_t id) {
    if (!drawing_ || !drawing_->draw.muteFrameSounds) GKAnim::StopSound(id);
}

GKSoundHandle KogAnim::PlayFrameSound(SimWorld& world, uint32_t id, int32_t priority, uint32_t flags,
                                      int32_t pan, int32_t volume, int32_t frequency) {
    // Id 5 plays as 3805 and loops.
    if (id < kPartSoundLimit) {
        id += kPartLoopSoundBase;
        flags = GKSoundNoStealEqual | GKSoundLoop | GKSoundNotIfPlaying;
    }
    GKSoundHandle handle = GKSoundPlay(id, priority, flags, pan, volume, frequency);
    if (!(flags & GKSoundLoop)) return handle;
    // A zero handle still keeps the row when the id is already playing.
    if (handle == 0 && !GKSoundIsPlaying(id)) return handle;
    GKArray<LoopSoundRow>& rows = world.loopSounds;
    for (int32_t i = 0; i < rows.count; ++i) {
        if (rows.data[i].id == id) {
            rows.data[i].keepAlive = 1;
            return handle;
        }
    }
    rows.Append({id, 1});
    return handle;
}

KogAnim* LoadKogAnim(const char* name) {
    auto* object = new KogAnim();
    GKAnim* loaded = GKAnim::Load(name, object);
    // When Load returns another object or none, the new one goes unused and is deleted.
    if (loaded != object) delete object;
    if (!loaded) return nullptr;
    if (auto* kog = dynamic_cast<KogAnim*>(loaded)) return kog;
    // Listed already as a plain animation: a part type needs its own sound routing.
    loaded->Remove();
    return nullptr;
}

void ReleasePartAnims(SimWorld& world) {
    for (KogAnim*& anim : world.partAnims) {
        if (anim) anim->Remove();
        anim = nullptr;
    }
}

void StopStaleLoopSounds(SimWorld& world) {
    GKArray<LoopSoundRow>& rows = world.loopSounds;
    for (int32_t i = 0; i < rows.count;) {
        if (rows.data[i].keepAlive == 0) {
            GKSoundStop(rows.data[i].id);
            rows.Remove(i);
            continue;
        }
        // A sound asked for once survives the next pass, and stops at the one after unless a frame
        // asks for it again.
        --rows.data[i].keepAlive;
        ++i;
    }
}
