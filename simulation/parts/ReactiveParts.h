#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"

struct SimWorld;

// Parts that react to contact, pokes or light each in a way of their own: the springboard 116,
// the eight-way pusher 117 and catcher 119, the hopping creature 12, the letter block 136, the
// countdown ram 137, the flame 138, the popper 15 and the puffer 16.

// The block's font, loaded by its type-wide set-up.
constexpr const char* kLetterFontName = "Part136.gkf";

// The handler rows and data contracts of these types.
PartFamily ReactiveFamily();

// Any non-zero code mirrors left-right; then the shape, bounds and redraw marks.
void MirrorFlipAndBounds(SimWorld& world, Part* part, int32_t code);

void SpringboardShape(SimWorld& world, Part* part);
int32_t SpringboardCollide(SimWorld& world, Part* mover);
void SpringboardTick(SimWorld& world, Part* part);
// Throws a part off the board: up between -10240 and -6144, sideways by where it lies on the board.
void SpringboardThrow(SimWorld& world, const Part* board, Part* part);

void PusherShape(SimWorld& world, Part* part);
void PusherFlip(SimWorld& world, Part* part, int32_t code);
int32_t PusherCollide(SimWorld& world, Part* mover);
void PusherTick(SimWorld& world, Part* part);
// The stroke's strike along the ray of the pusher's orientation.
void PusherStrike(SimWorld& world, Part* pusher);

void CatcherShape(SimWorld& world, Part* part);
void CatcherFlip(SimWorld& world, Part* part, int32_t code);
int32_t CatcherCollide(SimWorld& world, Part* mover);

void HopperShape(SimWorld& world, Part* part);
int32_t HopperCollide(SimWorld& world, Part* mover);
void HopperTick(SimWorld& world, Part* part);
// A creature below its startle frame goes to it (value 0).
void StartleHopper(SimWorld& world, Part* part);

int32_t LetterSetUp(SimWorld& world, Part* part);
void LetterShape(SimWorld& world, Part* part);
int32_t LetterCollide(SimWorld& world, Part* mover);
void LetterDraw(SimWorld& world, Part* part, int32_t layer);

void RamShape(SimWorld& world, Part* part);
int32_t RamCollide(SimWorld& world, Part* mover);
void RamTick(SimWorld& world, Part* part);

void FlameShape(SimWorld& world, Part* part);
void FlameTick(SimWorld& world, Part* part);

void PopperShape(SimWorld& world, Part* part);
int32_t PopperCollide(SimWorld& world, Part* mover);
void PopperTick(SimWorld& world, Part* part);
// A popper below its set-off frame goes to it and stops colliding.
void PopperSetOff(SimWorld& world, Part* part);

void PufferShape(SimWorld& world, Part* part);
int32_t PufferCollide(SimWorld& world, Part* mover);
void PufferTick(SimWorld& world, Part* part);
