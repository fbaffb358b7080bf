// gk part icons: the parts bin's icon table, one entry per part type, from a type's own icon
// picture or else its first frame, each fitted into 48 x 48.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "graphics/GKBitmap.h"
#include "graphics/GKBitmapTable.h"
#include "platform/Files.h"
#include "simulation/world/Part.h"
#include "tests/support/TestEnv.h"
#include "tests/tools/GkToolTest.h"

namespace {

constexpr int kIconSide = 48;

std::string Rect(int width, int height, const char* fill) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\"><rect width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" fill=\"" + fill + "\"/></svg>";
}

class PartIconsCommand : public GkToolTest {
protected:
    PartIconsCommand() : GkToolTest("part-icons") {}
    void SetUp() override {
        GkToolTest::SetUp();
        ASSERT_TRUE(platform::MakeDirectories(dir + "/art/icons"));
    }
    void Icon(int type, const std::string& svg) {
        char name[32];
        std::snprintf(name, sizeof name, "art/icons/%03d.svg", type);
        Write(name, svg);
    }
    int Icons(const std::string& parts) {
        return Run({"part", "icons", "--parts", parts, "--art", dir + "/art", dir + "/PartIcons.gkb"});
    }
};

TEST_F(PartIconsCommand, EachTypesIconIsItsPictureOrItsFirstFrameFittedInTheSquare) {
    // The shipped pictures of the types drawn in code or without art of their own.
    for (const platform::DirectoryEntry& e : platform::ListDirectory(testenv::SourcePath("data/icons/*.svg")))
        Write("art/icons/" + e.name, Read(testenv::SourcePath("data/icons/" + e.name)));
    Icon(0, Rect(96, 24, "#ff0000"));  // wider than the square: scaled down, its shape kept
    Icon(5, Rect(20, 10, "#00ff00"));  // smaller: kept as it is
    ASSERT_EQ(Icons(GK_PARTS_VOLUME), 0) << errors;
    EXPECT_NE(output.find(std::to_string(kPartTypeCount) + " icons"), std::string::npos) << output;

    GKBitmapTable* table = GKBitmapTable::Load((dir + "/PartIcons.gkb").c_str(), GKBitmapTableDirectory);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Count(), kPartTypeCount);
    struct Size {
        int type, width, height;
    };
    for (Size s : {Size{0, 48, 12}, Size{5, 20, 10}}) {
        GKBitmap* icon = table->GetBitmap(s.type);
        ASSERT_NE(icon, nullptr) << s.type;
        EXPECT_EQ(icon->width, s.width) << s.type;
        EXPECT_EQ(icon->height, s.height) << s.type;
    }
    // Every other type is drawn from its first frame, fitted too.
    for (int32_t type = 0; type < kPartTypeCount; ++type) {
        GKBitmap* icon = table->GetBitmap(type);
        ASSERT_NE(icon, nullptr) << type;
        EXPECT_GE(icon->width, 1) << type;
        EXPECT_LE(icon->width, kIconSide) << type;
        EXPECT_LE(icon->height, kIconSide) << type;
    }
    table->Remove();
}

TEST_F(PartIconsCommand, ATypeWithoutAPictureOrAFrameIsRefusedByName) {
    ASSERT_TRUE(platform::MakeDirectories(dir + "/no-parts"));
    struct Case {
        const char* name;
        std::string parts;
        const char* complaint;
    };
    const Case cases[] = {
        {"no part data", dir + "/no-parts", "type 1 has no icon picture and no frame to draw"},
        {"no such volume", dir + "/missing.gkv", "not a part volume or folder"},
    };
    Icon(0, Rect(16, 16, "#ff0000"));  // type 0 has its picture: the complaint starts at type 1
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Icons(c.parts), 1);
        EXPECT_NE(errors.find(c.complaint), std::string::npos) << errors;
        EXPECT_FALSE(platform::FileExists(dir + "/PartIcons.gkb")) << "no table is written";
    }
}

TEST_F(PartIconsCommand, AnIconPictureThatCannotBeReadIsNamed) {
    Icon(3, "<svg this is not");
    EXPECT_EQ(Icons(GK_PARTS_VOLUME), 1);
    EXPECT_NE(errors.find("icon of type 3"), std::string::npos) << errors;
    EXPECT_FALSE(platform::FileExists(dir + "/PartIcons.gkb"));
}

}  // namespace
