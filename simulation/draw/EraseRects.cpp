#include "simulation/draw/EraseRects.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/QuadCurve.h"
#include "simulation/world/SimWorld.h"

namespace {

DrawState& State(SimWorld& world) { return world.draw; }

EraseRect* TakeNode(SimWorld& world) {
    DrawState& s = State(world);
    EraseRect* node = s.pool;
    s.pool = node->next;
    *node = {};
    return node;
}

void ReturnNode(SimWorld& world, EraseRect* node) {
    DrawState& s = State(world);
    node->next = s.pool;
    s.pool = node;
}

void ReturnList(SimWorld& world, EraseRect*& list) {
    while (EraseRect* node = list) {
        list = node->next;
        ReturnNode(world, node);
    }
}

// Merges the new node with every node of its count that it is cheap to join, walking round the
// list until a whole round since the last merge found nothing more. The list's length is learnt
// on the first round, which walks it whole anyway, instead of by counting it beforehand: until
// the first round ends, a whole round since the last merge cannot have passed.
void MergeIntoList(SimWorld& world, EraseRect* node) {
    DrawState& s = State(world);
    int32_t remaining = -1;  // nodes in the list, once the first round has walked it
    int32_t kept = 0;        // nodes the first round left in the list
    int32_t sinceMerge = 0;
    bool merged = false;
    EraseRect* prev = nullptr;
    EraseRect* cur = s.eraseList;
    while (remaining < 0 || (remaining > 0 && sinceMerge < remaining)) {
        if (!cur) {
            if (!merged) break;
            if (remaining < 0) {
                remaining = kept;
                if (sinceMerge >= remaining) break;
            }
            prev = nullptr;
            cur = s.eraseList;
            continue;
        }
        EraseRect* next = cur->next;
        if (cur->count == node->count) {
            int32_t x1 = std::min(cur->x1, node->x1), y1 = std::min(cur->y1, node->y1);
            int32_t x2 = std::max(cur->x2, node->x2), y2 = std::max(cur->y2, node->y2);
            uint32_t joined = EraseRectCost(x1, y1, x2, y2);
            if (joined <= cur->cost + node->cost + 20u) {
                (prev ? prev->next : s.eraseList) = next;
                ReturnNode(world, cur);
                node->x1 = x1, node->y1 = y1, node->x2 = x2, node->y2 = y2;
                node->cost = joined;
                ++s.merges;
                merged = true;
                sinceMerge = 0;
                if (remaining > 0) --remaining;
                cur = next;
                continue;
            }
        }
        if (remaining < 0) ++kept;
        ++sinceMerge;
        prev = cur;
        cur = next;
    }
}

IntPoint Midpoint(IntPoint a, IntPoint b) { return {(a.x + b.x) >> 1, (a.y + b.y) >> 1}; }

void InvalidateLineAt(SimWorld& world, IntPoint p1, IntPoint p2, int32_t count, int32_t depth) {
    int32_t x = std::min(p1.x, p2.x), y = std::min(p1.y, p2.y);
    int32_t w = std::abs(p1.x - p2.x) + 1, h = std::abs(p1.y - p2.y) + 1;
    if (w >= h) {
        y -= 1;
        h += 2;
    } else {
        x -= 1;
        w += 2;
    }
    if (w > 16 && h > 16 && depth < 2) {
        IntPoint m = Midpoint(p1, p2);
        InvalidateLineAt(world, p1, m, count, depth + 1);
        InvalidateLineAt(world, m, p2, count, depth + 1);
        IntPoint q1{m.x + (p1.x - m.x) / 4, m.y + (p1.y - m.y) / 4};
        IntPoint q2{m.x + (p2.x - m.x) / 4, m.y + (p2.y - m.y) / 4};
        InvalidateLineAt(world, q1, q2, count, depth + 1);
        return;
    }
    InvalidateBox(world, {x, y}, {w, h}, count);
}

}  // namespace

uint32_t EraseRectCost(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return static_cast<uint32_t>(((x2 - x1) / 8) * (y2 - y1));
}

int32_t EraseListLength(const EraseRect* list) {
    int32_t n = 0;
    for (; list; list = list->next) ++n;
    return n;
}

void init_er_rect(SimWorld& world, int32_t n) {
    DrawState& s = State(world);
    if (s.pool || n <= 0) return;
    EraseRect* block = new (std::nothrow) EraseRect[static_cast<size_t>(n)]();
    if (!block) {
        std::fputs("init_er_rect() could not allocate buffer\n", stderr);
        std::abort();
    }
    for (int32_t i = 0; i < n; ++i) block[i].next = i + 1 < n ? &block[i + 1] : nullptr;
    s.pool = block;
    s.poolBlocks.emplace_back(block);
}

void FreeEraseRectPool(SimWorld& world) {
    DrawState& s = State(world);
    s.pool = s.eraseList = s.screenCopyList = nullptr;
    s.poolBlocks.clear();
}

void ClearEraseList(SimWorld& world) { ReturnList(world, State(world).eraseList); }
void ClearScreenCopyList(SimWorld& world) { ReturnList(world, State(world).screenCopyList); }

void AddEraseRect(SimWorld& world, const GKRect& rect, int32_t count) {
    DrawState& s = State(world);
    PlayfieldArea& area = s.playfield;
    if (!area.Buffer()) return;
    if (!s.pool) init_er_rect(world, kEraseGrowth);
    if (count < 1) return;
    if (count == 1 || count == 2) AddEraseRect(world, rect, count + kEraseTwin);
    int32_t x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    if (w < 0) x += w, w = -w;
    if (h < 0) y += h, h = -h;
    area.Clip(true);
    GKRect clip;
    area.Buffer()->GetClipRect(&clip);
    area.PopClip();
    EraseRect* node = TakeNode(world);
    node->x1 = std::max(x, clip.x);
    node->y1 = std::max(y, clip.y);
    node->x2 = std::min(x + w - 1, clip.x + clip.w - 1);
    node->y2 = std::min(y + h - 1, clip.y + clip.h - 1);
    node->count = count;
    if (node->x1 > node->x2 || node->y1 > node->y2) {
        ReturnNode(world, node);
        return;
    }
    s.redrawFlag = true;
    node->cost = EraseRectCost(node->x1, node->y1, node->x2, node->y2);
    MergeIntoList(world, node);
    node->next = s.eraseList;
    s.eraseList = node;
}

void InvalidateBox(SimWorld& world, IntPoint position, IntPoint size, int32_t count) {
    const SimContext& c = world.context;
    AddEraseRect(world, {position.x - c.scrollX, position.y - c.scrollY, size.x, size.y}, count);
}

void InvalidateLine(SimWorld& world, IntPoint p1, IntPoint p2, int32_t count) {
    InvalidateLineAt(world, p1, p2, count, 0);
}

void InvalidateCurve(SimWorld& world, IntPoint p1, IntPoint p2, int32_t count, int32_t sag) {
    if (sag < kStraightSag) {
        InvalidateLine(world, p1, p2, count);
        return;
    }
    WalkQuadCurve(kSagCurveLevel, p1, SagControlPoint(p1, p2, sag), p2,
                  [&world, count](IntPoint a, IntPoint b) { InvalidateLine(world, a, b, count); });
}

void InvalidateBelt(SimWorld& world, Part* beltPart, int32_t which) {
    if (!(which & 3) || !beltPart->belt) return;
    for (const IntSegment& run : {beltPart->belt->prevLine1, beltPart->belt->prevLine2})
        InvalidateLine(world, {run.x1, run.y1}, {run.x2, run.y2}, 1);
}

void InvalidateView(SimWorld& world, int32_t which) {
    GKBuffer* buffer = State(world).playfield.Buffer();
    if (!buffer) return;
    GKRect whole{0, 0, buffer->Width(), buffer->Height()};
    if (which & 1) AddEraseRect(world, whole, 1);
    if (which & 2) AddEraseRect(world, whole, 2);
}

bool EraseBackground(SimWorld& world, int64_t wholeFrameArea) {
    DrawState& s = State(world);
    GKBuffer* buffer = s.playfield.Buffer();
    if (!buffer) return false;
    int64_t dueArea = 0;
    for (const EraseRect* n = s.eraseList; n; n = n->next)
        if (n->count == 1) dueArea += int64_t{n->x2 - n->x1 + 1} * (n->y2 - n->y1 + 1);
    const bool fill = dueArea <= wholeFrameArea;
    GKColor oldColour = buffer->SetColor(world.context.levelHeader.background);
    uint32_t oldFill = buffer->SetFlags(GKDrawFill);
    EraseRect** link = &s.eraseList;
    while (EraseRect* node = *link) {
        int32_t was = node->count--;
        if (was == 1 || node->count == kEraseTwin) {
            if (was == 1 && fill) {
                GKRect r{node->x1, node->y1, node->x2 - node->x1 + 1, node->y2 - node->y1 + 1};
                buffer->DrawRect(&r);
            }
            *link = node->next;
            node->count = was == 1 ? 0 : kEraseTwin;
            node->next = s.screenCopyList;
            s.screenCopyList = node;
            continue;
        }
        link = &node->next;
    }
    if (!oldFill) buffer->ClearFlags(GKDrawFill);
    buffer->SetColor(oldColour);
    return fill;
}

void RedrawHotspotsUnderErase(SimWorld& world) {
    DrawState& s = State(world);
    GKBuffer* buffer = s.playfield.Buffer();
    auto redraw = world.hooks.redrawHotspotsIn;
    if (!buffer || !redraw) return;
    GKRect saved;
    buffer->GetClipRect(&saved);
    for (EraseRect* node = s.screenCopyList; node; node = node->next) {
        if (node->count == kEraseTwin) continue;
        GKRect r{node->x1, node->y1, node->x2 - node->x1 + 1, node->y2 - node->y1 + 1};
        buffer->SetClipRect(&r);
        redraw(buffer, r);
    }
    buffer->SetClipRect(&saved);
}
