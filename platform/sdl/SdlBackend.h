#pragma once

namespace platform {

// Installs the real back-end (SDL window, input, screen and sound device) as the one every
// platform call goes to. The game does this first thing.
void UseSdlBackend();

}  // namespace platform
