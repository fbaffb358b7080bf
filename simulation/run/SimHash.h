#pragma once
#include <cstdint>
#include <string>

struct SimWorld;

// A 64-bit hash of every placed part's simulation fields in list order; what is left of a contact
// once it is over counts for nothing. Equal machines in equal states hash equal.
uint64_t HashMachine(SimWorld& world);
// One line per placed part: type, x, y, vx, vy, frame, activation and the contact's place in the
// walk over the lists (-1 for none).
std::string TraceMachine(SimWorld& world);
