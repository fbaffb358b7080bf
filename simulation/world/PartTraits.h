#pragma once
#include <climits>
#include <cstdint>

#include "simulation/world/Part.h"

// What the engine asks of a type beyond its handlers, claimed in the row of the family owning it.
enum PartTrait : uint32_t {
    kTraitTicksInOwnPass = 0x1,      // ticked in its own pass after the fixed parts, not as it moves
    kTraitHearsOwnTouches = 0x2,     // its Collide also runs on itself whenever it touches anything
    kTraitCarrier = 0x4,             // gathers the parts standing in it and moves them with it
    kTraitGear = 0x8,                // turned in the frame's gear pass; a machine reset keeps its turn
    kTraitLink = 0x10,               // a belt or rope: drawn and picked as a link between parts
    kTraitPipe = 0x20,               // a pipe: picked by its box, laid on the pipe grid
    kTraitKeepsValue = 0x40,         // its value is a player's setting: kept by a reset and by a copy
    kTraitStretches = 0x80,          // a stretchable part: grows in width only, mirrors in its frame box
    kTraitSeatingHost = 0x100,       // the level reader seats guests in it
    kTraitLamp = 0x200,              // a lamp or mixer: the level reader aims its beam
    kTraitFramesPartner = 0x400,     // held in the editor, its partner (second link) is framed with it
    kTraitDrawnInFront = 0x800,      // drawn in front of moving parts: those behind it are drawn again
    kTraitBorrowsOutlines = 0x1000,  // its type-wide set-up takes another type's outline table
};

// Where a carrier holds a part that meets it: a lift by its top (a rider whose bottom is above the
// lift's top + 30), a basket by its floor (a rider below the basket's bottom - 14).
enum class RidingClip : uint8_t { None, Top, Bottom };

// A ball that rolls: ticked after its move and contacts, by class (4 one step per 6 pixels, 3 at
// double rate), while its frame lies in the rolling frames.
struct BallRoll {
    int8_t ballClass = 0;
    int32_t firstFrame = INT32_MIN, lastFrame = INT32_MAX;
};

// The traits of a type id: its owner row's, or none for an id no family lists.
struct PartTraits {
    uint32_t traits = 0;
    RidingClip ridingClip = RidingClip::None;
    BallRoll roll = {};

    bool Has(uint32_t trait) const { return (traits & trait) != 0; }
};

// The traits of every type id, gathered once from the rows of the families owning them (defined
// with them in simulation/parts/), and after them a row of none.
const PartTraits* PartTraitRows();
// The traits of a type id (any id; one outside the table has none). The frame step asks them for
// every part several times a frame: inline, the rows' address read once.
inline const PartTraits& PartTraitsOf(int32_t type) {
    static const PartTraits* const rows = PartTraitRows();
    return rows[type >= 0 && type < kPartTypeCount ? type : kPartTypeCount];
}
// Does the type id have the trait?
inline bool HasTrait(int32_t type, uint32_t trait) { return PartTraitsOf(type).Has(trait); }
