/*
 * Checks GKFormat's printf-style output, including a null format and a 10000-character result. Its
 * returned strings stay valid while they sit in a ring of the 32 most recent results, which
 * GKFormatReset empties.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GKFormat.h"

namespace {

TEST(GKFormat, Formats) {
    GKFormatReset();
    EXPECT_STREQ(GKFormat("%s_%04d%s", "sx", 42, ".wav"), "sx_0042.wav");
    EXPECT_STREQ(GKFormat(nullptr), "");
    std::string longText(10000, 'y');
    EXPECT_EQ(std::string(GKFormat("%s!", longText.c_str())), longText + "!");
}

TEST(GKFormat, KeepsItsLast32Results) {
    GKFormatReset();
    const char* first = GKFormat("call %d", 1);
    const char* results[33] = {first};
    for (int i = 2; i <= 32; ++i) results[i - 1] = GKFormat("call %d", i);
    const GKArray<char*>& ring = GKFormatRing();
    ASSERT_EQ(ring.count, 32);
    EXPECT_EQ(ring[0], first);
    EXPECT_STREQ(first, "call 1");  // still valid after 31 further calls

    results[32] = GKFormat("call %d", 33);  // the 33rd frees the 1st
    ASSERT_EQ(ring.count, 32);
    for (int i = 0; i < ring.count; ++i) EXPECT_NE(ring[i], first);
    // The ring keeps its oldest entry at index 0, so once call 1 is dropped call 2 moves to the
    // front and call 33 sits last.
    EXPECT_EQ(ring[0], results[1]);
    EXPECT_EQ(ring[31], results[32]);
    for (int i = 1; i <= 32; ++i) EXPECT_EQ(std::string(results[i]), "call " + std::to_string(i + 1));
    GKFormatReset();
    EXPECT_EQ(ring.count, 0);
}

}  // namespace
