/*
 * Checks that a part's belt and ropes point back at it, and returns the first mismatch as text, or
 * an empty string when every link agrees.
 */
#include "simulation/Links.h"

std::string LinkProblem(const Part* part) {
    if (const BeltLink* belt = part->belt) {
        if (part->type == 8 && belt->beltPart != part) return "its belt names another belt part";
        if (part->type != 8 && belt->wheelA != part && belt->wheelB != part)
            return "its belt does not run on it";
    }
    for (int32_t i = 0; i < 2; ++i) {
        const RopeLink* rope = part->rope[i];
        if (!rope || rope->ropePart == part) continue;
        // A pulley's ropes are never checked against their ends.
        if (part->type == 7 && i == 0) continue;
        if (rope->endA != part && rope->endB != part && part->type != 7) return "its rope does not end at it";
    }
    return {};
}
