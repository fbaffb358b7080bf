#pragma once
#include "platform/Geometry.h"

// Where the program's picture (the top-level window's client area, at its logical size) lands in
// the real window's pixels: scaled to fit, centred, with black bars beside or above it. One
// mapping serves the drawing, every pointer event, every warp and every pointer clip, so that
// what the player points at is what the program hears.
namespace platform {

struct Letterbox {
    Point at;          // the picture's top-left corner in the window
    double scale = 1;  // window pixels per picture pixel
    Size picture;      // the logical size mapped (empty: nothing shown yet, the identity)

    // A picture point to the window pixel showing it (the middle of its scaled image).
    Point ToWindow(Point p) const;
    // A window pixel to the picture point its centre shows; points in the bars fall outside the
    // picture.
    Point ToPicture(Point w) const;
    // The window pixels covering a picture rectangle; adjacent rectangles stay adjacent.
    Rect ToWindow(Rect r) const;
};

// The mapping of a picture into a window of `window` pixels. With `wholeSteps` the scale is a
// whole number (at least 1), as a renderer that scales on the processor draws it.
Letterbox FitPicture(Size window, Size picture, bool wholeSteps);

}  // namespace platform
