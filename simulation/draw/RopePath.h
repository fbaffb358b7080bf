#pragma once
#include <vector>

#include "simulation/physics/Links.h"
#include "simulation/world/FixMath.h"

// A rope's path as its drawing and its erase rectangles see it: end A, its pulleys, end B. Each
// stop is entered at `in` and left at `out`; `owner` is the part whose slack shapes the segment
// leaving it (null at end B).
struct RopeStop {
    IntPoint in, out;
    const Part* owner;
};

// The rope points now, or as the last snapshot left them.
std::vector<RopeStop> RopePath(const RopeLink* link, bool previous);
