#pragma once

class GKBuffer;

// The current drawing target of code that has no buffer of its own. Never null once static
// construction is done: GKNullBuffer is built first and is current whenever nothing else is.
extern GKBuffer* GKCurrentBuffer;

// For tests: makes GKNullBuffer current again.
void GKResetCurrentBuffer();

// Lets the input latch walk the ring of buffers (which one is under the mouse): installs the
// buffer hooks of core/GKInputState.h. The program calls it once at start-up.
void GKInstallInputBufferHooks();
