/*
 * Draws and erases the corner pieces where joining walls meet, from the corner codes in a part's
 * value and value2. PlaceCorner turns a code into a frame and a screen position. DrawWallJoins
 * draws each placed corner through DrawJoinFrame, which paints only inside this frame's
 * screen-copy rectangles. InvalidateWallJoins and WallJoinsMeetRect use CornerRect, which places
 * corners as their rectangles lie, to add erase rectangles or to test a node against them.
 */
#include "simulation/draw/WallJoins.h"

#include <algorithm>

#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr int32_t kCornerSlot = 0;  // KeyValue slot: the walls' first corner frame

// The second frame after frame 0 at which a sequence starts: the walls' 12 corner frames.
int32_t FindCornerStart(const KogAnim* anim) {
    if (!anim) return 0;
    int32_t found = 0;
    for (int32_t f = 1; f < anim->FrameCount(); ++f)
        if (anim->GetSequenceAtFrame(f) > 0 && ++found == 2) return f;
    return 0;
}

// Where a corner is drawn and the frame that draws it, in buffer pixels. `forRect` places the
// thick wall's mirrored corners without their extra 16 pixels, as their rectangles lie.
struct Corner {
    int32_t frame, x, y, orientation;
};
bool PlaceCorner(SimWorld& world, const Part* part, int32_t code, bool forRect, Corner& out) {
    // Code 0 means no corner.
    if (code == 0) return false;
    const SimContext& c = world.context;
    int32_t px = part->x - c.scrollX, py = part->y - c.scrollY, w = part->boxW, h = part->boxH;
    if (part->type == kThickWall) {
        // The thick wall draws every corner from one frame, turned by `orientation`. Codes 1 and 5
        // sit 32 left, 7 and 9 above, 2 and 6 right, 10 and 12 below; any other code has no
        // corner.
        int32_t k = KeyFrame(world, kThickWall, kThickWallCornerSequence), extra = forRect ? 0 : 16;
        // clang-format off
        switch (code) {
            case 1: out = {k, px - 32, py, 0}; return true;
            case 5: out = {k, px - 32, py, 2}; return true;
            case 7: out = {k, px, py - 32, 0}; return true;
            case 9: out = {k, px + extra, py - 32, 1}; return true;
            case 2: out = {k, px + w + extra, py, 1}; return true;
            case 6: out = {k, px + w + extra, py, 3}; return true;
            case 10: out = {k, px, py + h, 2}; return true;
            case 12: out = {k, px + extra, py + h, 3}; return true;
            default: return false;
        }
        // clang-format on
    }
    // Other walls number their corner frames from the first one, so code 1 takes the first corner
    // frame and code 12 the twelfth.
    out.frame = KeyValue(world, part->type, kCornerSlot, FindCornerStart) + code - 1;
    out.orientation = 0;
    // Codes 1, 3 and 5 go 16 pixels left, 7 to 9 go 16 above, 2, 4 and 6 go right of the box, and
    // 10 to 12 go below it. A part at screen (100, 50), 64 wide, puts code 2 at (164, 50).
    if (code == 1 || code == 3 || code == 5)
        out.x = px - 16, out.y = py;
    else if (code >= 7 && code <= 9)
        out.x = px, out.y = py - 16;
    else if (code == 2 || code == 4 || code == 6)
        out.x = px + w, out.y = py;
    else if (code >= 10 && code <= 12)
        out.x = px, out.y = py + h;
    else
        return false;
    return true;
}

// The rectangle of a corner of the part: its frame's box where it lies. False when it has none.
bool CornerRect(SimWorld& world, const Part* part, int32_t code, GKRect& out) {
    Corner corner;
    const KogAnim* anim = PartAnim(world, part->type);
    GKRect box;
    if (!anim || !PlaceCorner(world, part, code, true, corner) || !anim->GetFrameRect(corner.frame, &box))
        return false;
    // Only the frame's size is taken; the rectangle starts where the corner is placed.
    out = {corner.x, corner.y, box.w, box.h};
    return true;
}

bool Meets(const EraseRect& node, const GKRect& r) {
    // Node bounds are inclusive: a node with x2 9 meets a rectangle starting at x 9 but not at 10.
    return node.x1 < r.x + r.w && node.x2 >= r.x && node.y1 < r.y + r.h && node.y2 >= r.y;
}

bool Inside(const EraseRect& node, const GKRect& r) {
    return node.x1 <= r.x && node.x2 >= r.x + r.w - 1 && node.y1 <= r.y && node.y2 >= r.y + r.h - 1;
}

void InvalidateCorners(SimWorld& world, Part* part, int32_t count) {
    for (int32_t code : {part->value, part->value2}) {
        GKRect r;
        if (CornerRect(world, part, code, r)) AddEraseRect(world, r, count);
    }
}

}  // namespace

void DrawJoinFrame(SimWorld& world, KogAnim* anim, int32_t frame, int32_t x, int32_t y, int32_t orientation) {
    GKRect box;
    // Nothing is drawn without a frame box or a current buffer.
    if (!anim || !anim->GetFrameRect(frame, &box) || !GKCurrentBuffer) return;
    PlayfieldArea& area = world.draw.playfield;
    GKRect at{x, y, box.w, box.h};
    const EraseRect* copies = world.draw.screenCopyList;
    // If one copy rectangle holds the whole frame, a single draw clipped to the playfield is
    // enough.
    for (const EraseRect* n = copies; n; n = n->next)
        if (Inside(*n, at)) {
            area.Clip(false);
            anim->Draw(world, frame, x, y, orientation);
            return;
        }
    // Otherwise the frame is drawn once per copy rectangle it meets, clipped to that rectangle, so
    // it never paints outside restored areas.
    for (const EraseRect* n = copies; n; n = n->next) {
        if (!Meets(*n, at)) continue;
        GKRect clip{n->x1, n->y1, n->x2 - n->x1 + 1, n->y2 - n->y1 + 1};
        GKCurrentBuffer->SetClipRect(&clip);
        anim->Draw(world, frame, x, y, orientation);
    }
    // Restores the playfield clip after the per-rectangle clips.
    area.Clip(false);
}

void DrawWallJoins(SimWorld& world, Part* part) {
    KogAnim* anim = PartAnim(world, part->type);
    if (!anim) return;
    for (int32_t code : {part->value, part->value2}) {
        Corner corner;
        if (PlaceCorner(world, part, code, false, corner))
            DrawJoinFrame(world, anim, corner.frame, corner.x, corner.y, corner.orientation);
    }
}

void InvalidateWallJoins(SimWorld& world, Part* part, int32_t count) {
    InvalidateCorners(world, part, count);
}

int32_t WallJoinsMeetRect(SimWorld& world, const Part* part, const EraseRect* node) {
    EraseRect n = *node;
    // Reversed bounds are put in order so Meets can compare them.
    if (n.x2 < n.x1) std::swap(n.x1, n.x2);
    if (n.y2 < n.y1) std::swap(n.y1, n.y2);
    for (int32_t code : {part->value, part->value2}) {
        GKRect r;
        if (CornerRect(world, part, code, r) && Meets(n, r)) return 1;
    }
    return 0;
}
