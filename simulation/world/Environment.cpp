/*
 * Turns the level's gravity and air settings into the mapped values the physics uses, then derives
 * each part type's gravity step and terminal speed from them. ComputeTypeGravity maps first, so
 * the per-type values follow the current header; ResetEnvironment restores the header's
 * environment fields and recomputes.
 */
#include "simulation/world/Environment.h"

#include <algorithm>

#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

void MapEnvironment(SimWorld& world) {
    int32_t g = std::clamp(world.context.levelHeader.gravity, 0, kGravitySettingMax);
    int32_t a = std::clamp(world.context.levelHeader.air, 0, kAirSettingMax);
    // Gravity 100 maps to 26, 200 stays 200 and 300 becomes 600; air 64 maps to 32 and 70 to 1120.
    world.mappedGravity = g < 140 ? g / 4 + 1 : g < 279 ? g : 2 * g;
    world.mappedAir = a >= 70 ? 16 * a : a / 2;
}

int32_t BuoyantGravity(int32_t density, int32_t air, int32_t gravity) {
    if (density == air) return 0;
    int64_t d = density, a = air, g = gravity;
    // The products are taken in 64 bits; density 16 in air 32 under gravity 100 gives -50, and
    // density 64 gives 50.
    if (d < a) return static_cast<int32_t>(d * g / a - g);
    return static_cast<int32_t>(g - a * g / d);
}

void ComputeTypeGravity(SimWorld& world) {
    MapEnvironment(world);
    for (int32_t id = 0; id < kPartTypeCount; ++id) {
        PartTypeRecord& r = PartType(world, id);
        r.gravityStep = BuoyantGravity(r.density, world.mappedAir, world.mappedGravity);
        if (id == 20 || id == 43) {
            r.terminalSpeed = 12288;
            if (id == 20) r.gravityStep = 0;
        } else {
            // Mapped air 32 leaves 9696.
            r.terminalSpeed = 9728 - world.mappedAir;
            if (id == 32 || id == 33 || id == 63 || id == 79 || id == 109) r.gravityStep = 0;
        }
    }
}

void ResetEnvironment(SimWorld& world) {
    FreeBinParts(world);
    if (world.hooks.rebuildPartsBin) world.hooks.rebuildPartsBin(1);
    // The environment only: the level's name, text, music and background are the loader's.
    LevelHeader h = world.context.levelHeader;
    const LevelHeader defaults;
    h.air = defaults.air;
    h.gravity = defaults.gravity;
    h.width = defaults.width;
    h.height = defaults.height;
    h.legacy[0] = h.legacy[1] = 0;
    world.context.SetLevelHeader(h);
    ComputeTypeGravity(world);
}
