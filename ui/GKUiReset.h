#pragma once

// Puts the interface layer back to its start, in its shutdown order: the hotspots, focus, key
// handlers and interface ids (the ui state owner), the pump's timing and cursor restore, the
// window layer (the main window, the modeless dialog, the window class) and the application's
// instance, show command, folders and exit code.
void GKResetUi();
