#include "simulation/edit/LinkEdits.h"

#include <utility>

#include "simulation/draw/Attachments.h"
#include "simulation/edit/Picking.h"
#include "simulation/physics/Links.h"
#include "simulation/world/SimWorld.h"

// Reorients the part itself if it is a pulley, and each linked pulley other than itself, which is
// also invalidated and has its attachments updated.
void OrientPulleys(SimWorld& world, Part* part) {
    if (IsPulley(part)) OrientPulley(part, CursorInPlayfield(world));
    for (const PartLink& l : part->link) {
        Part* n = l.AsPart();
        if (!IsPulley(n) || n == part) continue;
        OrientPulley(n, CursorInPlayfield(world));
        InvalidatePart(world, n, 3);
        UpdateAttachments(world, n, 2);
    }
}

// Reverses a rope's direction. Each pulley swaps its two links, anchors and its own rope's point
// pairs, so its sides follow the rope. Then the rope's ends and anchors swap, and the saved copies
// are set to match.
void SwapRopeEnds(SimWorld& world, RopeLink* link) {
    if (!link) return;
    for (Part* p : RopePulleys(link)) {
        std::swap(p->link[0], p->link[1]);
        p->startLink[0] = p->link[0];
        p->startLink[1] = p->link[1];
        std::swap(p->anchorX[0], p->anchorX[1]);
        std::swap(p->anchorY[0], p->anchorY[1]);
        if (RopeLink* own = p->rope[0]) {
            std::swap(own->pointA, own->pointB);
            std::swap(own->prevPointA, own->prevPointB);
            std::swap(own->spareA, own->spareB);
        }
    }
    std::swap(link->endA, link->endB);
    std::swap(link->anchorA, link->anchorB);
    link->savedEndA = link->endA, link->savedEndB = link->endB;
    link->savedAnchorA = link->anchorA, link->savedAnchorB = link->anchorB;
    if (link->ropePart) InvalidatePart(world, link->ropePart, 3);
}
