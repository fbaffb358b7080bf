#include "simulation/parts/PartFamilies.h"

#include "simulation/LineDraw.h"
#include "simulation/Links.h"
#include "simulation/parts/Balls.h"
#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/Explosives.h"
#include "simulation/parts/Gears.h"
#include "simulation/parts/Pipes.h"
#include "simulation/parts/RopePulled.h"
#include "simulation/parts/RopeWheels.h"
#include "simulation/parts/Seesaw.h"
#include "simulation/parts/Walls.h"

namespace {

// Ropes, pulleys and belts: the types the links are made of.
constexpr PartTypeHandlers kLinkTypes[] = {
    {.type = kRopeEndType, .SetUp = RopeEndSetUp, .noDraw = true},
    {.type = kPulleyType, .SetUp = PulleySetUp},
    {.type = 10, .Draw = DrawRope, .SetUp = RopeSetUp},
    {.type = 76, .Draw = DrawRope, .SetUp = RopeSetUp},
    {.type = kBeltType, .Draw = DrawBelt, .SetUp = BeltSetUp},
};

PartFamily LinkFamily() { return kLinkTypes; }

// Every family, one entry each; a type id is owned by the first family that lists it.
constexpr PartFamily (*kFamilies[])() = {LinkFamily,       BallFamily,      WallFamily,      PipeFamily,
                                         GearFamily,       BeltWheelFamily, RopeWheelFamily, ExplosiveFamily,
                                         RopePulledFamily, SeesawFamily};

}  // namespace

const PartTypeHandlers* PartTypeHandlersOf(int32_t type) {
    for (PartFamily (*family)() : kFamilies)
        for (const PartTypeHandlers& row : family())
            if (row.type == type) return &row;
    return nullptr;
}

void ApplyPartTypeHandlers(const PartTypeHandlers& row, PartTypeRecord& r) {
    if (row.Collide) r.Collide = row.Collide;
    if (row.Tick) r.Tick = row.Tick;
    if (row.RefreshShape) r.RefreshShape = row.RefreshShape;
    if (row.Flip) r.Flip = row.Flip;
    if (row.Resized) r.Resized = row.Resized;
    if (row.Pulled) r.Pulled = row.Pulled;
    if (row.Draw) r.Draw = row.Draw;
    if (row.noDraw) r.Draw = nullptr;
    if (row.SetUp) r.SetUp = row.SetUp;
    if (row.ownPoints) r.pointsPerFrame = row.ownPoints;
}
