#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"

struct SimWorld;

// Hosts and the guests seated in them. Every host tick writes a power state into both guests'
// activation; a guest animates and acts only while powered. Hosts: always on 120, the lever 21,
// the watcher 38. Guests: the loops 107 and 34, the one-shot 67, the blower 24, the suction head
// 51 and the timed launcher 81.

// The handler rows and data contracts of these types.
PartFamily HostFamily();

// The common host step: the host has ticked this frame, and both guests get the power state.
void PowerGuests(Part* host, int32_t power);

void AlwaysOnShape(SimWorld& world, Part* part);
void AlwaysOnTick(SimWorld& world, Part* part);

void LeverShape(SimWorld& world, Part* part);
void LeverTick(SimWorld& world, Part* part);
void LeverFlip(SimWorld& world, Part* part, int32_t code);
int32_t LeverCollide(SimWorld& world, Part* mover);

// Does the watcher count this active part as something happening?
bool WatcherSees(SimWorld& world, const Part* part);
void WatcherShape(SimWorld& world, Part* part);
void WatcherTick(SimWorld& world, Part* part);

void LoopGuestTick(SimWorld& world, Part* part);
void LoopFromOneTick(SimWorld& world, Part* part);
void OneShotTick(SimWorld& world, Part* part);

void BlowerShape(SimWorld& world, Part* part);
void BlowerTick(SimWorld& world, Part* part);

void SuctionShape(SimWorld& world, Part* part);
void SuctionTick(SimWorld& world, Part* part);
int32_t SuctionCollide(SimWorld& world, Part* mover);

void LauncherShape(SimWorld& world, Part* part);
void LauncherFlip(SimWorld& world, Part* part, int32_t code);
void LauncherTick(SimWorld& world, Part* part);
int32_t LauncherCollide(SimWorld& world, Part* mover);
