/*
 * Tests the application entry with hooks that add their names to a string, so the order in which
 * the entry calls them can be checked.
 */
#include "core/GKCommandLine.h"
#include "platform/Files.h"
#include "tests/ui/UiTestFixture.h"

namespace {

int calls = 0;
std::string order;
void Main() { order += "main "; }
void Exit() { order += "exit "; }
void Fatal() { order += "fatal "; }

}  // namespace

using AppTest = UiTest;

TEST_F(AppTest, TheEntryRecordsTheProcessAndRunsTheGame) {
    order.clear();
    std::string before = platform::CurrentDirectory();
    char name[] = "fanglerators";
    char a1[] = "one";
    char a2[] = "two words";
    char* argv[] = {name, a1, a2, nullptr};
    GKGameHooks hooks{&Main, &Exit, &Fatal};
    // With a program name and two arguments, the entry runs main and then exit and returns 0. It
    // leaves GKArgv holding only the arguments after the name, ended by null.
    EXPECT_EQ(GKAppMain(3, argv, hooks), 0);
    EXPECT_EQ(order, "main exit ");
    EXPECT_NE(GKInstance, 0u);
    EXPECT_EQ(GKStartDir, before);
    EXPECT_EQ(GKProgramDir, platform::ProgramDirectory());
    EXPECT_EQ(platform::CurrentDirectory(), platform::AbsolutePath(GKProgramDir));
    ASSERT_NE(GKArgv, nullptr);
    EXPECT_STREQ(GKArgv[0], "one");
    EXPECT_STREQ(GKArgv[1], "two words");
    EXPECT_EQ(GKArgv[2], nullptr);
    // The argument copy is freed, and the working directory is set back because the entry moved it
    // to the program directory.
    GKFreeArgv();
    platform::SetCurrentDirectory(before);
    (void)calls;
}

TEST_F(AppTest, WithoutAProgramNameTheEntryEndsInTheFatalError) {
    order.clear();
    GKGameHooks hooks{&Main, &Exit, &Fatal};
    // With no arguments at all, only the fatal hook runs.
    GKAppMain(0, nullptr, hooks);
    EXPECT_EQ(order, "fatal ");
}
