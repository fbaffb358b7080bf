#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t { GKAllocZero = 0x1 };

// Allocates `size` bytes, zero-filled when flags has GKAllocZero; null on exhaustion.
void* GKAlloc(size_t size, uint32_t flags);
// Frees what GKAlloc returned; null is ignored.
void GKFree(void* pointer);
