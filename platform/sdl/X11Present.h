#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Geometry.h"

struct SDL_Window;
struct SDL_Rect;

namespace platform {

// Frames sent to the window's X11 display through memory shared with it, on a connection of
// this object's own, without waiting for the display after each one (the window surface's own
// update waits for a round trip to the display every frame). Frames are drawn into four images
// in turn while the display may still be reading the others; the display tells by an event when
// it has read an image, and an image is drawn into again only after that. Four rather than two:
// lines the display has just read are slow to write again while they sit in its processor's
// cache.
class X11Present {
public:
    X11Present();
    ~X11Present();
    X11Present(const X11Present&) = delete;
    X11Present& operator=(const X11Present&) = delete;

    // Where a rectangle's pixels go in the frame's image: its top-left word, rows `pitch` bytes
    // apart, in 32-bit words 0x00RRGGBB.
    struct Place {
        uint8_t* rows = nullptr;
        int pitch = 0;
    };

    // Begins the next frame of `window` at `size` (its pixels), of rectangles covering `pixels`
    // pixels in all, once the display has read the image it goes into. False when frames cannot
    // go this way: the window is not on an X11 display, the display shares no memory with this
    // program or takes pixels in another layout, or the connection failed. A window that could
    // not is not tried again until its size or its X11 window changes.
    bool BeginFrame(SDL_Window* window, Size size, int64_t pixels);
    // Where the pixels of `at`, a rectangle inside the window, are drawn. The frame's rectangles
    // are packed one after another in the image, each in rows of its own width, so that a frame
    // of small changes writes (and the display reads) a few pages one after another; a frame
    // that does not fit so is drawn at its places in the window. The image holds only what the
    // caller draws there. Null rows when `at` is not inside the window or is past the frame's
    // pixels.
    Place Add(const SDL_Rect& at);
    // Sends the frame's rectangles and returns without waiting.
    void Send();
    // Waits until the display has read every frame sent: anything else that draws into the
    // window (the window surface's own update) must come after these frames.
    void Settle();
    // Whether the last frame sent went this way.
    bool Sending() const;
    // The window's pixels as the display holds them, 0xAARRGGBB, rows top-down (tests); false
    // when they cannot be read (nothing was sent this way, or the window is not on the screen).
    bool ReadWindow(std::vector<uint32_t>& argb, Size& size);
    // Lets go of the images and the connection (before the window is destroyed).
    void Release();

    // Frames sent this way since the program started.
    int64_t FramesSent() const { return framesSent_; }

private:
    struct Link;
    std::unique_ptr<Link> link_;
    int64_t framesSent_ = 0;
};

}  // namespace platform
