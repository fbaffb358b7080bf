#pragma once

// Puts the graphics layer back to its start, in its shutdown order: the current buffer, the
// screen buffer's state, the window palette, the global palette and the default pixel format,
// the bitmap tables' default load flags, the text layout cache, the font blend cache, the blend
// spans and the remap table.
void GKResetGraphics();
