#pragma once
#include <string>

#include "simulation/FixMath.h"
#include "simulation/Part.h"

// A rope from an anchor of one part over pulleys to an anchor of another; owned by the rope part
// (types 10, 76) in its first rope slot, or by a pulley (type 7), whose points are then its own
// two rope points.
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

// A belt over two wheels, owned by the belt part (type 8) in its belt slot.
struct BeltLink {
    int32_t first = 0;  // unused
    Part* beltPart = nullptr;
    Part* wheelA = nullptr;
    Part* wheelB = nullptr;
    IntSegment line1{}, line2{};
    IntSegment prevLine1{}, prevLine2{};
};

// Why the part's ropes or belt are not joined both ways; empty when they are.
std::string LinkProblem(const Part* part);
