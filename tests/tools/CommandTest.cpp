#include <gtest/gtest.h>

#include <memory>

#include "tools/gk/Command.h"

namespace {

// A format only this test program has: its action returns the code it is given.
void RegisterEcho(CLI::App& root) {
    CLI::App* echo = gk::AddFormat(root, "echo-test", "Returns the code it is given");
    CLI::App* code = echo->add_subcommand("code", "Exit with CODE");
    auto value = std::make_shared<int>(0);
    code->add_option("CODE", *value)->required();
    gk::SetAction(*code, [value] { return *value; });
}
gk::FormatRegistrar echoRegistrar(RegisterEcho);

TEST(GkCommand, ExitCodes) {
    struct Case {
        std::vector<std::string> args;
        bool fails;
    };
    const Case cases[] = {
        {{}, true},
        {{"no-such-format"}, true},
        {{"echo-test"}, true},
        {{"echo-test", "code"}, true},
        {{"echo-test", "code", "0"}, false},
        {{"echo-test", "code", "3"}, true},
        {{"--help"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(gk::RunTool(c.args) != 0, c.fails);
    }
}

TEST(GkCommand, ActionResultIsTheExitCode) { EXPECT_EQ(gk::RunTool({"echo-test", "code", "3"}), 3); }

TEST(GkCommand, ErrorNamesFileAndLine) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(gk::ToolError("data/text/game.json", 12, "bad escape"), 1);
    EXPECT_EQ(gk::ToolError("out.gkt", "cannot write"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "gk: data/text/game.json:12: bad escape\ngk: out.gkt: cannot write\n");
}

}  // namespace
