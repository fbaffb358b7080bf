#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"

struct SimWorld;

// Gears: large 14 and small 86. A turning gear passes its turn to the gears meshed with it (the
// other way round, at double or half speed between sizes) and along belts; opposite drives in one
// train jam it.
// The gears' handler rows and data contracts.
PartFamily GearFamily();

// The four meshing partners (left, right, above, below) live in the neighbour slots.
Part* GearPartner(const Part* gear, int32_t slot);

constexpr int32_t kTurnByBelt = 1;
constexpr int32_t kTurnByMesh = 2;

void GearShape(SimWorld& world, Part* gear);
void GearTick(SimWorld& world, Part* gear);
// Passes from's turn to `to` (by belt or mesh); true when the train jams.
bool PropagateGearTurn(Part* from, Part* to, int32_t mode);
// Steps the gear's frame by its turn and keeps it in value2; then its turning partners (and the
// wheel on its belt) lose their turn when the train jammed, and partner gears step the same way.
void AdvanceGearFrame(SimWorld& world, Part* gear, bool jammed);
int32_t GearCollide(SimWorld& world, Part* mover);
// A push of (right, down): each non-zero component adds to the speed on its axis, but never past
// itself (vx = min(vx + c, c) for a push to the right, max(vx + c, c) to the left).
void PushMover(Part* mover, int32_t right, int32_t down);
