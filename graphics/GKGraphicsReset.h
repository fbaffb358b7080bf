#pragma once

// Puts the graphics layer back to its start, in its shutdown order: the current buffer, the
// screen buffer's state, the window palette, the global palette and the default pixel format,
// the bitmap tables' default load flags, the text layout cache, the font blend cache, the blend
// spans, the remap table, the line span pool (back to its first size) and the dirty rectangle
// pool (every live buffer's dirty list emptied, then the pool freed).
void GKResetGraphics();
