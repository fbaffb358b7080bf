/*
 * Manages a fixed pool of push nodes held in world.pushNodes, with a free list and a queue that
 * are both singly linked through next. QueuePush takes a node from the free list and inserts it in
 * descending key order. ClearPushQueue returns every queued node to the free list. AllocPushQueue
 * rebuilds the pool, so it resets both list heads.
 */
#include "simulation/physics/PushQueue.h"

#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"

bool AllocPushQueue(SimWorld& world, int32_t nodes) {
    if (nodes < 1) return false;
    world.pushNodes.assign(static_cast<size_t>(nodes), PushNode{});
    world.pushHead = nullptr;
    world.pushFree = nullptr;
    for (PushNode& node : world.pushNodes) {
        node.next = world.pushFree;
        world.pushFree = &node;
    }
    return true;
}

void ClearPushQueue(SimWorld& world) {
    while (PushNode* node = world.pushHead) {
        world.pushHead = node->next;
        *node = {world.pushFree, nullptr, 0};
        world.pushFree = node;
    }
}

bool QueuePush(SimWorld& world, const Part* pusher, Part* pushed) {
    int32_t key = pusher->momentum;
    for (PushNode* n = world.pushHead; n; n = n->next)
        if (n->part == pushed && n->key >= key) return false;
    PushNode* node = world.pushFree;
    if (!node) return false;
    world.pushFree = node->next;
    node->part = pushed;
    node->key = key;
    if (!world.pushHead || key > world.pushHead->key) {
        node->next = world.pushHead;
        world.pushHead = node;
        return true;
    }
    PushNode* at = world.pushHead;
    while (at->next && at->next->key > key) at = at->next;
    node->next = at->next;
    at->next = node;
    return true;
}

int32_t ClampLoad(int32_t a, int32_t b) {
    int64_t sum = int64_t(a) + b;
    // The sum is taken in 64 bits: 31990 + 20 gives 32010, which is clamped to 32000.
    return sum < 32001 ? static_cast<int32_t>(sum) : 32000;
}

void AddStackLoad(Part* part) {
    for (Part* p = part->chainNext; p; p = p->chainNext) part->mass = ClampLoad(part->mass, p->mass);
    if (part->type == kSupplyCarrier) part->mass = ClampLoad(part->mass, part->value2 / 2);
}
