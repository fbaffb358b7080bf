/*
 * Finds the part under the mouse among the fixed and moving lists. Counts filters parts by scenery
 * mode and the attach filter, and PickHit tests the cursor against a part's screen extent.
 * PickPartAtCursor walks every hit and keeps a best part and a hover part in pickHover. It favours
 * the selected part, then the nearer centre for parts without outlines, and otherwise
 * PickTopmost's order.
 */
#include "simulation/Picking.h"

#include "core/GKInputState.h"
#include "simulation/Outline.h"
#include "simulation/PartLists.h"
#include "simulation/PartTypes.h"
#include "simulation/SimWorld.h"

namespace {

bool IsPipe(const Part* p) { return p->type == 57 || p->type == 88 || p->type == 97 || p->type == 98; }
bool IsLinkType(const Part* p) { return p && (p->type == 8 || p->type == 10 || p->type == 76); }
bool PlacedByPuzzle(const Part* p) { return p->runFlags & kRunPlacedByPuzzle; }
bool CursorInside(const Part* p) { return p && p->outline && PointInOutline(nullptr, p); }

// In fixed-only picking only scenery counts, and fixed-pick-only parts also need option bit 0x4;
// otherwise scenery never counts.
bool Counts(const Part* part) {
    const SimWorld& w = Sim();
    if (w.pickFixedPartsOnly) {
        if (!(part->playFlags & kPlayScenery)) return false;
        if ((part->playFlags & kPlayFixedPickOnly) && !(w.context.gameOptions & 0x4)) return false;
    } else if (part->playFlags & kPlayScenery) {
        return false;
    }
    // Attach filter 1 keeps anchors only, 2 keeps wheels only.
    if (w.attachFilter == 1 && !(part->shapeFlags & kShapeAnchor)) return false;
    if (w.attachFilter == 2 && !(part->shapeFlags & kShapeWheel)) return false;
    return true;
}

}  // namespace

// Between a fixed and a moving part a pipe wins, else the moving one. Then the lower layer wins,
// then the lighter mass. Then the larger y, but the smaller y for two type-11 parts, and last the
// larger x.
Part* PickTopmost(Part* a, Part* b) {
    if (!a) return b;
    if (!b) return a;
    bool aFixed = a->runFlags & kRunBelongsFixed, bFixed = b->runFlags & kRunBelongsFixed;
    if (aFixed != bFixed) {
        if (IsPipe(b)) return b;
        if (IsPipe(a)) return a;
        return aFixed ? b : a;
    }
    const PartTypeRecord &ta = PartType(a->type), &tb = PartType(b->type);
    if (ta.layer[0] != tb.layer[0]) return ta.layer[0] < tb.layer[0] ? a : b;
    if (ta.mass != tb.mass) return ta.mass < tb.mass ? a : b;
    if (a->type == 11 && b->type == 11) {
        if (a->y != b->y) return a->y < b->y ? a : b;
    } else if (a->y != b->y) {
        return a->y > b->y ? a : b;
    }
    return a->x > b->x ? a : b;
}

Part* PickHit(Part* held, Part* part) {
    const SimWorld& w = Sim();
    if (!Counts(part)) return nullptr;
    // Subtracting the scroll puts the extent in screen pixels like the mouse position; right and
    // bottom are exclusive.
    int32_t left = part->extentX - w.context.scrollX, top = part->extentY - w.context.scrollY;
    int32_t right = left + part->extentW, bottom = top + part->extentH;
    // Belt and rope parts pick by their wheel and anchors once links exist.
    if (held == part) {
        // The held part gets 35 pixels on each side, so a 20×20 extent grows to 90×90.
        left -= 35, top -= 35, right += 35, bottom += 35;
    }
    int32_t cx = GKInputState.mouseX, cy = GKInputState.mouseY;
    if (cx < left || cx >= right || cy < top || cy >= bottom) return nullptr;
    return part;
}

// Squared distance from the part's centre to the cursor in world coordinates, in 64 bits so the
// squares cannot overflow.
int64_t CursorDistance(const Part* part) {
    const SimWorld& w = Sim();
    int64_t dx = part->x + part->width / 2 - (GKInputState.mouseX + w.context.scrollX);
    int64_t dy = part->y + part->height / 2 - (GKInputState.mouseY + w.context.scrollY);
    return dx * dx + dy * dy;
}

Part* PickPartAtCursor(Part* held) {
    SimWorld& w = Sim();
    Part* selected = w.context.selectedPart;
    // Cleared first, so a walk with no hit leaves it null.
    w.pickHover = nullptr;
    Part* best = nullptr;
    for (Part* part : Parts(kListFixed | kListMoving)) {
        Part* h = PickHit(held, part);
        if (!h) continue;
        // Puzzle-placed parts are passed over while another part is held, except in game mode 3.
        if (PlacedByPuzzle(part) && held && held != h && w.context.gameMode != 3) continue;
        // With no outlines on either part, the nearer centre decides, but a selected best only
        // moves the hover.
        if (best && !h->outline && !best->outline) {
            bool nearer = CursorDistance(h) < CursorDistance(best);
            if (best == selected) {
                if (nearer) w.pickHover = h;
            } else if (h == selected) {
                best = h;
                if (nearer) w.pickHover = h;
            } else if (nearer) {
                best = w.pickHover = h;
            }
        } else if (best && best == selected) {
            // Selected stays best; an outlined hit under the cursor can still become the hover.
            if (CursorInside(h)) w.pickHover = PickTopmost(w.pickHover, h);
        } else if (h == selected) {
            Part* previous = best;
            best = h;
            // The hover moves to the selected part unless the cursor was inside the previous
            // best's outline.
            if (!CursorInside(previous)) w.pickHover = h;
        } else if (!best || PlacedByPuzzle(h)) {
            w.pickHover = h;
            // A puzzle-placed hit outside mode 3 becomes only the hover unless the selected part
            // is a link type.
            if (!(PlacedByPuzzle(h) && w.context.gameMode != 3 && !IsLinkType(selected)))
                best = PickTopmost(best, h);
        } else if (!h->outline || CursorInside(h)) {
            best = w.pickHover = h;
        } else if (best->outline && !CursorInside(best)) {
            best = w.pickHover = PickTopmost(best, h);
        }
    }
    return best;
}
