/*
 * Keeps host seats and belt and rope joins matching when parts are seated, binned or discarded.
 * Links are cleared in pairs, link together with startLink, so the start state never keeps a join
 * the live state lost. AttachHeldPartToHost seats the selected part; DetachHeldPart chooses what
 * to release by the part's kind. ReturnPartToBin runs DetachForBin before moving the part into the
 * bin list, and DetachBelt and DetachRopeLinks call ReturnPartToBin for parts still on the
 * playfield.
 */
#include "simulation/edit/Hosts.h"
#include "simulation/edit/Picking.h"

#include <cstdlib>

#include "simulation/draw/Attachments.h"
#include "simulation/physics/AreaQueries.h"
#include "simulation/physics/Links.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

// Distance passed to Within for the host search.
constexpr int32_t kSeatReach = 8;

bool InBin(const Part* p) { return p->runFlags & kRunInBin; }

void Refresh(SimWorld& world, Part* p) { PartType(world, p->type).RefreshShape(world, p); }

void RefreshHost(SimWorld& world, Part* host) {
    Refresh(world, host);
    // The start frame follows the refreshed frame, and the host is invalidated so it is drawn
    // again.
    host->startFrame = host->frame;
    InvalidatePart(world, host, 3);
}

void ClearLinkTo(Part* p, const Part* to) {
    // Clears whichever slot of p points at `to`; a result of -1 leaves p alone.
    int32_t slot = SlotIndexOf(to, p);
    if (slot >= 0) p->link[slot] = p->startLink[slot] = PartLink{};
}

void Unhang(Part* end, RopeLink* link) {
    // Both slots are checked, since one end may hold the same rope at either anchor.
    for (int32_t k = 0; k < 2; ++k) {
        if (end->rope[k] != link) continue;
        end->rope[k] = nullptr;
        end->link[k] = end->startLink[k] = PartLink{};
    }
}

}  // namespace

void AttachHeldPartToHost(SimWorld& world) {
    Part* guest = world.context.selectedPart;
    if (!guest) return;
    Part* old = guest->seat[0];
    guest->seat[0] = nullptr;
    Part* host = nullptr;
    int32_t seat = 0;
    // The first part in FindPartsNear's chain that is either the old host or a host with a free
    // seat wins; the old host keeps the guest's old seat index.
    for (Part* p = FindPartsNear(world, guest, kListFixed, Within(kSeatReach)); p; p = p->chainNext) {
        if (p == old) {
            host = p, seat = guest->seatIndex;
            break;
        }
        if ((p->playFlags & kPlayHost) && (!p->seat[0] || !p->seat[1])) {
            // When seat 0 is taken, seat 1 is used.
            host = p, seat = p->seat[0] ? 1 : 0;
            break;
        }
    }
    if (old && old != host) {
        // The old seat is emptied only if it still holds this guest; & 1 keeps the index at 0 or
        // 1.
        if (old->seat[guest->seatIndex & 1] == guest) old->seat[guest->seatIndex & 1] = nullptr;
        RefreshHost(world, old);
    }
    // With no host the guest stays unseated, and its old host has already been released.
    if (!host) return;
    host->seat[seat] = guest;
    guest->seat[0] = host;
    guest->seatIndex = static_cast<uint8_t>(seat);
    RefreshHost(world, host);
}

void DetachFromHost(SimWorld& world, Part* part) {
    if (part->playFlags & kPlayGuest) {
        Part* host = part->seat[0];
        if (!host) return;
        if (host->seat[part->seatIndex & 1] == part) host->seat[part->seatIndex & 1] = nullptr;
        part->seat[0] = nullptr;
        Refresh(world, part);
        RefreshHost(world, host);
        return;
    }
    if (!(part->playFlags & kPlayHost)) return;
    // The slot is emptied before its guest is touched: a guest's seat may be the slot itself.
    for (Part*& slot : part->seat) {
        Part* guest = slot;
        if (!guest) continue;
        slot = nullptr;
        if (guest->seat[0] == part) guest->seat[0] = nullptr;
        Refresh(world, guest);
    }
    Refresh(world, part);
    part->startFrame = part->frame;
}

void DetachBelt(SimWorld& world, Part* beltPart) {
    BeltLink* belt = beltPart ? beltPart->belt : nullptr;
    if (!belt) return;
    // Each wheel loses the belt, and its shape flag is copied into the start flags.
    for (Part* w : {belt->wheelA, belt->wheelB}) {
        if (!w) continue;
        w->belt = nullptr;
        w->shapeFlags &= ~kShapeHasBelt;
        w->startShapeFlags = w->shapeFlags;
    }
    belt->wheelA = belt->wheelB = nullptr;
    // Only a belt part on the playfield is moved, so a part already in the bin is not inserted
    // again.
    if (!InBin(beltPart)) ReturnPartToBin(world, beltPart);
}

void DetachRopeLinks(SimWorld& world, Part* ropePart, bool both) {
    RopeLink* link = ropePart ? ropePart->rope[0] : nullptr;
    if (!link) return;
    if (both && link->endA) {
        // With `both`, every pulley on the rope loses both links and its rope slot, and end A lets
        // go.
        for (Part* p : RopePulleys(link)) {
            p->link[0] = p->link[1] = p->startLink[0] = p->startLink[1] = PartLink{};
            p->rope[1] = nullptr;
        }
        Unhang(link->endA, link);
        link->endA = link->savedEndA = nullptr;
    }
    if (Part* end = link->endB) {
        // The neighbour is read before Unhang clears the end's link slot.
        Part* neighbour = end->link[link->anchorB].AsPart();
        Unhang(end, link);
        // Without `both`, the neighbour's link back to end B is cleared too.
        if (!both && neighbour) ClearLinkTo(neighbour, end);
        link->endB = link->savedEndB = nullptr;
    }
    if (!InBin(ropePart)) ReturnPartToBin(world, ropePart);
}

void DiscardPart(SimWorld& world, Part* part) {
    // Outside the builder modes only type kDoubleCharge is freed; other parts are kept.
    if (!world.context.InBuilderMode() && part->type != kDoubleCharge) return;
    UnlinkPart(world, part);
    FreePart(world, part);
    // A selection of the freed part is cleared, so it is not used again.
    if (world.context.selectedPart == part) world.context.ClearSelection();
}

void DetachHeldPart(SimWorld& world) {
    Part* part = world.context.selectedPart;
    // Acts only once the part is in the bin.
    if (!part || !(part->runFlags & kRunInBin)) return;
    if (part->playFlags & (kPlayGuest | kPlayHost)) {
        DetachFromHost(world, part);
        return;
    }
    if ((part->shapeFlags & kShapeWheel) && part->belt) {
        Part* beltPart = part->belt->beltPart;
        DetachBelt(world, beltPart);
        DiscardPart(world, beltPart);
        return;
    }
    if (part->type == kPulley) {
        Part* a = part->link[1].AsPart();
        Part* b = part->link[0].AsPart();
        for (Part* n : {a, b}) {
            if (!n) continue;
            int32_t slot = SlotIndexOf(part, n);
            // The pulley is spliced out: a's slot takes link[0] (b) and b's slot takes link[1]
            // (a), so the neighbours now point at each other.
            if (slot >= 0) n->link[slot] = n->startLink[slot] = part->link[n == a ? 0 : 1];
        }
        for (Part* n : {a, b})
            if (n && n->type == kPulley) {
                OrientPulley(n, CursorInPlayfield(world));
                InvalidatePart(world, n, 3);
            }
        // The rope that ran over the pulley gets redraw code 2.
        if (part->rope[1] && part->rope[1]->ropePart) part->rope[1]->ropePart->redrawCode = 2;
        part->link[0] = part->link[1] = part->startLink[0] = part->startLink[1] = PartLink{};
        part->rope[1] = nullptr;
        DiscardPart(world, part);
        return;
    }
    if (IsRopeType(part->type)) {
        DiscardPart(world, part);
        return;
    }
    // Any other part frees every rope hanging from it at both ends and discards it.
    for (RopeLink* rope : part->rope) {
        if (!rope || !rope->ropePart) continue;
        Part* ropePart = rope->ropePart;
        DetachRopeLinks(world, ropePart, true);
        DiscardPart(world, ropePart);
    }
    DiscardPart(world, part);
}

void DetachForBin(SimWorld& world, Part* part) {
    // In edit actions 7 and 8 with the run stopped, nothing is detached.
    if ((world.editAction == 7 || world.editAction == 8) && world.runState == kRunStateStopped) return;
    if (part->belt && part->belt->beltPart != part) DetachBelt(world, part->belt->beltPart);
    if (part->type == kPulley || IsRopeType(part->type)) return;
    for (RopeLink* rope : part->rope)
        if (rope && rope->ropePart) DetachRopeLinks(world, rope->ropePart, true);
}

void ReturnPartToBin(SimWorld& world, Part* part) {
    DetachForBin(world, part);
    // The part loses its lock and its placed-by-puzzle flag before it moves to the bin list.
    part->playFlags &= ~kPlayLocked;
    part->runFlags &= ~kRunPlacedByPuzzle;
    UnlinkPart(world, part);
    InsertPartSorted(world, part, BinPartList(world), 0);
}
