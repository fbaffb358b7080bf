#pragma once
#include <vector>

#include "graphics/GKBuffer.h"

// A plain buffer that keeps account of its accesses: how deeply Prepare is nested per mode, how
// often it was called, and every rectangle presented. Tests use it to check the access brackets
// and what reaches the screen; an in-memory screen keeps its present log the same way.
class GKMemoryBuffer : public GKBuffer {
public:
    static constexpr int kModes = 3;  // 0 drawing, 1 presenting, 2 the primary surface

    // A buffer with its pixels allocated, in `format` when 16-bit.
    GKMemoryBuffer(int width, int height, int bitsPerPixel, int format = GKPixelFormat555);

    void Present(const GKRect* rect) override;
    void Prepare(int mode) override;
    void Unprepare(int mode) override;

    // Prepare calls not yet matched by Unprepare, per mode.
    int PrepareDepth(int mode) const { return depth_[Slot(mode)]; }
    int PrepareCount(int mode) const { return count_[Slot(mode)]; }
    // True when some Unprepare came without its Prepare.
    bool Unbalanced() const { return unbalanced_; }
    const std::vector<GKRect>& PresentLog() const { return presents_; }
    void ClearLog();

    // Sets every pixel (stride padding included) to the value's low byte or low 16 bits.
    void FillRaw(uint32_t value);
    // The pixel at (x, y) as an index or a 16-bit value; the point must be inside.
    uint32_t At(int x, int y) const;

private:
    static int Slot(int mode) { return mode < 0 || mode >= kModes ? kModes - 1 : mode; }

    int depth_[kModes] = {};
    int count_[kModes] = {};
    bool unbalanced_ = false;
    std::vector<GKRect> presents_;
};
