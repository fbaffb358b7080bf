#pragma once
#include <string>
#include <utility>
#include <vector>

#include "simulation/world/Part.h"

// The references a part holds to other parts, each against what the parts' types can take: a
// 22/55 partner names a part of the other pair type that names it back; a host seats guests that
// sit in that seat; a guest sits on a host that seats it; a belt is owned by a belt part and runs on
// wheels that name it; a rope ends on anchors its end has, whose link slot holds no property block,
// and its end names it back; a pulley carries a rope with both ends. The level reader, `gk level
// check` and the world checker all ask this one module.

// Whether the part holds any reference the walk below looks at: its belt, its ropes, its seats as
// a host or guest, or its partner as one of a pair. Cheap, for the checks run every frame.
bool HoldsReferences(const Part* part);

// Why each reference the part holds is one no part can take ("its seat 0 names itself"); empty
// when every one holds.
std::vector<std::string> ReferenceFaults(const Part* part);

// Lets go of every reference ReferenceFaults names, on both sides, as if it had never been read,
// and gives the same descriptions. A belt a part cannot own is freed.
std::vector<std::string> DropUntakeableReferences(Part* part);

// Lets go of each link slot of the parts that names a part where no rope's chain (between two
// ends, over its pulleys), 22/55 pair or gear mesh puts one; gives each part with why. Only a read
// asks this, once its ropes are mended: a run rewires chains as ropes are cut and hand their ends
// over.
std::vector<std::pair<const Part*, std::string>> DropUnfilledLinkSlots(const std::vector<Part*>& parts);
