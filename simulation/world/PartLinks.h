#pragma once
#include <cstdint>
#include <vector>

#include "simulation/world/FixMath.h"
#include "simulation/world/Part.h"
#include "simulation/world/PartTypeIds.h"

// The records of ropes and belts, which parts own and name in their rope and belt slots, and
// their release when a part goes (physics/Links.h lays and moves them).

// Owned by the rope part (types 10, 76) in its first rope slot, or by a pulley the same way.
struct RopeLink {
    Part* ropePart = nullptr;
    Part* endA = nullptr;
    Part* endB = nullptr;
    Part* savedEndA = nullptr;
    Part* savedEndB = nullptr;
    int8_t anchorA = 0, anchorB = 0;
    int8_t savedAnchorA = 0, savedAnchorB = 0;
    int32_t runValue = 0, prevRunValue = 0;
    IntPoint pointA{}, pointB{};
    IntPoint prevPointA{}, prevPointB{};
    IntPoint spareA{}, spareB{};  // exchanged with the ends, never set
};

// Owned by the belt part (type 8) in its belt slot; the wheels name it in theirs.
struct BeltLink {
    int32_t first = 0;  // unused
    Part* beltPart = nullptr;
    Part* wheelA = nullptr;
    Part* wheelB = nullptr;
    IntSegment line1{}, line2{};
    IntSegment prevLine1{}, prevLine2{};
};

// Inline: the rope walks ask it of every part they pass.
inline bool IsPulley(const Part* p) { return p && p->type == kPulley; }
// The pulleys between the rope's ends, from end A (at most the pool's size).
std::vector<Part*> RopePulleys(const RopeLink* link);
// Frees the links the part owns (rope, pulley and belt parts).
void ReleaseLinks(Part* part);
// Frees the belt the part owns, or takes the part off the belt it runs on.
void ReleaseBelt(Part* part);
