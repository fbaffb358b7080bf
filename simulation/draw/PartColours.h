#pragma once
#include <cstdint>

#include "graphics/GKColor.h"
#include "simulation/world/Part.h"

// The colours a colourable part can show: 39 table colours (RGB form), the 39 colour choices as
// palette indexes, and 44 palette indexes each listed with its table entry. A colourable part
// keeps its palette index in `value`.
constexpr int32_t kPartColourCount = 39;
constexpr int32_t kNoPartColour = 8;  // FindPartColour's answer when nothing matches

struct PartColourTable {
    static const GKColor kColours[kPartColourCount];
    static const int32_t kChoices[kPartColourCount];
    struct Alias {
        int32_t index, entry;
    };
    static const Alias kAliases[44];
};

// The table colour of a choice, or of the part's own palette index when choice < 0; 0 when the
// index is not listed.
GKColor GetPartColourRGB(const Part* part, int32_t choice);
// value = the choice's palette index; returns the old value.
int32_t SetPartColour(Part* part, int32_t choice);
// The first table entry equal to a colour (RGB or pixel form; a palette index through the global
// palette's pixel), kNoPartColour when none.
int32_t FindPartColour(GKColor colour);
GKColor GetPartColourEntry(int32_t k);
