/*
 * Tests GKPalette: nearest-colour search, packing into a 16-bit colour table, construction and
 * copying, saving and loading its RIFF palette files, the fixed system colours, and how loading
 * fails on malformed files. PaletteFile builds the file bytes in memory, and the fixture writes
 * them into a fresh temporary directory so a palette can load them by path. Several checks read
 * colorTable[256], which holds the table's pixel format, 555 or 565, once a table is built and 0
 * while it is not. BuildColorTable packs according to the global GKDefaultPixelFormat, so a test
 * that changes that global changes every later build.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/GKError.h"
#include "core/GKFileBytes.h"
#include "graphics/GKColor.h"
#include "graphics/GKPalette.h"
#include "platform/Files.h"
#include "tests/core/GKFileTestUtil.h"
#include "tests/graphics/GraphicsTestFixture.h"
#include "tests/support/TestEnv.h"

namespace {

// A palette file of `count` colours, colour i = (i, 255 - i, i / 2, 7).
std::vector<uint8_t> PaletteFile(int count, uint16_t version = 0x0300) {
    // The header takes 24 bytes and each colour 4 more, so 256 colours give 1048 bytes, the size
    // Save is expected to write.
    std::vector<uint8_t> b(24 + 4 * size_t(count));
    std::memcpy(b.data(), "RIFF", 4);
    // The RIFF size counts everything after the 4-byte tag and this 4-byte size field.
    GKPutU32(b.data() + 4, uint32_t(b.size() - 8));
    std::memcpy(b.data() + 8, "PAL data", 8);
    // The data size counts from byte 20: the version, the count and the colours.
    GKPutU32(b.data() + 16, uint32_t(b.size() - 20));
    GKPutU16(b.data() + 20, version);
    GKPutU16(b.data() + 22, uint16_t(count));
    for (int i = 0; i < count; ++i) {
        // The colour bytes are red, green and blue, with the flags byte after them. uint8_t(i)
        // wraps past 255, so in a 300-colour file colour 256 starts again with red 0.
        b[24 + 4 * i] = uint8_t(i), b[25 + 4 * i] = uint8_t(255 - i), b[26 + 4 * i] = uint8_t(i / 2);
        b[27 + 4 * i] = 7;
    }
    return b;
}

class Palette : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // Each test gets its own directory, so files written by one test never reach another.
        dir = testenv::MakeTempDir("palette");
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        filetest::WriteBytes(dir + "/" + name, bytes);
        return dir + "/" + name;
    }
    std::string dir;
};

TEST_F(Palette, NearestTakesTheFirstOfEqualAndWeighsRedMore) {
    GKPalette p;
    for (auto& e : p.entries) e = {40, 40, 40, 0};
    p.entries[5] = p.entries[9] = {255, 0, 0, 0};
    const uint8_t red[3] = {255, 0, 0};
    // Entries 5 and 9 match exactly. A range starting at 0 gives the first of them, 5, and a range
    // starting at 6 skips it and gives 9. A zero third argument searches nothing and returns 0,
    // not the start index 3.
    EXPECT_EQ(p.Nearest(red, 0, 256), 5);
    EXPECT_EQ(p.Nearest(red, 6, 250), 9);
    EXPECT_EQ(p.Nearest(red, 3, 0), 0);

    GKPalette q;
    q.entries[1] = {10, 0, 0, 0};  // d = 11^2 = 121
    q.entries[2] = {0, 10, 0, 0};  // d = 7^2 = 49
    const uint8_t black[3] = {0, 0, 0};
    // Both candidates differ from black by 10 in one channel, but the weighted red distance (121)
    // is larger than the weighted green one (49), so entry 2 wins. Starting at 1 keeps entry 0 out
    // of the search.
    EXPECT_EQ(q.Nearest(black, 1, 2), 2);
}

TEST_F(Palette, ColorTableFollowsTheDefaultFormat) {
    GKPalette p;
    EXPECT_EQ(p.colorTable[256], 0) << "no file: the table stays empty";
    p.entries[3] = {255, 255, 255, 0};
    p.entries[4] = {0x10, 0x84, 0x38, 0};
    GKDefaultPixelFormat = GKPixelFormat565;
    p.BuildColorTable();
    EXPECT_EQ(p.colorTable[3], 0xFFFF);
    // These channel values have no low bits that 565 drops, so plain shifts give the packed pixel:
    // 0x1000 | 0x420 | 0x7.
    EXPECT_EQ(p.colorTable[4], (0x10 << 8) | (0x84 << 3) | (0x38 >> 3));
    EXPECT_EQ(p.colorTable[256], 565);
    GKDefaultPixelFormat = GKPixelFormat555;
    p.BuildColorTable();
    EXPECT_EQ(p.colorTable[3], 0x7FFF);
    EXPECT_EQ(p.colorTable[256], 555);
}

TEST_F(Palette, ConstructorsAndCopies) {
    // Each word holds red in its low byte, then green and blue, with the flags in the top byte.
    // 0x07030201 gives red 1 and flags 7.
    const uint32_t source[2] = {0x07030201, 0x00ffeedd};
    GKPalette fromEntries(source, 254, 2);
    EXPECT_EQ(fromEntries.entries[254].red, 1);
    EXPECT_EQ(fromEntries.entries[254].flags, 7);
    EXPECT_EQ(fromEntries.entries[255].blue, 0xff);
    EXPECT_EQ(fromEntries.colorTable[256], 555);
    EXPECT_EQ(fromEntries.colorTable[255], GKPackPixel(0xdd, 0xee, 0xff, 555));

    GKPalette none(nullptr, 0, 256);
    EXPECT_EQ(none.colorTable[256], 0);

    GKPalette copy(fromEntries);
    // A copy-constructed palette has no colour table at all, and CopyFrom on it does not create
    // one. A default-constructed palette does own a table, which CopyFrom refills.
    EXPECT_EQ(copy.colorTable, nullptr);
    EXPECT_TRUE(copy.Equals(&fromEntries));
    copy.CopyFrom(&fromEntries);
    EXPECT_EQ(copy.colorTable, nullptr) << "a copy never gets a colour table";

    GKPalette other;
    other.CopyFrom(&fromEntries);
    EXPECT_EQ(other.colorTable[255], fromEntries.colorTable[255]);
    other.entries[254].flags = 99;
    // Equals compares only red, green and blue.
    EXPECT_TRUE(other.Equals(&fromEntries)) << "flags are ignored";
    other.entries[254].green = 9;
    EXPECT_FALSE(other.Equals(&fromEntries));
}

TEST_F(Palette, SaveLoadRoundTrip) {
    GKPalette p;
    for (int i = 0; i < 256; ++i)
        p.entries[i] = {uint8_t(i), uint8_t(i * 3), uint8_t(255 - i), uint8_t(i & 1)};
    const std::string path = dir + "/saved.pal";
    ASSERT_TRUE(p.Save(path.c_str()));
    EXPECT_EQ(platform::FileSize(path), 1048);
    GKPalette q(path.c_str(), false);
    EXPECT_TRUE(q.Equals(&p));
    EXPECT_EQ(q.entries[3].flags, 1);
    EXPECT_EQ(q.colorTable[256], 555);
    // Entry 7 holds (7, 21, 248), so the loaded table packs exactly the saved colours.
    EXPECT_EQ(q.colorTable[7], GKPackPixel(7, 21, 248, 555));
}

TEST_F(Palette, SystemColoursFromTheFixedTable) {
    GKPalette p(Write("grey.pal", PaletteFile(256)).c_str(), true);
    EXPECT_EQ(p.entries[1].red, 128);
    EXPECT_EQ(p.entries[8].red, 128) << "shadow";
    EXPECT_EQ(p.entries[9].red, 192) << "light";
    EXPECT_EQ(p.entries[246].green, 255) << "highlight";
    EXPECT_EQ(p.entries[255].blue, 255);
    EXPECT_EQ(p.entries[100].red, 100) << "the file's own colours stay";
    // The system colours overwrite only their own indices, and the table is built after they are
    // in place.
    EXPECT_EQ(p.colorTable[9], GKPackPixel(192, 192, 192, 555)) << "the table agrees with the entries";

    GKPalette empty(nullptr, true);
    EXPECT_EQ(empty.entries[7].green, 192);
    // With no file, the system colours still fill in, but the table is never built.
    EXPECT_EQ(empty.colorTable[256], 0) << "an unbuilt table stays unbuilt";
}

TEST_F(Palette, ShortFilesTakeTheirColoursAndLongOnesAtMost256) {
    GKPalette few(Write("few.pal", PaletteFile(3)).c_str(), false);
    EXPECT_EQ(few.entries[2].green, 253);
    // Only the 3 colours in the file are loaded. Entry 3 keeps its default.
    EXPECT_EQ(few.entries[3].green, 0);
    std::vector<uint8_t> many = PaletteFile(300);
    GKPalette lots(Write("many.pal", many).c_str(), false);
    // Colours past the 256th are ignored.
    EXPECT_EQ(lots.entries[255].red, 255);
}

struct Malformed {
    const char* name;
    size_t at;  // byte changed, or the length cut to
    int value;  // new byte value; -1 cuts the file
};

TEST_F(Palette, MalformedFilesFailWithError2AndKeepWhatWasRead) {
    const Malformed cases[] = {
        {"not RIFF", 0, 'X'},          {"size 0", 4, -2},
        {"not PAL ", 11, 'X'},         {"no data tag", 12, 'X'},
        {"data size 0", 16, -3},       {"version 0x0301", 20, 1},
        {"cut in the header", 10, -1}, {"cut in the colours", 24 + 4 * 10 + 2, -1},
    };
    for (const Malformed& c : cases) {
        std::vector<uint8_t> b = PaletteFile(256);
        if (c.value == -1) {
            b.resize(c.at);
        } else if (c.value == -2 || c.value == -3) {
            GKPutU32(b.data() + c.at, 0);
        } else {
            b[c.at] = uint8_t(c.value);
        }
        GKPalette p;
        for (auto& e : p.entries) e = {1, 2, 3, 4};
        GKLastError = 0;
        EXPECT_FALSE(p.Load(Write("bad.pal", b).c_str())) << c.name;
        EXPECT_EQ(GKLastError, GKErrBadFormat) << c.name;
        // Only cuts past the 24-byte header reach the colours. Load writes entries as it reads
        // them, so a cut inside colour 10 leaves colours 0 to 9 loaded and entry 20 untouched.
        const bool colourRead = c.at > 24 && c.value == -1;
        EXPECT_EQ(p.entries[5].red, colourRead ? 5 : 1) << c.name;
        EXPECT_EQ(p.entries[20].red, 1) << c.name;
    }
    // Reset first, so the check below sees only what this Load sets.
    GKLastError = 0;
    GKPalette p;
    EXPECT_FALSE(p.Load((dir + "/missing.pal").c_str()));
    EXPECT_EQ(GKLastError, 0) << "a missing file is not a format error";
}

}  // namespace
