// The batch checker's texts: the total time line, the part names and the part order report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GKError.h"
#include "core/GKFileSource.h"
#include "core/GKText.h"
#include "core/GKVolumeWriter.h"
#include "game/AutoCheckReport.h"
#include "platform/Files.h"
#include "tests/game/GameTestFixture.h"

namespace {

// The number shown decides singular or plural, for minutes and seconds alike.
TEST(AutoCheckTimeLine, EachUnitIsSingularOnlyWhenItsNumberReadsOne) {
    const struct {
        uint32_t ms;
        const char* shown;
    } cases[] = {
        {0, "0 minutes 0.0 seconds"},      {1000, "0 minutes 1.0 second"},
        {1099, "0 minutes 1.0 second"},    {1100, "0 minutes 1.1 seconds"},
        {60000, "1 minute 0.0 seconds"},   {61000, "1 minute 1.0 second"},
        {61050, "1 minute 1.0 second"},    {125400, "2 minutes 5.4 seconds"},
        {119999, "1 minute 59.9 seconds"}, {3601000, "60 minutes 1.0 second"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutoCheckTimeLine(c.ms), std::string("\nTotal Time: ") + c.shown + "\n") << c.ms << " ms";
}

class AutoCheckPartNameTest : public GameTest {};

// The name is the entry's field between its first and second tab; an entry without one, a
// type without an entry and a missing table give "part #type".
TEST_F(AutoCheckPartNameTest, TakesTheNameFieldOfTheTypesEntry) {
    std::string table;
    for (const char* line : {"0\tBall\tA ball that bounces.", "1\tWall", "2\tno tab here", "3\t\tnameless"}) {
        table += line;
        table += "\r\n";
    }
    ASSERT_TRUE(platform::WriteFileAtomic(dir_ + "/Info.gkt", table.data(), table.size()));
    EXPECT_EQ(AutoCheckPartName(0), "Ball(0)");
    EXPECT_EQ(AutoCheckPartName(1), "Wall(1)");
    EXPECT_EQ(AutoCheckPartName(2), "no tab here(2)");
    EXPECT_EQ(AutoCheckPartName(3), "part #3");
    EXPECT_EQ(AutoCheckPartName(4), "part #4");
    // The part information dialog finds the table where it loads it.
    ASSERT_NE(GKText::GetString(7001), nullptr);
    EXPECT_STREQ(GKText::GetString(7001), "0\tBall\tA ball that bounces.");
    // Two names in one line are two names.
    EXPECT_EQ(AutoCheckPartName(0) + " and " + AutoCheckPartName(1), "Ball(0) and Wall(1)");
}

// The shipped table lies only in the part pictures' volume, which nothing has mounted yet.
TEST_F(AutoCheckPartNameTest, FindsTheTableInThePartPicturesVolume) {
    const std::string line = "0\tBall\tA ball that bounces.\r\n";
    ASSERT_TRUE(GKWriteVolume((dir_ + "/InfoParts.gkv").c_str(),
                              {{"Info.gkt", std::vector<uint8_t>(line.begin(), line.end())}}, {}))
        << GKLastErrorText();
    EXPECT_EQ(AutoCheckPartName(0), "Ball(0)");
}

TEST_F(AutoCheckPartNameTest, WithoutTheTableEveryTypeIsNumbered) {
    EXPECT_EQ(AutoCheckPartName(76), "part #76");
    EXPECT_EQ(AutoCheckPartName(-1), "part #-1");
}

// The rows run to the longer order; the side without a part at an index is blank.
TEST(AutoCheckPartOrderReport, RowsRunToTheLongerOrder) {
    const std::vector<PartOrderRow> original = {{10, 8, 360, "Wall(1)"}, {300, 48, 200, "Ball(0)"}};
    const std::vector<PartOrderRow> modified = {
        {10, 8, 360, "Wall(1)"}, {120, 40, 328, "Ramp(2)"}, {300, 48, 200, "Ball(0)"}};
    const std::string blank(46, ' ');
    EXPECT_EQ(
        PartOrderReport("Tutorial # 1 : First Steps", 1, original, modified),
        "\nLoaded Tutorial # 1 : First Steps\n"
        "Parts are out of order starting at index 1\n\n"
        "            Original                                      Modified\n"
        "      Mass   LocX  LocY   Name                      Mass   LocX  LocY   Name\n"
        "[  0]   10      8   360   Wall(1)                     10      8   360   Wall(1)                   \n"
        "[  1]  300     48   200   Ball(0)                    120     40   328   Ramp(2)                   \n"
        "[  2] " +
            blank + " 300     48   200   Ball(0)                   \n");
    EXPECT_EQ(PartOrderReport("P", 0, modified, original).substr(0),
              PartOrderReport("P", 0, modified, original));
    const std::string shorter = PartOrderReport("P", 2, modified, original);
    EXPECT_NE(shorter.find("[  2]  300     48   200   Ball(0)                   \n"), std::string::npos)
        << shorter;
}

}  // namespace
