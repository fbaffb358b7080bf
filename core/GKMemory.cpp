/*
 * Wraps malloc, calloc and free; a zero-size request takes one byte.
 */
#include "core/GKMemory.h"

#include <cstdlib>

void* GKAlloc(size_t size, uint32_t flags) {
    if (size == 0) size = 1;
    return (flags & GKAllocZero) ? std::calloc(1, size) : std::malloc(size);
}

void GKFree(void* pointer) { std::free(pointer); }
