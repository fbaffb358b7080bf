#pragma once
#include <cstdint>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Window.h"

// Control and records of the test back-end's screen: injected desktop figures and failures, the
// log of presented rectangles, and the composed picture of the real window.
namespace platform::test {

// The desktop's depth (its size is the back-end's screen size, see SetScreenSize).
void SetDesktopDepth(int bitsPerPixel);
// Makes ScreenAvailable answer false (no video system).
void SetScreenUnavailable(bool unavailable);
// Makes the next changes to windowed (or to full screen) fail.
void SetScreenModeFails(bool windowedFails, bool fullScreenFails);
// Presents in 555 instead of 565.
void SetPresentationMasks555(bool on);

struct PresentRecord {
    WindowId window = 0;
    Rect target;  // what reached the window's picture, after cutting
};
const std::vector<PresentRecord>& PresentLog();
void ClearPresentLog();

// A picture in RGB565, rows top-down.
struct Picture {
    Size size;
    std::vector<uint16_t> pixels;
    uint16_t At(int x, int y) const { return pixels[size_t(y) * size.w + x]; }
};
// The window's own picture (empty when it has none).
Picture WindowPicture(WindowId window);
// The last frame shown: the pictures composited at the top-level window's client size.
Picture ShownFrame();
// Keeps the frame shown when the back-end first takes in input `ms` or more after now: a test
// sees a frame of a loop that runs inside a call, such as a modal dialog's. CapturedFrames holds
// them in the order of their times; the screen's reset empties both.
void CaptureFrameAfter(uint32_t ms);
const std::vector<Picture>& CapturedFrames();

}  // namespace platform::test
