// The erase rectangles a part, its belt and its ropes leave behind when they change.
#include <vector>

#include "simulation/draw/Attachments.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/RopePath.h"
#include "simulation/physics/Links.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"

namespace {
// Side of the square erased round each rope end point, centred on the point: a point at (100, 50)
// clears (92, 42) through (107, 57).
constexpr int32_t kKnotBox = 16;

void InvalidateKnot(SimWorld& world, IntPoint p) {
    InvalidateBox(world, {p.x - kKnotBox / 2, p.y - kKnotBox / 2}, {kKnotBox, kKnotBox}, 1);
}

// Creature boxes are widened by 8 pixels on each side and 2 above and below, so a 20 x 30 box at
// (10, 10) erases 36 x 34 from (2, 8).
void InvalidateBoxOf(SimWorld& world, const Part* part, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (part->type == kCreature) x -= 8, y -= 2, w += 16, h += 4;
    InvalidateBox(world, {x, y}, {w, h}, 1);
}

}  // namespace

// `which` chooses the boxes: 0 erases the whole extent, bit 0 or 1 the previous box, bit 2 the
// current box. Belts and ropes go to their own erasers, and nothing is erased during a trial flip.
void InvalidatePart(SimWorld& world, Part* part, int32_t which) {
    if (world.trialFlip) return;
    if (part->type == kBelt) {
        InvalidateBelt(world, part, which);
        return;
    }
    if (IsRopeType(part->type)) {
        // A rope's whole path is erased only when the world is not running.
        InvalidateRope(world, part, which, world.runState != kRunStateRunning);
        return;
    }
    if (which == 0) InvalidateBox(world, {part->extentX, part->extentY}, {part->extentW, part->extentH}, 1);
    if (which & 3)
        InvalidateBoxOf(world, part, part->prevBoxX, part->prevBoxY, part->prevBoxW, part->prevBoxH);
    if (which & 4) InvalidateBoxOf(world, part, part->boxX, part->boxY, part->boxW, part->boxH);
}

void InvalidateAttachments(SimWorld& world, Part* part, int32_t which) {
    if (world.trialFlip) return;
    bool stopped = world.runState != kRunStateRunning;
    // A pulley erases only the rope of its second link. Belts and ropes have no attachments to
    // erase here.
    if (part->type == kPulley) {
        if (part->rope[1] && part->rope[1]->ropePart)
            InvalidateRope(world, part->rope[1]->ropePart, which, stopped);
        return;
    }
    if (part->type == kBelt || IsRopeType(part->type)) return;
    // The attached belt is erased only while stopped.
    if (stopped && part->belt && part->belt->beltPart) InvalidateBelt(world, part->belt->beltPart, which);
    for (RopeLink* rope : part->rope)
        if (rope && rope->ropePart) InvalidateRope(world, rope->ropePart, which, stopped);
}

// Running, only the end segments move (the parts between pulleys hang still); stopped, the whole
// path from end A as it was.
void InvalidateRope(SimWorld& world, Part* ropePart, int32_t which, bool stopped) {
    RopeLink* link = ropePart->rope[0];
    // Only the previous position is erased, so nothing happens unless bit 0 or 1 of `which` is
    // set. A stopped rope with no end A part is skipped.
    if (!(which & 3) || !link) return;
    if (stopped && !link->endA) return;
    std::vector<RopeStop> stops = RopePath(link, true);
    // RopePath always holds end A and end B, so `last` is the final segment's index. With no
    // pulleys it is 0, and the single segment counts as an end segment.
    const size_t last = stops.size() - 2;
    for (size_t k = 0; k + 1 < stops.size(); ++k) {
        bool endSegment = k == 0 || k == last;
        if (!stopped && !endSegment) continue;
        // The loop never reaches end B, so the owner is end A's part or a pulley. A missing end A
        // part gives no sag.
        int32_t sag = stops[k].owner ? RopeSlack(stops[k].owner, link, 1) : 0;
        InvalidateCurve(world, stops[k].out, stops[k + 1].in, 1, sag);
    }
    InvalidateKnot(world, link->prevPointA);
    InvalidateKnot(world, link->prevPointB);
}
