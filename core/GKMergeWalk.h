#pragma once
// The node a merge walk round a list joins next. The walk goes from the list's head (the newest
// node, the highest order) towards older ones and on round from the head again; of the nodes a
// step can join it reaches first the newest one older than its place, else the newest of all.
// The dirty and erase lists find their candidates from packed corners in no order and ask this
// which one the walk would have taken, so that their merges stay the walk's, node for node.
#include <cstdint>

template <typename Node>
class GKMergeWalk {
public:
    // A node the step can join.
    void Consider(Node* node) {
        Node*& best = node->order < place_ ? after_ : first_;
        if (!best || node->order > best->order) best = node;
    }
    // The step's node, null when it can join none; the walk goes on from there.
    Node* Take() {
        Node* node = after_ ? after_ : first_;
        after_ = first_ = nullptr;
        if (node) place_ = node->order;
        return node;
    }

private:
    uint64_t place_ = UINT64_MAX;
    Node* after_ = nullptr;  // the newest joinable node older than the walk's place
    Node* first_ = nullptr;  // the newest joinable node
};
