#pragma once
// Rectangles with inclusive corners, packed a corner to an array, and the box around them all:
// whether a box shares a pixel with any of them is one comparison for most boxes and four
// rectangles a step for the rest.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/GKLanes.h"

// Some rectangle of the n packed ones (inclusive corners, one array a corner) shares a pixel with
// the box, tested four at a time.
inline bool GKAnyPackedMeets(const int32_t* lefts, const int32_t* tops, const int32_t* rights,
                             const int32_t* bottoms, size_t n, int32_t left, int32_t top, int32_t right,
                             int32_t bottom) {
    size_t i = 0;
    const GKLanes l = GKLanes{} + left, t = GKLanes{} + top, r = GKLanes{} + right, b = GKLanes{} + bottom;
    for (; i + 4 <= n; i += 4) {
        const GKLanes meets = (GKLoadLanes(&lefts[i]) <= r) & (GKLoadLanes(&rights[i]) >= l) &
                              (GKLoadLanes(&tops[i]) <= b) & (GKLoadLanes(&bottoms[i]) >= t);
        if (GKAnyLane(meets)) return true;
    }
    for (; i < n; ++i)
        if (lefts[i] <= right && rights[i] >= left && tops[i] <= bottom && bottoms[i] >= top) return true;
    return false;
}

class GKPackedBoxes {
public:
    struct Corners {
        int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    };

    void Clear() {
        for (auto* v : {&left_, &top_, &right_, &bottom_}) v->clear();
        around_ = {};
    }

    void Add(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        left_.push_back(left);
        top_.push_back(top);
        right_.push_back(right);
        bottom_.push_back(bottom);
        around_.left = std::min(around_.left, left), around_.top = std::min(around_.top, top);
        around_.right = std::max(around_.right, right), around_.bottom = std::max(around_.bottom, bottom);
    }

    bool Empty() const { return left_.empty(); }
    size_t Size() const { return left_.size(); }
    // The box around every rectangle (inverted while there is none).
    const Corners& Around() const { return around_; }

    // Some rectangle shares a pixel with the box (inclusive corners).
    bool AnyMeets(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
        if (around_.left > right || around_.right < left || around_.top > bottom || around_.bottom < top)
            return false;
        return GKAnyPackedMeets(left_.data(), top_.data(), right_.data(), bottom_.data(), left_.size(), left,
                                top, right, bottom);
    }

private:
    std::vector<int32_t> left_, top_, right_, bottom_;
    Corners around_;
};
