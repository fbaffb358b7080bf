#pragma once
#include <cstdint>

// A rectangle by its top-left corner and size; the base of every hotspot.
struct GKRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
};

// A rectangle by its edges; right and bottom are exclusive.
struct GKRectLTRB {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};
