/*
 * Draws the editor's marks over the playfield into the current buffer: marching dashed outlines
 * around a selection, the part being carried under the pointer, and a cross over a part that
 * cannot be dropped. Each drawing queues an erase rectangle lasting two frames so that later
 * frames clear it, and any clip set here is put back to the playfield afterwards.
 */
#include "simulation/EditorDraw.h"

#include <algorithm>
#include <cstdlib>

#include "core/GKInputState.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "simulation/EraseRects.h"
#include "simulation/LineDraw.h"
#include "simulation/PartDraw.h"
#include "simulation/SimWorld.h"

namespace {

constexpr int32_t kCannotDrop = 2;
constexpr int32_t kCarryAction = 9;
constexpr int32_t kResizing = 0x8000;

DrawState& State() { return Sim().draw; }

// Repeats one dash bitmap from `from` while below `to`, along x or y.
void DrawDashes(GKBitmap* dash, int32_t x, int32_t y, int32_t to, bool vertical) {
    // A missing or empty dash would make the loop step by zero or less and never end.
    if (!dash || dash->width < 1 || dash->height < 1) return;
    GKBuffer* b = GKCurrentBuffer;
    if (vertical) {
        for (; y < to; y += dash->height) b->Draw(dash, x, y, 0);
    } else {
        for (; x < to; x += dash->width) b->Draw(dash, x, y, 0);
    }
}

void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int line[4] = {x1, y1, x2, y2};
    GKCurrentBuffer->DrawLine(line);
}

// The part's extent in screen pixels.
GKRect ScreenExtent(const Part* part) {
    const SimContext& c = Sim().context;
    return {part->extentX - c.scrollX, part->extentY - c.scrollY, part->extentW, part->extentH};
}

}  // namespace

void DrawSelectionRect(GKRect rect, int32_t mode) {
    DrawState& s = State();
    GKBitmapTable* dashes = s.handleDashes;
    if (!s.playfield.Buffer()) return;
    // A rectangle dragged leftward or upward has a negative size; x 10 with w -4 gives left 6 and
    // right 9.
    int32_t left = rect.w < 0 ? rect.x + rect.w : rect.x, top = rect.h < 0 ? rect.y + rect.h : rect.y;
    int32_t right = left + std::abs(rect.w) - 1, bottom = top + std::abs(rect.h) - 1;
    const GKRect& field = s.playfield.Rect();
    int32_t cl = std::max(left, field.x), ct = std::max(top, field.y);
    // The clip is the rectangle's edges cut to the playfield; nothing is drawn when the two do not
    // overlap.
    int32_t cr = std::min(right + 1, field.x + field.w), cb = std::min(bottom + 1, field.y + field.h);
    if (cr <= cl || cb <= ct || !dashes) return;
    GKCurrentBuffer->SetClipRectXYWH(cl, ct, cr - cl, cb - ct);
    // The phase, 0 to 3, shifts each edge's dashes so that stepping it makes the outline march;
    // edges start before their corner and the clip trims what lies outside.
    const int32_t p = s.selectionPhase & 3;
    GKBitmap* horizontal = dashes->GetBitmap(mode);
    // Vertical dash bitmaps sit three entries after the horizontal one of the same mode.
    GKBitmap* vertical = dashes->GetBitmap(mode + 3);
    DrawDashes(vertical, left, top - (4 - p), bottom, true);
    DrawDashes(horizontal, left - p, top, right, false);
    DrawDashes(vertical, right - 1, top - p, bottom, true);
    DrawDashes(horizontal, left - (4 - p), bottom - 1, right, false);
    ClipToPlayfield();
}

void DrawHeldPart() {
    SimWorld& w = Sim();
    Part* held = w.context.selectedPart;
    if (!held || !w.hooks.partIcon) return;
    GKBitmap* icon = w.hooks.partIcon(held->type);
    if (!icon) return;
    ClipToPlayfield();
    // Centres the icon on the pointer; the erase rectangle is one row taller than the icon.
    int32_t x = GKInputState.mouseX - icon->width / 2, y = GKInputState.mouseY - icon->height / 2;
    GKCurrentBuffer->Draw(icon, x, y, 0);
    AddEraseRect({x, y, icon->width, icon->height + 1}, 2);
}

void DrawPartDecorations(Part* part, int32_t mode, int32_t handles) {
    SimWorld& w = Sim();
    GKRect e = ScreenExtent(part);
    if (mode == kCannotDrop) {
        // The cross is drawn twice, the second copy one pixel higher and in another colour.
        SelectColour(20);
        Line(e.x, e.y + 1, e.x + e.w - 1, e.y + e.h - 1);
        Line(e.x, e.y + e.h - 1, e.x + e.w - 1, e.y + 1);
        SelectColour(12);
        Line(e.x, e.y, e.x + e.w - 1, e.y + e.h - 2);
        Line(e.x, e.y + e.h - 2, e.x + e.w - 1, e.y);
    }
    DrawSelectionRect(e, mode);
    if (handles && w.editAction != kCarryAction && !(w.editAction & kResizing)) {
        // The edit handles join here with the part's controls.
    }
    AddEraseRect(e, 2);
}
