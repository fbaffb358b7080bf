#pragma once
#include <cstdint>

#include "simulation/physics/CollisionGrid.h"
#include "simulation/world/FixMath.h"
#include "simulation/world/Part.h"

struct SimWorld;
struct WalkView;

// Collision of a moving part with every other part that has an outline: each corner of one
// outline swept along the frame's motion against the other's edges, both ways round. A hit
// pushes the part back onto the surface, one pixel outside it, and records the contact.

// True when the part touched something this frame (contact, contactAngle, contactEdge,
// contactSide and runFlags 0x1, 0x2, 0x4 say what); a part that did not move never collides. A
// caller that has just updated the part's bounds says so: its pairs' answers are then kept and
// met again (PairAnswers.h). `reach`, when given, gets a rectangle that every other part the
// collision read anything of but its identity meets, as the swept test compares (empty when it
// read none); a part away from it could have stood anywhere else away from it.
bool CollidePart(SimWorld& world, Part* part, bool boundsJustUpdated = false, GridRect* reach = nullptr);
// The mover's corners against the other part's edges, and the other's corners against the
// mover's edges with the motion reversed, for the pair in the collision context CollidePart set,
// each through its view of the two outlines (the other's edges against the mover's corners, the
// mover's against the other's). With testOnly they only answer whether there is a hit.
bool CollideEdges(SimWorld& world, const WalkView& view, bool testOnly);
bool CollideEdgesReverse(SimWorld& world, const WalkView& view, bool testOnly);
// 0 floor (near 0), 1 near 0x4000, 2 near 0x8000, 3 near 0xC000; 0x2000 is 0 and 0xA000 is 2.
int32_t EdgeQuadrant(uint32_t angle);
// Does a contact at this surface angle continue the previous contact as a resting one?
bool AngleRests(SimWorld& world, uint32_t angle);
// Which sides of the edge the centre x (relative to the edge's start) lies on.
void ContactSide(const IntSegment& edge, int32_t centreX, uint8_t sides[2]);
