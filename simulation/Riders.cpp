/*
 * Walks the carrier's chainNext list, not the carrier itself, for the part.
 */
#include "simulation/Riders.h"

bool IsRider(const Part* carrier, const Part* part) {
    if (carrier->type != 17 && carrier->type != 108) return false;
    for (const Part* p = carrier->chainNext; p; p = p->chainNext)
        if (p == part) return true;
    return false;
}
