#include "simulation/parts/PlainParts.h"

#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/world/PartTypeIds.h"

namespace {

// The food and the solid shapes each draw frame 0 and collide with one outline frame of their own
// (symmetric shapes: the default shape takes frame 0 whatever the mirroring). The food's contract
// asks only for its picture, so a machine file may build its own food without an outline.
constexpr PartTypeNeeds kFoodNeeds{.frames = 1};
constexpr PartTypeNeeds kSolidShapeNeeds{.frames = 1, .outlineFrames = 1, .edges = 3};
// Scenery is a picture: frame 0 and no outline.
constexpr PartTypeNeeds kPlainSceneryNeeds{.frames = 1, .outlineFrames = 0};

constexpr PartTypeHandlers kPlainTypes[] = {
    {.type = kFood, .needs = &kFoodNeeds},         {.type = kSolidA, .needs = &kSolidShapeNeeds},
    {.type = kSolidB, .needs = &kSolidShapeNeeds}, {.type = kSolidC, .needs = &kSolidShapeNeeds},
    {.type = kSolidD, .needs = &kSolidShapeNeeds}, {.type = kPlainScenery, .needs = &kPlainSceneryNeeds},
};

}  // namespace

PartFamily PlainPartFamily() { return kPlainTypes; }
