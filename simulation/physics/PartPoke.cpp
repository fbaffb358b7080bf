/*
 * Routes pokes and triggers to per-type handlers kept in a table indexed by type id, built once
 * from kAreaRows, where every type not listed gets an all-null row. PokePartsInArea first stores
 * the area in the shared world.pokeArea and then pokes each part on the poker's chain. Every poke
 * handler reads that stored area through HitsX and HitsY, so SetPokeArea must run before PokePart.
 * TriggerPartsInArea uses its own queries instead: it wakes sensors in the rectangle, then runs
 * the Trigger handler of each moving part found there.
 */
#include "simulation/physics/PartPoke.h"

#include <array>

#include "simulation/physics/AreaQueries.h"
#include "simulation/world/FixMath.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "sound/GKSoundDevice.h"

namespace {

constexpr uint32_t kSwitchSound = 3021;

// Offsets from x (or y) of which any one inside the poke area's range counts.
struct Spots {
    int32_t count = 0;
    int32_t at[4] = {};
};

// Only the first `count` offsets are tried, so an empty Spots never hits. For example, a part at x
// 100 with offsets {0, 20} against an area 110..130 misses at 100 and hits at 120.
bool AnyInRange(const Spots& spots, int32_t origin, int32_t a, int32_t b) {
    for (int32_t k = 0; k < spots.count; ++k)
        if (InRange16(origin + spots.at[k], a, b)) return true;
    return false;
}

bool HitsX(SimWorld& world, const Part* p, const Spots& spots) {
    const PokeArea& area = world.pokeArea;
    return AnyInRange(spots, p->x, area.x1, area.x2);
}
bool HitsY(SimWorld& world, const Part* p, const Spots& spots) {
    const PokeArea& area = world.pokeArea;
    return AnyInRange(spots, p->y, area.y1, area.y2);
}

// The types that wake (activation 0 -> 1) when a hot spot lies in the area: x spots by
// orientation, and for some types y spots as well.
struct HotSpotRow {
    int32_t type;
    bool fromDirection1Only;
    Spots x, xMirrored, y;
};

// clang-format off
constexpr HotSpotRow kHotSpotRows[] = {
    {16,  false, {2, {0, 20}},         {2, {25, 45}},         {}},
    {37,  false, {2, {0, 22}},         {2, {32, 54}},         {}},
    {77,  false, {2, {0, 22}},         {2, {32, 54}},         {}},
    {25,  true,  {2, {10, 20}},        {2, {25, 35}},         {}},
    {22,  true,  {2, {11, 27}},        {2, {11, 27}},         {}},
    {78,  false, {4, {0, 10, 32, 46}}, {4, {0, 10, 32, 46}},  {2, {8, 24}}},
    {137, false, {2, {11, 22}},        {2, {26, 37}},         {2, {0, 10}}},
};
// clang-format on

void PokeHotSpots(SimWorld& world, Part* part, int32_t direction) {
    // A part's type matches at most one row, and every branch after a match returns, so later rows
    // are never looked at.
    for (const HotSpotRow& row : kHotSpotRows) {
        if (row.type != part->type) continue;
        // A part that is already active keeps its activation. Rows marked fromDirection1Only
        // ignore pokes from any other direction.
        if (part->activation != 0 || (row.fromDirection1Only && direction != 1)) return;
        // The mirror flag chooses which x offsets count, since a mirrored part has its hot spots
        // in other places.
        if (!HitsX(world, part, part->shapeFlags & kShapeMirrorX ? row.xMirrored : row.x)) return;
        // Rows with no y offsets are tested on x alone.
        if (row.y.count && !HitsY(world, part, row.y)) return;
        part->activation = 1;
        return;
    }
}

// A two-way switch: up (frames below 4) from direction 1, down from direction 0.
void PokeToggle(SimWorld& world, Part* part, int32_t direction) {
    // Frames 0 to 3 count as up. A poke from direction 1 acts only on an up switch, and any other
    // direction acts only on a down one.
    bool up = part->frame < 4;
    if (direction != (up ? 1 : 0)) return;
    // The x hot spots are the same in both positions, but the single y hot spot moves, from 7 when
    // up to 25 when down.
    if (!HitsX(world, part, {2, {4, 12}}) || !HitsY(world, part, {1, {up ? 7 : 25}})) return;
    // A switch at frame 2 goes to 6, and back to 2 on the next matching poke.
    part->frame += up ? 4 : -4;
    // The shape is refreshed because the frame that decides it has changed.
    PartType(world, part->type).RefreshShape(world, part);
    GKSoundPlay(kSwitchSound, 0, 0, 0, -1, 0);
    // Activation is set only while the switch sits away from its start frame, so flipping it back
    // clears it.
    part->activation = part->frame != part->startFrame ? 1 : 0;
}

// A three-position lever: the frame and the poke's direction choose which hot-spot pairs count and
// the activation they give.
void PokeLever(SimWorld& world, Part* part, int32_t direction) {
    constexpr Spots kLeft{2, {0, 22}}, kRight{2, {52, 79}};
    constexpr Spots kTop{2, {0, 14}}, kMiddle{2, {16, 23}}, kBottom{2, {27, 38}};
    bool fromOne = direction == 1;
    // Frame 0 can only give 1 and frame 2 can only give -1; frame 1 gives either sign; any other
    // frame ignores pokes.
    switch (part->frame) {
        case 0:
            if (fromOne ? HitsX(world, part, kRight) && HitsY(world, part, kTop)
                        : HitsX(world, part, kLeft) && HitsY(world, part, kBottom))
                part->activation = 1;
            return;
        case 1:
            if (!HitsY(world, part, kMiddle)) return;
            // The left end is tested last, so it wins when both ends are in the area.
            if (HitsX(world, part, kRight)) part->activation = fromOne ? 1 : -1;
            if (HitsX(world, part, kLeft)) part->activation = fromOne ? -1 : 1;
            return;
        case 2:
            if (fromOne ? HitsX(world, part, kLeft) && HitsY(world, part, kTop)
                        : HitsX(world, part, kRight) && HitsY(world, part, kBottom))
                part->activation = -1;
            return;
        default:
            return;
    }
}

// Trigger handlers for the rows that only set a fixed activation.
void Activate(SimWorld&, Part* part) { part->activation = 1; }
void ActivateTwice(SimWorld&, Part* part) { part->activation = 2; }

struct AreaRow {
    int32_t type;
    PartAreaHandlers handlers;
};

// clang-format off
const AreaRow kAreaRows[] = {
    {3,   {PokeLever, nullptr, nullptr}},
    {4,   {nullptr, Activate, nullptr}},
    {6,   {PokeType6, nullptr, SizeBoxType6}},
    {12,  {nullptr, TriggerType12, SizeBoxType12}},
    {15,  {PokeType15, nullptr, nullptr}},
    {16,  {PokeHotSpots, nullptr, nullptr}},
    {21,  {PokeToggle, nullptr, nullptr}},
    {22,  {PokeHotSpots, nullptr, nullptr}},
    {25,  {PokeHotSpots, nullptr, nullptr}},
    {37,  {PokeHotSpots, nullptr, nullptr}},
    {42,  {nullptr, nullptr, SizeBoxType42}},
    {62,  {nullptr, Activate, nullptr}},
    {74,  {nullptr, TriggerType74, nullptr}},
    {77,  {PokeHotSpots, nullptr, nullptr}},
    {78,  {PokeHotSpots, nullptr, nullptr}},
    {109, {nullptr, ActivateTwice, nullptr}},
    {137, {PokeHotSpots, nullptr, nullptr}},
    {139, {PokeLever, nullptr, nullptr}},
};
// clang-format on

using AreaTable = std::array<PartAreaHandlers, kPartTypeCount + 1>;  // the last row is the empty one

AreaTable BuildAreaTable() {
    AreaTable table{};
    // A type listed twice would take its later row. The last entry, index kPartTypeCount, is never
    // written and stays the empty row.
    for (const AreaRow& row : kAreaRows) table[static_cast<size_t>(row.type)] = row.handlers;
    return table;
}

}  // namespace

const PartAreaHandlers& PartAreaRow(int32_t type) {
    // A function-local static, so the table is built on the first lookup.
    static const AreaTable table = BuildAreaTable();
    bool known = type >= 0 && type < kPartTypeCount;
    // Negative or too-large ids read the empty row instead of going outside the array.
    return table[static_cast<size_t>(known ? type : kPartTypeCount)];
}

void SetPokeArea(SimWorld& world, const Part* part, int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
    // Stored in playfield coordinates: a part at x 50 with x1 -10 and x2 30 gives an area from 40
    // to 80.
    world.pokeArea = {part->x + x1, part->x + x2, part->y + y1, part->y + y2};
}

void PokePartsInArea(SimWorld& world, Part* part, int32_t direction, int32_t x1, int32_t x2, int32_t y1,
                     int32_t y2) {
    SetPokeArea(world, part, x1, x2, y1, y2);
    // The walk starts after the poking part itself, so the poker is never poked.
    for (Part* q = part->chainNext; q; q = q->chainNext) PokePart(world, q, direction);
}

void PokePart(SimWorld& world, Part* part, int32_t direction) {
    if (PartPokeFn poke = PartAreaRow(part->type).Poke) poke(world, part, direction);
}

void TriggerPartsInArea(SimWorld& world, Part* part, int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
    // Only sensors at activation 0 are set to 1; a sensor that is already active keeps its value.
    for (Part* q = FindSensorsInRect(world, part, x1, x2, y1, y2); q; q = q->chainNext)
        if (q->activation == 0) q->activation = 1;
    // Moving parts whose type row has no Trigger handler are passed over.
    for (Part* q = FindPartsInRelRect(world, part, kListMoving, x1, x2, y1, y2); q; q = q->chainNext)
        if (PartTriggerFn trigger = PartAreaRow(q->type).Trigger) trigger(world, q);
}
