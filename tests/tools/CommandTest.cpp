#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "tests/support/TestEnv.h"
#include "tests/tools/GkToolTest.h"
#include "tools/gk/Command.h"

namespace {

// A format only this test program has: its action returns the code it is given.
void RegisterEcho(gk::Command root) {
    gk::Command echo = gk::AddFormat(root, "echo-test", "Returns the code it is given");
    gk::Command code = echo.Sub("code", "Exit with CODE");
    auto value = std::make_shared<int>(0);
    code.Option("CODE", *value).Required();
    code.Action([value] { return *value; });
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

// What gk prints for these arguments on standard output.
std::string HelpOf(const std::vector<std::string>& args) {
    testing::internal::CaptureStdout();
    gk::RunTool(args);
    return testing::internal::GetCapturedStdout();
}

// Every format of the tool (the test's own excepted) tells in `gk FORMAT --help` what its
// commands read, with an example command.
TEST(GkCommand, EveryFormatShowsWhatItReadsWithAnExample) {
    std::istringstream list(HelpOf({"--help"}));
    std::string line;
    while (std::getline(list, line) && line != "Subcommands:") continue;
    std::vector<std::string> formats;
    while (std::getline(list, line) && line.size() > 2 && line.compare(0, 2, "  ") == 0)
        formats.push_back(line.substr(2, line.find(' ', 2) - 2));
    ASSERT_GE(formats.size(), 12u);
    for (const std::string& format : formats) {
        if (format == "echo-test") continue;
        SCOPED_TRACE(format);
        EXPECT_NE(HelpOf({format, "--help"}).find("\n    gk " + format + " "), std::string::npos);
    }
}

// tools/gk/SOURCES.md is made from the same text, so the page and the help never differ.
TEST(GkCommand, SourcesPageIsTheFormatsHelp) {
    const std::string path = testenv::SourcePath("tools/gk/SOURCES.md");
    const std::string page = gk::SourcesPage();
    if (testenv::RegenerateGolden()) std::ofstream(path, std::ios::binary) << page;
    std::ifstream in(path, std::ios::binary);
    std::stringstream stored;
    stored << in.rdbuf();
    EXPECT_EQ(stored.str(), page) << path << " differs: GK_REGENERATE_GOLDEN=1 rewrites it";
    EXPECT_NE(page.find("## gk anim: Animations (.gka)\n"), std::string::npos);
}

class GkInputs : public GkToolTest {
protected:
    GkInputs() : GkToolTest("gk-inputs") {}
};

// A missing input is said to be missing, with the system's reason, by every command that reads
// one, and not taken for a damaged file; so is a folder given as a file.
TEST_F(GkInputs, MissingInputSaysItCannotOpen) {
    const std::string missing = dir + "/missing.dat";
    const std::vector<std::vector<std::string>> commands = {
        {"anim", "dump", missing},
        {"anim", "strip", missing, dir + "/out.png"},
        {"anim", "build", missing, dir + "/out.gka"},
        {"bmp", "dump", missing, dir + "/out"},
        {"bmp", "pack", dir + "/out.gkb", missing},
        {"chunk", "dump", missing},
        {"cursor", "dump", missing},
        {"font", "specimen", missing, dir + "/out.png"},
        {"font", "build", missing, "12", dir + "/out.gkf"},
        {"gki", "build", missing, dir + "/out.gki"},
        {"gki", "check", missing},
        {"gki", "dump", missing},
        {"gki", "render", missing, dir + "/out.png"},
        {"lz", "unpack", missing, dir + "/out"},
        {"midi", "build", missing, dir + "/out.mid"},
        {"pal", "dump", missing},
        {"pal", "build", dir + "/out.pal", missing},
        {"part", "build", missing, dir + "/out.par"},
        {"part", "check", missing},
        {"part", "dump", missing},
        {"part", "solve", dir + "/solve.gkt", missing},
        {"strings", "dump", missing},
        {"text", "check", missing},
        {"vol", "list", missing},
        {"vol", "pack", dir + "/out.gkv", missing},
        {"wave", "info", missing},
        {"wave", "synth", missing, dir + "/out.wav"},
    };
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(testing::PrintToString(args));
        EXPECT_EQ(Run(args), 1);
        EXPECT_EQ(errors, "gk: cannot open " + missing + ": No such file or directory\n");
    }
    EXPECT_EQ(Run({"anim", "dump", dir}), 1);
    EXPECT_EQ(errors, "gk: cannot open " + dir + ": it is a folder\n");
}

// The commands that make a file from a source make one for each SRC OUT pair in one run: a pair
// whose source is missing fails the run, naming it, while the others are still made; a source
// without its output makes nothing.
TEST_F(GkInputs, BuildsTakeManySourceOutputPairs) {
    struct Case {
        std::string command, source, extension;
    };
    const Case cases[] = {
        {"anim build", testenv::SourcePath("tests/fixtures/anim/toy.json"), ".gka"},
        {"part build",
         Write("part.json", R"({"type": 0, "image": [16, 16], "frames": [[[0, 0], [15, 0], [8, 15]]]})"),
         ".par"},
        {"wave synth", Write("fx.json", R"({"parts": [{"kind": "tone", "frequency": 440, "length": 0.05}]})"),
         ".wav"},
    };
    const std::string missing = dir + "/missing.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string format = c.command.substr(0, 4), verb = c.command.substr(5);
        const std::string first = dir + "/first" + c.extension, second = dir + "/second" + c.extension;
        ASSERT_EQ(Run({format, verb, c.source, first, c.source, second}), 0) << errors;
        EXPECT_FALSE(Read(first).empty());
        EXPECT_EQ(Read(first), Read(second));

        const std::string after = dir + "/after" + c.extension;
        EXPECT_EQ(Run({format, verb, missing, dir + "/none" + c.extension, c.source, after}), 1);
        EXPECT_EQ(errors, "gk: cannot open " + missing + ": No such file or directory\n");
        EXPECT_EQ(Read(after), Read(first));

        const std::string lone = dir + "/lone" + c.extension;
        EXPECT_EQ(Run({format, verb, c.source, lone, c.source}), 1);
        EXPECT_EQ(errors, "gk: " + c.source + ": a source without the file to write from it\n");
        EXPECT_FALSE(std::ifstream(lone).is_open());
    }
}

}  // namespace
