#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

struct SimWorld;

// Pokes and triggers: what a switch, an explosion or a pusher does to the parts in an area. Each
// type that answers has a row of area handlers, looked up by type id; a type without one ignores
// pokes and triggers and measures its parts by the frame box.

using PartPokeFn = void (*)(SimWorld& world, Part* part, int32_t direction);
using PartTriggerFn = void (*)(SimWorld& world, Part* part);
using PartSizeBoxFn = bool (*)(SimWorld& world, const Part* part);

struct PartAreaHandlers {
    PartPokeFn Poke = nullptr;
    PartTriggerFn Trigger = nullptr;      // run by TriggerPartsInArea on a moving part in the area
    PartSizeBoxFn UsesSizeBox = nullptr;  // see UsesSizeBox (AreaQueries.h)
};

// The row of a type id; ids outside 0..280 get the empty row.
const PartAreaHandlers& PartAreaRow(int32_t type);

// The poke area, in playfield pixels: x + x1 .. x + x2 by y + y1 .. y + y2 of the part.
void SetPokeArea(SimWorld& world, const Part* part, int32_t x1, int32_t x2, int32_t y1, int32_t y2);
// SetPokeArea, then PokePart for every part on the part's current query chain (the caller ran a
// query first).
void PokePartsInArea(SimWorld& world, Part* part, int32_t direction, int32_t x1, int32_t x2, int32_t y1,
                     int32_t y2);
// A poke from `direction` (1 or another value) against the current poke area: each poked type
// tests its hot spots, points at fixed offsets from its position, and sets its activation.
void PokePart(SimWorld& world, Part* part, int32_t direction);
// Wakes the sensors in the area, then triggers the moving parts in it (strict overlap): types 4 and
// 62 get activation 1, 109 activation 2, 12 and 74 run their own trigger.
void TriggerPartsInArea(SimWorld& world, Part* part, int32_t x1, int32_t x2, int32_t y1, int32_t y2);

// The families' own routines in the rows, each defined by its family's file.
void PokeType6(SimWorld& world, Part* part, int32_t direction);
void PokeType15(SimWorld& world, Part* part, int32_t direction);
void TriggerType12(SimWorld& world, Part* part);
void TriggerType74(SimWorld& world, Part* part);
bool SizeBoxType6(SimWorld& world, const Part* part);
bool SizeBoxType12(SimWorld& world, const Part* part);
bool SizeBoxType42(SimWorld& world, const Part* part);
