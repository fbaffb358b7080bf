#include "simulation/physics/PushQueue.h"

#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"

bool AllocPushQueue(int32_t nodes) {
    if (nodes < 1) return false;
    SimWorld& w = Sim();
    w.pushNodes.assign(static_cast<size_t>(nodes), PushNode{});
    w.pushHead = nullptr;
    w.pushFree = nullptr;
    for (PushNode& node : w.pushNodes) {
        node.next = w.pushFree;
        w.pushFree = &node;
    }
    return true;
}

void ClearPushQueue() {
    SimWorld& w = Sim();
    while (PushNode* node = w.pushHead) {
        w.pushHead = node->next;
        *node = {w.pushFree, nullptr, 0};
        w.pushFree = node;
    }
}

bool QueuePush(const Part* pusher, Part* pushed) {
    SimWorld& w = Sim();
    int32_t key = pusher->momentum;
    for (PushNode* n = w.pushHead; n; n = n->next)
        if (n->part == pushed && n->key >= key) return false;
    PushNode* node = w.pushFree;
    if (!node) return false;
    w.pushFree = node->next;
    node->part = pushed;
    node->key = key;
    if (!w.pushHead || key > w.pushHead->key) {
        node->next = w.pushHead;
        w.pushHead = node;
        return true;
    }
    PushNode* at = w.pushHead;
    while (at->next && at->next->key > key) at = at->next;
    node->next = at->next;
    at->next = node;
    return true;
}

int32_t ClampLoad(int32_t a, int32_t b) {
    int64_t sum = int64_t(a) + b;
    return sum < 32001 ? static_cast<int32_t>(sum) : 32000;
}

void AddStackLoad(Part* part) {
    for (Part* p = part->chainNext; p; p = p->chainNext) part->mass = ClampLoad(part->mass, p->mass);
    if (part->type == kSupplyCarrier) part->mass = ClampLoad(part->mass, part->value2 / 2);
}
