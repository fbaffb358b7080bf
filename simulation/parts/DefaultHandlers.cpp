/*
 * Supplies the fallback handlers a type record uses for the slots its family leaves empty.
 * Collisions keep the standard response; ticks, resizes and pulls do nothing; the shape comes from
 * outline frame 0; flips toggle or step the mirror bits and refresh the part; drawing plays the
 * part's frame through its type's animation.
 */
#include "simulation/parts/DefaultHandlers.h"

#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "simulation/draw/Attachments.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

int32_t DefaultCollide(SimWorld&, Part*) { return 1; }

void DefaultTick(SimWorld&, Part*) {}

void DefaultRefreshShape(SimWorld& world, Part* part) {
    OutlineTable* table = PartType(world, part->type).outlines;
    if (!table) return;
    part->outline = table->Frame(0);
    RefreshOutline(part);
}

void DefaultFlip(SimWorld& world, Part* part, int32_t code) {
    uint32_t flips = part->shapeFlags & kShapeFlipBits;
    if (code == kFlipX) flips ^= kShapeMirrorX;
    if (code == kFlipY) flips ^= kShapeMirrorY;
    if (code == kFlipTurn) {
        static constexpr uint32_t kTurnNext[4] = {kShapeMirrorX, kShapeFlipBits, 0, kShapeMirrorY};
        // Indexed by the flips / 0x10: 0 -> X, X -> X+Y, Y -> 0, X+Y -> Y.
        flips = kTurnNext[flips >> 4];
    }
    part->shapeFlags = (part->shapeFlags & ~kShapeFlipBits) | flips;
    // The shape is refreshed through the type's own RefreshShape handler, so a family's shape
    // routine sees the new flip bits before bounds and redraw marks follow.
    PartType(world, part->type).RefreshShape(world, part);
    UpdateBounds(world, part);
    InvalidateAttachments(world, part, 3);
    InvalidatePart(world, part, 3);
    UpdateAttachments(world, part, 2);
}

void DefaultResized(SimWorld&, Part*) {}

int32_t DefaultPulled(SimWorld&, Part*, Part*, int32_t, uint32_t, int32_t, int32_t) { return 0; }

void DefaultDraw(SimWorld& world, Part* part, int32_t layer) {
    const PartTypeRecord& type = PartType(world, part->type);
    KogAnim* anim = PartAnim(world, part->type);
    if (!anim) return;
    if (layer != type.layer[0] && layer != type.layer[1] && part != world.context.selectedPart) return;
    GKRect frame0;
    if (!anim->GetFrameRect(0, &frame0)) return;
    // Mirroring aligns frame 0 to the far edge of the part's image. With imageW 40 and a frame
    // width of 30, a mirrored part draws 10 pixels right of its x.
    int32_t x = part->x - world.context.scrollX, y = part->y - world.context.scrollY, orientation = 0;
    if (part->shapeFlags & kShapeMirrorX) {
        x += part->imageW - frame0.w;
        orientation |= 1;
    }
    if (part->shapeFlags & kShapeMirrorY) {
        y += part->imageH - frame0.h;
        orientation |= 2;
    }
    // Types 36, 45 and 70 are drawn clipped while riding. Example: value 200, scrollY 50 and a
    // clip top of 0 give a height of 151, so nothing below screen row 150 shows. The height is
    // kept between 1 and the old clip's height, and the old clip is put back afterwards.
    bool clipped =
        (part->type == 36 || part->type == 45 || part->type == 70) && (part->playFlags & kPlayRiding);
    if (!clipped) {
        anim->Draw(world, part->frame, x, y, orientation);
        return;
    }
    GKRect saved;
    GKCurrentBuffer->GetClipRect(&saved);
    GKRect clip = saved;
    clip.h = part->value - world.context.scrollY - saved.y + 1;
    if (clip.h < 1) clip.h = 1;
    if (clip.h > saved.h) clip.h = saved.h;
    GKCurrentBuffer->SetClipRect(&clip);
    anim->Draw(world, part->frame, x, y, orientation);
    GKCurrentBuffer->SetClipRect(&saved);
}
