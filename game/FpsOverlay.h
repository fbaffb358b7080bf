#pragma once
#include <cstdint>

#include "graphics/GKColor.h"
#include "graphics/GKRect.h"

class GKBuffer;

// The frame-rate overlay that the program loops' Present draws while the FPS setting is on: the
// measured rate, outlined, in the top right corner of the main buffer. The area under it is saved
// before the text is drawn and put back once the frame has been shown, so the overlay never stays
// in the buffer's contents.
class FpsOverlay {
public:
    static constexpr int kSize = 64;  // the saved area, square
    static constexpr int kTop = 8;
    static constexpr GKColor kOutline = 0x1404040;  // dark grey
    static constexpr GKColor kText = 0x1FFFFFF;     // white

    // The FPS setting, read once.
    static bool On();
    // Game milliseconds since the previous call (0 counts as 1).
    static uint32_t FrameTime();
    // The type id of the selected part while the ShowPartNum setting (read once) is on and a part
    // is selected; -1 otherwise.
    static int32_t PartToShow();

    // The overlay's area of a buffer: 64 x 64 at (width - 64, 8).
    static GKRect Area(const GKBuffer* main);
    // Saves the area of `main`, then draws `rateText` and, with partType >= 0, "#type" below it
    // in the font "Generic.gkf". The buffer's colour and font are left as they were.
    static void Draw(GKBuffer* main, const char* rateText, int32_t partType);
    // Copies the area saved by the last Draw back into `main`.
    static void Restore(GKBuffer* main);

    // Drops the font, the save buffer, the timer and the cached settings (tests).
    static void ResetForTest();
};
