#pragma once
#include <cstdint>
#include <initializer_list>

#include "simulation/world/Part.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"

// The part-type table: 281 ids. Ids 0-110, 116-127, 136-139 and 148 have records of their own;
// 203, 205, 271 and 280 share 121's; every other id shares 110's, whose handlers are the defaults.
bool HasOwnPartRecord(int32_t type);
// The id whose record the type uses (the type itself when it has its own).
int32_t PartRecordOwner(int32_t type);
// The record of a type id; ids outside 0..280 get the do-nothing record of 110. Inline: the frame
// step asks it over a thousand times a frame.
inline PartTypeRecord& PartType(SimWorld& world, int32_t type) {
    const int32_t owner = type >= 0 && type < kPartTypeCount ? type : kPlainScenery;
    return world.records[world.recordOf[owner]];
}

// The type's Resized for a size no editor drag made (a level file's): the drag's rules are left
// out, the type's own rules for a whole size kept.
void ResizedAsLoaded(SimWorld& world, Part* part);

// Is the type one of these ids?
bool IsTypeOneOf(int32_t type, std::initializer_list<int32_t> types);

// The static record of an id that has its own: handlers, layers, initial flags, default size. Made
// with the table of static rows and the families' handlers (parts/PartTypeTable.cpp).
PartTypeRecord StaticPartType(int32_t type);
