/*
 * Tests that GKSwap32Array reverses the bytes of each of the first count words in place, that a
 * second call restores them, and that a zero or negative count or a null array changes nothing.
 */
#include <gtest/gtest.h>

#include "core/GKByteOrder.h"

namespace {

TEST(GKByteOrder, Swap32Array) {
    uint32_t words[] = {0x11223344u, 0x00000001u, 0xFF000000u, 0xA1B2C3D4u};
    GKSwap32Array(words, 3);
    EXPECT_EQ(words[0], 0x44332211u);
    EXPECT_EQ(words[1], 0x01000000u);
    EXPECT_EQ(words[2], 0x000000FFu);
    EXPECT_EQ(words[3], 0xA1B2C3D4u);  // beyond the count: untouched
    GKSwap32Array(words, 3);
    EXPECT_EQ(words[0], 0x11223344u);
    GKSwap32Array(words, 0);
    GKSwap32Array(words, -5);
    GKSwap32Array(nullptr, 4);
    EXPECT_EQ(words[0], 0x11223344u);
}

}  // namespace
