/*
 * Runs the gk tool's pal command in the GkToolTest fixture: build writes a palette from colour
 * arguments and a PNG picture's colours, GKPalette loads the file back, and dump prints it as
 * text; bad colours, a missing file or too many colours make the command fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/GKPalette.h"
#include "tests/tools/GkToolTest.h"
#include "tools/gk/Image.h"

namespace {

class PalCommand : public GkToolTest {
protected:
    PalCommand() : GkToolTest("pal") {}
};

TEST_F(PalCommand, BuildFromColoursAndAPictureThenDump) {
    gkimage::Image picture;
    picture.width = 3, picture.height = 1;
    picture.rgba = {10, 20, 30, 255, 0, 0, 0, 0, 10, 20, 30, 255};  // one colour twice, one transparent
    ASSERT_TRUE(gkimage::WritePng(dir + "/p.png", picture));
    ASSERT_EQ(Run({"pal", "build", dir + "/out.pal", "#ff8000", "1,2,3", dir + "/p.png"}), 0) << errors;

    GKPalette p;
    ASSERT_TRUE(p.Load((dir + "/out.pal").c_str()));
    EXPECT_EQ(p.entries[0].red, 255);
    EXPECT_EQ(p.entries[0].green, 128);
    EXPECT_EQ(p.entries[1].blue, 3);
    EXPECT_EQ(p.entries[2].green, 20);
    // Entries follow argument order: #ff8000, then 1,2,3, then the picture's 10,20,30 once, so the
    // repeated and transparent pixels add no entry 3.
    EXPECT_EQ(p.entries[3].red, 0) << "the picture gave one colour";

    ASSERT_EQ(Run({"pal", "dump", dir + "/out.pal"}), 0) << errors;
    // Each dump line is 32 characters wide, so the first 64 characters are exactly entries 0 and
    // 1.
    EXPECT_EQ(output.substr(0, 2 * 32), "  0 #ff8000 255,128,  0 flags 0\n  1 #010203   1,  2,  3 flags 0\n");
}

TEST_F(PalCommand, RefusesBadInput) {
    // 300 does not fit a byte, #12345 has five hex digits, and the loop below gives 257 colours.
    EXPECT_NE(Run({"pal", "build", dir + "/x.pal", "300,0,0"}), 0);
    EXPECT_NE(Run({"pal", "build", dir + "/x.pal", "#12345"}), 0);
    EXPECT_NE(Run({"pal", "dump", dir + "/missing.pal"}), 0);
    std::vector<std::string> many = {"pal", "build", dir + "/x.pal"};
    for (int i = 0; i < 257; ++i) many.push_back(std::to_string(i % 256) + ",0,0");
    EXPECT_NE(Run(many), 0);
}

}  // namespace
