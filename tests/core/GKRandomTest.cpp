#include <gtest/gtest.h>

#include <vector>

#include "core/GKRandom.h"

namespace {

constexpr uint32_t kFirstValues[] = {0xEA0B, 0x2AB1, 0x91B0, 0x8105, 0xA50A};

TEST(GKRandom, StartsFromTheFixedState) {
    GKRandomAdditive fresh;  // never drawn: resets on its first draw
    for (uint32_t v : kFirstValues) EXPECT_EQ(fresh.Raw(), v);
    GKGlobalRandom.Reset();
    for (uint32_t v : kFirstValues) EXPECT_EQ(GKGlobalRandom.Raw(), v);
    fresh.Reset();
    EXPECT_EQ(fresh.Raw(), kFirstValues[0]);
}

TEST(GKRandom, RawStaysWithin16BitsOverALongRun) {
    GKRandomAdditive r;
    uint32_t orBits = 0;
    for (int i = 0; i < 100000; ++i) {
        uint32_t v = r.Raw();
        ASSERT_LE(v, 0xFFFFu);
        orBits |= v;
    }
    EXPECT_EQ(orBits, 0xFFFFu);
}

TEST(GKRandom, DerivedDraws) {
    GKRandomAdditive r;
    EXPECT_EQ(r.Range(5, 5), 5u);  // no draw
    EXPECT_EQ(r.Range(7, 3), 7u);  // no draw
    EXPECT_EQ(r.Next(0), 0u);
    EXPECT_EQ(r.Chance(1, 0), false);
    EXPECT_EQ(r.Range(10, 19), 10 + kFirstValues[0] % 10);  // the first value: nothing drawn before
    EXPECT_EQ(r.Next(1000), kFirstValues[1] % 1000);
    r.Discard(10002);  // 10002 mod 10000: two values dropped
    EXPECT_EQ(r.Raw(), 0xA50Au);
    r.Reset();
    EXPECT_FLOAT_EQ(r.Fraction(), 0xEA0B / 65535.0f);
    EXPECT_TRUE(r.Chance(1, 2));   // the second value, 0x2AB1, is below 32768
    EXPECT_FALSE(r.Chance(1, 2));  // the third, 0x91B0, is not
}

// Hands out scripted raw values, to pin the thresholds.
class ScriptedRandom : public GKRandom {
public:
    explicit ScriptedRandom(std::vector<uint32_t> v) : values(std::move(v)) {}
    uint32_t Raw() override { return values.at(next++); }
    float Fraction() override { return 0; }
    std::vector<uint32_t> values;
    size_t next = 0;
};

TEST(GKRandom, ChanceThresholds) {
    struct Case {
        uint32_t raw, p, q;
        bool expect;
    };
    const Case cases[] = {
        {32767, 1, 2, true}, {32768, 1, 2, false}, {0, 0, 5, false},
        {65535, 1, 1, true}, {21844, 1, 3, true},  {21845, 1, 3, false},
    };
    for (const Case& c : cases) {
        ScriptedRandom r({c.raw});
        EXPECT_EQ(r.Chance(c.p, c.q), c.expect) << c.raw << " " << c.p << "/" << c.q;
    }
    ScriptedRandom wide({65535});
    EXPECT_EQ(wide.Range(0, 0xFFFFFFFFu), 0u);  // hi - lo + 1 wraps to 0: Next(0)
}

}  // namespace
