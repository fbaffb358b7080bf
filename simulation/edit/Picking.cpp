#include "simulation/edit/Picking.h"

#include <utility>

#include "core/GKInputState.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/edit/EditSupport.h"
#include "simulation/edit/LinkEdits.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/Outline.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTraits.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

bool IsLinkType(const Part* p) { return p && HasTrait(p->type, kTraitLink); }
bool PlacedByPuzzle(const Part* p) { return p->runFlags & kRunPlacedByPuzzle; }
bool CursorInside(SimWorld& world, const Part* p) { return p && p->outline && CursorInOutline(world, p); }

bool Counts(SimWorld& world, const Part* part) {
    if (world.pickFixedPartsOnly) {
        if (!(part->playFlags & kPlayScenery)) return false;
        if ((part->playFlags & kPlayFixedPickOnly) && !world.context.ShowsScenery()) return false;
    } else if (part->playFlags & kPlayScenery) {
        return false;
    }
    // A pulley takes ropes on its own two points, without the anchor flag.
    if (world.attachFilter == 1 && !(part->shapeFlags & kShapeAnchor) && part->type != kPulley) return false;
    if (world.attachFilter == 2 && !(part->shapeFlags & kShapeWheel)) return false;
    return true;
}

constexpr int32_t kHeldMargin = 35;

// A playfield rectangle on screen (left and top inside, right and bottom outside).
struct PickRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    // From (x, y) in the playfield, reaching the given distances left, up, right and down.
    static PickRect Around(SimWorld& world, int32_t x, int32_t y, int32_t l, int32_t t, int32_t r,
                           int32_t b) {
        const SimContext& c = world.context;
        x -= c.scrollX, y -= c.scrollY;
        return {x - l, y - t, x + r, y + b};
    }
    // Wider by `sides` on the left, top and right, and by `below` at the bottom.
    void Grow(int32_t sides, int32_t below) { left -= sides, top -= sides, right += sides, bottom += below; }
    bool HasCursor() const {
        int32_t cx = GKInputState.mouseX, cy = GKInputState.mouseY;
        return cx >= left && cx < right && cy >= top && cy < bottom;
    }
};

// The belt a wheel carries (not the belt part's own record).
BeltLink* WheelBelt(const Part* part) { return part->type == kBelt ? nullptr : part->belt; }
Part* BeltPartOf(const Part* part) { return part->belt ? part->belt->beltPart : nullptr; }
Part* RopePartOn(const Part* part, int32_t anchor) {
    return part->rope[anchor] ? part->rope[anchor]->ropePart : nullptr;
}

// Where the part is picked before its wheel and anchors: its extent on screen (a belt part the
// square round its second wheel, a rope part the knot at its second end's anchor).
PickRect PartPickRect(SimWorld& world, const Part* part) {
    GKRect r;
    GetExtentOnScreen(world, part, &r);
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

}  // namespace

bool CursorInOutline(SimWorld& world, const Part* part) {
    const GKInputStateRecord& in = GKInputState;
    if (!part->outline || part->type == kLeverHost) {
        int32_t sx = part->x - world.context.scrollX, sy = part->y - world.context.scrollY;
        bool inside = in.mouseX >= sx && in.mouseX < sx + part->imageW && in.mouseY >= sy &&
                      in.mouseY < sy + part->imageH;
        if (inside) return PickTopmost(world, const_cast<Part*>(part), world.pickHover) == part;
        if (!part->outline) return false;
    }
    return PointInOutline(IntPoint{in.mouseX + world.context.scrollX, in.mouseY + world.context.scrollY},
                          part);
}

Part* PickHit(SimWorld& world, Part* held, Part* part) {
    if (!Counts(world, part)) return nullptr;
    PickRect r = PartPickRect(world, part);
    if (held && (held == part || held == BeltPartOf(part) || held == RopePartOn(part, 0) ||
                 held == RopePartOn(part, 1)))
        r.Grow(kHeldMargin, kHeldMargin);
    if (!r.HasCursor()) return nullptr;
    if (world.editAction == kEditActionCarry) return part;
    if (BeltLink* belt = WheelBelt(part)) {
        const int32_t radius = part->wheelRadius;
        PickRect wheel = PickRect::Around(world, part->x + part->wheelCentreX, part->y + part->wheelCentreY,
                                          radius, radius, radius, radius);
        if (held && held == belt->beltPart) wheel.Grow(kHeldMargin, 0);
        if (wheel.HasCursor()) {
            // The picked wheel becomes the belt's second, the end the editor moves.
            if (belt->wheelA == part) std::swap(belt->wheelA, belt->wheelB);
            return belt->beltPart;
        }
    }
    if (part->type == kPulley || IsRopeType(part->type)) return part;
    for (int32_t anchor = 0; anchor < 2; ++anchor) {
        RopeLink* link = part->rope[anchor];
        if (!link || !link->ropePart) continue;
        IntPoint at = AnchorPoint(part, anchor);
        PickRect box = PickRect::Around(world, at.x, at.y, 8, 4, 8, 4);
        if (held && held == link->ropePart) box.Grow(kHeldMargin, 0);
        if (!box.HasCursor()) continue;
        // The picked end becomes the rope's second, the end the editor moves.
        if (link->endA == part && link->anchorA == anchor) SwapRopeEnds(world, link);
        return link->ropePart;
    }
    return part;
}

IntPoint CursorInPlayfield(const SimWorld& world) {
    return {GKInputState.mouseX + world.context.scrollX, GKInputState.mouseY + world.context.scrollY};
}

bool CursorOverPlayfield(const SimWorld& world) {
    const GKInputStateRecord& in = GKInputState;
    return world.draw.playfield.Contains(in.buffer, in.mouseX, in.mouseY);
}

int64_t CursorDistance(SimWorld& world, const Part* part) {
    IntPoint cursor = CursorInPlayfield(world);
    int64_t dx = part->x + part->width / 2 - cursor.x;
    int64_t dy = part->y + part->height / 2 - cursor.y;
    return dx * dx + dy * dy;
}

Part* FreeWheelAtCursor(SimWorld& world) {
    int32_t saved = world.attachFilter;
    world.attachFilter = 2;
    Part* under = PickPartAtCursor(world, world.context.selectedPart);
    world.attachFilter = saved;
    return FreeWheel(under) ? under : nullptr;
}

bool BeltInReach(SimWorld& world, const BeltLink* belt) {
    return BeltInReachWith(world, belt, FreeWheelAtCursor);
}

Part* PickPartAtCursor(SimWorld& world, Part* held) {
    Part* selected = world.context.selectedPart;
    world.pickHover = nullptr;
    Part* best = nullptr;
    for (Part* part : Parts(world, kListFixed | kListMoving)) {
        Part* h = PickHit(world, held, part);
        if (!h) continue;
        if (PlacedByPuzzle(part) && held && held != h && world.context.gameMode != kModeHelpPick) continue;
        if (best && !h->outline && !best->outline) {
            bool nearer = CursorDistance(world, h) < CursorDistance(world, best);
            if (best == selected) {
                if (nearer) world.pickHover = h;
            } else if (h == selected) {
                best = h;
                if (nearer) world.pickHover = h;
            } else if (nearer) {
                best = world.pickHover = h;
            }
        } else if (best && best == selected) {
            if (CursorInside(world, h)) world.pickHover = PickTopmost(world, world.pickHover, h);
        } else if (h == selected) {
            Part* previous = best;
            best = h;
            // The hover passes to an earlier part the cursor is in only when the cursor has left
            // the selected part's own outline: over both, the selected part would be the pick but
            // not the hovered part, and a press on two parts on one spot would take neither.
            if (!CursorInside(world, previous) || CursorInside(world, h)) world.pickHover = h;
        } else if (!best || PlacedByPuzzle(h)) {
            world.pickHover = h;
            if (!(PlacedByPuzzle(h) && world.context.gameMode != kModeHelpPick && !IsLinkType(selected)))
                best = PickTopmost(world, best, h);
        } else if (!h->outline || CursorInside(world, h)) {
            best = world.pickHover = h;
        } else if (best->outline && !CursorInside(world, best)) {
            best = world.pickHover = PickTopmost(world, best, h);
        }
    }
    return best;
}
