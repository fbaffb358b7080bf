#include "simulation/parts/Walls.h"

#include "simulation/Attachments.h"
#include "simulation/Outline.h"
#include "simulation/PartTypes.h"
#include "simulation/SimWorld.h"
#include "simulation/parts/PartRoutines.h"

namespace {

constexpr int32_t kStretchOwner = 2;
constexpr int32_t kThickWall = 118;

}  // namespace

void WallShape(Part* part) {
    part->outline = part->ownOutline;
    part->pointsPerFrame = 4;
    int32_t w = part->boxW, h = part->boxH;
    part->ownOutline[0] = {0, 0, 0};
    part->ownOutline[1] = {w - 1, 0, 0};
    part->ownOutline[2] = {w - 1, h - 1, 0};
    part->ownOutline[3] = {0, h - 1, 0};
    RefreshOutline(part);
}

void WallResized(Part* part) {
    int32_t thickness = part->type == kThickWall ? 32 : 16;
    int32_t action = Sim().editAction;
    if (action == kResizeLeft || action == kResizeRight) part->height = thickness;
    if (action == kResizeTop || action == kResizeBottom) part->width = thickness;
    part->boxW = part->width;
    part->boxH = part->height;
    if (!part->outline) return;
    part->outline[1].x = part->outline[2].x = part->boxW - 1;
    part->outline[2].y = part->outline[3].y = part->boxH - 1;
}

int32_t StretchSetUp(Part* part) {
    if (part) {
        part->frame = part->startFrame = 1;
        return 1;
    }
    const PartTypeRecord& owner = PartType(kStretchOwner);
    for (int32_t type : {99, 100, 101, 102, 126}) {
        PartTypeRecord& r = PartType(type);
        r.outlines = owner.outlines;
        r.pointsPerFrame = owner.pointsPerFrame;
    }
    return 1;
}

void StretchShape(Part* part) {
    OutlineTable* table = PartType(kStretchOwner).outlines;
    int32_t frame = part->frame + ((part->shapeFlags & kShapeMirrorX) ? 4 : 0);
    part->outline = table ? table->Frame(frame) : nullptr;
    RefreshOutline(part);
}

void StretchResized(Part* part) {
    part->boxW = part->width;
    part->boxH = part->height;
    part->frame = part->startFrame = part->width / 16 - 1;
    StretchShape(part);
}

void StretchFlip(Part* part, int32_t code) {
    if (code != 0) part->shapeFlags ^= kShapeMirrorX;
    StretchShape(part);
    InvalidatePart(part, 3);
    UpdateAttachments(part, 2);
}

namespace {

constexpr PartTypeHandlers kWalls[] = {
    {.type = 1, .RefreshShape = WallShape, .Resized = WallResized, .ownPoints = 4},
    {.type = 46, .RefreshShape = WallShape, .Resized = WallResized, .ownPoints = 4},
    {.type = 48, .RefreshShape = WallShape, .Resized = WallResized, .ownPoints = 4},
    {.type = 56, .RefreshShape = WallShape, .Resized = WallResized, .ownPoints = 4},
    {.type = 60, .RefreshShape = WallShape, .Resized = WallResized, .ownPoints = 4},
    {.type = 82, .RefreshShape = WallShape, .Resized = WallResized, .ownPoints = 4},
    {.type = 83, .RefreshShape = WallShape, .Resized = WallResized, .ownPoints = 4},
    {.type = 84, .RefreshShape = WallShape, .Resized = WallResized, .ownPoints = 4},
    {.type = 85, .RefreshShape = WallShape, .Resized = WallResized, .ownPoints = 4},
    {.type = 125, .RefreshShape = WallShape, .Resized = WallResized, .ownPoints = 4},
    {.type = 2,
     .RefreshShape = StretchShape,
     .Flip = StretchFlip,
     .Resized = StretchResized,
     .SetUp = StretchSetUp},
    {.type = 99,
     .RefreshShape = StretchShape,
     .Flip = StretchFlip,
     .Resized = StretchResized,
     .SetUp = StretchSetUp},
    {.type = 100,
     .RefreshShape = StretchShape,
     .Flip = StretchFlip,
     .Resized = StretchResized,
     .SetUp = StretchSetUp},
    {.type = 101,
     .RefreshShape = StretchShape,
     .Flip = StretchFlip,
     .Resized = StretchResized,
     .SetUp = StretchSetUp},
    {.type = 102,
     .RefreshShape = StretchShape,
     .Flip = StretchFlip,
     .Resized = StretchResized,
     .SetUp = StretchSetUp},
    {.type = 126,
     .RefreshShape = StretchShape,
     .Flip = StretchFlip,
     .Resized = StretchResized,
     .SetUp = StretchSetUp},
};

}  // namespace

PartFamily WallFamily() { return kWalls; }
