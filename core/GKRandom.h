#pragma once
#include <cstdint>

// A random generator: Raw gives the next 16-bit value; the rest is built on it.
class GKRandom {
public:
    constexpr GKRandom() = default;
    virtual ~GKRandom() = default;

    // Restarts the sequence (nothing here).
    virtual void Reset() {}
    // Draws and drops (n mod 10000) values.
    virtual void Discard(uint32_t n);
    // lo + Next(hi - lo + 1); lo itself, without drawing, when lo >= hi (compared unsigned).
    virtual uint32_t Range(uint32_t lo, uint32_t hi);
    // Raw mod n; 0 for n = 0.
    virtual uint32_t Next(uint32_t n);
    virtual uint32_t Raw() = 0;
    // Raw scaled to 0.0 .. 1.0.
    virtual float Fraction() = 0;
    // True when Raw < (p << 16) / q; false, without drawing, when q = 0.
    virtual bool Chance(uint32_t p, uint32_t q);
};

// The additive 16-bit generator over 56 words from a fixed initial state. A new generator has both
// indexes at -1 and resets itself on its first draw, so its sequence always starts the same way.
class GKRandomAdditive : public GKRandom {
public:
    constexpr GKRandomAdditive() = default;

    void Reset() override;
    uint32_t Raw() override;
    float Fraction() override;

private:
    static constexpr int kWords = 56;
    uint32_t state_[kWords] = {};
    int32_t j_ = -1;
    int32_t k_ = -1;
};

// The program-wide generator. The simulation and the game draw from it; the program loops stir
// it once a frame. Tests that need a known sequence call Reset() first.
extern GKRandomAdditive GKGlobalRandom;
