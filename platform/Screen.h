#pragma once
#include <cstdint>

#include "platform/Geometry.h"
#include "platform/Window.h"

// The picture of the real window. Every window (the top-level one, its children and popups) may
// own a picture of its client area's size, kept as 16-bit RGB565. Buffers present rectangles of
// their 16-bit pixels into a window's picture; showing a frame composites the pictures of the
// visible windows in z-order (the top-level window's at the bottom, then each window's children
// from the bottom up) into the real window, scaled to it with the aspect kept (letterboxed).
// Windows without a picture show nothing of their own. Main thread only.
namespace platform {

// 16-bit pixel layouts, with the numbers the graphics library uses for them.
constexpr int kPixels555 = 555;
constexpr int kPixels565 = 565;

// The desktop's display mode: its depth and size. From the system's desktop mode (the test
// back-end answers with injected figures).
struct DisplayMode {
    int bitsPerPixel = 0;
    Size size;
};
DisplayMode DesktopMode();

// Whether pictures can be shown at all (the video system starts). The buffers of the screen
// cannot be made without it.
bool ScreenAvailable();

// The layout of the pictures, as the channel masks of a 16-bit pixel: red, green, blue.
// RGB565 unless a test asks for 555.
void PresentationMasks(uint32_t masks[3]);

// Desktop full screen (the real window covers the desktop and shows the top-level window's
// client area scaled to it) or a window of the top-level window's own size. False when the
// system refuses the change.
bool SetScreenFullScreen(bool fullScreen);
bool ScreenFullScreen();

// Copies `source` (a rectangle of a 16-bit image of `format` 555 or 565, `strideBytes` per row)
// into the window's picture at `target` (in the window's client coordinates), scaling when the
// sizes differ; both rectangles are cut to what exists. The picture is made or resized to the
// window's client size first. Outside a frame bracket the frame is shown at once.
void PresentPixels(WindowId window, const uint16_t* pixels, int strideBytes, int format, Rect source,
                   Rect target);

// Brackets presents that make one frame: the frame is shown once, at the outermost end, when
// anything was presented inside. Brackets nest.
void BeginFrame();
void EndFrame();
// Shows the frame now, whatever changed.
void ShowFrame();

// Drops a window's picture (the window is going away or is redrawn from nothing).
void ForgetWindowPicture(WindowId window);

// Frames shown since the start (or the last reset).
uint64_t FramesShown();

// Forgets every picture, the full-screen state and the injected figures (tests).
void ResetScreenForTest();

}  // namespace platform
