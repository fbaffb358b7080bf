#pragma once
#include <cstdint>

#include "simulation/physics/CollisionGrid.h"
#include "simulation/world/Part.h"

struct SimWorld;

// A mover put back because its contact had still to move collides again once that contact has
// moved. When the contact's move and the moves it led to only integrated and collided, and each
// part they moved is as the first collision read it or stayed away from the rectangle that
// collision read the other parts through, the second collision does exactly what the first did:
// the first's result is kept and taken again instead.

// What a collision reads of another part.
struct PartReading {
    Part* part;
    int32_t x, y, width, height;
    const OutlinePoint* outline;
    int32_t points;
    uint32_t shapeBits, playBits, runBits;
};

// The moves made while movers wait for their contacts, in order; the waits nested inside one
// another share it, each from where it began.
struct MoveLog {
    static constexpr int32_t kCapacity = 32;
    PartReading moves[kCapacity];
    int32_t count = 0;
    // Moves that did more than integrate and collide, or that found the log full.
    int32_t changes = 0;
};

// Before the part's move changes it.
void NoteMove(MoveLog& log, Part* part);
// A move did more than integrate and collide (a tick, a rope's pull).
inline void NoteOtherChange(MoveLog& log) { ++log.changes; }

// A mover's first collision: the record it left and what it read of the others.
struct KeptCollision {
    alignas(Part) unsigned char result[sizeof(Part)];
    GridRect reach;  // as CollidePart reports it
    int32_t from = 0, changes = 0;
};

// Right after the mover's first collision, before it is put back.
void KeepCollision(KeptCollision& kept, const Part* mover, const GridRect& reach, const MoveLog& log);
// Would the mover, collided again now, do what its first collision did? Carriers never are kept.
bool KeptCollisionHolds(const KeptCollision& kept, const Part* mover, const MoveLog& log);
// Puts the kept record back in the mover, keeping its place in the grid's walk, and files it again.
void TakeKeptCollision(SimWorld& world, Part* mover, const KeptCollision& kept);
// Is the mover's record, byte for byte, what TakeKeptCollision would make it?
bool SameAsKept(const Part* mover, const KeptCollision& kept);
