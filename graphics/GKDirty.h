#pragma once
#include <cstdint>
#include <vector>

struct GKRect;
class GKBuffer;

// Head flags of a dirty list.
constexpr uint32_t kDirtyOutline = 0x4;  // Flush outlines each rectangle in the current colour first
constexpr uint32_t kDirtyMerge = 0x8;    // merge a new rectangle with nearby ones
constexpr uint32_t kDirtyTrim = 0x10;    // trim a new rectangle against ones that cover it along one axis
constexpr uint32_t kDirtyFrozen = 0x20;  // Add and AddLine do nothing
constexpr uint32_t kDirtyNewList = 0x9;  // the flags of a new list

// Node flag: the first node of an allocated block of the shared pool.
constexpr uint32_t kDirtyBlockStart = 0x2;

// One rectangle of a dirty list, corners with the right and bottom edges exclusive. The fields
// after the corners are the list's own: the node before it, its place in the list's packed
// corners and when it was added.
struct GKDirtyNode {
    GKDirtyNode* next = nullptr;
    int64_t area = 0;  // (x2 - x1) * (y2 - y1); 64-bit so that huge rectangles cannot wrap
    uint32_t flags = 0;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GKDirtyNode* prev = nullptr;
    int32_t slot = 0;
    uint64_t order = 0;
};

// A list of dirty rectangles. The head has the shape of a node: next is the first node, area the
// sum of the nodes' areas, x1..y2 their bounding rectangle (all 0 when empty). Nodes come from one
// pool shared by every list and are never given back to the system while the program runs.
class GKDirty : public GKDirtyNode {
public:
    GKDirty() { flags = kDirtyNewList; }
    ~GKDirty() { Clear(); }
    GKDirty(const GKDirty&) = delete;
    GKDirty& operator=(const GKDirty&) = delete;

    // Adds a block of n zero-filled nodes to the pool; returns the pool size (0 on failure or n < 0).
    // Init(0) only returns the pool size.
    static int Init(int n);
    // Test hook: frees every pool block when all nodes are free; false (and nothing freed) otherwise.
    static bool Reset();
    // Number of nodes on the pool's free list.
    static int FreeCount();

    // Adds the rectangle (x, y, w, h), cut to clip when clip is not null, merging or trimming it
    // against the list's rectangles as the head flags say.
    void Add(int x, int y, int w, int h, const GKRect* clip);
    // Adds the box of the line x1, y1, x2, y2 (both ends included), split into at most nine boxes.
    void AddLine(const int line[4], const GKRect* clip);
    // Presents every rectangle of the list through the buffer (null: GKCurrentBuffer). The list is kept.
    void Flush(GKBuffer* buffer);
    // Hands every node back to the pool.
    void Clear();

    bool IsEmpty() const { return next == nullptr; }
    // Nodes in the list, kept as they come and go so that the merge never walks the list to count.
    int Count() const { return count_; }

private:
    // The merge of a list that merges without trimming, through the packed corners.
    void MergeFast(GKDirtyNode* node);
    void Unlink(GKDirtyNode* node);
    void Pack();
    void PackNode(GKDirtyNode* node);

    int count_ = 0;
    // Every node's corners, packed in no order (a node's slot says where), so that the merge
    // finds the few nodes it may join in one pass over them; kept once the list is long.
    bool packed_ = false;
    std::vector<int32_t> left_, top_, right_, bottom_;
    std::vector<GKDirtyNode*> nodes_;
    uint64_t added_ = 0;  // nodes ever added; a node's order
};
