#include "graphics/GKDirty.h"

#include <algorithm>
#include <cstdlib>

#include "core/GKError.h"
#include "core/GKLanes.h"
#include "core/GKMemory.h"
#include "core/GKMergeWalk.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"

namespace {

// The shared node pool: its free list and the number of nodes ever added to it.
struct DirtyPool {
    GKDirtyNode* freeList = nullptr;
    int size = 0;
};
DirtyPool pool;

// Depth of AddLine's splitting; a line is split at most twice.
int addLineDepth = 0;

constexpr int kGrowBlock = 1170;

int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

int64_t AreaOf(int64_t x1, int64_t y1, int64_t x2, int64_t y2) { return (x2 - x1) * (y2 - y1); }

// A node handed out keeps only its block mark.
GKDirtyNode* TakeNode() {
    GKDirtyNode* node = pool.freeList;
    pool.freeList = node->next;
    node->next = nullptr;
    return node;
}

void GiveNode(GKDirtyNode* node) {
    node->next = pool.freeList;
    pool.freeList = node;
}

// Trims the new node against e when e covers it along one axis. Returns true when the node changed.
bool Trim(GKDirtyNode& n, const GKDirtyNode& e) {
    if (n.x1 >= e.x1 && n.x2 <= e.x2) {
        if (e.y1 <= n.y1 && n.y1 < e.y2 && n.y2 >= e.y2) {
            n.y1 = e.y2;
            return true;
        }
        if (n.y1 < e.y1 && e.y1 < n.y2 && n.y2 <= e.y2) {
            n.y2 = e.y1;
            return true;
        }
    } else if (n.y1 >= e.y1 && n.y2 <= e.y2) {
        if (e.x1 <= n.x1 && n.x1 < e.x2 && n.x2 >= e.x2) {
            n.x1 = e.x2;
            return true;
        }
        if (n.x1 < e.x1 && e.x1 < n.x2 && n.x2 <= e.x2) {
            n.x2 = e.x1;
            return true;
        }
    }
    return false;
}

// How much more than the two nodes' areas the box around both may cover for them to merge.
constexpr int64_t kMergeSlack = 20;

// How far apart on either axis two nodes can be and still merge: the box around both holds at least
// the gap times its height (or width) beyond their two areas, which the slack must cover.
constexpr int64_t kMergeReach = kMergeSlack;

// From this many nodes on, a list that merges without trimming keeps its corners packed.
constexpr int kPackFrom = 16;

// The merge rule: the box around both costs at most 20 more than their two areas.
bool Joinable(const GKDirtyNode& n, const GKDirtyNode& e) {
    int64_t box =
        AreaOf(std::min(n.x1, e.x1), std::min(n.y1, e.y1), std::max(n.x2, e.x2), std::max(n.y2, e.y2));
    return box <= n.area + e.area + kMergeSlack;
}

// The node becomes the box around both.
void Join(GKDirtyNode& n, const GKDirtyNode& e) {
    n.x1 = std::min(n.x1, e.x1);
    n.y1 = std::min(n.y1, e.y1);
    n.x2 = std::max(n.x2, e.x2);
    n.y2 = std::max(n.y2, e.y2);
    n.area = AreaOf(n.x1, n.y1, n.x2, n.y2);
}

}  // namespace

int GKDirty::Init(int n) {
    if (n < 0) return 0;
    if (n == 0) return pool.size;
    auto* block =
        static_cast<GKDirtyNode*>(GKAlloc(sizeof(GKDirtyNode) * static_cast<size_t>(n), GKAllocZero));
    if (!block) {
        GKReportError("GKDirty::Init()\nUnable to allocate %d dirty rectangles.", n);
        return 0;
    }
    block[0].flags = kDirtyBlockStart;
    for (int i = n - 1; i >= 0; --i) GiveNode(&block[i]);
    pool.size += n;
    return pool.size;
}

bool GKDirty::Reset() {
    int inUse = pool.size - FreeCount();
    if (inUse != 0) {
        GKReportError(
            "GKDirty::Reset()\nUnable to free the unused dirty rectangles.  There are still %d rectangles in "
            "use.",
            inUse);
        return false;
    }
    GKDirtyNode* blocks = nullptr;
    for (GKDirtyNode* node = pool.freeList; node;) {
        GKDirtyNode* following = node->next;
        if (node->flags & kDirtyBlockStart) {
            node->next = blocks;
            blocks = node;
        }
        node = following;
    }
    while (blocks) {
        GKDirtyNode* following = blocks->next;
        GKFree(blocks);
        blocks = following;
    }
    pool = DirtyPool{};
    addLineDepth = 0;
    return true;
}

int GKDirty::FreeCount() {
    int n = 0;
    for (const GKDirtyNode* node = pool.freeList; node; node = node->next) ++n;
    return n;
}

void GKDirty::Add(int x, int y, int w, int h, const GKRect* clip) {
    if (flags & kDirtyFrozen) return;
    int64_t left = x, top = y, right = int64_t{x} + w, bottom = int64_t{y} + h;
    if (clip) {
        left = std::max<int64_t>(left, clip->x);
        top = std::max<int64_t>(top, clip->y);
        right = std::min<int64_t>(right, int64_t{clip->x} + clip->w);
        bottom = std::min<int64_t>(bottom, int64_t{clip->y} + clip->h);
    }
    if (right <= left || bottom <= top) return;
    if (!pool.freeList && Init(kGrowBlock) == 0) return;
    // A merging list whose only node holds the rectangle would merge the two into that same
    // rectangle (a trim could only empty it): the list stays as it is. A frame drawn whole adds
    // the whole playfield first and then every part inside it.
    if ((flags & kDirtyMerge) && count_ == 1 && next->x1 <= left && next->y1 <= top && right <= next->x2 &&
        bottom <= next->y2)
        return;

    GKDirtyNode* node = TakeNode();
    node->x1 = Saturate(left);
    node->y1 = Saturate(top);
    node->x2 = Saturate(right);
    node->y2 = Saturate(bottom);
    node->area = AreaOf(node->x1, node->y1, node->x2, node->y2);

    const bool mergeOnly = (flags & (kDirtyMerge | kDirtyTrim)) == kDirtyMerge;
    if (mergeOnly && !packed_ && count_ >= kPackFrom) Pack();
    if (mergeOnly && packed_) {
        MergeFast(node);
    } else if (flags & (kDirtyMerge | kDirtyTrim)) {
        // Walk the list once; after each merge walk on round the list so that the grown node meets
        // every other node once more.
        int remaining = count_;
        GKDirtyNode* prev = this;
        while (remaining > 0) {
            if (!prev->next) prev = this;
            GKDirtyNode* e = prev->next;
            --remaining;
            if ((flags & kDirtyTrim) && Trim(*node, *e)) {
                if (node->x2 <= node->x1 || node->y2 <= node->y1) {
                    GiveNode(node);
                    return;
                }
                node->area = AreaOf(node->x1, node->y1, node->x2, node->y2);
            }
            if ((flags & kDirtyMerge) && Joinable(*node, *e)) {
                Join(*node, *e);
                area -= e->area;
                Unlink(e);
                GiveNode(e);
                remaining = --count_;
                continue;
            }
            prev = e;
        }
    }

    if (node->x2 <= node->x1 || node->y2 <= node->y1) {
        GKReportError("GKDirty::Add()\nInternal error, created an invalid dirty rectangle!");
        GiveNode(node);
        return;
    }
    if (x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0) {
        x1 = node->x1;
        y1 = node->y1;
        x2 = node->x2;
        y2 = node->y2;
    } else {
        x1 = std::min(x1, node->x1);
        y1 = std::min(y1, node->y1);
        x2 = std::max(x2, node->x2);
        y2 = std::max(y2, node->y2);
    }
    area += node->area;
    node->prev = this;
    node->next = next;
    if (next) next->prev = node;
    next = node;
    node->order = ++added_;
    if (packed_) PackNode(node);
    ++count_;
}

void GKDirty::PackNode(GKDirtyNode* node) {
    node->slot = static_cast<int32_t>(nodes_.size());
    left_.push_back(node->x1);
    top_.push_back(node->y1);
    right_.push_back(node->x2);
    bottom_.push_back(node->y2);
    nodes_.push_back(node);
}

void GKDirty::Pack() {
    for (GKDirtyNode* node = next; node; node = node->next) PackNode(node);
    packed_ = true;
}

void GKDirty::Unlink(GKDirtyNode* node) {
    node->prev->next = node->next;
    if (node->next) node->next->prev = node->prev;
    if (!packed_) return;
    const size_t slot = static_cast<size_t>(node->slot), last = nodes_.size() - 1;
    left_[slot] = left_[last];
    top_[slot] = top_[last];
    right_[slot] = right_[last];
    bottom_[slot] = bottom_[last];
    nodes_[slot] = nodes_[last];
    nodes_[slot]->slot = node->slot;
    left_.pop_back();
    top_.pop_back();
    right_.pop_back();
    bottom_.pop_back();
    nodes_.pop_back();
}

void GKDirty::MergeFast(GKDirtyNode* node) {
    // The walk goes round the list from its head and joins the first node it can, goes on round
    // from the node after it, and ends when a whole round joined nothing: each step joins, of the
    // nodes it can join, the first after the walk's place (lower order), else the first from the
    // head. Only a node within kMergeReach on both axes can be joined; the packed corners tell
    // them four at a time.
    GKMergeWalk<GKDirtyNode> walk;
    for (;;) {
        const int32_t left = Saturate(int64_t{node->x1} - kMergeReach);
        const int32_t top = Saturate(int64_t{node->y1} - kMergeReach);
        const int32_t right = Saturate(int64_t{node->x2} + kMergeReach);
        const int32_t bottom = Saturate(int64_t{node->y2} + kMergeReach);
        auto consider = [&](size_t i) {
            if (Joinable(*node, *nodes_[i])) walk.Consider(nodes_[i]);
        };
        const size_t n = nodes_.size();
        size_t i = 0;
        const GKLanes l = GKLanes{} + left, t = GKLanes{} + top, r = GKLanes{} + right,
                      b = GKLanes{} + bottom;
        for (; i + 4 <= n; i += 4) {
            const GKLanes near = (GKLoadLanes(&left_[i]) <= r) & (GKLoadLanes(&right_[i]) >= l) &
                                 (GKLoadLanes(&top_[i]) <= b) & (GKLoadLanes(&bottom_[i]) >= t);
            if (!GKAnyLane(near)) continue;
            for (size_t k = 0; k < 4; ++k)
                if (near[k]) consider(i + k);
        }
        for (; i < n; ++i)
            if (left_[i] <= right && right_[i] >= left && top_[i] <= bottom && bottom_[i] >= top) consider(i);
        GKDirtyNode* e = walk.Take();
        if (!e) return;
        Join(*node, *e);
        area -= e->area;
        Unlink(e);
        GiveNode(e);
        --count_;
    }
}

void GKDirty::AddLine(const int line[4], const GKRect* clip) {
    if (flags & kDirtyFrozen) return;
    int64_t lx1 = line[0], ly1 = line[1], lx2 = line[2], ly2 = line[3];
    int64_t bx = std::min(lx1, lx2), by = std::min(ly1, ly2);
    int64_t w = std::abs(lx2 - lx1) + 1, h = std::abs(ly2 - ly1) + 1;
    if (h > w) {
        bx -= 1;
        w += 2;
    } else {
        by -= 1;
        h += 2;
    }
    if (w > 16 && h > 16 && addLineDepth < 2) {
        ++addLineDepth;
        // Taken in 64 bits: a point between two ints is an int, their difference need not be.
        auto between = [](int64_t from, int64_t to, int64_t parts) {
            return int(from + (to - from) / parts);
        };
        const int mx = between(lx1, lx2, 2), my = between(ly1, ly2, 2);
        const int first[4] = {line[0], line[1], mx, my};
        const int second[4] = {mx, my, line[2], line[3]};
        const int joint[4] = {between(mx, lx1, 4), between(my, ly1, 4), between(mx, lx2, 4),
                              between(my, ly2, 4)};
        AddLine(first, clip);
        AddLine(second, clip);
        AddLine(joint, clip);
        --addLineDepth;
        return;
    }
    Add(Saturate(bx), Saturate(by), Saturate(w), Saturate(h), clip);
}

void GKDirty::Flush(GKBuffer* buffer) {
    if (!buffer) buffer = GKCurrentBuffer;
    if (!next || !buffer) return;
    const bool outline = flags & kDirtyOutline;
    uint32_t savedFill = 0, savedListFlags = 0;
    GKRect savedClip{};
    if (outline) {
        savedFill = buffer->ClearFlags(GKDrawFill);
        buffer->GetClipRect(&savedClip);
        buffer->SetClipRectXYWH(0, 0, buffer->Width(), buffer->Height());
        if (GKDirty* own = buffer->Dirty()) {
            savedListFlags = own->flags;
            own->flags = (savedListFlags & 0x1c) | 0x21;
        }
    }
    buffer->Prepare(1);
    for (const GKDirtyNode* node = next; node; node = node->next) {
        GKRect r{node->x1, node->y1, node->x2 - node->x1, node->y2 - node->y1};
        if (outline) buffer->DrawRect(&r);
        buffer->Present(&r);
    }
    buffer->Unprepare(1);
    if (outline) {
        buffer->SetFlags(savedFill);
        buffer->SetClipRect(&savedClip);
        if (GKDirty* own = buffer->Dirty()) own->flags = (savedListFlags & 0x3c) | 1;
    }
}

void GKDirty::Clear() {
    while (next) {
        GKDirtyNode* node = next;
        next = node->next;
        GiveNode(node);
    }
    packed_ = false;
    left_.clear();
    top_.clear();
    right_.clear();
    bottom_.clear();
    nodes_.clear();
    area = 0;
    x1 = y1 = x2 = y2 = 0;
    count_ = 0;
}
