#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"

struct SimWorld;

// Parts that hang on a rope (anchor 0) and answer its pulls, or are set off and then hand their
// rope on: supply carrier 108, lifting carrier 11, basket 17, plunger 22, hanging creature 23,
// gun 27, loop starter 29, bag 4, dropped piece 72, dropper 75 and balloon 79.
// A Pulled handler gives 1 when it refuses the pull, 0 when it takes it.

// The handler rows and data contracts of these types.
PartFamily RopePulledFamily();

// Does the receiver's momentum resist the pull? A seesaw's pull is resisted by a momentum above
// its own, any other sender's by one above half of it.
bool PullResisted(const Part* sender, const Part* receiver, int32_t momentum);
// Firing by direction: `sense` masks the bits that matter (0x6 up and down, 0x18 the sides). A pull
// in the `blocked` sense is refused, one in the `fire` sense refused while `busy`; an idle part
// fires (activation 1) on a pull exactly in the fire sense, so that the seesaw's probe (0x8000)
// never fires it.
int32_t FireByDirection(Part* part, uint32_t bits, uint32_t sense, uint32_t blocked, uint32_t fire,
                        bool busy);
// A new part of the type, made in the run at (x, y), takes over the part's rope on its first
// anchor (the rope's end, its pulley chain) when it holds one; the part is left without rope or
// link. Null when the pool is used up: then the rope stays where it is.
Part* HandOverRope(SimWorld& world, Part* from, int32_t type, int32_t x, int32_t y);
// HandOverRope to a new rope end (type 49) at the rope's end point, when the part holds a rope.
void DropRope(SimWorld& world, Part* from);

void SupplyShape(SimWorld& world, Part* part);
void SupplyTick(SimWorld& world, Part* part);
void SupplyDraw(SimWorld& world, Part* part, int32_t layer);

void LiftShape(SimWorld& world, Part* part);
void LiftDraw(SimWorld& world, Part* part, int32_t layer);
int32_t LiftPulled(SimWorld& world, Part* sender, Part* receiver, int32_t anchor, uint32_t bits, int32_t mass,
                   int32_t momentum);

void BasketShape(SimWorld& world, Part* part);
void BasketDraw(SimWorld& world, Part* part, int32_t layer);

// Pulled of 108, 17, 4 and 72: the counting pull and the momentum resistance.
int32_t ResistingPulled(SimWorld& world, Part* sender, Part* receiver, int32_t anchor, uint32_t bits,
                        int32_t mass, int32_t momentum);

int32_t PlungerCollide(SimWorld& world, Part* mover);
void PlungerShape(SimWorld& world, Part* part);
void PlungerTick(SimWorld& world, Part* part);
// Pulled of 22 and 29: an upward pull is refused, a downward one fires an idle part at frame 0.
int32_t PlungerPulled(SimWorld& world, Part* sender, Part* receiver, int32_t anchor, uint32_t bits,
                      int32_t mass, int32_t momentum);

void HangerShape(SimWorld& world, Part* part);
void HangerTick(SimWorld& world, Part* part);
void HangerFlip(SimWorld& world, Part* part, int32_t code);

int32_t GunSetUp(SimWorld& world, Part* part);
void GunShape(SimWorld& world, Part* part);
void GunFlip(SimWorld& world, Part* part, int32_t code);
void GunTick(SimWorld& world, Part* part);
int32_t GunPulled(SimWorld& world, Part* sender, Part* receiver, int32_t anchor, uint32_t bits, int32_t mass,
                  int32_t momentum);

void LoopShape(SimWorld& world, Part* part);
void LoopTick(SimWorld& world, Part* part);

int32_t BagCollide(SimWorld& world, Part* mover);
void BagShape(SimWorld& world, Part* part);
void BagTick(SimWorld& world, Part* part);

void PieceShape(SimWorld& world, Part* part);
void PieceTick(SimWorld& world, Part* part);

void DropperShape(SimWorld& world, Part* part);
void DropperTick(SimWorld& world, Part* part);
void DropperFlip(SimWorld& world, Part* part, int32_t code);
int32_t DropperPulled(SimWorld& world, Part* sender, Part* receiver, int32_t anchor, uint32_t bits,
                      int32_t mass, int32_t momentum);

int32_t BalloonCollide(SimWorld& world, Part* mover);
void BalloonShape(SimWorld& world, Part* part);
void BalloonTick(SimWorld& world, Part* part);
int32_t BalloonPulled(SimWorld& world, Part* sender, Part* receiver, int32_t anchor, uint32_t bits,
                      int32_t mass, int32_t momentum);
