#pragma once
#include <cstring>
#include <memory>

#include "graphics/GKMemoryBuffer.h"
#include "platform/headless/TestScreen.h"

// A frame the test back-end kept, as a 565 buffer.
inline std::unique_ptr<GKMemoryBuffer> FrameBuffer(const platform::test::Picture& frame) {
    auto buffer = std::make_unique<GKMemoryBuffer>(frame.size.w, frame.size.h, 16, GKPixelFormat565);
    for (int y = 0; y < frame.size.h; ++y)
        std::memcpy(buffer->Pixels() + size_t(y) * size_t(buffer->Stride()),
                    &frame.pixels[size_t(y) * frame.size.w], size_t(frame.size.w) * 2);
    return buffer;
}

// The rectangle of a 16-bit buffer as a 565 buffer of its own, for a small golden picture.
inline std::unique_ptr<GKMemoryBuffer> CroppedBuffer(const GKBuffer& source, int x, int y, int w, int h) {
    auto buffer = std::make_unique<GKMemoryBuffer>(w, h, 16, GKPixelFormat565);
    for (int row = 0; row < h; ++row)
        std::memcpy(buffer->Pixels() + size_t(row) * size_t(buffer->Stride()),
                    source.Pixels() + size_t(y + row) * size_t(source.Stride()) + size_t(x) * 2,
                    size_t(w) * 2);
    return buffer;
}
