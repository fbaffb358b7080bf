/*
 * Tests GKByteSource reads over a fixed range and GKByteSink writes. String(field, capacity,
 * maxRead) keeps at most capacity - 1 characters plus a NUL but consumes the whole text. maxRead 0
 * reads to a NUL, and a nonzero maxRead also accepts exactly that many bytes. A failed read keeps
 * the offset and leaves the source failed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/GKByteSource.h"

namespace {

TEST(GKByteSource, StringsKeepWhatTheFieldHoldsAndReadToTheirEnd) {
    struct Row {
        std::string bytes;
        size_t capacity, maxRead;
        bool ok;
        const char* kept;
        size_t consumed;
    };
    const Row rows[] = {
        {std::string("abc\0x", 5), 8, 0, true, "abc", 4},
        {std::string("abcdef\0x", 8), 4, 0, true, "abc", 7},  // cut to the field, read to the NUL
        {"abc", 8, 0, false, "", 0},                          // no NUL before the end
        {"", 8, 0, false, "", 0},
        {"abcd", 3, 4, true, "ab", 4},  // maxRead bytes without a NUL: a full-length text
        {"abc", 8, 4, false, "", 0},    // the end comes first
        {std::string("a\0", 2), 1, 0, true, "", 2},
    };
    for (const Row& r : rows) {
        GKByteSource in(reinterpret_cast<const uint8_t*>(r.bytes.data()), r.bytes.size());
        char field[8];
        // Zeroed first, so the "" expected after a failure holds whether or not String wrote to
        // it.
        std::memset(field, 0, sizeof field);
        EXPECT_EQ(in.String(field, r.capacity, r.maxRead), r.ok) << r.bytes;
        EXPECT_STREQ(field, r.kept) << r.bytes;
        EXPECT_EQ(in.Offset(), r.consumed) << r.bytes;
        EXPECT_EQ(in.Failed(), !r.ok) << r.bytes;
    }
}

TEST(GKByteSource, AShortReadFailsAtItsOffsetAndEveryReadAfterIt) {
    const uint8_t bytes[] = {1, 2, 3};
    GKByteSource in(bytes, sizeof bytes);
    uint16_t v = 0;
    uint32_t w = 0;
    uint8_t b = 0;
    EXPECT_TRUE(in.U16(v));
    // {1, 2} reads as 0x0201, low byte first. The U32 then finds one byte left, fails, and records
    // offset 2.
    EXPECT_EQ(v, 0x0201);
    EXPECT_FALSE(in.U32(w));
    EXPECT_EQ(in.FailOffset(), 2u);
    EXPECT_FALSE(in.U8(b)) << "a failed source stays failed";
    EXPECT_EQ(in.Offset(), 2u);
}

TEST(GKByteSource, TheSinkWritesWhatTheSourceReads) {
    GKByteSink out;
    out.U8(7);
    out.S16(-2);
    out.U32(0x12345678);
    out.String("hi");
    GKByteSource in(out.Bytes().data(), out.Bytes().size());
    uint8_t b = 0;
    int16_t s = 0;
    uint32_t u = 0;
    char text[4];
    // All reads must succeed in order and use up exactly what the sink wrote, String's NUL
    // included.
    ASSERT_TRUE(in.U8(b) && in.S16(s) && in.U32(u) && in.String(text, sizeof text, 0));
    EXPECT_EQ(b, 7);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(u, 0x12345678u);
    EXPECT_STREQ(text, "hi");
    EXPECT_EQ(in.Remaining(), 0u);
}

}  // namespace
