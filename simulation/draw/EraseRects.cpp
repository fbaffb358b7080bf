#include "simulation/draw/EraseRects.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <vector>

#include "core/GKLanes.h"
#include "core/GKMergeWalk.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/QuadCurve.h"
#include "simulation/world/SimWorld.h"

namespace {

// How much more than the two rectangles' costs their union may cost for them to merge.
constexpr uint32_t kMergeSlack = 20;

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

EraseChain* FindChain(DrawState& s, int64_t due) {
    for (EraseChain& chain : s.eraseChains)
        if (chain.due == due) return &chain;
    return nullptr;
}

int64_t DueOf(const DrawState& s, const EraseRect* node) { return s.erasePasses + node->count; }

// The chain of a due pass, made (in an empty one when there is one) when it has none.
EraseChain& ChainFor(DrawState& s, int64_t due) {
    if (EraseChain* chain = FindChain(s, due)) return *chain;
    for (EraseChain& chain : s.eraseChains) {
        if (!chain.nodes.empty()) continue;
        chain.due = due;
        chain.unpaired = 0;
        return chain;
    }
    EraseChain& chain = s.eraseChains.emplace_back();
    chain.due = due;
    return chain;
}

// Empties the chain, its storage kept for another.
void Drop(EraseChain& chain) {
    chain.due = 0;
    chain.unpaired = 0;
    for (auto* v : {&chain.x1, &chain.y1, &chain.x2, &chain.y2, &chain.cost}) v->clear();
    chain.nodes.clear();
}

// Nodes of the count are all paired with twins (true when there are none).
bool AllPaired(DrawState& s, int32_t count) {
    const EraseChain* chain = FindChain(s, s.erasePasses + count);
    return !chain || chain->unpaired == 0;
}

// Puts an unpaired node at the head of the erase list and into its chain.
void Link(DrawState& s, EraseRect* node) {
    node->prev = nullptr;
    node->next = s.eraseList;
    if (node->next) node->next->prev = node;
    s.eraseList = node;
    node->order = ++s.eraseAdded;
    EraseChain& chain = ChainFor(s, DueOf(s, node));
    node->slot = static_cast<int32_t>(chain.nodes.size());
    chain.x1.push_back(node->x1);
    chain.y1.push_back(node->y1);
    chain.x2.push_back(node->x2);
    chain.y2.push_back(node->y2);
    chain.cost.push_back(static_cast<int32_t>(node->cost));
    chain.nodes.push_back(node);
    ++chain.unpaired;
}

// Takes the node out of the erase list and its chain; its twin stays, unpaired.
void Unlink(DrawState& s, EraseChain& chain, EraseRect* node) {
    (node->prev ? node->prev->next : s.eraseList) = node->next;
    if (node->next) node->next->prev = node->prev;
    const size_t slot = static_cast<size_t>(node->slot), last = chain.nodes.size() - 1;
    for (auto* v : {&chain.x1, &chain.y1, &chain.x2, &chain.y2, &chain.cost}) {
        (*v)[slot] = (*v)[last];
        v->pop_back();
    }
    chain.nodes[slot] = chain.nodes[last];
    chain.nodes[slot]->slot = node->slot;
    chain.nodes.pop_back();
    if (EraseRect* twin = node->twin) {
        twin->twin = nullptr;
        ++FindChain(s, DueOf(s, twin))->unpaired;
    } else {
        --chain.unpaired;
    }
}

void Pair(DrawState& s, EraseRect* a, EraseRect* b) {
    a->twin = b;
    b->twin = a;
    --FindChain(s, DueOf(s, a))->unpaired;
    --FindChain(s, DueOf(s, b))->unpaired;
}

bool SameRect(const EraseRect& a, const EraseRect& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

// The cost of the union of the two rectangles, when it is at most both costs and the slack more (the merge
// rule); nothing otherwise.
std::optional<uint32_t> JoinedCost(const EraseRect& a, const EraseRect& b) {
    uint32_t joined =
        EraseRectCost(std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2));
    if (joined > a.cost + b.cost + kMergeSlack) return std::nullopt;
    return joined;
}

// Merges the new node with every node of its count that it is cheap to join, walking round the
// list from its head until a whole round since the last merge found nothing more. A node of
// another count never joins, and the nodes the walk passes without joining would not join, so
// each step joins, of the chain's nodes the node can join, the first after the walk's place
// (lower order), else the first from the head: the same merges in the same order. With `taken`,
// the twins of the nodes merged are gathered.
void MergeIntoChain(SimWorld& world, EraseRect* node, std::vector<EraseRect*>* taken) {
    DrawState& s = State(world);
    EraseChain* chain = FindChain(s, DueOf(s, node));
    if (!chain) return;
    GKMergeWalk<EraseRect> walk;
    for (;;) {
        auto consider = [&](size_t i) { walk.Consider(chain->nodes[i]); };
        const size_t n = chain->nodes.size();
        const GKLanes x1 = GKLanes{} + node->x1, y1 = GKLanes{} + node->y1;
        const GKLanes x2 = GKLanes{} + node->x2, y2 = GKLanes{} + node->y2;
        const GKULanes allowed = GKULanes{} + (node->cost + kMergeSlack);
        size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            const GKLanes w =
                GKMaxLanes(GKLoadLanes(&chain->x2[i]), x2) - GKMinLanes(GKLoadLanes(&chain->x1[i]), x1);
            const GKLanes h =
                GKMaxLanes(GKLoadLanes(&chain->y2[i]), y2) - GKMinLanes(GKLoadLanes(&chain->y1[i]), y1);
            const GKULanes joined = GKULanes(w >> 3) * GKULanes(h);
            const GKLanes joins = GKLanes(joined <= GKULanes(GKLoadLanes(&chain->cost[i])) + allowed);
            if (!GKAnyLane(joins)) continue;
            for (size_t k = 0; k < 4; ++k)
                if (joins[k]) consider(i + k);
        }
        for (; i < n; ++i)
            if (JoinedCost(*chain->nodes[i], *node)) consider(i);
        EraseRect* e = walk.Take();
        if (!e) return;
        const uint32_t joined = *JoinedCost(*e, *node);
        node->x1 = std::min(node->x1, e->x1), node->y1 = std::min(node->y1, e->y1);
        node->x2 = std::max(node->x2, e->x2), node->y2 = std::max(node->y2, e->y2);
        node->cost = joined;
        if (taken) taken->push_back(e->twin);
        Unlink(s, *chain, e);
        ReturnNode(world, e);
        ++s.merges;
    }
}

// The merges of a rectangle whose twin has just been added to a chain holding, node for node, the
// same rectangles as the rectangle's own: the walk would merge the twins of the nodes the twin's
// walk merged, into the twin's rectangle.
void TakeTwinMerges(SimWorld& world, EraseRect* node, const EraseRect& twin) {
    DrawState& s = State(world);
    EraseChain* chain = FindChain(s, DueOf(s, node));
    for (EraseRect* merged : s.twinMerges) {
        Unlink(s, *chain, merged);
        ReturnNode(world, merged);
        ++s.merges;
    }
    node->x1 = twin.x1, node->y1 = twin.y1, node->x2 = twin.x2, node->y2 = twin.y2;
    node->cost = twin.cost;
}

// Adds the rectangle, cut to the playfield, with the count; null when nothing is left of it. It
// takes the merges of `mergedTwin` when given, else walks its chain (gathering into `taken` the
// twins of the nodes it merged, when given).
EraseRect* AddNode(SimWorld& world, const GKRect& rect, int32_t count, std::vector<EraseRect*>* taken,
                   const EraseRect* mergedTwin) {
    DrawState& s = State(world);
    const PlayfieldArea& area = s.playfield;
    int32_t x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    if (w < 0) x += w, w = -w;
    if (h < 0) y += h, h = -h;
    const GKRect clip = area.ClipCut();
    const int32_t x1 = std::max(x, clip.x), y1 = std::max(y, clip.y);
    const int32_t x2 = std::min(x + w - 1, clip.x + clip.w - 1),
                  y2 = std::min(y + h - 1, clip.y + clip.h - 1);
    if (x1 > x2 || y1 > y2) return nullptr;
    if (!s.pool) init_er_rect(world, kEraseGrowth);  // the twin may have taken the last node
    EraseRect* node = TakeNode(world);
    node->x1 = x1, node->y1 = y1, node->x2 = x2, node->y2 = y2;
    node->count = count;
    node->cost = EraseRectCost(x1, y1, x2, y2);
    s.redrawFlag = true;
    if (mergedTwin) {
        TakeTwinMerges(world, node, *mergedTwin);
    } else {
        MergeIntoChain(world, node, taken);
    }
    Link(s, node);
    return node;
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

const EraseChain* DueEraseChain(SimWorld& world) {
    DrawState& s = State(world);
    const EraseChain* chain = FindChain(s, s.erasePasses + 1);
    return chain && !chain->nodes.empty() ? chain : nullptr;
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
    s.eraseChains.clear();
    s.poolBlocks.clear();
}

void ClearEraseList(SimWorld& world) {
    ReturnList(world, State(world).eraseList);
    State(world).eraseChains.clear();
}
void ClearScreenCopyList(SimWorld& world) { ReturnList(world, State(world).screenCopyList); }

void AddEraseRect(SimWorld& world, const GKRect& rect, int32_t count) {
    DrawState& s = State(world);
    if (!s.playfield.Buffer()) return;
    if (!s.pool) init_er_rect(world, kEraseGrowth);
    if (count < 1) return;
    if (count != 1 && count != 2) {
        AddNode(world, rect, count, nullptr, nullptr);
        return;
    }
    // The twin goes first. While every node of both counts is paired, the two chains hold the same
    // rectangles in the same order, and the rectangle takes its twin's merges instead of walking.
    const bool mirrored = AllPaired(s, count) && AllPaired(s, count + kEraseTwin);
    s.twinMerges.clear();
    EraseRect* twin = AddNode(world, rect, count + kEraseTwin, mirrored ? &s.twinMerges : nullptr, nullptr);
    EraseRect* node = AddNode(world, rect, count, nullptr, mirrored ? twin : nullptr);
    if (node && twin && SameRect(*node, *twin)) Pair(s, node, twin);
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
    // The rectangles falling due are their chain's, packed.
    int64_t dueArea = 0;
    if (const EraseChain* due = DueEraseChain(world))
        for (size_t i = 0, n = due->nodes.size(); i < n; ++i)
            dueArea += int64_t{due->x2[i] - due->x1[i] + 1} * (due->y2[i] - due->y1[i] + 1);
    const bool fill = dueArea <= wholeFrameArea;
    GKColor oldColour = buffer->SetColor(world.context.levelHeader.background);
    uint32_t oldFill = buffer->SetFlags(GKDrawFill);
    for (EraseRect* node = s.eraseList; node;) {
        EraseRect* next = node->next;
        int32_t was = node->count--;
        if (was == 1 || node->count == kEraseTwin) {
            if (was == 1 && fill) {
                GKRect r{node->x1, node->y1, node->x2 - node->x1 + 1, node->y2 - node->y1 + 1};
                buffer->DrawRect(&r);
            }
            (node->prev ? node->prev->next : s.eraseList) = next;
            if (next) next->prev = node->prev;
            node->count = was == 1 ? 0 : kEraseTwin;
            node->next = s.screenCopyList;
            s.screenCopyList = node;
        }
        node = next;
    }
    // Every node of the two chains falling due has left; the chains are kept for reuse.
    for (int64_t due : {s.erasePasses + 1, s.erasePasses + kEraseTwin + 1})
        if (EraseChain* chain = FindChain(s, due)) Drop(*chain);
    ++s.erasePasses;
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
