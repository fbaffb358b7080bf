#include "simulation/world/KogAnim.h"

#include "simulation/world/Part.h"
#include "simulation/world/SimWorld.h"

GKSoundHandle KogAnim::PlaySound(uint32_t id, int32_t priority, uint32_t flags, int32_t pan, int32_t volume,
                                 int32_t frequency) {
    if (Sim().draw.muteFrameSounds) return 0;
    return PlayFrameSound(id, priority, flags, pan, volume, frequency);
}

void KogAnim::StopSound(uint32_t id) {
    if (!Sim().draw.muteFrameSounds) GKAnim::StopSound(id);
}

GKSoundHandle KogAnim::PlayFrameSound(uint32_t id, int32_t priority, uint32_t flags, int32_t pan,
                                      int32_t volume, int32_t frequency) {
    if (id < kPartSoundLimit) {
        id += kPartLoopSoundBase;
        flags = GKSoundNoStealEqual | GKSoundLoop | GKSoundNotIfPlaying;
    }
    GKSoundHandle handle = GKSoundPlay(id, priority, flags, pan, volume, frequency);
    if (!(flags & GKSoundLoop)) return handle;
    if (handle == 0 && !GKSoundIsPlaying(id)) return handle;
    GKArray<LoopSoundRow>& rows = Sim().loopSounds;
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
    if (loaded != object) delete object;
    if (!loaded) return nullptr;
    if (auto* kog = dynamic_cast<KogAnim*>(loaded)) return kog;
    // Listed already as a plain animation: a part type needs its own sound routing.
    loaded->Remove();
    return nullptr;
}

KogAnim* PartAnim(int32_t type) {
    if (type < 0 || type >= kPartTypeCount) return nullptr;
    return Sim().partAnims[type];
}

void ReleasePartAnims(SimWorld& world) {
    for (KogAnim*& anim : world.partAnims) {
        if (anim) anim->Remove();
        anim = nullptr;
    }
}

void StopStaleLoopSounds() {
    GKArray<LoopSoundRow>& rows = Sim().loopSounds;
    for (int32_t i = 0; i < rows.count;) {
        if (rows.data[i].keepAlive == 0) {
            GKSoundStop(rows.data[i].id);
            rows.Remove(i);
            continue;
        }
        --rows.data[i].keepAlive;
        ++i;
    }
}
