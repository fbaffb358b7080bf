#include "core/GKMath.h"

#include <array>

namespace {

constexpr uint32_t FloorSqrt(uint32_t n) {
    uint32_t r = 0;
    while ((r + 1) * (r + 1) <= n) ++r;
    return r;
}

// Entry i holds floor(sqrt(last value of bucket i)), the buckets being `width` wide from `first`.
template <int kCount>
constexpr std::array<int16_t, kCount> BucketTable(uint32_t first, uint32_t width) {
    std::array<int16_t, kCount> table{};
    for (int i = 0; i < kCount; ++i)
        table[i] = static_cast<int16_t>(FloorSqrt(first + (static_cast<uint32_t>(i) + 1) * width - 1));
    return table;
}

constexpr auto kTable256 = BucketTable<256>(0, 1);
constexpr auto kTable1024 = BucketTable<48>(256, 16);
constexpr auto kTable4096 = BucketTable<96>(1024, 32);
constexpr auto kTable16384 = BucketTable<192>(4096, 64);
constexpr auto kTable65536 = BucketTable<384>(16384, 128);

static_assert(kTable1024[2] == 17);  // bucket 288..303
static_assert(kTable65536[383] == 255);

}  // namespace

uint32_t GKIntSqrt(uint32_t n) {
    if (n == 0) return 0;
    if (n < 4) return 1;
    if (n < 256) return static_cast<uint32_t>(kTable256[n]);
    if (n < 1024) return static_cast<uint32_t>(kTable1024[(n - 256) >> 4]);
    if (n < 4096) return static_cast<uint32_t>(kTable4096[(n - 1024) >> 5]);
    if (n < 16384) return static_cast<uint32_t>(kTable16384[(n - 4096) >> 6]);
    if (n < 65536) return static_cast<uint32_t>(kTable65536[(n - 16384) >> 7]);
    // The result is the last midpoint tried: the floor of the root or one more.
    uint32_t lo = 0, hi = 65535, mid = 0;
    while (lo < hi - 1) {
        mid = (lo + hi) / 2;
        const uint32_t square = mid * mid;
        if (square == n) return mid;
        if (square < n)
            lo = mid;
        else
            hi = mid;
    }
    return mid;
}
