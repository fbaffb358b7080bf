#pragma once

namespace platform {

// Puts the platform layer back to its start, in its shutdown order: the windows (and the real
// window), the message queue, the scripted input, the cursors, the screen's pictures, the MCI
// devices and the auxiliary volume, the audio capture, the clipboard's private formats, the
// single-instance claims, and last the back-end's own state. The clock keeps its mode (real or
// virtual) and the installed back-end stays installed.
void ResetPlatformLayer();

}  // namespace platform
