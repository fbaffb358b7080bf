/*
 * Tests GKWriteBlock and GKReadBlock, which store a buffer as a typed block, LZ-packed or stored,
 * behind a header, and also tests GKFlipRows. Blocks from GKWriteBlock are read back in order.
 * Hand-made headers from Header cover the current form, and a bare five-byte header covers the old
 * form, whose size comes from the caller. A read with a null pointer and size 0 allocates a
 * buffer, later released with GKFree. A read with a caller's buffer fills that buffer to the given
 * size, and a failed read leaves it zeroed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "core/GKBlock.h"
#include "core/GKFile.h"
#include "core/GKFileBytes.h"
#include "core/GKLz.h"
#include "core/GKMemory.h"
#include "platform/Files.h"
#include "tests/core/GKFileTestUtil.h"
#include "tests/support/TestEnv.h"

namespace {

class GKBlockTest : public testing::Test {
protected:
    void SetUp() override { dir = testenv::MakeTempDir("block"); }

    std::string WriteBlocks(const std::vector<std::pair<std::vector<uint8_t>, int>>& blocks) {
        std::string path = dir + "/blocks.bin";
        GKFile out(path.c_str(), "wb");
        for (const auto& [data, type] : blocks) GKWriteBlock(&out, data.data(), data.size(), type);
        return path;
    }
    std::string WriteRaw(const std::vector<uint8_t>& bytes) {
        std::string path = dir + "/raw.bin";
        filetest::WriteBytes(path, bytes);
        return path;
    }
    std::string dir;
};

// Fixed seed 7: every third 50-byte stretch holds random values 0 to 7, and the rest hold the
// slowly rising i / 200. LZ thus meets both repeats and noise.
std::vector<uint8_t> Sample(size_t n) {
    std::mt19937 rng(7);
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = (i / 50) % 3 == 0 ? static_cast<uint8_t>(rng() % 8) : static_cast<uint8_t>(i / 200);
    return v;
}

// A current-form header for hand-made blocks.
std::vector<uint8_t> Header(uint8_t type, uint32_t packed, uint32_t unpacked) {
    // Nine bytes: the type, then packed + 4 at offset 1, then the unpacked length at offset 5.
    std::vector<uint8_t> h(9);
    h[0] = type;
    GKPutU32(h.data() + 1, packed + 4);
    GKPutU32(h.data() + 5, unpacked);
    return h;
}

std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// LZ and stored blocks alternate at 1, 1000, 100000 and 3 bytes. Each allocating read must return
// the stored length, and the final Read returning 0 shows nothing follows the last block.
TEST_F(GKBlockTest, WrittenBlocksReadBack) {
    std::vector<std::pair<std::vector<uint8_t>, int>> blocks = {{Sample(1), GKBlockLz},
                                                                {Sample(1000), GKBlockStored},
                                                                {Sample(100000), GKBlockLz},
                                                                {Sample(3), GKBlockStored}};
    std::string path = WriteBlocks(blocks);
    GKFile in(path.c_str(), "rb");
    for (const auto& [data, type] : blocks) {
        uint8_t* buffer = nullptr;
        ASSERT_EQ(GKReadBlock(&in, &buffer, 0, false), data.size());
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + data.size()), data);
        GKFree(buffer);
    }
    EXPECT_TRUE(in.Read(blocks.data(), 1) == 0);
}

TEST_F(GKBlockTest, WriterHeaderAndEdgeCases) {
    std::string path = dir + "/w.bin";
    GKFile out(path.c_str(), "wb");
    std::vector<uint8_t> data(100, 'a');
    // 100 copies of 'a' pack to 8 bytes, the value returned.
    size_t packed = GKWriteBlock(&out, data.data(), data.size(), GKBlockLz);
    EXPECT_EQ(packed, 8u);
    // A zero length returns 0 yet still writes a header.
    EXPECT_EQ(GKWriteBlock(&out, data.data(), 0, GKBlockLz), 0u) << "a header alone";
    // Types 1 and 4, a null source and a file never opened return 0, and the expected bytes below
    // show they add nothing.
    EXPECT_EQ(GKWriteBlock(&out, data.data(), 10, 1), 0u) << "reserved type";
    EXPECT_EQ(GKWriteBlock(&out, data.data(), 10, 4), 0u);
    EXPECT_EQ(GKWriteBlock(&out, nullptr, 10, 0), 0u);
    GKFile closed;
    EXPECT_EQ(GKWriteBlock(&closed, data.data(), 10, 0), 0u);
    out.Close();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    std::vector<uint8_t> expect = {0x83, 12,   0,    0,    0,    100, 0, 0, 0, 0, 3, 0x60, 'a',
                                   0x00, 0x3F, 0x10, 0x9E, 0x83, 4,   0, 0, 0, 0, 0, 0,    0};
    EXPECT_EQ(bytes, expect);
}

// A 1000-byte caller buffer gets the first 1000 bytes of a 5000-byte block, the 16 guard bytes of
// 0xCC stay untouched, and the pointer is kept. The second pass reads the stored block intact, so
// a short read still moves past the whole first block.
TEST_F(GKBlockTest, CallerBufferGetsNoMoreThanExpected) {
    std::vector<uint8_t> data = Sample(5000);
    std::string path = WriteBlocks({{data, GKBlockLz}, {data, GKBlockStored}});
    GKFile in(path.c_str(), "rb");
    for (int block = 0; block < 2; ++block) {
        std::vector<uint8_t> room(1000 + 16, 0xCC);
        uint8_t* buffer = room.data();
        EXPECT_EQ(GKReadBlock(&in, &buffer, 1000, false), 1000u);
        EXPECT_EQ(buffer, room.data());
        EXPECT_TRUE(std::equal(data.begin(), data.begin() + 1000, room.begin()));
        for (size_t i = 1000; i < room.size(); ++i) ASSERT_EQ(room[i], 0xCC) << "written past the buffer";
    }
    // A caller's buffer needs its size: the file's length alone never decides.
    in.Seek(0, 0);
    uint8_t small[16];
    uint8_t* buffer = small;
    // With size 0, a caller's buffer fails instead of taking the block's length.
    EXPECT_EQ(GKReadBlock(&in, &buffer, 0, false), 0u);
    // A larger buffer than the block: the stored length is what is delivered.
    in.Seek(0, 0);
    std::vector<uint8_t> large(8000, 0xCC);
    buffer = large.data();
    EXPECT_EQ(GKReadBlock(&in, &buffer, large.size(), false), 5000u);
}

// The old form is type 0x03 without the high bit, followed only by the packed length. The 100 'a'
// are packed into a GKLzMaxPacked-sized buffer that is then trimmed to the encoded size.
TEST_F(GKBlockTest, OldFormTakesItsSizeFromTheCaller) {
    std::vector<uint8_t> data(100, 'a');
    std::vector<uint8_t> packed(GKLzMaxPacked(data.size()));
    packed.resize(GKLzEncode(packed.data(), data.data(), data.size()));
    std::vector<uint8_t> bytes = {0x03, 0, 0, 0, 0};
    GKPutU32(bytes.data() + 1, static_cast<uint32_t>(packed.size()));
    std::string path = WriteRaw(Cat(bytes, packed));
    GKFile in(path.c_str(), "rb");
    uint8_t* buffer = nullptr;
    // With false, the old form is refused and its header is pushed back, so Tell stays 0.
    EXPECT_EQ(GKReadBlock(&in, &buffer, 0, false), 0u) << "not asked for: pushed back";
    EXPECT_EQ(in.Tell(), 0);
    EXPECT_EQ(GKReadBlock(&in, &buffer, 0, true), 0u) << "no size from the caller";
    // Each attempt seeks to 0 because a failed read may leave the file anywhere.
    in.Seek(0, 0);
    ASSERT_EQ(GKReadBlock(&in, &buffer, 100, true), 100u);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 100), data);
    GKFree(buffer);
    // A stream that decodes fewer bytes than the caller's size is cut short: it fails, and a
    // caller's buffer is zeroed.
    in.Seek(0, 0);
    buffer = nullptr;
    // Asking for 150 bytes from a stream that decodes to 100 fails. Nothing is allocated, and at
    // 384 all 150 caller bytes come back zero.
    EXPECT_EQ(GKReadBlock(&in, &buffer, 150, true), 0u);
    EXPECT_EQ(buffer, nullptr);
    in.Seek(0, 0);
    std::vector<uint8_t> room(150, 0xCC);
    buffer = room.data();
    EXPECT_EQ(GKReadBlock(&in, &buffer, room.size(), true), 0u);
    EXPECT_EQ(room, std::vector<uint8_t>(150, 0));
}

// Every truncated or corrupted block fails: result 0, nothing allocated, a caller's buffer zeroed.
TEST_F(GKBlockTest, TruncatedAndCorruptedBlocksFail) {
    std::vector<uint8_t> lz = {0, 2, 0x40, 'a', 0x00, 0x01};  // five 'a'
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // 0 requires the file to be back at its start, which only the empty file and bad type
        // bytes promise.
        int64_t positionAfter;  // -1: anywhere
    } cases[] = {
        {"empty file", {}, 0},
        {"type byte 0x84", Cat({0x84}, Cat(Header(0x83, 6, 5), lz)), 0},
        {"type byte 0xFF", {0xFF, 1, 2, 3}, 0},
        {"header cut", {0x83, 10, 0}, -1},
        {"unpacked length cut", {0x83, 10, 0, 0, 0, 5}, -1},
        {"packed + 4 below 4", Cat(Header(0x83, 0, 5), {}), -1},
        {"packed length 0", Cat(Header(0x83, 0, 5), lz), -1},
        {"unpacked length 0", Cat(Header(0x83, 6, 0), lz), -1},
        {"packed data cut", Cat(Header(0x83, 6, 5), {0, 2, 0x40}), -1},
        {"packed length beyond the file", Cat(Header(0x83, 0xFFFFFFF0u, 5), lz), -1},
        {"unpacked length the data cannot make", Cat(Header(0x83, 6, 0xFFFFFFFFu), lz), -1},
        {"reserved type 1", Cat(Header(0x81, 6, 5), lz), -1},
        {"reserved type 2", Cat(Header(0x82, 6, 5), lz), -1},
        {"LZ data shorter than its length", Cat(Header(0x83, 6, 9), lz), -1},
        {"LZ match before the start", Cat(Header(0x83, 5, 5), {0, 1, 0x80, 0x00, 0x00}), -1},
        {"LZ count width 3", Cat(Header(0x83, 6, 5), {3, 2, 0x40, 'a', 0x00, 0x01}), -1},
        {"LZ flag bytes beyond the data", Cat(Header(0x83, 6, 5), {2, 0xFF, 0xFF, 0xFF, 0xFF, 0}), -1},
    };
    // Each case is read twice: allocating, where the pointer must stay null, and into 9 caller
    // bytes of 0xCC, which must end as zeros.
    for (const Case& c : cases) {
        std::string path = WriteRaw(c.bytes);
        GKFile in(path.c_str(), "rb");
        uint8_t* buffer = nullptr;
        EXPECT_EQ(GKReadBlock(&in, &buffer, 0, false), 0u) << c.what;
        EXPECT_EQ(buffer, nullptr) << c.what;
        if (c.positionAfter >= 0) {
            EXPECT_EQ(in.Tell(), c.positionAfter) << c.what;
        }
        in.Seek(0, 0);
        std::vector<uint8_t> room(9, 0xCC);
        buffer = room.data();
        EXPECT_EQ(GKReadBlock(&in, &buffer, 9, false), 0u) << c.what;
        EXPECT_EQ(room, std::vector<uint8_t>(9, 0)) << c.what;
    }
    // The same data, sound: read as five bytes.
    std::string path = WriteRaw(Cat(Header(0x83, 6, 5), lz));
    GKFile in(path.c_str(), "rb");
    uint8_t* buffer = nullptr;
    EXPECT_EQ(GKReadBlock(&in, &buffer, 0, false), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5), "aaaaa");
    GKFree(buffer);
    EXPECT_EQ(GKReadBlock(nullptr, &buffer, 0, false), 0u);
    EXPECT_EQ(GKReadBlock(&in, nullptr, 0, false), 0u);
}

// Row i swaps with row rows - 1 - i in place, and only whole words of rowBytes move. With 2 rows
// of 6 bytes one word per row swaps and the second stays, and a single row is unchanged.
TEST(GKFlipRows, SwapsRowsAroundTheMiddle) {
    struct Case {
        int32_t rows;
        int32_t rowBytes;
        std::vector<uint32_t> before;
        std::vector<uint32_t> after;
    } cases[] = {
        {3, 8, {1, 2, 3, 4, 5, 6}, {5, 6, 3, 4, 1, 2}},
        {2, 8, {1, 2, 3, 4}, {3, 4, 1, 2}},
        {4, 4, {1, 0, 2, 0, 3, 0, 4, 0}, {4, 0, 3, 0, 2, 0, 1, 0}},  // stride 8, one word per row
        {2, 6, {1, 2, 3, 4}, {3, 2, 1, 4}},                          // whole words only
        {1, 8, {1, 2}, {1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> image = c.before;
        // 8 words in 4 rows give a stride of 32 / 4 = 8 bytes, so rowBytes 4 flips only each row's
        // first word.
        int32_t stride = static_cast<int32_t>(image.size() * 4) / c.rows;
        GKFlipRows(image.data(), c.rowBytes, c.rows, stride);
        EXPECT_EQ(image, c.after) << c.rows << " rows of " << c.rowBytes;
    }
}

}  // namespace
