#pragma once
#include <cstdint>

#include "simulation/parts/PartFamilies.h"
#include "simulation/world/Part.h"

// Hosts and the guests seated in them. Every host tick writes a power state into both guests'
// activation; a guest animates and acts only while powered. Hosts: always on 120, the lever 21,
// the watcher 38. Guests: the loops 107 and 34, the one-shot 67, the blower 24, the suction head
// 51 and the timed launcher 81.

// The handler rows and data contracts of these types.
PartFamily HostFamily();

// The common host step: the host has ticked this frame, and both guests get the power state.
void PowerGuests(Part* host, int32_t power);

void AlwaysOnShape(Part* part);
void AlwaysOnTick(Part* part);

void LeverShape(Part* part);
void LeverTick(Part* part);
void LeverFlip(Part* part, int32_t code);
int32_t LeverCollide(Part* mover);

// Does the watcher count this active part as something happening?
bool WatcherSees(const Part* part);
void WatcherShape(Part* part);
void WatcherTick(Part* part);

void LoopGuestTick(Part* part);
void LoopFromOneTick(Part* part);
void OneShotTick(Part* part);

void BlowerShape(Part* part);
void BlowerTick(Part* part);

void SuctionShape(Part* part);
void SuctionTick(Part* part);
int32_t SuctionCollide(Part* mover);

void LauncherShape(Part* part);
void LauncherFlip(Part* part, int32_t code);
void LauncherTick(Part* part);
int32_t LauncherCollide(Part* mover);
