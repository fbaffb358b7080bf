#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/FixMath.h"
#include "simulation/world/Part.h"

struct SimWorld;

// Pipes: elbow 57, one-way pipe 88, straight pipe 97, cross 98. A part touching a mouth is walked
// through the whole connected run at once, taken out of play for the run's length and put at the
// far end.

// Directions of travel.
constexpr int32_t kPipeRight = 0;
constexpr int32_t kPipeLeft = 1;
constexpr int32_t kPipeDown = 2;
constexpr int32_t kPipeUp = 3;

// The pipes' handler rows and data contracts.
PartFamily PipeFamily();

// The entry and exit points (playfield pixels) of a piece travelled in a direction, and the
// direction out of it. A direction the piece does not take gives an entry point 100 pixels off
// the piece, which matches nothing.
int32_t PipeEnds(const Part* pipe, int32_t direction, IntPoint& entry, IntPoint& exit);
// The one-way pipe's direction from its frame and mirroring.
int32_t OneWayDirection(SimWorld& world, const Part* pipe);
// The first other pipe of the fixed list whose entry point in `direction` is `point`, or null;
// `direction` becomes that piece's direction out.
Part* FindConnectedPipe(SimWorld& world, const Part* pipe, int32_t& direction, IntPoint point);
// Walks the run from the piece the part entered, then hides it or sends it to the exit.
void TravelPipes(SimWorld& world, Part* part, Part* pipe, int32_t direction);
// Places the part at the exit of the run's last piece, with its exit speed.
void ExitPipe(SimWorld& world, const Part* pipe, Part* part, int32_t direction, IntPoint exit,
              bool passedOneWay, bool passedElbow);

// Handlers.
int32_t ElbowCollide(SimWorld& world, Part* mover);
void ElbowShape(SimWorld& world, Part* pipe);
void ElbowFlip(SimWorld& world, Part* pipe, int32_t code);
int32_t OneWayCollide(SimWorld& world, Part* mover);
void OneWayTick(SimWorld& world, Part* pipe);
void OneWayShape(SimWorld& world, Part* pipe);
void OneWayFlip(SimWorld& world, Part* pipe, int32_t code);
int32_t StraightPipeCollide(SimWorld& world, Part* mover);
void StraightPipeShape(SimWorld& world, Part* pipe);
void StraightPipeResized(SimWorld& world, Part* pipe);
int32_t CrossPipeCollide(SimWorld& world, Part* mover);
void CrossPipeShape(SimWorld& world, Part* pipe);
