/*
 * Draws the editor's marks into the playfield buffer and puts each drawn area on the erase list,
 * so the next frame clears it. RedrawPlayfield drives a frame: the erase passes, the parts, then
 * DrawPartDecorations for the selected part. That draws the cross, the dashed frame through
 * DrawSelectionRect, and the handles through DrawEditHandles. All animation state lives in
 * world.draw: selectionPhase, advanced once per redraw, moves the dashes; handleFrames and the
 * hover fields step the icons; lastIconX/Y record the lock's position for the handle hit test.
 */
#include "simulation/edit/EditorDraw.h"

#include <algorithm>
#include <cstdlib>

#include "core/GKInputState.h"
#include "graphics/GKAnim.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/LineDraw.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/draw/WallJoins.h"
#include "simulation/edit/EditSupport.h"
#include "simulation/world/PartTraits.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"

namespace {

// The mode that adds the cross.
constexpr int32_t kCannotDrop = 2;

DrawState& State(SimWorld& world) { return world.draw; }

// Repeats one dash bitmap from `from` while below `to`, along x or y.
void DrawDashes(GKBitmap* dash, int32_t x, int32_t y, int32_t to, bool vertical) {
    // A dash of zero width or height would never advance the loop.
    if (!dash || dash->width < 1 || dash->height < 1) return;
    GKBuffer* b = GKCurrentBuffer;
    if (vertical) {
        // The last dash may start just before `to` and run past it; the clip rect set by the
        // caller trims it.
        for (; y < to; y += dash->height) b->Draw(dash, x, y, 0);
    } else {
        for (; x < to; x += dash->width) b->Draw(dash, x, y, 0);
    }
}

void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int line[4] = {x1, y1, x2, y2};
    GKCurrentBuffer->DrawLine(line);
}

// Bounds check before indexing handleFrames and kEditHandleIconSequences.
bool IsIcon(int32_t icon) { return icon >= 0 && icon < kEditHandleIconCount; }

// The hovered icon steps one frame per call and wraps to its sequence start; a change of hover
// restarts the old and the new icon.
void AnimateHover(DrawState& s, GKAnim& icons) {
    auto restart = [&](int32_t icon) {
        if (IsIcon(icon)) s.handleFrames[icon] = icons.GetSequenceStart(kEditHandleIconSequences[icon]);
    };
    // A change of hover only resets the frames; no frame is stepped on that call.
    if (s.hoveredHandle != s.shownHover) {
        restart(s.shownHover);
        restart(s.hoveredHandle);
        s.shownHover = s.hoveredHandle;
        return;
    }
    if (!IsIcon(s.hoveredHandle)) return;
    int32_t sequence = kEditHandleIconSequences[s.hoveredHandle];
    int32_t start = icons.GetSequenceStart(sequence), length = icons.GetSequenceLength(sequence);
    int32_t& frame = s.handleFrames[s.hoveredHandle];
    // With start 10 and length 4, the frames run 10, 11, 12, 13, 10.
    if (++frame >= start + length) frame = start;
}

}  // namespace

void DrawSelectionRect(SimWorld& world, GKRect rect, int32_t mode) {
    DrawState& s = State(world);
    GKBitmapTable* dashes = s.handleDashes;
    if (!s.playfield.Buffer()) return;
    // Negative sizes are turned: {50, 40, -20, 10} gives left 30, right 49, top 40, bottom 49.
    int32_t left = rect.w < 0 ? rect.x + rect.w : rect.x, top = rect.h < 0 ? rect.y + rect.h : rect.y;
    int32_t right = left + std::abs(rect.w) - 1, bottom = top + std::abs(rect.h) - 1;
    const GKRect& field = s.playfield.Rect();
    // The clip is the frame's intersection with the playfield, with cr and cb exclusive; nothing
    // is drawn when that is empty or there is no dash table.
    int32_t cl = std::max(left, field.x), ct = std::max(top, field.y);
    int32_t cr = std::min(right + 1, field.x + field.w), cb = std::min(bottom + 1, field.y + field.h);
    if (cr <= cl || cb <= ct || !dashes) return;
    GKCurrentBuffer->SetClipRectXYWH(cl, ct, cr - cl, cb - ct);
    // Opposite sides are offset by p and by 4 - p, so as the phase grows they shift in opposite
    // directions and the dashes appear to run round the frame.
    const int32_t p = s.selectionPhase & 3;
    // Each mode has a horizontal dash at index mode and a vertical one at mode + 3.
    GKBitmap* horizontal = dashes->GetBitmap(mode);
    GKBitmap* vertical = dashes->GetBitmap(mode + 3);
    DrawDashes(vertical, left, top - (4 - p), bottom, true);
    DrawDashes(horizontal, left - p, top, right, false);
    // The right and bottom dashes start one pixel in from the last column and row.
    DrawDashes(vertical, right - 1, top - p, bottom, true);
    DrawDashes(horizontal, left - (4 - p), bottom - 1, right, false);
    // Puts back the playfield clip after the narrower one.
    ClipToPlayfield(world);
}

void DrawHeldPart(SimWorld& world) {
    Part* held = world.context.selectedPart;
    if (!held || !world.hooks.partIcon) return;
    GKBitmap* icon = world.hooks.partIcon(held->type);
    if (!icon) return;
    ClipToPlayfield(world);
    // Centres the icon on the cursor.
    int32_t x = GKInputState.mouseX - icon->width / 2, y = GKInputState.mouseY - icon->height / 2;
    GKCurrentBuffer->Draw(icon, x, y, 0);
    AddEraseRect(world, {x, y, icon->width, icon->height + 1}, 2);
}

void DrawPartDecorations(SimWorld& world, Part* part, int32_t mode, int32_t handles) {
    GKRect e;
    GetExtentOnScreen(world, part, &e);
    if (mode == kCannotDrop) {
        // Two crosses are drawn in two colours, the second one pixel higher at the bottom and at
        // the top.
        SelectColour(world, 20);
        Line(e.x, e.y + 1, e.x + e.w - 1, e.y + e.h - 1);
        Line(e.x, e.y + e.h - 1, e.x + e.w - 1, e.y + 1);
        SelectColour(world, 12);
        Line(e.x, e.y, e.x + e.w - 1, e.y + e.h - 2);
        Line(e.x, e.y + e.h - 2, e.x + e.w - 1, e.y);
    }
    DrawSelectionRect(world, e, mode);
    // No handles while carrying or resizing. DrawEditHandles grows e round the icons, so the erase
    // rect below covers them too.
    if (handles && world.editAction != kEditCarrying && !(world.editAction & kEditResizing))
        DrawEditHandles(world, GetPartControls(world, part), &e);
    // A wall's corners lie outside its extent: they are drawn again after the marks are gone.
    if (part->playFlags & kPlayJoiningWall) InvalidateWallJoins(world, part, 2);
    AddEraseRect(world, e, 2);
}

void DrawEditHandles(SimWorld& world, uint32_t controls, GKRect* rect) {
    DrawState& s = State(world);
    GKAnim* icons = s.handleIcons;
    if (!icons) return;
    // The first call starts every icon at its sequence start.
    if (!s.handlesLoaded) {
        for (int32_t k = 0; k < kEditHandleIconCount; ++k)
            s.handleFrames[k] = icons->GetSequenceStart(kEditHandleIconSequences[k]);
        s.handlesLoaded = true;
    }
    AnimateHover(s, *icons);
    EditHandleLayout layout = PlaceEditHandles(controls, *rect, s.playfield.Rect());
    for (int32_t k = 0; k < layout.count; ++k) {
        const EditHandleIcon& icon = layout.icons[k];
        if (IsIcon(icon.icon)) icons->Draw(s.handleFrames[icon.icon], icon.box.x, icon.box.y, 0);
    }
    // The layout's last icon is taken as the lock's position and kept for HitHandle.
    if ((controls & (kControlLock | kControlUnlock)) && layout.count > 0) {
        s.lastIconX = layout.icons[layout.count - 1].box.x;
        s.lastIconY = layout.icons[layout.count - 1].box.y;
    }
    *rect = layout.grown;
}

void RedrawPlayfield(SimWorld& world) {
    PlayfieldArea& area = world.draw.playfield;
    Part* selected = world.context.selectedPart;
    // In menu mode no parts are marked or drawn, only the background is erased.
    bool menu = world.context.gameMode == kModeMenu;
    if (!menu) MarkPartsUnderErase(world);
    EraseBackground(world);
    area.Clip(true);
    if (!menu) DrawAllParts(world, 0);
    RedrawHotspotsUnderErase(world);
    // Advanced once per redraw, so the selection dashes move one step per frame.
    ++world.draw.selectionPhase;
    // heldPartPlacement of -1 means no decorations; any other value is the mode.
    if (selected && world.context.heldPartPlacement != -1) {
        DrawPartDecorations(world, selected, world.context.heldPartPlacement, 1);
        // For types with the partner trait, the linked part gets a frame in mode 0 without
        // handles.
        Part* partner = selected->link[1].AsPart();
        if (partner && HasTrait(selected->type, kTraitFramesPartner))
            DrawPartDecorations(world, partner, 0, 0);
    } else if (world.hooks.drawHintMarker) {
        world.hooks.drawHintMarker();
    }
    if (world.context.dragLineColour != -1) {
        SelectColour(world, world.context.dragLineColour);
        // The drag line is drawn in screen coordinates, but InvalidateLine gets the playfield
        // points.
        IntPoint a = world.context.dragLineTo, b = world.context.dragLineFrom;
        DrawSagLine(world, a.x - world.context.scrollX, a.y - world.context.scrollY,
                    b.x - world.context.scrollX, b.y - world.context.scrollY, 0);
        InvalidateLine(world, a, b, 1);
    }
    area.PopClip();
    ClearScreenCopyList(world);
    world.context.SelectPart(selected);
}
