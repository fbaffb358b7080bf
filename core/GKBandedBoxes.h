#pragma once
// Rectangles with inclusive corners filed by bands of rows, each band's corners packed: whether a
// box shares a pixel with any of them asks only the bands its rows cross, so that a box among many
// rectangles spread down a screen meets a few of them instead of all. A rectangle crossing several
// bands is filed in each. Rows above 0 count as band 0's and rows past the last band as its own,
// so any rows are answered. Boxes and rectangles have top <= bottom.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/GKPackedBoxes.h"

class GKBandedBoxes {
public:
    static constexpr int32_t kBandRows = 32;

    // Empties every band and makes enough of them for rows 0 .. height - 1 (the bands' storage is
    // kept).
    void Clear(int32_t height) {
        bands_.resize(size_t(std::max(1, (std::max(height, 0) + kBandRows - 1) / kBandRows)));
        for (GKPackedBoxes& band : bands_) band.Clear();
        around_ = {};
        count_ = 0;
    }

    void Add(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        for (size_t i = Band(top), last = Band(bottom); i <= last; ++i)
            bands_[i].Add(left, top, right, bottom);
        around_.left = std::min(around_.left, left), around_.top = std::min(around_.top, top);
        around_.right = std::max(around_.right, right), around_.bottom = std::max(around_.bottom, bottom);
        ++count_;
    }

    bool Empty() const { return count_ == 0; }
    // The box around every rectangle (inverted while there is none).
    const GKPackedBoxes::Corners& Around() const { return around_; }

    // Some rectangle shares a pixel with the box (inclusive corners).
    bool AnyMeets(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
        if (around_.left > right || around_.right < left || around_.top > bottom || around_.bottom < top)
            return false;
        for (size_t i = Band(top), last = Band(bottom); i <= last; ++i)
            if (bands_[i].AnyMeets(left, top, right, bottom)) return true;
        return false;
    }

private:
    size_t Band(int32_t row) const {
        const int32_t lastRow = int32_t(bands_.size()) * kBandRows - 1;
        return size_t(std::clamp(row, 0, lastRow) / kBandRows);
    }

    std::vector<GKPackedBoxes> bands_ = std::vector<GKPackedBoxes>(1);
    GKPackedBoxes::Corners around_;
    size_t count_ = 0;
};
