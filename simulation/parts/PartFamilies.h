#pragma once
#include <cstdint>
#include <span>

#include "simulation/world/Part.h"
#include "simulation/world/PartTraits.h"

struct PartTypeNeeds;

// A search a handler makes for parts of given types: the lists it asks and the types it acts on
// among what it finds. A part's list follows its type (runFlags 0x4000: the fixed list), so a
// search must ask the lists its types live in; a test holds every family's searches to that.
struct TypeSearch {
    uint32_t lists = 0;
    std::span<const int32_t> types = {};

    bool Seeks(int32_t type) const {
        for (int32_t t : types)
            if (t == type) return true;
        return false;
    }
};

// One type's own handler slots (null keeps the default) and its data contract. A family lists a
// row for each type id it owns, with designated initialisers:
//     {.type = 0, .Tick = RollFrame, .RefreshShape = BallShape, .needs = &kRollingBallNeeds}
struct PartTypeHandlers {
    int32_t type = -1;
    PartCollideFn Collide = nullptr;
    PartTickFn Tick = nullptr;
    PartRefreshShapeFn RefreshShape = nullptr;
    PartFlipFn Flip = nullptr;
    PartResizedFn Resized = nullptr;
    PartPulledFn Pulled = nullptr;
    PartDrawFn Draw = nullptr;
    PartSetUpFn SetUp = nullptr;
    bool noDraw = false;    // the type draws nothing (the default Draw is not kept)
    int32_t ownPoints = 0;  // points of the outline each part keeps of its own (no table)
    const PartTypeNeeds* needs = nullptr;
    std::span<const TypeSearch> searches = {};  // the searches for parts of given types its handlers make
    uint32_t traits = 0;                        // PartTrait bits
    RidingClip ridingClip = RidingClip::None;
    BallRoll roll = {};
};
using PartFamily = std::span<const PartTypeHandlers>;

// A family's rows and its name: the file under simulation/parts/ that holds them.
struct NamedFamily {
    PartFamily (*rows)();
    const char* name;
};
// Every family, in the order ownership is decided: an id is owned by the first that lists it.
std::span<const NamedFamily> NamedPartFamilies();

// The row of an own-record type id from the first family that lists it, or null.
const PartTypeHandlers* PartTypeHandlersOf(int32_t type);
// The name of the family owning the id's row (its file under simulation/parts/), or null for an
// id no family lists.
const char* PartFamilyNameOf(int32_t type);
// Puts the row's handlers into the record.
void ApplyPartTypeHandlers(const PartTypeHandlers& row, PartTypeRecord& record);
