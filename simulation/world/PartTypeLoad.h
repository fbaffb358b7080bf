#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

struct SimWorld;

struct PartFileContent;

class KogAnim;

// Loads the type's animation "PART%d.gka" and property file "Part%d.par". A missing or refused
// property file leaves the record as it was. An id sharing another's record loads only its
// animation. True when the property file was taken.
[[nodiscard]] bool LoadPartType(SimWorld& world, int32_t type);
// The type's property file read from the search path, as LoadPartType reads it: false (a refusal
// reported) for an id sharing another's record, or a file missing or refused.
[[nodiscard]] bool ReadPartTypeFile(int32_t type, PartFileContent& content);
// Gives the type an animation already loaded (the world takes the reference it is handed; null for
// none) and, unless null, a read property file: the second half of LoadPartType, for a loader that
// keeps what it read for other worlds.
void InstallPartType(SimWorld& world, int32_t type, KogAnim* anim, const PartFileContent* content);
// Puts a read property file into the type's record and builds its outline table and variants.
void ApplyPartFile(SimWorld& world, int32_t type, const PartFileContent& content);
// Unloads the type, then loads it. Its answer is dropped: a type without its property file keeps
// the empty record (the reader reports why), and an id sharing a record has none to read.
void ReloadPartType(SimWorld& world, int32_t type);
// Loads every type id as the loading screen does: each id reloaded in order, then every
// type-wide set-up.
void LoadEveryPartType(SimWorld& world);
// Frees the type's outline table (unless it borrows another type's) and its animation.
void UnloadPartType(SimWorld& world, int32_t type);
// Types whose frames differ in size: each frame mirrors inside its own animation box.
bool MirrorsInFrameBox(int32_t type);
// Mirrors the type's pointsPerFrame points inside its image: mode 2 left-right, 1 top-bottom, 3
// both. One axis reverses the point order, so the outline stays clockwise.
void MirrorShape(SimWorld& world, int32_t type, const OutlinePoint* source, OutlinePoint* destination,
                 int32_t mode);
