#include "simulation/world/PartLinks.h"

#include "simulation/world/PartTypeIds.h"

namespace {

constexpr int32_t kChainLimit = 1000;  // more pulleys than any pool holds: a broken chain

}  // namespace

std::vector<Part*> RopePulleys(const RopeLink* link) {
    std::vector<Part*> pulleys;
    if (!link || !link->endA) return pulleys;
    Part* at = link->endA->link[link->anchorA].AsPart();
    while (IsPulley(at) && at != link->endB && int32_t(pulleys.size()) < kChainLimit) {
        pulleys.push_back(at);
        at = at->link[0].AsPart();
    }
    return pulleys;
}

void ReleaseBelt(Part* part) {
    if (BeltLink* belt = part->belt) {
        if (belt->beltPart == part) {
            for (Part* w : {belt->wheelA, belt->wheelB})
                if (w && w->belt == belt) {
                    w->belt = nullptr;
                    w->shapeFlags &= ~kShapeHasBelt;
                }
            delete belt;
        } else {
            if (belt->wheelA == part) belt->wheelA = nullptr;
            if (belt->wheelB == part) belt->wheelB = nullptr;
        }
        part->belt = nullptr;
    }
}

void ReleaseLinks(Part* part) {
    // Nothing keeps a link that is gone, and a link keeps no part that lets it go.
    ReleaseBelt(part);
    for (RopeLink*& rope : part->rope) {
        RopeLink* link = rope;
        if (!link) continue;
        rope = nullptr;
        if (link->ropePart != part) {
            // Without end A the rope's pulleys can no longer be found: they let it go now.
            if (link->endA == part) {
                for (Part* p : RopePulleys(link))
                    if (p->rope[1] == link) p->rope[1] = nullptr;
                link->endA = nullptr;
            }
            if (link->endB == part) link->endB = nullptr;
            // A part that took the rope over during a run leaves the ends the reset hangs it on.
            if (link->savedEndA == part) link->savedEndA = nullptr;
            if (link->savedEndB == part) link->savedEndB = nullptr;
            continue;
        }
        for (Part* p : RopePulleys(link))
            if (p->rope[1] == link) p->rope[1] = nullptr;
        for (Part* end : {link->endA, link->endB}) {
            if (!end) continue;
            for (RopeLink*& r : end->rope)
                if (r == link) r = nullptr;
        }
        delete link;
    }
}
