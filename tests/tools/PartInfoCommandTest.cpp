// gk part info: the part information table, a line per type id with its name and description
// from the part sources, empty where there is none; a text that would split its line is refused.
#include <string>

#include <filesystem>

#include "tests/tools/GkToolTest.h"

namespace {

class PartInfoCommand : public GkToolTest {
protected:
    PartInfoCommand() : GkToolTest("part-info") {}
    void Source(int type, const std::string& json) {
        std::filesystem::create_directories(dir + "/parts/" + std::to_string(type));
        Write("parts/" + std::to_string(type) + "/Part.json", json);
    }
    // Line n of the table, without its CR LF.
    std::string Line(const std::string& table, int n) {
        size_t at = 0;
        for (int i = 0; i < n && at != std::string::npos; ++i) {
            at = table.find("\r\n", at);
            if (at != std::string::npos) at += 2;
        }
        if (at == std::string::npos || at >= table.size()) return "<none>";
        return table.substr(at, table.find("\r\n", at) - at);
    }
};

TEST_F(PartInfoCommand, EachTypeHasItsLineEmptyWhereItHasNoSource) {
    Source(
        0,
        R"({"type": 0, "image": [16, 16], "frames": [], "name": "Ball", "description": "Rolls and bounces."})");
    Source(5, R"({"type": 5, "image": [16, 16], "frames": [], "name": "Crate"})");
    Source(7, R"({"type": 7, "image": [16, 16], "frames": [], "description": "Caf\u00e9 table"})");
    ASSERT_EQ(Run({"part", "info", dir + "/parts", dir + "/Info.gkt"}), 0) << errors;
    const std::string table = Read(dir + "/Info.gkt");
    struct Case {
        int line;
        std::string text;
    };
    for (const Case& c : {Case{0, "0\tBall\tRolls and bounces."}, Case{1, "1\t\t"}, Case{5, "5\tCrate\t"},
                          Case{7, "7\t\tCaf\xe9 table"}, Case{280, "280\t\t"}, Case{281, "<none>"}})
        EXPECT_EQ(Line(table, c.line), c.text) << c.line;
}

TEST_F(PartInfoCommand, ATextThatWouldSplitItsLineIsRefusedByItsSource) {
    Source(3, R"({"type": 3, "image": [16, 16], "frames": [], "name": "Two\tparts"})");
    EXPECT_EQ(Run({"part", "info", dir + "/parts", dir + "/Info.gkt"}), 1);
    EXPECT_NE(errors.find("3/Part.json"), std::string::npos) << errors;
    EXPECT_NE(errors.find("a tab or a line break"), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(dir + "/Info.gkt")) << "no table written";
}

}  // namespace
