#pragma once
// Four 32-bit lanes in one register (the compiler's vector extension): the packed-rectangle
// passes of the dirty and erase lists test four rectangles at once with them. A comparison gives
// each lane all ones or zero.
#include <cstdint>
#include <cstring>

using GKLanes = int32_t __attribute__((vector_size(16)));
using GKULanes = uint32_t __attribute__((vector_size(16)));

inline GKLanes GKLoadLanes(const int32_t* p) {
    GKLanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline bool GKAnyLane(const GKLanes& v) {
    uint64_t halves[2];
    std::memcpy(halves, &v, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

inline GKLanes GKMinLanes(const GKLanes& a, const GKLanes& b) {
    const GKLanes less = a < b;
    return (a & less) | (b & ~less);
}

inline GKLanes GKMaxLanes(const GKLanes& a, const GKLanes& b) {
    const GKLanes more = a > b;
    return (a & more) | (b & ~more);
}
