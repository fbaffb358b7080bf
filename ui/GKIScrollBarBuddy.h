#pragma once
#include <cstdint>

#include "graphics/GKRect.h"

class GKIScrollBar;

// What a scroll bar drives: lists and edit fields report a position, a largest position and a
// page, and give up room to the bar when it shows. The bar keeps the cached words in step.
class GKIScrollBarBuddy {
public:
    GKIScrollBarBuddy() = default;
    GKIScrollBarBuddy(const GKIScrollBarBuddy&) = delete;
    GKIScrollBarBuddy& operator=(const GKIScrollBarBuddy&) = delete;
    // Unlinks from its bar.
    virtual ~GKIScrollBarBuddy();

    // Returns the position actually set.
    virtual int32_t SetPos(int32_t position) = 0;
    virtual int32_t GetPos() = 0;
    // The largest position.
    virtual int32_t GetRange() = 0;
    // Positions visible at once.
    virtual int32_t GetPage() { return 0; }
    // Grows by (dw, dh); a positive dw takes back the room given so far (shrinkW, shrinkH).
    virtual void ResizeForScrollBar(int32_t, int32_t) {}

    // The lists' and fields' form of ResizeForScrollBar: a positive amount takes back the room
    // given up so far; the rectangle grows by the amounts, which are taken off shrinkW and shrinkH.
    GKRect GrowIntoBarRoom(GKRect rect, int32_t dw, int32_t dh) {
        if (dw > 0 || dh > 0) {
            dw = dw > 0 ? shrinkW : 0;
            dh = dh > 0 ? shrinkH : 0;
        }
        rect.w += dw;
        rect.h += dh;
        shrinkW -= dw;
        shrinkH -= dh;
        return rect;
    }

    GKIScrollBar* scrollBar = nullptr;
    int32_t cachedPos = 0;    // the position the bar last told it
    int32_t cachedRange = 0;  // the range it last reported
    bool hidden = false;      // the bar is useless and the buddy has taken its room
    int32_t shrinkW = 0;      // room given up to the bar so far
    int32_t shrinkH = 0;
};
