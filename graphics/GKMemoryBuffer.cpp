/*
 * Records a buffer's access brackets and presents so they can be inspected. Prepare and Unprepare
 * keep a nesting depth and a call count per mode, and an Unprepare at depth zero only raises the
 * unbalanced flag. Present logs each non-null rectangle before the base class presents it.
 */
#include "graphics/GKMemoryBuffer.h"

GKMemoryBuffer::GKMemoryBuffer(int width, int height, int bitsPerPixel, int format)
    : GKBuffer(width, height, bitsPerPixel, true) {
    SetPixelFormat(format);
}

void GKMemoryBuffer::Present(const GKRect* rect) {
    if (rect) presents_.push_back(*rect);
    GKBuffer::Present(rect);
}

void GKMemoryBuffer::Prepare(int mode) {
    ++depth_[Slot(mode)];
    ++count_[Slot(mode)];
}

void GKMemoryBuffer::Unprepare(int mode) {
    if (depth_[Slot(mode)] == 0)
        unbalanced_ = true;
    else
        --depth_[Slot(mode)];
}

void GKMemoryBuffer::ClearLog() {
    presents_.clear();
    for (int& c : count_) c = 0;
}

void GKMemoryBuffer::FillRaw(uint32_t value) {
    if (!pixels_) return;
    for (int y = 0; y < height_; ++y) {
        uint8_t* row = pixels_ + int64_t(stride_) * y;
        if (bytesPerPixel_ == 1)
            for (int x = 0; x < stride_; ++x) row[x] = uint8_t(value);
        if (bytesPerPixel_ == 2)
            for (int x = 0; x < stride_ / 2; ++x) reinterpret_cast<uint16_t*>(row)[x] = uint16_t(value);
    }
}

uint32_t GKMemoryBuffer::At(int x, int y) const {
    const uint8_t* row = pixels_ + int64_t(stride_) * y;
    return bytesPerPixel_ == 2 ? reinterpret_cast<const uint16_t*>(row)[x] : row[x];
}
