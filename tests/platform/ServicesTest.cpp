/*
 * Tests the platform services through the fixture's test hooks. Message boxes: the buttons each
 * flag set gives, which button Enter and Escape pick, scripted answers, and text recorded in
 * UTF-8. Documents and programs: arguments recorded as passed, with refusals leaving no record.
 * Also covered are a real POSIX spawn, single-instance claims with their lock file, injected and
 * real memory figures, start-up figures of the running process, and the exit hook. Injected
 * states, such as running programs or failing launches, replace what the real system would report.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <stdexcept>
#include <vector>

#include "platform/Backend.h"
#include "platform/Launch.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/SingleInstance.h"
#include "platform/SystemInfo.h"
#include "tests/platform/PlatformTestFixture.h"
#include "tests/support/TestEnv.h"

using namespace platform;

using ServicesTest = PlatformTest;

// Enter takes the default button. MB_DEFBUTTON3 on the two-button retry/cancel set falls back to
// the first button. Escape takes the cancel button, or IDOK when OK is the only one, and gives 0
// when there is no such button, as with yes/no and abort/retry/ignore.
TEST_F(ServicesTest, MessageBoxButtonsAndAnswers) {
    struct Case {
        uint32_t flags;
        std::vector<int> buttons;
        int enter;
        int escape;
    };
    const Case cases[] = {
        {MB_OK, {IDOK}, IDOK, IDOK},
        {MB_OKCANCEL | MB_ICONHAND, {IDOK, IDCANCEL}, IDOK, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO, 0},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT, 0},
        {MB_RETRYCANCEL | MB_DEFBUTTON3, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageBoxButtons(c.flags), c.buttons) << c.flags;
        EXPECT_EQ(MessageBoxDefaultButton(c.flags), c.enter) << c.flags;
        EXPECT_EQ(MessageBoxCancelButton(c.flags), c.escape) << c.flags;
    }

    // The queued IDNO is used by the first box. The second box has no scripted answer, so it
    // returns its default, and its one CP1252 byte is recorded as its two-byte UTF-8 form.
    test::QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(ShowMessageBox(0, "Quit?", "Fanglerators", MB_YESNO), IDNO);
    EXPECT_EQ(ShowMessageBox(0, "Caf\xE9", "Note", MB_OKCANCEL), IDOK);  // unscripted: the default button
    ASSERT_EQ(test::MessageBoxes().size(), 2u);
    EXPECT_EQ(test::MessageBoxes()[1].text, "Caf\xC3\xA9");
    EXPECT_EQ(test::MessageBoxes()[1].flags, MB_OKCANCEL);
}

// OpenDocument returns nonzero when it accepts a target. javascript:, file: and empty targets are
// refused.
TEST_F(ServicesTest, DocumentsAndProgramsAreRecordedWithTheirArguments) {
    EXPECT_NE(OpenDocument("https://example.org/a b"), 0);
    EXPECT_NE(OpenDocument("-rf"), 0);
    EXPECT_EQ(OpenDocument("javascript:alert(1)"), 0);
    EXPECT_EQ(OpenDocument("file:///etc/passwd"), 0);
    EXPECT_EQ(OpenDocument(""), 0);

    std::string dir = testenv::MakeTempDir("spawn");
    std::string program = dir + "/game";
    std::ofstream(program) << "#!/bin/true\n";
    // A file that is not executable, and later a folder, are refused and leave no record. That is
    // why only three launches are logged.
    EXPECT_EQ(StartProgram(program, {"-a"}, dir), 0);  // not executable yet
    chmod(program.c_str(), 0700);
    ProcessId pid = StartProgram(program, {"-a", "two words"}, dir);
    EXPECT_NE(pid, 0);
    EXPECT_EQ(StartProgram(dir, {}, ""), 0);  // a folder is not a program

    const auto& launches = test::Launches();
    ASSERT_EQ(launches.size(), 3u);
    EXPECT_EQ(launches[0].argv, (std::vector<std::string>{"xdg-open", "https://example.org/a b"}));
    EXPECT_TRUE(launches[0].searchPath);
    // The leading dash reaches xdg-open as ./-rf, a path rather than an option.
    EXPECT_EQ(launches[1].argv, (std::vector<std::string>{"xdg-open", "./-rf"}));
    EXPECT_EQ(launches[2].program, program);
    EXPECT_EQ(launches[2].argv, (std::vector<std::string>{program, "-a", "two words"}));
    EXPECT_EQ(launches[2].workDir, dir);
    // Whether a program is running comes from the injected flag, not the process.
    EXPECT_FALSE(IsProgramRunning(pid));
    test::SetProgramsRunning(true);
    EXPECT_TRUE(IsProgramRunning(pid));
    // A launch made to fail returns 0.
    test::SetLaunchesFail(true);
    EXPECT_EQ(OpenDocument("https://example.org"), 0);
}

TEST(PosixLaunch, StartsARealProgramWithItsArgumentsAsTheyAre) {
    std::string dir = testenv::MakeTempDir("posix");
    ProcessId pid = PosixSpawn("touch", {"touch", "a; rm -rf b", "$(c)"}, dir, true);
    ASSERT_NE(pid, 0);
    // Polls the real child up to 5000 times, 1 ms apart, until it ends.
    for (int i = 0; i < 5000 && PosixIsRunning(pid); ++i) SleepMs(1);
    EXPECT_FALSE(PosixIsRunning(pid));
    struct stat st {};
    EXPECT_EQ(stat((dir + "/a; rm -rf b").c_str(), &st), 0);  // one word each, never interpreted
    EXPECT_EQ(stat((dir + "/$(c)").c_str(), &st), 0);
    // A program that cannot be started gives 0.
    EXPECT_EQ(PosixSpawn("/no/such/program", {"x"}, "", false), 0);
}

// A second claim of a held name reports AnotherRuns and leaves one request. Serving it restores
// the minimised window and raises it once, and serving again finds none. After release the name
// can be claimed again.
TEST_F(ServicesTest, ASecondClaimFindsTheFirstAndAsksItToComeForward) {
    WindowId top = MakeTop();
    ShowWindowAs(top, SW_MINIMIZE);
    EXPECT_EQ(ClaimSingleInstance("Fanglerators - Autorun"), InstanceClaim::First);
    EXPECT_EQ(ClaimSingleInstance("Fanglerators - Autorun"), InstanceClaim::AnotherRuns);
    EXPECT_EQ(ClaimSingleInstance("Fanglerators"), InstanceClaim::First);  // another name is free
    EXPECT_EQ(ServeInstanceRequests(), 1);
    EXPECT_FALSE(IsWindowMinimised(top));
    EXPECT_EQ(test::RealWindow().raised, 1);
    EXPECT_EQ(ServeInstanceRequests(), 0);
    ReleaseSingleInstance("Fanglerators - Autorun");
    EXPECT_EQ(ClaimSingleInstance("Fanglerators - Autorun"), InstanceClaim::First);

    struct stat st {};
    // Spaces in the claimed name become underscores in the lock file name, and the file is
    // readable and writable only by its owner.
    std::string lock = testenv::Home() + "/runtime/fanglerators-Fanglerators_-_Autorun.lock";
    ASSERT_EQ(stat(lock.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ServicesTest, MemoryStatusCountsFreeSwapIntoThePageFile) {
    // The fourth injected figure comes back unchanged as availablePageFile.
    MemoryStatus injected{64ull << 20, 32ull << 20, 64ull << 20, 48ull << 20};
    test::SetMemoryStatus(injected);
    EXPECT_EQ(QueryMemoryStatus().availablePageFile, 48ull << 20);

    MemoryStatus real = SystemMemoryStatus();
    EXPECT_GT(real.totalPhysical, 0u);
    EXPECT_LE(real.availablePhysical, real.totalPhysical);
    // For the real figures, the page file totals include free swap, so they are never below the
    // physical ones.
    EXPECT_GE(real.availablePageFile, real.availablePhysical);
    EXPECT_GE(real.totalPageFile, real.totalPhysical);
}

TEST_F(ServicesTest, StartUpFiguresOfTheRunningProcess) {
    // The process started before this test and holds at least the memory it has touched.
    const double first = MsSinceProcessStart();
    EXPECT_GE(first, 0);
    EXPECT_GE(MsSinceProcessStart(), first);
    // Writing one byte every 4096 bytes touches each page of the 8 MiB, so at least 8388608 bytes
    // become resident. volatile keeps the writes from being dropped.
    std::vector<char> touched(8 << 20);
    volatile char* page = touched.data();
    for (size_t at = 0; at < touched.size(); at += 4096) page[at] = 1;
    EXPECT_GE(PeakResidentBytes(), touched.size());
}

namespace {
// Thrown by the hook so that ExitProcess hands control back to the test instead of ending it.
struct ExitCalled {
    int code;
};
// -1 marks that the hook has not run.
int hookedCode = -1;
void ThrowingHook(int code) {
    hookedCode = code;
    throw ExitCalled{code};
}
}  // namespace

TEST(ProcessExit, TheHookInterceptsAndTheRealExitEnds) {
    // SetExitHook returns the hook it replaces, so putting the old one back returns ThrowingHook.
    ExitHook old = SetExitHook(ThrowingHook);
    try {
        ExitProcess(3);
    } catch (const ExitCalled& e) {
        EXPECT_EQ(e.code, 3);
    }
    EXPECT_EQ(hookedCode, 3);
    EXPECT_EQ(SetExitHook(old), &ThrowingHook);
    // With the old hook back, the real exit ends the process, which EXPECT_EXIT runs in a child
    // process.
    EXPECT_EXIT(ExitProcess(7), testing::ExitedWithCode(7), "");
}
