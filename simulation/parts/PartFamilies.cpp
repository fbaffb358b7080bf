#include "simulation/parts/PartFamilies.h"

#include <array>
#include <utility>

#include "simulation/draw/LineDraw.h"
#include "simulation/parts/Balls.h"
#include "simulation/parts/Beams.h"
#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/Creatures.h"
#include "simulation/parts/Cutters.h"
#include "simulation/parts/Explosives.h"
#include "simulation/parts/FleeingCreature.h"
#include "simulation/parts/Gears.h"
#include "simulation/parts/HostParts.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/parts/Pipes.h"
#include "simulation/parts/PlainParts.h"
#include "simulation/parts/Punches.h"
#include "simulation/parts/ReactiveParts.h"
#include "simulation/parts/RopePulled.h"
#include "simulation/parts/RopeWheels.h"
#include "simulation/parts/Seesaw.h"
#include "simulation/parts/SmallTypes.h"
#include "simulation/parts/Walls.h"
#include "simulation/physics/Links.h"
#include "simulation/world/PartTypeIds.h"

namespace {

// The pulley shows its orientation as frames 0-3 and collides as a wheel in each; a rope draws
// frame 0 as the knot at its free ends and has no outline.
constexpr PartTypeNeeds kPulleyNeeds{.frames = 4, .outlineFrames = 4, .edges = 3};
constexpr PartTypeNeeds kRopeNeeds{.frames = 1, .outlineFrames = 0};
// A rope end is never drawn and has no data; a belt shows its bin icon as frame 0.
constexpr PartTypeNeeds kRopeEndNeeds{.outlineFrames = 0};
constexpr PartTypeNeeds kBeltNeeds{.frames = 1};

// Ropes, pulleys and belts: the types the links are made of.
constexpr PartTypeHandlers kLinkTypes[] = {
    {.type = kRopeEnd, .SetUp = RopeEndSetUp, .noDraw = true, .needs = &kRopeEndNeeds},
    {.type = kPulley, .SetUp = PulleySetUp, .needs = &kPulleyNeeds},
    {.type = kRopeA, .Draw = DrawRope, .SetUp = RopeSetUp, .needs = &kRopeNeeds, .traits = kTraitLink},
    {.type = kRopeB, .Draw = DrawRope, .SetUp = RopeSetUp, .needs = &kRopeNeeds, .traits = kTraitLink},
    {.type = kBelt, .Draw = DrawBelt, .SetUp = BeltSetUp, .needs = &kBeltNeeds, .traits = kTraitLink},
};

PartFamily LinkFamily() { return kLinkTypes; }

// Every family, one entry each; a type id is owned by the first family that lists it.
constexpr NamedFamily kFamilies[] = {
    {LinkFamily, "PartFamilies"},
    {BallFamily, "Balls"},
    {WallFamily, "Walls"},
    {PipeFamily, "Pipes"},
    {GearFamily, "Gears"},
    {BeltWheelFamily, "BeltWheels"},
    {RopeWheelFamily, "RopeWheels"},
    {ExplosiveFamily, "Explosives"},
    {RopePulledFamily, "RopePulled"},
    {SeesawFamily, "Seesaw"},
    {HostFamily, "HostParts"},
    {BeamFamily, "Beams"},
    {SmallTypeFamily, "SmallTypes"},
    {PlainPartFamily, "PlainParts"},
    {ReactiveFamily, "ReactiveParts"},
    {CutterFamily, "Cutters"},
    {PunchFamily, "Punches"},
    {FleeingCreatureFamily, "FleeingCreature"},
    {CreatureFamily, "Creatures"},
};

}  // namespace

std::span<const NamedFamily> NamedPartFamilies() { return kFamilies; }

namespace {

// The family owning the id's row and the row, or nulls.
std::pair<const NamedFamily*, const PartTypeHandlers*> OwnerOf(int32_t type) {
    for (const NamedFamily& family : kFamilies)
        for (const PartTypeHandlers& row : family.rows())
            if (row.type == type) return {&family, &row};
    return {nullptr, nullptr};
}

}  // namespace

const PartTypeHandlers* PartTypeHandlersOf(int32_t type) { return OwnerOf(type).second; }

const PartTraits* PartTraitRows() {
    static const std::array<PartTraits, kPartTypeCount + 1> kRows = [] {
        std::array<PartTraits, kPartTypeCount + 1> rows{};
        for (int32_t id = 0; id < kPartTypeCount; ++id)
            if (const PartTypeHandlers* row = PartTypeHandlersOf(id))
                rows[id] = {row->traits, row->ridingClip, row->roll};
        return rows;
    }();
    return kRows.data();
}

const char* PartFamilyNameOf(int32_t type) {
    const NamedFamily* family = OwnerOf(type).first;
    return family ? family->name : nullptr;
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
