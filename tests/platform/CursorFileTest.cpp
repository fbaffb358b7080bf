/*
 * Tests the cursor file format: WriteCursorFile and ReadCursorFile on byte vectors, LoadCursorFile
 * on a path, and the program cursors that LoadProgramCursor reads from the program folder. Art
 * builds a picture whose pixels hold its number and each pixel's index, so any mix-up shows in a
 * comparison. A refused file sets GKLastError to GKErrBadFormat with a text naming the offset
 * where reading failed, and leaves the output empty.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/Cursor.h"
#include "platform/CursorFile.h"
#include "platform/Files.h"
#include "platform/LastError.h"
#include "platform/headless/TestBackend.h"
#include "tests/support/TestEnv.h"

using namespace platform;

namespace {

CursorArt Art(int number, int w, int h, int hotX, int hotY) {
    CursorArt a;
    a.number = number;
    a.width = w;
    a.height = h;
    a.hotX = hotX;
    a.hotY = hotY;
    // Each pixel is opaque, with the picture number at bit 16 and the pixel index in the low bits.
    for (int i = 0; i < w * h; ++i) a.argb.push_back(0xFF000000u | uint32_t(number) << 16 | uint32_t(i));
    return a;
}

std::vector<uint8_t> Bytes(const std::vector<CursorArt>& art) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(WriteCursorFile(art, bytes)) << GKLastErrorText();
    return bytes;
}

void Put16(std::vector<uint8_t>& b, size_t at, int v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

TEST(CursorFileTest, WhatIsWrittenReadsBack) {
    const std::vector<CursorArt> art = {Art(1, 3, 2, 0, 0), Art(10, 1, 1, 0, 0), Art(4, 256, 2, 255, 1)};
    std::vector<uint8_t> bytes = Bytes(art);
    // An 8-byte header, then 10 bytes per picture header, then 4 bytes per pixel for 6 + 1 + 512
    // pixels.
    ASSERT_EQ(bytes.size(), 8u + 3 * 10u + 4u * (6 + 1 + 512));
    std::vector<CursorArt> back;
    ASSERT_TRUE(ReadCursorFile(bytes.data(), bytes.size(), back)) << GKLastErrorText();
    ASSERT_EQ(back.size(), art.size());
    for (size_t i = 0; i < art.size(); ++i) {
        EXPECT_EQ(back[i].number, art[i].number);
        EXPECT_EQ(back[i].width, art[i].width);
        EXPECT_EQ(back[i].height, art[i].height);
        EXPECT_EQ(back[i].hotX, art[i].hotX);
        EXPECT_EQ(back[i].hotY, art[i].hotY);
        EXPECT_EQ(back[i].argb, art[i].argb);
    }
    // Little-endian, field by field.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "GKCR");
    // Byte 6 holds the picture count, here 3.
    EXPECT_EQ(bytes[6], 3);
    // The first pixel starts at 8 + 10 = 18 and reads little-endian: 00 00 01 FF.
    EXPECT_EQ(bytes[8 + 10], 0x00);  // the first pixel of picture 1: 0xFF010000
    EXPECT_EQ(bytes[8 + 12], 0x01);
    EXPECT_EQ(bytes[8 + 13], 0xFF);
}

TEST(CursorFileTest, MalformedFilesAreRefusedAtTheirOffset) {
    const std::vector<uint8_t> good = Bytes({Art(1, 2, 2, 1, 1), Art(2, 1, 1, 0, 0)});
    // The second header follows the first's 10 header bytes and its 2 x 2 pixels of 4 bytes each.
    const size_t second = 8 + 10 + 16;  // where the second picture's header starts
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* offset;  // in the message
    };
    // Picture fields start at 8 as number, width, height and hot spot. 34 is the second header, 44
    // is its pixels, and 48 is the end of the file. An out-of-range field is reported at its
    // picture's header.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "offset 0"},
        {"header cut", [](auto& b) { b.resize(7); }, "offset 0"},
        {"magic", [](auto& b) { b[0] = 'X'; }, "offset 0"},
        {"version", [](auto& b) { Put16(b, 4, 2); }, "offset 4"},
        {"count beyond the file", [](auto& b) { Put16(b, 6, 3); }, "offset 48"},
        {"count short of the file", [](auto& b) { Put16(b, 6, 1); }, "offset 34"},
        {"number 0", [](auto& b) { Put16(b, 8, 0); }, "offset 8"},
        {"number twice", [=](auto& b) { Put16(b, second, 1); }, "offset 34"},
        {"width 0", [](auto& b) { Put16(b, 10, 0); }, "offset 8"},
        {"height 257", [](auto& b) { Put16(b, 12, 257); }, "offset 8"},
        {"hot spot outside", [](auto& b) { Put16(b, 14, 2); }, "offset 8"},
        {"pixels cut", [](auto& b) { b.resize(b.size() - 1); }, "offset 44"},
        {"pixels beyond the file", [](auto& b) { Put16(b, 12, 200); }, "offset 18"},
        {"trailing byte", [](auto& b) { b.push_back(0); }, "offset 48"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        // The output starts non-empty to prove that a failed read clears it.
        std::vector<CursorArt> out = {Art(9, 1, 1, 0, 0)};
        GKClearLastError();
        EXPECT_FALSE(ReadCursorFile(bytes.data(), bytes.size(), out));
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(GKLastError, GKErrBadFormat);
        EXPECT_NE(GKLastErrorText().find(c.offset), std::string::npos) << GKLastErrorText();
    }
}

TEST(CursorFileTest, TheWriterKeepsTheSameRules) {
    CursorArt wrongPixels = Art(1, 2, 2, 0, 0);
    wrongPixels.argb.pop_back();
    // The writer refuses number 0, a repeated number, width 257, a hot spot at y = 4 in a 4-high
    // picture, and a pixel list one short.
    const std::vector<std::vector<CursorArt>> bad = {
        {Art(0, 1, 1, 0, 0)},   {Art(1, 1, 1, 0, 0), Art(1, 1, 1, 0, 0)},
        {Art(1, 257, 1, 0, 0)}, {Art(1, 4, 4, 0, 4)},
        {wrongPixels},
    };
    for (const auto& art : bad) {
        std::vector<uint8_t> bytes;
        GKClearLastError();
        EXPECT_FALSE(WriteCursorFile(art, bytes));
        EXPECT_EQ(GKLastError, GKErrBadFormat);
        EXPECT_FALSE(GKLastErrorText().empty());
        EXPECT_TRUE(bytes.empty());
    }
}

// The program's cursors come from the cursor file in the program folder, unless registered.
TEST(CursorFileTest, ProgramCursorsAreReadFromTheProgramFolder) {
    test::ResetPlatform();
    std::string home = testenv::MakeTempDir("cursors");
    setenv("FANGLERATORS_HOME", home.c_str(), 1);
    // An error is set before the call, and a missing optional file must leave it exactly as it
    // was.
    GKFail(GKErrWrite, "the caller's");
    EXPECT_EQ(LoadProgramCursor(2), 0u) << "no file: no cursor";
    EXPECT_EQ(GKLastError, GKErrWrite) << "the optional file leaves the caller's last error";
    EXPECT_EQ(GKLastErrorText(), "the caller's");
    GKClearLastError();

    DestroyAllCursors();
    // The file holds cursors 2 and 5, and 5 is also registered from a 1 x 1 pixel cursor.
    std::vector<uint8_t> bytes = Bytes({Art(2, 4, 4, 1, 3), Art(5, 2, 2, 0, 0)});
    ASSERT_TRUE(WriteFileAtomic(home + "/" + kProgramCursorFile, bytes.data(), bytes.size()));
    const uint32_t pixel = 0xFF00FF00;
    CursorId mine = CreatePixelCursor(&pixel, 1, 1, 0, 0);
    RegisterProgramCursor(5, mine);
    CursorId two = LoadProgramCursor(2);
    EXPECT_NE(two, 0u);
    EXPECT_EQ(LoadProgramCursor(5), mine) << "a registered cursor stays";
    EXPECT_EQ(LoadProgramCursor(3), 0u);
    EXPECT_EQ(LoadProgramCursor(2), two) << "read once";
    // Two cursors are made: the registered one, then cursor 2 on its first load. The later loads
    // return cursor 2 without making it again.
    EXPECT_EQ(test::RealWindow().cursorsMade, 2) << "mine, then 2 from the file";

    unsetenv("FANGLERATORS_HOME");
    test::ResetPlatform();
}

TEST(CursorFileTest, LoadNamesTheFile) {
    std::string path = testenv::MakeTempDir("cursors") + "/Broken.gkc";
    ASSERT_TRUE(WriteFileAtomic(path, "GKCR", 4));
    std::vector<CursorArt> out;
    struct Case {
        std::string path;
        int32_t code;
        std::string named;
    };
    // A bad file is named by its base name with the offset, and a missing file by its full path
    // after "cannot read".
    for (const Case& c : {Case{path, GKErrBadFormat, "Broken.gkc: cursor file at offset 0"},
                          Case{path + ".none", GKErrNotFound, "cannot read " + path + ".none"}}) {
        GKClearLastError();
        EXPECT_FALSE(LoadCursorFile(c.path, out));
        EXPECT_EQ(GKLastError, c.code) << c.path;
        EXPECT_NE(GKLastErrorText().find(c.named), std::string::npos) << GKLastErrorText();
    }
}

}  // namespace
