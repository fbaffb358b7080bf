#include "simulation/draw/PartDraw.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/LineDraw.h"
#include "simulation/draw/WallJoins.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTraits.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

DrawState& State(SimWorld& world) { return world.draw; }

// The list slot of a part in a layer: its first layer uses the first slot.
int32_t SlotIn(const Part* part, int32_t layer) { return part->layer == layer ? 0 : 1; }

// The set's slot of the part: where it is, else the free slot where it would go.
size_t DrawnSlot(const std::vector<const Part*>& table, const Part* part) {
    const size_t mask = table.size() - 1;
    // The top bits of the address times 2^64 / golden ratio: parts lie a record apart.
    const int bits = std::countr_zero(table.size());
    size_t i = size_t((uint64_t(reinterpret_cast<uintptr_t>(part)) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
    while (table[i] && table[i] != part) i = (i + 1) & mask;
    return i;
}

void ClearDrawnThisFrame(DrawState& s) {
    std::fill(s.drawnThisFrame.begin(), s.drawnThisFrame.end(), nullptr);
    s.drawnCount = 0;
}

// Records the part as drawn this frame; false when it already was.
bool MarkDrawnThisFrame(DrawState& s, const Part* part) {
    auto& table = s.drawnThisFrame;
    if (2 * size_t(s.drawnCount + 1) > table.size()) {
        std::vector<const Part*> grown(std::max<size_t>(256, 2 * table.size()), nullptr);
        for (const Part* p : table)
            if (p) grown[DrawnSlot(grown, p)] = p;
        table.swap(grown);
    }
    const Part*& slot = table[DrawnSlot(table, part)];
    if (slot) return false;
    slot = part;
    ++s.drawnCount;
    return true;
}

// Whether drawing the part may run frame sound commands, which muting silences: a part's
// drawing (its wall joins among it) reaches them only through its type's animation.
bool DrawingPlaysSounds(SimWorld& world, const Part* part) {
    const KogAnim* anim = PartAnim(world, part->type);
    return anim && anim->PlaysSounds();
}

// A part drawn again in one frame (two layers, several rectangles, as the selection) runs its
// frame's sound commands only the first time, so that a one-shot sound starts once. A part whose
// drawing plays none is not kept in the set.
void RunDraw(SimWorld& world, Part* part, int32_t layer) {
    PartDrawFn draw = PartType(world, part->type).Draw;
    if (!draw) return;
    if (!DrawingPlaysSounds(world, part)) {
        draw(world, part, layer);
        return;
    }
    DrawState& s = State(world);
    bool again = !MarkDrawnThisFrame(s, part);
    bool muted = s.muteFrameSounds;
    s.muteFrameSounds = muted || again;
    draw(world, part, layer);
    s.muteFrameSounds = muted;
}

// A part's box on the screen, corners inclusive.
struct ScreenBox {
    int32_t left, top, right, bottom;
};

ScreenBox ScreenBoxOf(const SimWorld& world, const Part* part) {
    const SimContext& c = world.context;
    const int32_t left = part->boxX - c.scrollX, top = part->boxY - c.scrollY;
    return {left, top, left + part->boxW - 1, top + part->boxH - 1};
}

// Whether a rectangle of the screen copy list was restored this frame and meets the box.
bool RestoredAndMeets(const EraseRect* n, const ScreenBox& b) {
    return n->count == 0 && n->x1 <= b.right && n->x2 >= b.left && n->y1 <= b.bottom && n->y2 >= b.top;
}

// The rectangles restored this frame, packed for the frame drawn whole, which asks of the parts
// marked under erase whose drawing plays sounds whether drawing them under the rectangles draws
// anything: packed at the first asking.
class RestoredRects {
public:
    explicit RestoredRects(SimWorld& world) : world_(world) {}
    bool Meet(const Part* part) {
        GKPackedBoxes& boxes = State(world_).restoredBoxes;
        if (!packed_) {
            boxes.Clear();
            for (const EraseRect* n = State(world_).screenCopyList; n; n = n->next)
                if (n->count == 0) boxes.Add(n->x1, n->y1, n->x2, n->y2);
            packed_ = true;
        }
        const ScreenBox b = ScreenBoxOf(world_, part);
        return boxes.AnyMeets(b.left, b.top, b.right, b.bottom);
    }

private:
    SimWorld& world_;
    bool packed_ = false;
};

// Draws with one restored rectangle over the whole playfield: drawing that keeps to restored
// rectangles (a wall's corners, parts under erase) draws all of itself.
template <typename Draw>
void OverWholePlayfield(SimWorld& world, const Draw& draw) {
    const GKRect& r = State(world).playfield.Rect();
    EraseRect whole;
    whole.x1 = r.x, whole.y1 = r.y, whole.x2 = r.x + r.w - 1, whole.y2 = r.y + r.h - 1;
    EraseRect* copies = State(world).screenCopyList;
    State(world).screenCopyList = &whole;
    draw();
    State(world).screenCopyList = copies;
}

// The background over the whole playfield, clipped to it.
void FillPlayfield(SimWorld& world) {
    PlayfieldArea& area = State(world).playfield;
    GKBuffer* buffer = area.Buffer();
    area.Clip(true);
    GKColor oldColour = buffer->SetColor(world.context.levelHeader.background);
    uint32_t oldFill = buffer->SetFlags(GKDrawFill);
    GKRect r = area.Rect();
    buffer->DrawRect(&r);
    if (!oldFill) buffer->ClearFlags(GKDrawFill);
    buffer->SetColor(oldColour);
    area.PopClip();
}

void InsertBefore(Part*& head, Part* part, int32_t layer, Part* before) {
    int32_t slot = SlotIn(part, layer);
    Part** link = &head;
    while (*link && *link != before) link = &(*link)->layerNext[SlotIn(*link, layer)];
    part->layerNext[slot] = *link;
    *link = part;
}

}  // namespace

void AddToLayerLists(SimWorld& world, Part* part) {
    if ((part->shapeFlags & kShapeHidden) || (part->playFlags & kPlayOutOfPlay)) return;
    DrawState& s = State(world);
    const PartTypeRecord& type = PartType(world, part->type);
    part->playFlags |= kPlayInLayers;
    part->layer = type.layer[0];
    for (int32_t slot = 0; slot < 2; ++slot) {
        uint8_t layer = type.layer[slot];
        if (layer >= kLayerCount) continue;
        part->layerNext[slot] = s.layers[layer];
        s.layers[layer] = part;
    }
}

void AddSelectedToLayerLists(SimWorld& world) {
    Part* selected = world.context.selectedPart;
    if (!selected) return;
    DrawState& s = State(world);
    const PartTypeRecord& type = PartType(world, selected->type);
    selected->playFlags |= kPlayInLayers;
    selected->layer = type.layer[0];
    for (int32_t slot = 0; slot < 2; ++slot) {
        uint8_t layer = type.layer[slot];
        if (layer >= kLayerCount) continue;
        Part* above = s.layers[layer];
        while (above && ((above->playFlags & kPlayScenery) || PickTopmost(world, selected, above) != above))
            above = above->layerNext[SlotIn(above, layer)];
        InsertBefore(s.layers[layer], selected, layer, above);
    }
}

void ClearLayerLists(SimWorld& world) {
    for (Part*& head : State(world).layers) head = nullptr;
}

void DrawLayers(SimWorld& world) { DrawLayersQuietly(world, {}); }

void DrawLayersQuietly(SimWorld& world, const std::vector<const Part*>& quiet) {
    DrawState& s = State(world);
    // A part in `quiet` (sorted) is drawn with its frame sounds muted.
    auto draw = [&](Part* p, auto&& drawPart) {
        if (quiet.empty() || !std::binary_search(quiet.begin(), quiet.end(), p)) return drawPart();
        bool muted = std::exchange(s.muteFrameSounds, true);
        drawPart();
        s.muteFrameSounds = muted;
    };
    for (int32_t layer = kLayerCount - 1; layer >= 0; --layer) {
        // The layer's joining walls draw their corners after the whole layer, over its parts.
        Part* walls = nullptr;
        Part** wallsEnd = &walls;
        for (Part* p = s.layers[layer]; p;) {
            Part* next = p->layerNext[SlotIn(p, layer)];
            p->playFlags &= ~kPlayInLayers;
            draw(p, [&] {
                if (p->redrawCode & kDrawUnderErase) {
                    DrawPartUnderErase(world, p, layer);
                } else {
                    DrawPartSlot(world, p, layer);
                }
            });
            if (p->playFlags & kPlayJoiningWall) {
                *wallsEnd = p;
                wallsEnd = &p->chainNext;
            }
            p = next;
        }
        *wallsEnd = nullptr;
        for (Part* wall = walls; wall; wall = wall->chainNext)
            draw(wall, [&] { DrawWallJoins(world, wall); });
    }
    ClearLayerLists(world);
}

namespace {

// The layer lists of DrawAllParts(all). With `quiet`, every part goes into them and those that
// DrawAllParts(0) would not draw are listed in `quiet`: the unmarked ones and the ones marked
// under erase that no restored rectangle meets, those whose drawing plays no sound left out
// (muting them changes nothing).
void BuildLayerLists(SimWorld& world, int32_t all, std::vector<const Part*>* quiet) {
    RestoredRects restored(world);
    Part* selected = world.context.selectedPart;
    if (selected) selected->playFlags &= ~kPlayInLayers;
    ClearDrawnThisFrame(world.draw);
    for (uint32_t list : {kListMoving, kListFixed}) {
        for (Part* p : Parts(world, list)) {
            if (!all && !p->redrawCode) {
                if (!quiet) continue;
                if (DrawingPlaysSounds(world, p)) quiet->push_back(p);
            } else if (all) {
                p->redrawCode = 0;
            } else {
                if (p->redrawCode & kDrawFramesMask) --p->redrawCode;
                if (quiet && (p->redrawCode & kDrawUnderErase) && !HasTrait(p->type, kTraitLink) &&
                    DrawingPlaysSounds(world, p) && !restored.Meet(p))
                    quiet->push_back(p);
            }
            AddToLayerLists(world, p);
        }
    }
    if (selected && !(selected->playFlags & kPlayInLayers)) AddSelectedToLayerLists(world);
}

}  // namespace

void DrawAllParts(SimWorld& world, int32_t all) {
    BuildLayerLists(world, all, nullptr);
    DrawLayers(world);
}

int64_t RestoredArea(SimWorld& world) {
    int64_t area = 0;
    for (const EraseRect* n = State(world).screenCopyList; n; n = n->next)
        if (n->count == 0) area += int64_t{n->x2 - n->x1 + 1} * (n->y2 - n->y1 + 1);
    return area;
}

bool DrawRunFrame(SimWorld& world, int64_t wholeFrameArea) {
    if (!State(world).playfield.Buffer() || RestoredArea(world) <= wholeFrameArea) {
        DrawAllParts(world, 0);
        return false;
    }
    // The marks are kept and counted down as the piecewise pass would; the parts it would not
    // have drawn are drawn too, quietly, so that the frame sounds are the same either way.
    std::vector<const Part*> quiet;
    BuildLayerLists(world, 0, &quiet);
    std::sort(quiet.begin(), quiet.end());
    FillPlayfield(world);
    OverWholePlayfield(world, [&] { DrawLayersQuietly(world, quiet); });
    return true;
}

void DrawPartSlot(SimWorld& world, Part* part, int32_t layer) {
    if ((part->playFlags & kPlayScenery) && !world.context.ShowsPuzzleScenery()) return;
    RunDraw(world, part, layer);
}

void DrawPartUnderErase(SimWorld& world, Part* part, int32_t layer) {
    if (HasTrait(part->type, kTraitLink)) {
        DrawPartSlot(world, part, layer);
        return;
    }
    const ScreenBox box = ScreenBoxOf(world, part);
    for (const EraseRect* n = State(world).screenCopyList; n; n = n->next) {
        if (n->count != 0) continue;
        if (n->x1 <= box.left && n->x2 >= box.right && n->y1 <= box.top && n->y2 >= box.bottom) {
            ClipToPlayfield(world);
            DrawPartSlot(world, part, layer);
            return;
        }
    }
    for (const EraseRect* n = State(world).screenCopyList; n; n = n->next) {
        if (!RestoredAndMeets(n, box)) continue;
        GKCurrentBuffer->SetClipRectXYWH(n->x1, n->y1, n->x2 - n->x1 + 1, n->y2 - n->y1 + 1);
        DrawPartSlot(world, part, layer);
    }
    ClipToPlayfield(world);
}

void ClipToPlayfield(SimWorld& world) { State(world).playfield.Clip(false); }

void DrawPlayfieldWhole(SimWorld& world) {
    PlayfieldArea& area = State(world).playfield;
    GKBuffer* buffer = area.Buffer();
    if (!buffer) return;
    GKBuffer* previous = GKBuffer::SelectBuffer(buffer);
    FillPlayfield(world);
    area.Clip(true);
    OverWholePlayfield(world, [&world] { DrawAllParts(world, 1); });
    area.PopClip();
    GKBuffer::SelectBuffer(previous);
}

Part* PickTopmost(SimWorld& world, Part* a, Part* b) {
    if (!a) return b;
    if (!b) return a;
    bool aFixed = a->runFlags & kRunBelongsFixed, bFixed = b->runFlags & kRunBelongsFixed;
    if (aFixed != bFixed) {
        if (HasTrait(b->type, kTraitPipe)) return b;
        if (HasTrait(a->type, kTraitPipe)) return a;
        return aFixed ? b : a;
    }
    const PartTypeRecord &ta = PartType(world, a->type), &tb = PartType(world, b->type);
    if (ta.layer[0] != tb.layer[0]) return ta.layer[0] < tb.layer[0] ? a : b;
    if (ta.mass != tb.mass) return ta.mass < tb.mass ? a : b;
    if (a->type == kLiftCarrier && b->type == kLiftCarrier) {
        if (a->y != b->y) return a->y < b->y ? a : b;
    } else if (a->y != b->y) {
        return a->y > b->y ? a : b;
    }
    return a->x > b->x ? a : b;
}
