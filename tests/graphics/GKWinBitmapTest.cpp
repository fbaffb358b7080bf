/*
 * Tests GKReadWinBitmap and GKWriteWinBitmap on Windows bitmap files. BuildBmp lays out a file
 * header and a 40-byte info header by hand from a BmpSpec, so each field can be set to a value the
 * reader must refuse. The fixture writes those bytes to a temporary file and reads them back
 * through GKFile. Each stored pixel byte is y * 16 + x, so a test can tell which file row landed
 * on top. A refused file must set GKLastError to GKErrBadFormat and leave the pixels empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GKError.h"
#include "core/GKFile.h"
#include "core/GKFileBytes.h"
#include "graphics/GKWinBitmap.h"
#include "platform/Files.h"
#include "tests/core/GKFileTestUtil.h"
#include "tests/support/TestEnv.h"

namespace {

// Fields of a Windows bitmap with both headers, laid out by hand so each can be made hostile.
struct BmpSpec {
    // The defaults describe a valid 3 x 2, 8-bit, one-plane, uncompressed picture with 256
    // colours.
    int32_t width = 3, height = 2;
    uint16_t planes = 1, bits = 8;
    // used goes into the info header's colours-used field at byte 46, and compression goes at byte
    // 30.
    uint32_t compression = 0, used = 0;
    int64_t offset = -1;    // pixel offset in the file header; -1: behind the colours
    int colourCount = 256;  // colour entries actually stored
    int gap = 0;            // bytes between the colours and the pixels
    int64_t cut = -1;       // file length cut to
};

std::vector<uint8_t> BuildBmp(const BmpSpec& s) {
    // The first 54 bytes are a 14-byte file header plus a 40-byte info header, followed by 4 bytes
    // per colour and then the gap. The default is 54 + 1024 = 1078 bytes.
    std::vector<uint8_t> b(54 + 4 * size_t(s.colourCount) + size_t(s.gap), 0);
    b[0] = 'B', b[1] = 'M';
    // An offset of -1 points just past the colours and the gap, which is the vector's size at this
    // moment.
    GKPutU32(b.data() + 10, uint32_t(s.offset >= 0 ? s.offset : int64_t(b.size())));
    GKPutU32(b.data() + 14, 40);
    GKPutU32(b.data() + 18, uint32_t(s.width));
    GKPutU32(b.data() + 22, uint32_t(s.height));
    GKPutU16(b.data() + 26, s.planes);
    GKPutU16(b.data() + 28, s.bits);
    GKPutU32(b.data() + 30, s.compression);
    GKPutU32(b.data() + 46, s.used);
    // Only each colour's first byte (blue) is set, to the entry's index. Its other bytes stay 0.
    for (int i = 0; i < s.colourCount; ++i) b[54 + 4 * size_t(i)] = uint8_t(i);  // blue = index
    for (int i = 0; i < s.gap; ++i) b[54 + 4 * size_t(s.colourCount) + size_t(i)] = 0xAA;
    const int64_t rows = s.height < 0 ? -int64_t(s.height) : s.height;
    // Rows are padded to 4 bytes. For example, 8 bits times 3 pixels is 24 bits, and (24 + 31) /
    // 32 * 4 gives 4 bytes. A negative width counts as 0.
    const int64_t rowBytes = ((int64_t(s.bits) * (s.width > 0 ? s.width : 0) + 31) / 32) * 4;
    // At most 64 rows, each under 4096 bytes, are written. Hostile sizes therefore yield a short
    // file instead of a huge one, and row 1 starts with byte 16.
    for (int64_t y = 0; y < rows && y < 64 && rowBytes < 4096; ++y)
        for (int64_t x = 0; x < rowBytes; ++x) b.push_back(uint8_t(y * 16 + x));  // row y as stored
    // A cut truncates the finished file, header included.
    if (s.cut >= 0) b.resize(size_t(s.cut));
    return b;
}

class WinBitmap : public testing::Test {
protected:
    void SetUp() override { dir = testenv::MakeTempDir("bmp"); }
    // A failed open is recorded by EXPECT_TRUE, but the reader is still called with the unopened
    // file.
    bool Read(const std::vector<uint8_t>& bytes, GKWinBitmap* out) {
        filetest::WriteBytes(dir + "/t.bmp", bytes);
        GKFile file;
        EXPECT_TRUE(file.Open((dir + "/t.bmp").c_str(), "rb"));
        return GKReadWinBitmap(&file, out);
    }
    std::string dir;
};

TEST_F(WinBitmap, BottomUpAndTopDownRowsLandTopFirst) {
    GKWinBitmap bm;
    ASSERT_TRUE(Read(BuildBmp({}), &bm));
    EXPECT_EQ(bm.width, 3);
    EXPECT_EQ(bm.stride, 4);
    // In a bottom-up file the last stored row, which begins with 16, becomes the top row. The
    // stride of 4 is the padded row length.
    EXPECT_EQ(bm.pixels[0], 16) << "the file's last row is the top";
    EXPECT_EQ(bm.pixels[4], 0);
    EXPECT_EQ(bm.colourCount, 256);
    EXPECT_EQ(bm.colours[7].blue, 7);

    BmpSpec top;
    // A negative height means a top-down file. The reported height is positive and the rows keep
    // their file order.
    top.height = -2;
    ASSERT_TRUE(Read(BuildBmp(top), &bm));
    EXPECT_EQ(bm.height, 2);
    EXPECT_EQ(bm.pixels[0], 0) << "a top-down file keeps its order";
    EXPECT_EQ(bm.pixels[4], 16);
}

TEST_F(WinBitmap, ThePixelOffsetIsHonoured) {
    BmpSpec s;
    // Twelve 0xAA bytes sit between the colours and the pixels. The default offset includes them,
    // so the reader must go to the offset rather than read straight after the colours. pixels[5]
    // is x = 1 of file row 0.
    s.gap = 12;  // the header's offset points past these bytes
    GKWinBitmap bm;
    ASSERT_TRUE(Read(BuildBmp(s), &bm));
    EXPECT_EQ(bm.pixels[0], 16);
    EXPECT_EQ(bm.pixels[5], 1);
}

TEST_F(WinBitmap, ColourCountIsCappedAt256) {
    BmpSpec s;
    // A colours-used count of 100000 is capped to 256. With 4 used and 4 stored, entry 4 stays
    // zero, and the pixels still begin right after the fourth colour.
    s.used = 100000;
    GKWinBitmap bm;
    ASSERT_TRUE(Read(BuildBmp(s), &bm));
    EXPECT_EQ(bm.colourCount, 256);
    s.used = 4;
    s.colourCount = 4;
    ASSERT_TRUE(Read(BuildBmp(s), &bm));
    EXPECT_EQ(bm.colourCount, 4);
    EXPECT_EQ(bm.colours[3].blue, 3);
    EXPECT_EQ(bm.colours[4].blue, 0);
    EXPECT_EQ(bm.pixels[0], 16);
}

TEST_F(WinBitmap, WriterAndReaderAgree) {
    // Two rows with a stride of 4, where each row's last byte is padding.
    const uint8_t indices[2 * 4] = {1, 2, 3, 0, 4, 5, 6, 0};
    GKPalette::Entry colours[256] = {};
    colours[5] = {10, 20, 30, 0};
    const std::string path = dir + "/w.bmp";
    ASSERT_TRUE(GKWriteWinBitmap(path.c_str(), 3, 2, 8, indices, 4, colours));
    GKFile file;
    ASSERT_TRUE(file.Open(path.c_str(), "rb"));
    GKWinBitmap bm;
    ASSERT_TRUE(GKReadWinBitmap(&file, &bm));
    EXPECT_EQ(bm.pixels, std::vector<uint8_t>(indices, indices + 8));
    EXPECT_EQ(bm.colours[5].red, 10);
    EXPECT_EQ(bm.colours[5].blue, 30);
    // The writer refuses a zero width and a 16-bit depth.
    EXPECT_FALSE(GKWriteWinBitmap(path.c_str(), 0, 2, 8, indices, 4, colours));
    EXPECT_FALSE(GKWriteWinBitmap(path.c_str(), 3, 2, 16, indices, 4, colours));
}

struct Hostile {
    const char* name;
    BmpSpec spec;
};

TEST_F(WinBitmap, HostileFilesAreRefusedWithError2) {
    // Each case starts from the valid default spec and changes one thing.
    auto with = [](auto change) {
        BmpSpec s;
        change(s);
        return s;
    };
    const Hostile cases[] = {
        {"width 0", with([](BmpSpec& s) { s.width = 0; })},
        {"width -3", with([](BmpSpec& s) { s.width = -3; })},
        {"width 40000", with([](BmpSpec& s) { s.width = 40000; })},
        {"height 0", with([](BmpSpec& s) { s.height = 0; })},
        {"height 40000", with([](BmpSpec& s) { s.height = 40000; })},
        {"height -40000", with([](BmpSpec& s) { s.height = -40000; })},
        {"height -2^31", with([](BmpSpec& s) { s.height = INT32_MIN; })},
        {"16-bit width 20000 (stride)", with([](BmpSpec& s) { s.bits = 16, s.width = 20000, s.height = 1; })},
        {"RLE compression", with([](BmpSpec& s) { s.compression = 1; })},
        {"bit fields", with([](BmpSpec& s) { s.bits = 16, s.compression = 3; })},
        {"4 bits", with([](BmpSpec& s) { s.bits = 4; })},
        {"32 bits", with([](BmpSpec& s) { s.bits = 32; })},
        {"2 planes", with([](BmpSpec& s) { s.planes = 2; })},
        {"offset past the file", with([](BmpSpec& s) { s.offset = 1 << 30; })},
        {"pixels cut short", with([](BmpSpec& s) { s.cut = 54 + 1024 + 5; })},
        {"colours cut short", with([](BmpSpec& s) { s.cut = 54 + 100; })},
        {"header cut short", with([](BmpSpec& s) { s.cut = 30; })},
        {"huge picture, small file", with([](BmpSpec& s) { s.width = 32000, s.height = 32000; })},
    };
    for (const Hostile& c : cases) {
        // The error is cleared so that each case shows its own code.
        GKLastError = 0;
        GKWinBitmap bm;
        EXPECT_FALSE(Read(BuildBmp(c.spec), &bm)) << c.name;
        EXPECT_EQ(GKLastError, GKErrBadFormat) << c.name;
        EXPECT_TRUE(bm.pixels.empty()) << c.name;
    }
}

TEST_F(WinBitmap, CoreHeaderAndBareHeader) {
    // Old 12-byte header with 3-byte colours, 8-bit 2 x 1.
    std::vector<uint8_t> b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // 12-byte core header: size 12, 16-bit width 2, height 1, one plane and 8 bits.
    const uint8_t core[12] = {12, 0, 0, 0, 2, 0, 1, 0, 1, 0, 8, 0};
    b.insert(b.end(), core, core + 12);
    // Each 3-byte colour is blue = i, green = 0, red = 255 - i, so entry 9 has red 246.
    for (int i = 0; i < 256; ++i) b.insert(b.end(), {uint8_t(i), 0, uint8_t(255 - i)});
    // The pixel offset is set to the end of the colours, and then the row 9, 8 is added with 2
    // padding bytes.
    GKPutU32(b.data() + 10, uint32_t(b.size()));
    b.insert(b.end(), {9, 8, 0, 0});
    GKWinBitmap bm;
    ASSERT_TRUE(Read(b, &bm));
    EXPECT_EQ(bm.width, 2);
    EXPECT_EQ(bm.pixels[1], 8);
    EXPECT_EQ(bm.colours[9].red, 246);

    // No file header: the pixels follow the colours.
    std::vector<uint8_t> bare = BuildBmp({});
    // With the 14-byte file header removed, the file starts at the info header and the pixels
    // follow the colours.
    bare.erase(bare.begin(), bare.begin() + 14);
    ASSERT_TRUE(Read(bare, &bm));
    EXPECT_EQ(bm.pixels[0], 16);
}

}  // namespace
