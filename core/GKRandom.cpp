/*
 * A lagged additive generator: each draw adds the word at j_ into the word at k_, both indexes
 * stepping round 56 words, and returns the low 16 bits. The base class builds ranges, bounded
 * draws and odds on Raw. GKGlobalRandom starts with both indexes at -1, so its first draw loads
 * the fixed table.
 */
#include "core/GKRandom.h"

#include <bit>

namespace {

constexpr uint32_t kInitialState[56] = {
    0xDD23, 0x9533, 0xF3CD, 0x4BC2, 0xF7E2, 0xA2DF, 0xAA70, 0x60AA, 0x144B, 0x8948, 0x192A, 0x6B0D,
    0x9E0B, 0xFBF1, 0x8607, 0x465D, 0xEAF4, 0x69FD, 0x6C44, 0x1B27, 0xDB71, 0xE38F, 0xABB4, 0xDC47,
    0x0FDE, 0x4D8E, 0xFC7D, 0x8D38, 0x5948, 0xE36F, 0xAA22, 0x2F26, 0x43FA, 0xB5A5, 0x20EB, 0xED85,
    0xF5C3, 0x819F, 0x2D9C, 0xB26D, 0xE92B, 0x97D5, 0x3DA1, 0x89ED, 0xE3F4, 0x74B5, 0x002C, 0xD35F,
    0x3B08, 0x0DF5, 0xF27E, 0xC270, 0x2589, 0x2E8B, 0x6352, 0xDA2D,
};

// The single-precision value nearest 1/65535.
const float kInverse65535 = std::bit_cast<float>(uint32_t{0x37800080});

}  // namespace

constinit GKRandomAdditive GKGlobalRandom;

void GKRandom::Discard(uint32_t n) {
    // Counted mod 10000, so Discard(10005) draws only 5 values.
    for (uint32_t i = n % 10000; i > 0; --i) Raw();
}

uint32_t GKRandom::Range(uint32_t lo, uint32_t hi) {
    if (lo >= hi) return lo;
    // The +1 includes hi: Range(3, 5) is 3 + Raw mod 3.
    return lo + Next(hi - lo + 1);
}

uint32_t GKRandom::Next(uint32_t n) { return n == 0 ? 0 : Raw() % n; }

bool GKRandom::Chance(uint32_t p, uint32_t q) {
    if (q == 0) return false;
    // p is scaled to 16 bits to match a 16-bit draw: p 1 and q 4 give 16384, a quarter of
    // 0..65535.
    return Raw() < (p << 16) / q;
}

void GKRandomAdditive::Reset() {
    for (int i = 0; i < kWords; ++i) state_[i] = kInitialState[i];
    j_ = 24;
    k_ = 55;
}

uint32_t GKRandomAdditive::Raw() {
    // Negative indexes mark a generator that has not been set up.
    if (j_ < 0 || k_ < 0) Reset();
    state_[k_] += state_[j_];
    // The stored word keeps its full 32-bit sum; only the returned value is masked.
    uint32_t value = state_[k_] & 0xFFFF;
    k_ = (k_ + 1) % kWords;
    j_ = (j_ + 1) % kWords;
    return value;
}

float GKRandomAdditive::Fraction() { return static_cast<float>(Raw()) * kInverse65535; }
