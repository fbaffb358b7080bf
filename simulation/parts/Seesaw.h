#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"

struct SimWorld;

// The seesaw (types 3 and 139): a plank with three tilt positions (frames 0, 1, 2) and a rope on
// each end. It tilts when a part lands on an end, a rope pulls an end or a poke reaches one; as it
// tilts it pulls both ropes, throws what lies on it and pokes the fixed parts round its ends. A
// rope end that resists blocks it (shapeFlags 0x200) for the frame; a pull it took in the frame
// (0x400) moves it without asking its ends again.
constexpr uint32_t kSeesawBlocked = 0x200, kSeesawPulled = 0x400;
constexpr uint32_t kSeesawSound = 3139;
constexpr uint32_t kPullProbe = 0x8000;  // asks whether a pull would be taken, moves nothing

// The handler rows and data contracts of both types.
PartFamily SeesawFamily();

// Pulls the other end of each of the seesaw's ropes but `except`'s, anchor 0 first, until one
// refuses; the refusal of the last pull made (1 refused). A blocked seesaw refuses at once.
int32_t PassPullToEnds(SimWorld& world, Part* except, Part* seesaw, uint32_t extraBits, int32_t mass,
                       int32_t momentum);
// The speed a tilt throws the part with, by its mass.
int32_t ThrowSpeed(const Part* part);
// Pokes the fixed parts in the area round the seesaw from the direction.
void PokeEndArea(SimWorld& world, Part* seesaw, int32_t direction, int32_t x1, int32_t x2, int32_t y1,
                 int32_t y2);

int32_t SeesawCollide(SimWorld& world, Part* mover);
void SeesawShape(SimWorld& world, Part* part);
void SeesawFlip(SimWorld& world, Part* part, int32_t code);
void SeesawTick(SimWorld& world, Part* part);
int32_t SeesawPulled(SimWorld& world, Part* sender, Part* seesaw, int32_t anchor, uint32_t bits, int32_t mass,
                     int32_t momentum);
