/*
 * Tests gk's cursor command from end to end. The fixture writes an 8 x 8 SVG square and a 2 x 1
 * PNG into a fresh folder. Each test writes a JSON description beside them, runs "cursor build"
 * into a .gkc file, and reads the result back through platform::LoadCursorFile or "cursor dump".
 * The success test checks order, scaling, hot spots and colours. The failure test runs one build
 * for each bad description and checks that it exits non-zero and that the complaint contains a
 * given phrase.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CursorFile.h"
#include "platform/LastError.h"
#include "tests/tools/GkToolTest.h"
#include "tools/gk/Image.h"

namespace {

constexpr const char* kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect x="2" y="2" width="4" height="4" fill="#ff8000"/></svg>)";

class CursorCommand : public GkToolTest {
protected:
    CursorCommand() : GkToolTest("cursor") {}
    void SetUp() override {
        GkToolTest::SetUp();
        Write("Square.svg", kSquare);
        gkimage::Image dot;
        dot.width = 2, dot.height = 1;
        // The first pixel is opaque blue (R 0, G 0, B 255, A 255) and the second is fully
        // transparent, so read back as ARGB they are 0xFF0000FF and 0.
        dot.rgba = {0, 0, 255, 255, 0, 0, 0, 0};
        ASSERT_TRUE(gkimage::WritePng(dir + "/Dot.png", dot));
    }
};

TEST_F(CursorCommand, BuildsNumberedPicturesWithHotSpotsThenDumps) {
    std::string json = Write("Cursors.json", R"({"pictures": [
        {"number": 3, "source": "Square.svg", "size": "16x16", "hotspot": [15, 0]},
        {"number": 1, "source": "Dot.png", "hotspot": [1, 0]}
    ]})");
    // Picture 3 is listed first and must still be first in the file, so the order follows the JSON
    // and not the numbers. Hot spot 15,0 is the last column of a 16-wide picture, so it is still
    // inside.
    ASSERT_EQ(Run({"cursor", "build", json, dir + "/Cursors.gkc"}), 0) << errors;

    std::vector<platform::CursorArt> art;
    ASSERT_TRUE(platform::LoadCursorFile(dir + "/Cursors.gkc", art)) << GKLastErrorText();
    ASSERT_EQ(art.size(), 2u);
    EXPECT_EQ(art[0].number, 3);
    EXPECT_EQ(art[0].width, 16);
    EXPECT_EQ(art[0].hotX, 15);
    EXPECT_EQ(art[0].argb[0], 0u) << "outside the square: transparent";
    // The square covers columns and rows 2..5 of 8 and scales by 2 to 4..11 of 16. Index 8*16+8 =
    // 136 (column 8, row 8) therefore falls inside it, while index 0 falls outside.
    EXPECT_EQ(art[0].argb[8 * 16 + 8], 0xFFFF8000u) << "the square scaled to 16 x 16";
    EXPECT_EQ(art[1].number, 1);
    EXPECT_EQ(art[1].argb, (std::vector<uint32_t>{0xFF0000FFu, 0u}));

    ASSERT_EQ(Run({"cursor", "dump", dir + "/Cursors.gkc"}), 0) << errors;
    // The 64 pixels shown are the scaled square, 8 x 8; the dot shows only 1 because its second
    // pixel is transparent.
    EXPECT_EQ(output, "3: 16x16 hotspot 15,0, 64 pixels shown\n1: 2x1 hotspot 1,0, 1 pixels shown\n");
}

TEST_F(CursorCommand, BadSourcesFailNamingTheFileAndLine) {
    struct Case {
        const char* name;
        const char* json;
        const char* message;  // part of the complaint
    };
    const Case cases[] = {
        {"no pictures", R"({"pictures": []})", "at least one picture"},
        {"misspelt key", R"({"pictures": [{"number": 1, "source": "Dot.png", "hotspot": [0, 0], "hot": 1}]})",
         "hot"},
        {"number 0", "{\"pictures\": [\n{\"number\": 0, \"source\": \"Dot.png\", \"hotspot\": [0, 0]}]}",
         "Cursors.json:2:"},
        {"number twice",
         "{\"pictures\": [{\"number\": 2, \"source\": \"Dot.png\", \"hotspot\": [0, 0]},\n"
         "{\"number\": 2, \"source\": \"Dot.png\", \"hotspot\": [0, 0]}]}",
         "comes twice"},
        {"hot spot outside",
         "{\"pictures\": [{\"number\": 1, \"source\": \"Dot.png\",\n\"hotspot\": [2, 0]}]}",
         "Cursors.json:2:"},
        {"missing picture", R"({"pictures": [{"number": 1, "source": "None.svg", "hotspot": [0, 0]}]})",
         "None.svg"},
        {"PNG of another size",
         R"({"pictures": [{"number": 1, "source": "Dot.png", "size": "4x4", "hotspot": [0, 0]}]})",
         "not the size"},
        {"too big",
         R"({"pictures": [{"number": 1, "source": "Square.svg", "size": "300x8", "hotspot": [0, 0]}]})",
         "256"},
        {"no hot spot", R"({"pictures": [{"number": 1, "source": "Dot.png"}]})", "hotspot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string json = Write("Cursors.json", c.json);
        EXPECT_NE(Run({"cursor", "build", json, dir + "/Out.gkc"}), 0);
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
    // A five-byte file: dump must fail, and its complaint must name the file.
    EXPECT_NE(Run({"cursor", "dump", Write("Bad.gkc", "GKCR\x01")}), 0);
    EXPECT_NE(errors.find("Bad.gkc"), std::string::npos) << errors;
}

}  // namespace
