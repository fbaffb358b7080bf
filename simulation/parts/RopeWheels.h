#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"

struct SimWorld;

// Belt wheels that take a rope: the treadmill creature 31, the kicker 89 and the rope winder 90.

// The handler rows and data contracts of these types.
PartFamily RopeWheelFamily();

// A pull of direction bits exactly 1 counts on the rope at the anchor it came by. True when counted.
bool CountPull(Part* receiver, int32_t anchor, uint32_t bits);
// Tells the other end of the part's rope (on its first anchor) that the part pulled it.
void PullOtherEnd(SimWorld& world, Part* part, int32_t moving, int32_t momentum);

void TreadmillShape(SimWorld& world, Part* part);
void TreadmillTick(SimWorld& world, Part* part);
int32_t TreadmillCollide(SimWorld& world, Part* mover);
int32_t TreadmillPulled(SimWorld& world, Part* sender, Part* receiver, int32_t anchor, uint32_t bits,
                        int32_t mass, int32_t momentum);

void KickerShape(SimWorld& world, Part* part);
void KickerTick(SimWorld& world, Part* part);
int32_t KickerCollide(SimWorld& world, Part* mover);
int32_t KickerPulled(SimWorld& world, Part* sender, Part* receiver, int32_t anchor, uint32_t bits,
                     int32_t mass, int32_t momentum);

void WinderShape(SimWorld& world, Part* part);
void WinderTick(SimWorld& world, Part* part);
void WinderFlip(SimWorld& world, Part* part, int32_t code);
int32_t WinderPulled(SimWorld& world, Part* sender, Part* receiver, int32_t anchor, uint32_t bits,
                     int32_t mass, int32_t momentum);
