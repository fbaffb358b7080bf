#pragma once

class GKBuffer;

// The current drawing target of code that has no buffer of its own. Never null once static
// construction is done: GKNullBuffer is built first and is current whenever nothing else is.
extern GKBuffer* GKCurrentBuffer;

// For tests: makes GKNullBuffer current again.
void GKResetCurrentBuffer();
