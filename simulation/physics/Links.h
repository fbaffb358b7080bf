#pragma once
#include <cstdint>
#include <vector>

#include "simulation/world/FixMath.h"
#include "simulation/world/Part.h"
#include "simulation/world/PartLinks.h"

struct SimWorld;

// Ropes, belts and pulleys. A rope runs from an anchor of one part over pulleys (type 7) to an
// anchor of another: the end part's link slot of its anchor names the first pulley (or the other
// end), each pulley's first link slot names its neighbour towards end B and its second the one
// towards end A. A pulley's own link holds its two rope points: point A faces the neighbour of its
// first slot, point B that of its second.

bool IsRopeType(int32_t type);  // 10 and 76

// The set-ups: the link records (none with a null part, the type-wide call).
int32_t RopeSetUp(SimWorld& world, Part* part);
int32_t PulleySetUp(SimWorld& world, Part* part);
int32_t RopeEndSetUp(SimWorld& world, Part* part);
int32_t BeltSetUp(SimWorld& world, Part* part);

// 0 when b's first link is a, 1 when its second is, else -1.
int32_t SlotIndexOf(const Part* a, const Part* b);
Part* OtherEnd(const Part* part, const RopeLink* link);
Part* OtherWheel(const Part* wheel);
IntPoint AnchorPoint(const Part* part, int32_t anchor);
// The rope's length measure of (dx, dy): max + min / 8 + min / 4.
int32_t RopeLength(int32_t dx, int32_t dy);
// The length of one end segment (side 0 from end A, 1 from end B); modes 1 and 2 measure the
// previous points.
int32_t RopeSideLength(const RopeLink* link, int32_t mode, int32_t side);
// From the part's anchor to the next rope point, with the vector from that point to the anchor.
int32_t EndSegmentLength(const RopeLink* link, const Part* part, int32_t& dx, int32_t& dy);
// Rest length minus current length of the part's segment (previous rests for modes 1 and 2).
int32_t RopeSlack(const Part* part, const RopeLink* link, int32_t mode);
void SetVelocityPolar(Part* part, int32_t angle, int32_t speed);
void VelocityFromMotion(SimWorld& world, Part* part, int32_t shiftX, int32_t shiftY, int32_t axes);

void UpdateBeltGeometry(BeltLink* belt);
void UpdateRopeGeometry(SimWorld& world, RopeLink* link);
// Are the two wheels near enough for a belt between them (140 pixels between their centres)?
bool WheelsInReach(const Part* a, const Part* b);
// A wheel without a belt.
bool FreeWheel(const Part* p);
// Can the belt be laid or kept: its two wheels in reach of each other, or, while its second wheel
// is still to be chosen, a free wheel under the cursor (in reach of its first, when it has one).
// `freeWheelAtCursor` names that wheel or null, and is asked only then; empty, there is none.
bool BeltInReachWith(SimWorld& world, const BeltLink* belt, Part* (*freeWheelAtCursor)(SimWorld& world));
// The direction from the pulley to its neighbour's anchor (a pulley neighbour: its position);
// without a neighbour, to `freeEnd`, the free end of a rope being laid.
Angle16 AngleToAnchor(const Part* pulley, const Part* neighbour, IntPoint freeEnd);
// The pulley's frame and anchors from the directions to its two neighbours; `freeEnd` stands in
// for a missing first neighbour.
void OrientPulley(Part* pulley, IntPoint freeEnd);

// Joins a belt over two wheels, or a rope from an anchor of one part over pulleys to an anchor of
// another, as the level reader and the editor leave them (start copies set). False when a part
// cannot take it (not a wheel, a wheel with a belt, no such anchor, a pulley already on a rope).
bool JoinBelt(Part* beltPart, Part* wheelA, Part* wheelB);
bool JoinRope(SimWorld& world, Part* ropePart, Part* endA, int32_t anchorA, const std::vector<Part*>& pulleys,
              Part* endB, int32_t anchorB);
// ResetMachine's walk: belts recompute, ropes hang again on their saved ends.
void RehangLinks(SimWorld& world, Part* part);
// The link fields SnapshotPart copies.
void SnapshotLinks(SimWorld& world, Part* part);
