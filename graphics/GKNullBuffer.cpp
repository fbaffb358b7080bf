#include "graphics/GKNullBuffer.h"

#include "graphics/GKBuffer.h"

// Built before every other static object, so that it is the first buffer and becomes current.
__attribute__((init_priority(101))) GKBuffer GKNullBuffer(1, 1, 1, false);

bool GKBuffer::IsNull() const { return this == &GKNullBuffer; }
