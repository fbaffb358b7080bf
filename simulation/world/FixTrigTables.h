#pragma once
#include <cstdint>

// Entry k = floor(16384 cos(pi k / 2048)), k = 0..2048: a half turn in 2048 steps, 14 fraction bits.
extern const int16_t CosTable[2049];
// Entry k = floor(2048 / pi atan(k / 512)), k = 0..511, in 1/4096 of a turn (512 = an eighth).
extern const int32_t AtanTable[512];
