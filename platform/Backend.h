#pragma once

namespace platform {

// Which implementation serves windows, input, sound output and dialogs: SDL for real play, or
// the in-memory test back-end (scripted input, recorded output). Chosen once at start-up.
enum class BackendKind { Sdl, Test };

void SelectBackend(BackendKind kind);
BackendKind ActiveBackend();

// Lets the window system go. Called last at exit, after sound output has stopped.
void ShutdownBackend();

}  // namespace platform
