/*
 * Gives the handlers for thin and thick walls, the four-length parts, tiled scenery and the colour
 * block, gathered in the kWalls table that WallFamily returns. Joining walls find their corners by
 * searching the 16-pixel square past each end with FindWallsInRelRect, through EndCode for thin
 * walls and ThickNeighbour for the thick one, and StoreJoins keeps the two codes in value and
 * value2. Wall outlines live in each part's ownOutline and follow its box, rebuilt by the shape
 * handlers and stretched by WallResized. The four-length parts all read kStretchA's outline table,
 * which StretchSetUp shares with the other types' records.
 */
#include "simulation/parts/Walls.h"

#include <algorithm>

#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "simulation/draw/Attachments.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/PartColours.h"
#include "simulation/draw/TiledDraw.h"
#include "simulation/draw/WallJoins.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

// A four-length part's frame is its length, 0-3 for 16 to 64 pixels wide; a part mirrored in x
// reads the outline frame 4 further on.
constexpr int32_t kStretchLengths = 4;
// The thicknesses WallResized keeps while an end is dragged.
constexpr int32_t kWallThickness = 16, kThickWallThickness = 32;
constexpr int32_t kDefaultBlockColour = 5;

// A flip bit in either direction counts.
bool Mirrored(const Part* p) { return p->shapeFlags & kShapeFlipBits; }

// Stores a new pair of join codes, marking the old and the new corners for redrawing.
int32_t StoreJoins(SimWorld& world, Part* wall, int32_t first, int32_t second) {
    // Unchanged codes leave the corners alone. Otherwise the corners are marked once with the old
    // codes and once with the new, so both the corner that goes and the one that comes are
    // redrawn.
    if (first != wall->value || second != wall->value2) {
        InvalidateWallJoins(world, wall, 1);
        InvalidateWallJoins(world, wall, 2);
        wall->value = first;
        wall->value2 = second;
        InvalidateWallJoins(world, wall, 1);
        InvalidateWallJoins(world, wall, 2);
    }
    // Non-zero whenever the wall has a corner, even when nothing changed.
    return first != 0 || second != 0;
}

// Only the height decides, so a 16 by 16 wall counts as horizontal.
bool IsHorizontalWall(const Part* p) { return p->boxH == kWallThickness; }

// The code of one end: the first wall of the other direction found there, by which sides are level.
int32_t EndCode(SimWorld& world, Part* wall, int32_t x1, int32_t x2, int32_t y1, int32_t y2, bool horizontal,
                int32_t codes[3]) {
    // The thick wall is not a wall type, so a thin wall never takes a corner from it. Only the
    // first crossing wall in the chain decides: for a horizontal wall, a vertical one with the
    // same top gives codes[0], the same bottom codes[2], any other codes[1].
    for (Part* q = FindWallsInRelRect(world, wall, kListFixed, x1, x2, y1, y2); q; q = q->chainNext) {
        if (!IsWallType(q) || IsHorizontalWall(q) == horizontal) continue;
        if (horizontal) {
            if (q->y == wall->y) return codes[0];
            if (q->y + q->boxH == wall->y + wall->boxH) return codes[2];
        } else {
            if (q->x == wall->x) return codes[0];
            if (q->x + q->boxW == wall->x + wall->boxW) return codes[2];
        }
        return codes[1];
    }
    // No crossing wall at this end: no corner.
    return 0;
}

// A thick wall meeting this one edge to edge at one end: the first found with the given size,
// position and mirroring.
Part* ThickNeighbour(SimWorld& world, Part* wall, int32_t x1, int32_t x2, int32_t y1, int32_t y2,
                     bool vertical, int32_t at, bool mirrored) {
    // The neighbour must be 32 across in the searched direction and start at `at`, so that its box
    // lies wholly beyond this wall's end, and its mirroring must match the one asked for.
    for (Part* q = FindWallsInRelRect(world, wall, kListFixed, x1, x2, y1, y2); q; q = q->chainNext) {
        if (q->type != kThickWall || Mirrored(q) != mirrored) continue;
        if (vertical ? (q->boxH == kThickWallThickness && q->y == at)
                     : (q->boxW == kThickWallThickness && q->x == at))
            return q;
    }
    return nullptr;
}

constexpr int32_t kWallSequenceStarts[] = {0};
constexpr PartTypeNeeds kWallNeeds{.sequenceStarts = kWallSequenceStarts,
                                   .outlineFrames = 0,
                                   .edgeRoles = "own rectangle, edges 0 top, clockwise"};
constexpr int32_t kThickSequences[] = {kThickWallCornerSequence};
constexpr PartTypeNeeds kThickWallNeeds{.sequences = kThickSequences,
                                        .sequenceStarts = kWallSequenceStarts,
                                        .outlineFrames = 0,
                                        .edgeRoles = "own rectangle inset 3 on one side"};
// Only kStretchA's needs ask for outline frames; the other lengths borrow its table, so theirs ask
// for none.
constexpr PartTypeNeeds kStretchOwnerNeeds{
    .frames = kStretchLengths, .outlineFrames = kStretchLengths, .variants = 0x8, .edges = 3};
constexpr PartTypeNeeds kStretchNeeds{.frames = kStretchLengths, .outlineFrames = 0};
constexpr PartTypeNeeds kSceneryNeeds{.frames = 1, .outlineFrames = 0};
constexpr PartTypeNeeds kColourBlockNeeds{.outlineFrames = 0};

}  // namespace

// The thick wall and the other types of this file are not among these ten.
bool IsWallType(const Part* part) {
    return IsTypeOneOf(part->type,
                       {kWallA, kWallB, kWallC, kWallD, kWallE, kWallF, kWallG, kWallH, kWallI, kWallJ});
}

Part* FindWallsInRelRect(SimWorld& world, Part* part, uint32_t mask, int32_t x1, int32_t x2, int32_t y1,
                         int32_t y2) {
    // The rectangle is measured from the box corner, not from x and y, and its right and bottom
    // edges are exclusive: a box that only touches them is not found.
    int32_t left = part->boxX + x1, right = part->boxX + x2, top = part->boxY + y1, bottom = part->boxY + y2;
    Part* head = nullptr;
    Part** tail = &head;
    // Found parts are linked in list order by overwriting their chainNext, so a later search
    // rewrites these links; a chain holds only while no other search runs.
    for (Part* q : Parts(world, mask)) {
        if (q == part || !(q->playFlags & kPlayJoiningWall) || IsHidden(q) || (q->playFlags & kPlayOutOfPlay))
            continue;
        if (q->boxX >= right || q->boxX + q->boxW <= left || q->boxY >= bottom || q->boxY + q->boxH <= top)
            continue;
        *tail = q;
        tail = &q->chainNext;
    }
    *tail = nullptr;
    return head;
}

int32_t ComputeWallJoins(SimWorld& world, Part* wall) {
    int32_t w = wall->boxW, h = wall->boxH, first, second;
    if (IsHorizontalWall(wall)) {
        // Each end has three codes, by which sides of the crossing wall are level: left end 1, 3,
        // 5, right end 2, 4, 6, top 7, 8, 9, bottom 10, 11, 12.
        int32_t left[3] = {1, 3, 5}, right[3] = {2, 4, 6};
        // The search squares lie just past each end: for a 64-wide wall at boxX 100, x 84 to 100
        // on the left and 164 to 180 on the right, over its 16 rows.
        first = EndCode(world, wall, -16, 0, 0, 16, true, left);
        second = EndCode(world, wall, w, w + 16, 0, 16, true, right);
    } else {
        int32_t top[3] = {7, 8, 9}, bottom[3] = {10, 11, 12};
        first = EndCode(world, wall, 0, 16, -16, 0, false, top);
        second = EndCode(world, wall, 0, 16, h, h + 16, false, bottom);
    }
    return StoreJoins(world, wall, first, second);
}

int32_t ComputeThickWallJoins(SimWorld& world, Part* wall) {
    bool m = Mirrored(wall);
    int32_t w = wall->boxW, h = wall->boxH, first = 0, second = 0;
    // A 32 by 32 thick wall takes this branch. The neighbour above must be unmirrored and end at
    // this wall's top, the one below mirrored and start at its bottom; an unmirrored wall then
    // needs level left edges (7, 10), a mirrored one level right edges (9, 12).
    if (w == kThickWallThickness) {
        if (Part* q = ThickNeighbour(world, wall, 0, 16, -16, 0, true, wall->y - 32, false)) {
            if (m && q->x + q->boxW == wall->x + w) first = 9;
            if (!m && q->x == wall->x) first = 7;
        }
        if (Part* q = ThickNeighbour(world, wall, 0, 16, h, h + 16, true, wall->y + h, true)) {
            if (m && q->x + q->boxW == wall->x + w) second = 12;
            if (!m && q->x == wall->x) second = 10;
        }
    } else if (h == kThickWallThickness) {
        if (Part* q = ThickNeighbour(world, wall, -16, 0, 0, 16, false, wall->x - 32, false)) {
            if (m && q->y + q->boxH == wall->y + h) first = 5;
            if (!m && q->y == wall->y) first = 1;
        }
        if (Part* q = ThickNeighbour(world, wall, w, w + 16, 0, 16, false, wall->x + w, true)) {
            if (m && q->y + q->boxH == wall->y + h) second = 6;
            if (!m && q->y == wall->y) second = 2;
        }
    }
    return StoreJoins(world, wall, first, second);
}

int32_t JoinWalls(SimWorld& world, Part* part) {
    // With no part, every joining wall of the fixed list is recomputed and the results are ORed:
    // non-zero when any wall has a corner.
    if (!part) {
        int32_t joined = 0;
        for (Part* p : Parts(world, kListFixed))
            if (p->playFlags & kPlayJoiningWall) joined |= JoinWalls(world, p);
        return joined;
    }
    if (!(part->playFlags & kPlayJoiningWall)) return 0;
    // Any joining type other than the thick wall takes the thin wall's rules.
    return part->type == kThickWall ? ComputeThickWallJoins(world, part) : ComputeWallJoins(world, part);
}

void WallShape(SimWorld&, Part* part) {
    // The outline points into the part's own storage, so it follows this part's box. The points
    // are inclusive pixels: a 64 by 16 wall gives (0,0), (63,0), (63,15), (0,15).
    part->outline = part->ownOutline;
    part->pointsPerFrame = 4;
    int32_t w = part->boxW, h = part->boxH;
    part->ownOutline[0] = {0, 0, 0};
    part->ownOutline[1] = {w - 1, 0, 0};
    part->ownOutline[2] = {w - 1, h - 1, 0};
    part->ownOutline[3] = {0, h - 1, 0};
    RefreshOutline(part);
}

void ThickWallShape(SimWorld&, Part* part) {
    part->outline = part->ownOutline;
    part->pointsPerFrame = 4;
    int32_t w = part->boxW, h = part->boxH;
    // Mirroring in y moves the 3-pixel inset from one long side to the other. A box no taller than
    // wide, a square one too, is laid across: 64 by 32 spans y 0 to 28 unmirrored and 3 to 31
    // mirrored.
    bool flipped = part->shapeFlags & kShapeMirrorY;
    if (h <= w) {
        int32_t t = flipped ? 3 : 0, b = flipped ? 1 : 4;
        part->ownOutline[0] = {0, t, 0};
        part->ownOutline[1] = {w - 1, t, 0};
        part->ownOutline[2] = {w - 1, h - b, 0};
        part->ownOutline[3] = {0, h - b, 0};
    } else {
        // An upright wall insets its sides the same way: 32 by 64 spans x 0 to 28 unmirrored and 3
        // to 31 mirrored.
        int32_t l = flipped ? 3 : 0, r = flipped ? 1 : 4;
        part->ownOutline[0] = {l, 0, 0};
        part->ownOutline[1] = {w - r, 0, 0};
        part->ownOutline[2] = {w - r, h - 1, 0};
        part->ownOutline[3] = {l, h - 1, 0};
    }
    RefreshOutline(part);
}

void WallResized(SimWorld& world, Part* part) {
    int32_t thickness = part->type == kThickWall ? kThickWallThickness : kWallThickness;
    // Dragging the left or right end keeps the height at the thickness, dragging the top or bottom
    // keeps the width.
    int32_t action = world.editAction;
    if (action == kResizeLeft || action == kResizeRight) part->height = thickness;
    if (action == kResizeTop || action == kResizeBottom) part->width = thickness;
    // A wall is drawn one tile thick: a size no drag made (a level file's) that is thicker both
    // ways keeps its longer side and becomes one tile thick across it, so it collides as drawn.
    if (part->width > thickness && part->height > thickness) {
        // A 48 by 40 thin wall becomes 48 by 16; 40 by 48 becomes 16 by 48.
        if (part->width >= part->height)
            part->height = thickness;
        else
            part->width = thickness;
    }
    part->boxW = part->width;
    part->boxH = part->height;
    // A part without an outline has no points to move.
    if (!part->outline) return;
    // Only the far corners move, by the point order WallShape lays down: points 1 and 2 take the
    // new right edge, 2 and 3 the new bottom.
    part->outline[1].x = part->outline[2].x = part->boxW - 1;
    part->outline[2].y = part->outline[3].y = part->boxH - 1;
}

int32_t StretchSetUp(SimWorld& world, Part* part) {
    // A single part starts at frame 1, the 32-pixel length.
    if (part) {
        part->frame = part->startFrame = 1;
        return 1;
    }
    // Type-wide: the borrowing types take kStretchA's table pointer and point count, so all
    // lengths read the same outlines.
    const PartTypeRecord& owner = PartType(world, kStretchA);
    for (int32_t type : {99, 100, 101, 102, 126}) {
        PartTypeRecord& r = PartType(world, type);
        r.outlines = owner.outlines;
        r.pointsPerFrame = owner.pointsPerFrame;
    }
    return 1;
}

void StretchShape(SimWorld& world, Part* part) {
    OutlineTable* table = PartType(world, kStretchA).outlines;
    // A frame outside 0-3, or a missing table, leaves the part with no outline. A mirrored part at
    // frame 2 reads table frame 6.
    bool lengthKnown = part->frame >= 0 && part->frame < kStretchLengths;
    int32_t frame = part->frame + ((part->shapeFlags & kShapeMirrorX) ? kStretchLengths : 0);
    part->outline = table && lengthKnown ? table->Frame(frame) : nullptr;
    RefreshOutline(part);
}

void StretchResized(SimWorld& world, Part* part) {
    part->boxW = part->width;
    part->boxH = part->height;
    // A width from a level file may lie outside the four lengths: the nearest one is taken.
    part->frame = part->startFrame = std::clamp(part->width / 16 - 1, 0, kStretchLengths - 1);
    StretchShape(world, part);
}

void StretchFlip(SimWorld& world, Part* part, int32_t code) {
    // Code 0 flips nothing and only refreshes the shape, the redraw and the attachments.
    if (code != 0) part->shapeFlags ^= kShapeMirrorX;
    StretchShape(world, part);
    InvalidatePart(world, part, 3);
    UpdateAttachments(world, part, 2);
}

void SceneryResized(SimWorld& world, Part* part) { UpdateBounds(world, part); }

void DrawTiledScenery(SimWorld& world, Part* part, int32_t) {
    if (!world.context.ShowsScenery() || !GKCurrentBuffer) return;
    KogAnim* anim = PartAnim(world, part->type);
    GKRect tile;
    // A tile with no width or height is refused: the loops below would never advance.
    if (!anim || !anim->GetFrameRect(0, &tile) || tile.w <= 0 || tile.h <= 0) return;
    const SimContext& c = world.context;
    GKRect saved;
    GKCurrentBuffer->GetClipRect(&saved);
    // The clip is the part's on-screen box cut to the buffer's clip, which is put back after
    // drawing.
    int32_t left = std::max(part->x - c.scrollX, saved.x), top = std::max(part->y - c.scrollY, saved.y);
    int32_t right = std::min(part->x - c.scrollX + part->boxW, saved.x + saved.w);
    int32_t bottom = std::min(part->y - c.scrollY + part->boxH, saved.y + saved.h);
    if (right <= left || bottom <= top) return;
    GKRect clip{left, top, right - left, bottom - top};
    // Rows and columns start at the grid line at or before the clip's corner: with 16-pixel tiles
    // and a clip from x 37, each row starts at 32.
    GKCurrentBuffer->SetClipRect(&clip);
    // The grid is fixed to the buffer, so moving the part only moves where the pattern is cut.
    for (int32_t y = (top / tile.h) * tile.h; y < bottom; y += tile.h)
        for (int32_t x = (left / tile.w) * tile.w; x < right; x += tile.w) anim->Draw(world, 0, x, y, 0);
    GKCurrentBuffer->SetClipRect(&saved);
}

void DrawColourBlock(SimWorld& world, Part* part, int32_t) {
    // A colour of 0 is written back as 5 before the visibility test, so the part keeps 5 even when
    // it is not drawn.
    if (part->value == 0) part->value = kDefaultBlockColour;
    if (!world.context.ShowsScenery() || !GKCurrentBuffer) return;
    const SimContext& c = world.context;
    GKRect r{part->x - c.scrollX, part->y - c.scrollY, part->boxW, part->boxH};
    GKCurrentBuffer->SetColor(GetPartColourRGB(part, -1));
    GKCurrentBuffer->DrawRect(&r);
}

// The box simply follows the size: no thickness rule and no outline.
void ColourBlockResized(SimWorld&, Part* part) {
    part->boxW = part->width;
    part->boxH = part->height;
}

namespace {

// The ten thin wall types share one set of handlers and four points of their own outline.
constexpr PartTypeHandlers Wall(int32_t type) {
    return {.type = type,
            .RefreshShape = WallShape,
            .Resized = WallResized,
            .Draw = DrawTiledPart,
            .ownPoints = 4,
            .needs = &kWallNeeds};
}

// The lengths after the first take its outlines in their type-wide set-up.
constexpr PartTypeHandlers Stretch(int32_t type, const PartTypeNeeds* needs, uint32_t more = 0) {
    return {.type = type,
            .RefreshShape = StretchShape,
            .Flip = StretchFlip,
            .Resized = StretchResized,
            .SetUp = StretchSetUp,
            .needs = needs,
            .traits = kTraitStretches | more};
}

constexpr PartTypeHandlers Scenery(int32_t type, PartResizedFn resized) {
    // Only kTiledScenery gets a resize handler; the others pass null.
    return {.type = type, .Resized = resized, .Draw = DrawTiledScenery, .needs = &kSceneryNeeds};
}

constexpr PartTypeHandlers kWalls[] = {
    Wall(kWallA),
    Wall(kWallB),
    Wall(kWallC),
    Wall(kWallD),
    Wall(kWallE),
    Wall(kWallF),
    Wall(kWallG),
    Wall(kWallH),
    Wall(kWallI),
    Wall(kWallJ),
    {.type = kThickWall,
     .RefreshShape = ThickWallShape,
     .Resized = WallResized,
     .Draw = DrawTiledPart,
     .ownPoints = 4,
     .needs = &kThickWallNeeds},
    Stretch(kStretchA, &kStretchOwnerNeeds),
    Stretch(kStretchB, &kStretchNeeds, kTraitBorrowsOutlines),
    Stretch(kStretchC, &kStretchNeeds, kTraitBorrowsOutlines),
    Stretch(kStretchD, &kStretchNeeds, kTraitBorrowsOutlines),
    Stretch(kStretchE, &kStretchNeeds, kTraitBorrowsOutlines),
    Stretch(kStretchF, &kStretchNeeds, kTraitBorrowsOutlines),
    Scenery(kTiledScenery, SceneryResized),
    Scenery(kTiledSceneryB, nullptr),
    Scenery(kTiledSceneryC, nullptr),
    Scenery(kTiledSceneryD, nullptr),
    {.type = kColourBlock,
     .Resized = ColourBlockResized,
     .Draw = DrawColourBlock,
     .needs = &kColourBlockNeeds,
     .traits = kTraitKeepsValue},
};

}  // namespace

PartFamily WallFamily() { return kWalls; }
