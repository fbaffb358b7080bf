#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"

struct SimWorld;

// Wheels turned by or turning a belt: conveyor 5, creature wheel 6, flinger 13, seat wheel 26, timed
// motor 40 and switched motor 50.

// The handler rows and data contracts of these types.
PartFamily BeltWheelFamily();

// The wheel at the other end of the part's belt gets the turn d.
void DriveBeltWheel(const Part* part, int32_t d);
// Does the wheel driving this one through its belt stand still (it did not change frame last
// frame), or has it no belt?
bool BeltDriverStopped(const Part* part);
// The frame after `frame` in the run first..last turning the way d says. At the run's end it wraps
// with full animations, else it steps back (the last two frames alternate). A frame outside the run
// enters it at the end d starts from.
int32_t StepRun(SimWorld& world, int32_t frame, int32_t first, int32_t last, int32_t d);
// The type's shared idle countdown, counted by every still part that ticks: when it runs out, the
// part plays its idle frames 1 .. idleEnd - 1 once and rests at frame 0 again. Only with full
// animations.
void IdleTick(SimWorld& world, Part* part, int32_t idleEnd);
// The same with the rest frame `rest`: the idle frames are rest + 1 .. idleEnd - 1.
void IdleTickFrom(SimWorld& world, Part* part, int32_t rest, int32_t idleEnd);
// The wheel's belt point inside its image: x, or mirroredX while mirrored left-right.
void SetBeltPoint(Part* part, int32_t x, int32_t mirroredX, int32_t y, int32_t radius);

// Any non-zero code toggles the mirror bit (kShapeMirrorX or kShapeMirrorY), then the shape and
// the redraw marks of the part and what is joined to it.
void MirrorFlipBy(SimWorld& world, Part* part, int32_t code, uint32_t bit);
// Any non-zero code mirrors left-right.
void MirrorFlip(SimWorld& world, Part* part, int32_t code);

// The conveyor: five widths, each with its run of frames (sequence-list entries 0-5 by index).
void ConveyorShape(SimWorld& world, Part* part);
void ConveyorResized(SimWorld& world, Part* part);
void ConveyorTick(SimWorld& world, Part* part);
int32_t ConveyorCollide(SimWorld& world, Part* mover);

// The creature wheel runs 100 frames when hit, poked or near a type 12.
void CreatureStart(Part* part);
void CreatureShape(SimWorld& world, Part* part);
void CreatureTick(SimWorld& world, Part* part);
int32_t CreatureCollide(SimWorld& world, Part* mover);
bool CreatureUsesSizeBox(SimWorld& world, const Part* part);  // while its idle frames play

void FlingerShape(SimWorld& world, Part* part);
void FlingerTick(SimWorld& world, Part* part);

void SeatWheelShape(SimWorld& world, Part* part);
void SeatWheelTick(SimWorld& world, Part* part);

void TimedMotorShape(SimWorld& world, Part* part);
void TimedMotorTick(SimWorld& world, Part* part);
void SwitchedMotorShape(SimWorld& world, Part* part);
void SwitchedMotorTick(SimWorld& world, Part* part);
