#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"

// Parts that react to contact, pokes or light each in a way of their own: the springboard 116,
// the eight-way pusher 117 and catcher 119, the hopping creature 12, the letter block 136, the
// countdown ram 137, the flame 138, the popper 15 and the puffer 16.

// The block's font, loaded by its type-wide set-up.
constexpr const char* kLetterFontName = "Part136.gkf";

// The handler rows and data contracts of these types.
PartFamily ReactiveFamily();

// Any non-zero code mirrors left-right; then the shape, bounds and redraw marks.
void MirrorFlipAndBounds(Part* part, int32_t code);

void SpringboardShape(Part* part);
int32_t SpringboardCollide(Part* mover);
void SpringboardTick(Part* part);
// Throws a part off the board: up between -10240 and -6144, sideways by where it lies on the board.
void SpringboardThrow(const Part* board, Part* part);

void PusherShape(Part* part);
void PusherFlip(Part* part, int32_t code);
int32_t PusherCollide(Part* mover);
void PusherTick(Part* part);
// The stroke's strike along the ray of the pusher's orientation.
void PusherStrike(Part* pusher);

void CatcherShape(Part* part);
void CatcherFlip(Part* part, int32_t code);
int32_t CatcherCollide(Part* mover);

void HopperShape(Part* part);
int32_t HopperCollide(Part* mover);
void HopperTick(Part* part);
// A creature below its startle frame goes to it (value 0).
void StartleHopper(Part* part);

int32_t LetterSetUp(Part* part);
void LetterShape(Part* part);
int32_t LetterCollide(Part* mover);
void LetterDraw(Part* part, int32_t layer);

void RamShape(Part* part);
int32_t RamCollide(Part* mover);
void RamTick(Part* part);

void FlameShape(Part* part);
void FlameTick(Part* part);

void PopperShape(Part* part);
int32_t PopperCollide(Part* mover);
void PopperTick(Part* part);
// A popper below its set-off frame goes to it and stops colliding.
void PopperSetOff(Part* part);

void PufferShape(Part* part);
int32_t PufferCollide(Part* mover);
void PufferTick(Part* part);
