#pragma once
#include <algorithm>
#include <cstdint>

#include "simulation/world/Part.h"
#include "simulation/world/PartTraits.h"
#include "simulation/world/PartTypes.h"

struct SimWorld;

// Gravity, motion and the contact responses of one frame. Positions and speeds are Fix9; every
// change of speed is clamped to the type's terminal speed.

// 4 for the rolling balls (0, 9, 68), 3 for 28, 44 and the programmable ball (87) in frames 5-20,
// else 0. Balls tick after their contact, other moving parts before they move.
int32_t BallClass(const Part* part);
// The types with the carrier trait. Inline: the step's passes ask it of every moving part.
inline bool IsCarrier(int32_t type) { return HasTrait(type, kTraitCarrier); }
// The gravity step, elasticity and friction of the part: its type's, or the programmable ball's own.
int32_t GravityStep(SimWorld& world, const Part* part);
void ElasticityFriction(SimWorld& world, const Part* part, int32_t& elasticity, int32_t& friction);
// The mass a division or a ratio uses: below 1 counts as 1.
int32_t DivisorMass(int32_t mass);

// The speed clamped to the type's terminal speed, each axis. Inline: every contact response and
// gravity step clamps.
inline void ClampVelocity(SimWorld& world, Part* part) {
    const int32_t limit = PartType(world, part->type).terminalSpeed;
    part->vy = std::clamp(part->vy, -limit, limit);
    part->vx = std::clamp(part->vx, -limit, limit);
}
// vy by the gravity step (up while playFlags 0x800 reverses it), clamped; then the momentum.
void ApplyGravity(SimWorld& world, Part* part);
// Adds the speed to the Fix9 position (a resting part sinks two pixels back into its support),
// then the pixel position and bounds; outside -1000..2000 the part is hidden.
void IntegratePosition(SimWorld& world, Part* part);
// Ticks (non-balls), moves and collides the part; a moving part in the way that has not moved yet
// moves first, then this one again. Ropes on the first anchor pull afterwards.
void MovePart(SimWorld& world, Part* part);
// The response to this frame's contact: the partner's Collide, then slide, bounce or impact.
void ResolveContact(SimWorld& world, Part* part);

void SlideOnContact(SimWorld& world, Part* part);
void BounceOffContact(SimWorld& world, Part* part);
void ImpactParts(SimWorld& world, Part* part);
