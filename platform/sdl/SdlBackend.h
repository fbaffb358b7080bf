#pragma once
#include <cstdint>

namespace platform {

// Installs the real back-end (SDL window, input, screen and sound device) as the one every
// platform call goes to. The game does this first thing.
void UseSdlBackend();

// What the real screen has sent to the display since the program started, for the benchmarks:
// frames shown, the window rectangles sent and the pixels they cover.
struct PresentCounts {
    int64_t frames = 0;
    int64_t rectangles = 0;
    int64_t pixels = 0;
    int64_t x11Frames = 0;  // of the frames, those sent through memory shared with an X11 display
};
PresentCounts SdlPresentCounts();

}  // namespace platform
