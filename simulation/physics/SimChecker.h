#pragma once
#include <string>

// The world's invariants between the passes of a frame: speeds within the terminal speed, every
// part in the list its runFlags name, the playfield lists in their order, the pool accounted for,
// ropes and belts joined both ways. Empty when all hold, else the first problem.
std::string SimWorldProblem();
// Debug builds: prints the problem and aborts. Release builds: nothing.
void CheckSimWorld();
