#include "graphics/GKCurrentBuffer.h"

#include "graphics/GKBuffer.h"
#include "graphics/GKNullBuffer.h"

GKBuffer* GKCurrentBuffer = nullptr;

void GKResetCurrentBuffer() { GKBuffer::SelectBuffer(&GKNullBuffer); }
