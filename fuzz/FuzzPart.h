#pragma once
#include <cstdint>
#include <string>

#include "fuzz/FuzzFile.h"
#include "graphics/GKAnimWriter.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/SimWorld.h"

// The frames of FuzzPartWithFourSequences's animation.
inline constexpr int32_t kFuzzPartFrames = 12;

// A fresh world holding one part of the type in its list, the type's animation twelve 8 x 8
// frames in four sequences (ids 1-4 at frames 0, 3, 6, 9), written once into this process's
// folder. Null when the part could not be made.
inline Part* FuzzPartWithFourSequences(int32_t type) {
    static const std::string file = [] {
        GKAnimSource anim;
        anim.width = anim.height = 8;
        for (int i = 0; i < kFuzzPartFrames; ++i) anim.frames.push_back({0, 0, 8, 8, {}});
        anim.sequences = {{0, 1}, {3, 2}, {6, 3}, {9, 4}};
        std::string path = FuzzDirectory() + "/PARTS.gka";
        GKWriteAnim(path.c_str(), anim);
        return path;
    }();
    ResetSimWorld(Sim());
    AllocPartPool(Sim(), 2);
    KogAnim*& slot = Sim().partAnims[type];
    slot = LoadKogAnim(file.c_str());
    Part* p = slot ? CreatePart(Sim(), type) : nullptr;
    if (p) MovePartToList(Sim(), p);
    return p;
}

// Ends an input with the part FuzzPartWithFourSequences made: what it owns (a property block,
// links) is released, so that nothing made for one input outlives it, not even the last input's
// at exit, where the world's pool goes without releasing its parts' blocks.
inline void EndFuzzPart(Part* part) { ReleasePartBlocks(part); }
