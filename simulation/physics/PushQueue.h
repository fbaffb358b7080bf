#pragma once
#include <cstdint>

#include "simulation/world/Part.h"

struct SimWorld;

// Pushed parts move first, the hardest pushed first: a queue ordered by descending key (the
// pusher's momentum), with nodes from a fixed pool.
constexpr int32_t kPushQueueNodes = 20;

bool AllocPushQueue(SimWorld& world, int32_t nodes);  // the node pool, made once at start-up
void ClearPushQueue(SimWorld& world);
// Queues the pushed part under the pusher's momentum. Refused when the part is queued already
// with a key not lower, or when every node is in use.
bool QueuePush(SimWorld& world, const Part* pusher, Part* pushed);

// a + b when below 32001, else 32000.
int32_t ClampLoad(int32_t a, int32_t b);
// Adds the mass of every part on the part's chain to its own; type 108 adds half its value2.
void AddStackLoad(Part* part);
