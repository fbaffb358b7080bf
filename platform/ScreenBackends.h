#pragma once
#include <cstdint>
#include <vector>

#include "platform/Screen.h"

// What each back-end does for the screen. The pictures themselves are kept by Screen.cpp; a
// back-end shows them. Only platform/ sees this.
namespace platform {

// A window's picture in the presentation layout, rows top-down.
struct ScreenPicture {
    Size size;
    std::vector<uint16_t> pixels;
};

// A picture to composite, at its place in the top-level window's client area.
struct ScreenPlacement {
    WindowId window = 0;
    const ScreenPicture* picture = nullptr;
    Point at;
};

class ScreenBackend {
public:
    virtual ~ScreenBackend() = default;
    virtual bool Available() = 0;
    virtual DisplayMode Desktop() = 0;
    virtual bool SetFullScreen(bool fullScreen) = 0;
    virtual void Masks(uint32_t masks[3]) = 0;
    // A rectangle of the picture changed.
    virtual void Upload(WindowId window, const ScreenPicture& picture, Rect changed) = 0;
    // Composites the pictures, bottom first, at a logical size of `logical`, and shows them.
    virtual void Show(const std::vector<ScreenPlacement>& placements, Size logical) = 0;
    virtual void Forget(WindowId window) = 0;
    virtual void Reset() = 0;
};

ScreenBackend& SdlScreenInstance();
ScreenBackend& TestScreenInstance();

// The picture a window has, or null.
const ScreenPicture* FindScreenPicture(WindowId window);

// The SDL back-end lets go of what it drew with before the real window is destroyed.
void SdlScreenWindowClosing();

}  // namespace platform
