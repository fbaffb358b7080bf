#pragma once
#include <cstdint>

// Approximate integer square root. Below 65536 it is the floor of the root of the last value of
// n's table bucket (exact below 256; buckets of 16, 32, 64 and 128 above), so it may exceed
// floor(sqrt(n)) by a little. From 65536 up it is floor(sqrt(n)) or one more, and 65534 for every
// n from 65535 * 65535 up.
uint32_t GKIntSqrt(uint32_t n);
