#include "simulation/draw/PartDraw.h"

#include <algorithm>

#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/LineDraw.h"
#include "simulation/edit/EditorDraw.h"
#include "simulation/edit/Picking.h"
#include "simulation/parts/PartFamilies.h"
#include "simulation/parts/Walls.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr int32_t kPartnerTypes[] = {kPlunger, kDoubleCharge};

DrawState& State() { return Sim().draw; }

// The list slot of a part in a layer: its first layer uses the first slot.
int32_t SlotIn(const Part* part, int32_t layer) { return part->layer == layer ? 0 : 1; }

bool IsDrawnThisFrame(const Part* part) {
    const auto& drawn = State().drawnThisFrame;
    return std::find(drawn.begin(), drawn.end(), part) != drawn.end();
}

// A part drawn again in one frame (two layers, several rectangles, as the selection) runs its
// frame's sound commands only the first time, so that a one-shot sound starts once.
void RunDraw(Part* part, int32_t layer) {
    PartDrawFn draw = PartType(part->type).Draw;
    if (!draw) return;
    DrawState& s = State();
    bool again = IsDrawnThisFrame(part);
    if (!again) s.drawnThisFrame.push_back(part);
    bool muted = s.muteFrameSounds;
    s.muteFrameSounds = muted || again;
    draw(part, layer);
    s.muteFrameSounds = muted;
}

void InsertBefore(Part*& head, Part* part, int32_t layer, Part* before) {
    int32_t slot = SlotIn(part, layer);
    Part** link = &head;
    while (*link && *link != before) link = &(*link)->layerNext[SlotIn(*link, layer)];
    part->layerNext[slot] = *link;
    *link = part;
}

}  // namespace

void AddToLayerLists(Part* part) {
    if ((part->shapeFlags & kShapeHidden) || (part->playFlags & kPlayOutOfPlay)) return;
    DrawState& s = State();
    const PartTypeRecord& type = PartType(part->type);
    part->playFlags |= kPlayInLayers;
    part->layer = type.layer[0];
    for (int32_t slot = 0; slot < 2; ++slot) {
        uint8_t layer = type.layer[slot];
        if (layer >= kLayerCount) continue;
        part->layerNext[slot] = s.layers[layer];
        s.layers[layer] = part;
    }
}

void AddSelectedToLayerLists() {
    Part* selected = Sim().context.selectedPart;
    if (!selected) return;
    DrawState& s = State();
    const PartTypeRecord& type = PartType(selected->type);
    selected->playFlags |= kPlayInLayers;
    selected->layer = type.layer[0];
    for (int32_t slot = 0; slot < 2; ++slot) {
        uint8_t layer = type.layer[slot];
        if (layer >= kLayerCount) continue;
        Part* above = s.layers[layer];
        while (above && ((above->playFlags & kPlayScenery) || PickTopmost(selected, above) != above))
            above = above->layerNext[SlotIn(above, layer)];
        InsertBefore(s.layers[layer], selected, layer, above);
    }
}

void ClearLayerLists() {
    for (Part*& head : State().layers) head = nullptr;
}

void DrawLayers() {
    DrawState& s = State();
    for (int32_t layer = kLayerCount - 1; layer >= 0; --layer) {
        // The layer's joining walls draw their corners after the whole layer, over its parts.
        Part* walls = nullptr;
        Part** wallsEnd = &walls;
        for (Part* p = s.layers[layer]; p;) {
            Part* next = p->layerNext[SlotIn(p, layer)];
            p->playFlags &= ~kPlayInLayers;
            if (p->redrawCode & kDrawUnderErase) {
                DrawPartUnderErase(p, layer);
            } else {
                DrawPartSlot(p, layer);
            }
            if (p->playFlags & kPlayJoiningWall) {
                *wallsEnd = p;
                wallsEnd = &p->chainNext;
            }
            p = next;
        }
        *wallsEnd = nullptr;
        for (Part* wall = walls; wall; wall = wall->chainNext) DrawWallJoins(wall);
    }
    ClearLayerLists();
}

void DrawAllParts(int32_t all) {
    SimWorld& w = Sim();
    Part* selected = w.context.selectedPart;
    if (selected) selected->playFlags &= ~kPlayInLayers;
    w.draw.drawnThisFrame.clear();
    for (uint32_t list : {kListMoving, kListFixed}) {
        for (Part* p : Parts(list)) {
            if (!all && !p->redrawCode) continue;
            if (all) {
                p->redrawCode = 0;
            } else if (p->redrawCode & kDrawFramesMask) {
                --p->redrawCode;
            }
            AddToLayerLists(p);
        }
    }
    if (selected && !(selected->playFlags & kPlayInLayers)) AddSelectedToLayerLists();
    DrawLayers();
}

void DrawPartSlot(Part* part, int32_t layer) {
    if ((part->playFlags & kPlayScenery) && !Sim().context.ShowsPuzzleScenery()) return;
    RunDraw(part, layer);
}

void DrawPartUnderErase(Part* part, int32_t layer) {
    if (HasTrait(part->type, kTraitLink)) {
        DrawPartSlot(part, layer);
        return;
    }
    const SimContext& c = Sim().context;
    int32_t left = part->boxX - c.scrollX, top = part->boxY - c.scrollY;
    int32_t right = left + part->boxW - 1, bottom = top + part->boxH - 1;
    for (const EraseRect* n = State().screenCopyList; n; n = n->next) {
        if (n->count != 0) continue;
        if (n->x1 <= left && n->x2 >= right && n->y1 <= top && n->y2 >= bottom) {
            ClipToPlayfield();
            DrawPartSlot(part, layer);
            return;
        }
    }
    for (const EraseRect* n = State().screenCopyList; n; n = n->next) {
        if (n->count != 0 || n->x1 > right || n->x2 < left || n->y1 > bottom || n->y2 < top) continue;
        GKCurrentBuffer->SetClipRectXYWH(n->x1, n->y1, n->x2 - n->x1 + 1, n->y2 - n->y1 + 1);
        DrawPartSlot(part, layer);
    }
    ClipToPlayfield();
}

void ClipToPlayfield() { State().playfield.Clip(false); }

void DrawPlayfieldWhole() {
    PlayfieldArea& area = State().playfield;
    GKBuffer* buffer = area.Buffer();
    if (!buffer) return;
    GKBuffer* previous = GKBuffer::SelectBuffer(buffer);
    area.Clip(true);
    GKColor oldColour = buffer->SetColor(Sim().context.levelHeader.background);
    uint32_t oldFill = buffer->SetFlags(GKDrawFill);
    GKRect r = area.Rect();
    buffer->DrawRect(&r);
    if (!oldFill) buffer->ClearFlags(GKDrawFill);
    buffer->SetColor(oldColour);
    // The whole playfield is restored: drawing that keeps to restored rectangles (a wall's
    // corners) sees one rectangle over all of it.
    EraseRect whole;
    whole.x1 = r.x, whole.y1 = r.y, whole.x2 = r.x + r.w - 1, whole.y2 = r.y + r.h - 1;
    EraseRect* copies = State().screenCopyList;
    State().screenCopyList = &whole;
    DrawAllParts(1);
    State().screenCopyList = copies;
    area.PopClip();
    GKBuffer::SelectBuffer(previous);
}

void RedrawPlayfield() {
    SimWorld& w = Sim();
    PlayfieldArea& area = w.draw.playfield;
    Part* selected = w.context.selectedPart;
    bool menu = w.context.gameMode == kModeMenu;
    if (!menu) MarkPartsUnderErase();
    EraseBackground();
    area.Clip(true);
    if (!menu) DrawAllParts(0);
    RedrawHotspotsUnderErase();
    ++w.draw.selectionPhase;
    if (selected && w.context.heldPartPlacement != -1) {
        DrawPartDecorations(selected, w.context.heldPartPlacement, 1);
        Part* partner = selected->link[1].AsPart();
        if (partner && std::find(std::begin(kPartnerTypes), std::end(kPartnerTypes), selected->type) !=
                           std::end(kPartnerTypes))
            DrawPartDecorations(partner, 0, 0);
    } else if (w.hooks.drawHintMarker) {
        w.hooks.drawHintMarker();
    }
    if (w.context.dragLineColour != -1) {
        SelectColour(w.context.dragLineColour);
        IntPoint a = w.context.dragLineTo, b = w.context.dragLineFrom;
        DrawSagLine(a.x - w.context.scrollX, a.y - w.context.scrollY, b.x - w.context.scrollX,
                    b.y - w.context.scrollY, 0);
        InvalidateLine(a, b, 1);
    }
    area.PopClip();
    ClearScreenCopyList();
    w.context.selectedPart = selected;
}
