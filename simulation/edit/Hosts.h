#pragma once
#include "simulation/world/Part.h"

struct SimWorld;

// Host seats and the editor's detach operations. A host (playFlags 0x2) seats up to two guests
// (playFlags 0x1); a guest names its host in its first seat slot and its seat in seatIndex.

// Seats the selected part (a guest) on the first fixed part within 8 pixels that is its host or a
// host with a free seat; else it stays unseated.
void AttachHeldPartToHost(SimWorld& world);
// A guest leaves its host; a host lets both guests go.
void DetachFromHost(SimWorld& world, Part* part);
// Both wheels lose the belt; a belt part on the playfield goes back to the bin.
void DetachBelt(SimWorld& world, Part* beltPart);
// The rope's ends (end A only with `both`) and, with `both`, its pulleys let it go; a rope part on
// the playfield goes back to the bin.
void DetachRopeLinks(SimWorld& world, Part* ropePart, bool both);
// In the builder modes (and always for type 55) the part is unlinked and freed.
void DiscardPart(SimWorld& world, Part* part);
// After the selected part was taken into the bin: what was joined to it lets it go.
void DetachHeldPart(SimWorld& world);
// Back to the parts bin, unlocked and no longer the puzzle's; what was joined to it lets it go.
void ReturnPartToBin(SimWorld& world, Part* part);
// ReturnPartToBin's detach: the part's belt and (but for pulleys and ropes) its ropes.
void DetachForBin(SimWorld& world, Part* part);
