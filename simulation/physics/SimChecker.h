#pragma once
#include <cstdint>
#include <string>

struct SimWorld;

// The world's invariants between the passes of a frame: speeds within the terminal speed, every
// part in the list its runFlags name, the playfield lists in their order, the pool accounted for,
// ropes and belts joined both ways, every part in play that collides by an outline on a frame
// with a box. Empty when all hold, else the first problem.
std::string SimWorldProblem(SimWorld& world);
// Debug builds: prints the problem and aborts. Release builds: nothing.
void CheckSimWorld(SimWorld& world);

// The parts of the playfield lists: those in play with their shape (not hidden, not out of play, on
// a frame with a box), of those the ones with a contact, and those out of play for a while (a ball
// passing through a pipe) but not hidden.
struct PartsInPlay {
    int32_t parts = 0;
    int32_t inPlay = 0;
    int32_t inContact = 0;
    int32_t outOfPlay = 0;
};
PartsInPlay CountPartsInPlay(SimWorld& world);
