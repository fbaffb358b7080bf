#pragma once
#include <cstdint>

struct SimWorld;

// The level's air and gravity settings as the physics uses them. Settings are taken inside the
// environment dialog's ranges (gravity 0..512, air 0..128) whatever a puzzle file holds.
constexpr int32_t kGravitySettingMax = 512;
constexpr int32_t kAirSettingMax = 128;

// Maps the LevelHeader's settings into the world's mapped air and gravity.
void MapEnvironment(SimWorld& world);
// Gravity step of a density in the mapped air: 0 when equal, negative (rising) when lighter.
int32_t BuoyantGravity(int32_t density, int32_t air, int32_t gravity);
// Maps the environment, then every type's gravity step and terminal speed.
void ComputeTypeGravity(SimWorld& world);
// Empties the parts bin, rebuilds its view and puts the default environment back.
void ResetEnvironment(SimWorld& world);
