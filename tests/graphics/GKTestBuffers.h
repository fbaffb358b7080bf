#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/GKBuffer.h"

// Small helpers shared by the line, frame and run-encoded drawing tests.
namespace gktest {

// A 16-bit buffer of the given format with every pixel set to fill.
inline std::unique_ptr<GKBuffer> MakeBuffer16(int width, int height, int format, uint16_t fill = 0) {
    auto b = std::make_unique<GKBuffer>(width, height, 16, true);
    b->SetPixelFormat(format);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(b->Pixels() + y * b->Stride());
        for (int x = 0; x < width; ++x) row[x] = fill;
    }
    return b;
}

inline std::unique_ptr<GKBuffer> MakeBuffer8(int width, int height, uint8_t fill = 0) {
    auto b = std::make_unique<GKBuffer>(width, height, 8, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b->Pixels()[y * b->Stride() + x] = fill;
    return b;
}

inline uint16_t Pixel16(const GKBuffer& b, int x, int y) {
    return reinterpret_cast<const uint16_t*>(b.Pixels() + y * b.Stride())[x];
}

inline uint8_t Pixel8(const GKBuffer& b, int x, int y) { return b.Pixels()[y * b.Stride() + x]; }

// Every pixel, row by row, as 16-bit values.
inline std::vector<uint16_t> Pixels16(const GKBuffer& b) {
    std::vector<uint16_t> out;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) out.push_back(Pixel16(b, x, y));
    return out;
}

}  // namespace gktest
