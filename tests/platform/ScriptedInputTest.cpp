/*
 * Tests ScriptedInput, which parses a text script of timed steps. Steps are keydown, key, click,
 * wait, answer and close. Load, LoadFile and Append parse it; Start fixes the time it counts from;
 * TakeDue appends the events due by a given millisecond; NextDue tells when the next one falls;
 * and TakeAnswer pops message box answers in order. A script that fails to parse or read is
 * refused with the last error naming the line or file, and whatever was loaded before stays. The
 * tests also cover the start from an environment variable, replay through the message queue on
 * both back-ends, and appending behind steps that are still waiting.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <utility>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/LastError.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Messages.h"
#include "platform/ScriptedInput.h"
#include "platform/Window.h"
#include "platform/headless/TestBackend.h"
#include "platform/sdl/SdlBackend.h"
#include "tests/support/TestEnv.h"

using namespace platform;

namespace {

// NextDue returns this when nothing is waiting, and also before Start.
constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();

// Answers are not events. After Start(1000) the first events due at 1000 are one from keydown alt
// and two from key enter, its down and up, so three in all. The close comes 400 ms later, at 1400,
// as the fourth.
TEST(ScriptedInputTest, StepsComeDueFromTheStartAndAnswersInOrder) {
    ScriptedInput script;
    ASSERT_TRUE(script.Load("keydown alt\nkey enter\nwait 400\nanswer yes\nanswer no\nclose\n"))
        << GKLastErrorText();
    std::vector<InputEvent> out;
    script.TakeDue(5000, out);
    EXPECT_TRUE(out.empty()) << "nothing is due before the start";
    EXPECT_EQ(script.NextDue(), kNone);

    script.Start(1000);
    EXPECT_EQ(script.NextDue(), 1000u);
    struct Case {
        uint64_t now;
        size_t taken;  // in all so far
        uint64_t next;
    };
    // Each case continues from the previous one, so taken counts all events so far, not those of
    // one call.
    const Case cases[] = {
        {999, 0, 1000}, {1000, 3, 1400}, {1399, 3, 1400}, {1400, 4, kNone}, {9000, 4, kNone}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        script.TakeDue(c.now, out);
        EXPECT_EQ(out.size(), c.taken);
        EXPECT_EQ(script.NextDue(), c.next);
    }
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].kind, InputEventKind::KeyDown);
    EXPECT_EQ(out[0].virtualKey, VK_MENU);
    EXPECT_EQ(out[1].virtualKey, VK_RETURN);
    EXPECT_EQ(out[3].kind, InputEventKind::CloseRequested);

    // Answers come out in script order, and TakeAnswer returns false once they run out.
    int answer = 0;
    ASSERT_TRUE(script.TakeAnswer(answer));
    EXPECT_EQ(answer, IDYES);
    ASSERT_TRUE(script.TakeAnswer(answer));
    EXPECT_EQ(answer, IDNO);
    EXPECT_FALSE(script.TakeAnswer(answer));
}

// Each failed load returns false, sets the error code, and puts the line or file name into the
// error text.
TEST(ScriptedInputTest, ABadOrMissingScriptIsRefusedAndKeepsNothing) {
    ScriptedInput script;
    ASSERT_TRUE(script.Load("answer yes\nclose\n"));
    struct Case {
        std::function<bool()> load;
        int32_t code;
        const char* named;
    };
    const std::string missing = testenv::MakeTempDir("script") + "/none.txt";
    const Case cases[] = {
        {[&] { return script.Load("close\nfly away\n"); }, GKErrBadFormat, "line 2"},
        {[&] { return script.LoadFile(missing); }, GKErrNotFound, "none.txt"},
        {[&] { return script.Append("fly\n", 0); }, GKErrBadFormat, "line 1"},
    };
    for (const Case& c : cases) {
        // Clearing first means the code checked below can only come from this call.
        GKClearLastError();
        EXPECT_FALSE(c.load()) << c.named;
        EXPECT_EQ(GKLastError, c.code) << c.named;
        EXPECT_NE(GKLastErrorText().find(c.named), std::string::npos) << GKLastErrorText();
    }
    // The earlier script is still the one loaded.
    script.Start(0);
    std::vector<InputEvent> out;
    script.TakeDue(0, out);
    // Only the earlier close comes due, and its answer is still there to take.
    EXPECT_EQ(out.size(), 1u);
    int answer = 0;
    EXPECT_TRUE(script.TakeAnswer(answer));
}

// Starting at 100 with wait 50 puts the click at 150. A click gives two events; the first is a
// mouse down at x 10, and the second carries y 20.
TEST(ScriptedInputTest, LoadsAScriptFile) {
    std::string path = testenv::MakeTempDir("script") + "/input.txt";
    const std::string text = "wait 50\nclick left 10 20\n";
    ASSERT_TRUE(WriteFileAtomic(path, text.data(), text.size()));
    ScriptedInput script;
    ASSERT_TRUE(script.LoadFile(path)) << GKLastErrorText();
    script.Start(100);
    EXPECT_EQ(script.NextDue(), 150u);
    std::vector<InputEvent> out;
    script.TakeDue(150, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, InputEventKind::MouseDown);
    EXPECT_EQ(out[0].x, 10);
    EXPECT_EQ(out[1].y, 20);
}

// The script the variable names is loaded and started once; one that cannot be read or parsed is
// reported on stderr and ignored, and the caller's last error stays as it was.
TEST(ScriptedInputTest, TheEnvironmentsScriptStartsOnceOrIsReportedAndIgnored) {
    const std::string dir = testenv::MakeTempDir("script");
    const std::string good = dir + "/good.txt", bad = dir + "/bad.txt";
    for (const auto& [path, text] :
         {std::pair<std::string, std::string>{good, "wait 5\nkey a\n"}, {bad, "fly\n"}})
        ASSERT_TRUE(WriteFileAtomic(path, text.data(), text.size()));
    struct Case {
        std::string path;
        const char* reported;
        bool pending;
    };
    // The good script waits 5 ms from a start at 100, so its next step is due at 105. The other
    // two cases leave nothing pending.
    const Case cases[] = {
        {good, "input script started: ", true},
        {bad, "input script line 1: ", false},
        {dir + "/none.txt", "cannot read the input script ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ScriptedInput script;
        setenv(kInputScriptVariable, c.path.c_str(), 1);
        // A prior error is set on purpose so the check can show that StartFromEnvironment leaves
        // it untouched, whatever happens to the script.
        GKFail(GKErrWrite, "the caller's");
        testing::internal::CaptureStderr();
        script.StartFromEnvironment(100);
        const std::string reported = testing::internal::GetCapturedStderr();
        EXPECT_NE(reported.find(c.reported), std::string::npos) << reported;
        EXPECT_EQ(script.StepsPending(), c.pending);
        EXPECT_EQ(script.NextDue(), c.pending ? 105u : kNone);
        EXPECT_EQ(GKLastError, GKErrWrite);
        EXPECT_EQ(GKLastErrorText(), "the caller's");
        // A second call on the same object, even with a good path, changes nothing, because the
        // variable is read only once per object.
        setenv(kInputScriptVariable, good.c_str(), 1);
        script.StartFromEnvironment(200);
        EXPECT_EQ(script.StepsPending(), c.pending) << "the variable is read once";
    }
    // The variable and the error are cleared so that later tests see neither.
    unsetenv(kInputScriptVariable);
    GKClearLastError();
}

}  // namespace

// The same script replays through the message queue's intake on both back-ends: the keys come
// due on the clock, the message box takes the scripted answer without asking, and the window
// close ends the run.
TEST(ScriptedInputTest, ReplaysThroughTheQueueOnBothBackEnds) {
    struct Case {
        const char* name;
        void (*use)();
    };
    const Case cases[] = {{"headless", &UseHeadlessBackend}, {"sdl", &UseSdlBackend}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a reset platform and then picks its back-end.
        test::ResetPlatform();
        c.use();
        const uint64_t start = NowMs64();
        // ProcessScriptedInput is the script the queue reads from. Nothing in it is waiting, so
        // the appended steps count from NowMs64().
        ASSERT_TRUE(ProcessScriptedInput().Append("wait 30\nkey enter\nanswer no\nclose\n", NowMs64()))
            << GKLastErrorText();
        WindowDesc d;
        d.title = "Fanglerators";
        d.style = WS_VISIBLE;
        d.rect = {0, 0, 320, 200};
        WindowId top = NewWindow(d);
        ASSERT_NE(top, 0u);
        std::vector<uint32_t> seen;
        Message m;
        // Messages are read until WM_CLOSE arrives. When the queue is empty, the loop waits up to
        // 50 ms so the intake can run, and it gives up after 5 s.
        while (seen.empty() || seen.back() != WM_CLOSE) {
            ASSERT_LT(NowMs64() - start, 5000u) << "the script never came due";
            if (!PeekWindowMessage(m, PeekMode::Remove)) {
                WaitForMessage(TimeGetTime() + 50);
                continue;
            }
            // Only key and close messages are recorded; any others the window brings are skipped.
            if (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_CLOSE)
                seen.push_back(m.message);
        }
        EXPECT_GE(NowMs64() - start, 30u) << "the keys came before they were due";
        EXPECT_EQ(seen, (std::vector<uint32_t>{WM_KEYDOWN, WM_KEYUP, WM_CLOSE}));
        // The box takes the scripted answer and asks no one, which uses up the last step.
        EXPECT_EQ(ShowMessageBox(top, "Save?", "Fanglerators", MB_YESNOCANCEL), IDNO);
        EXPECT_FALSE(ProcessScriptedInput().StepsPending());
        EXPECT_TRUE(DeleteWindow(top));
        // Switching back to headless and resetting keeps the next case and later tests off SDL.
        UseHeadlessBackend();
        test::ResetPlatform();
    }
}

// The first script waits until 1100. An append at 1050 counts from there, so key b is due at 1110.
// At 1109 only key a's two events are out; at 1110 key b adds two more.
TEST(ScriptedInputTest, AppendedScriptsFollowWhatIsStillWaiting) {
    ScriptedInput script;
    ASSERT_TRUE(script.Append("wait 100\nkey a\n", 1000));
    ASSERT_TRUE(script.Append("wait 10\nkey b\n", 1050)) << "counts from 1100, still waiting";
    EXPECT_EQ(script.NextDue(), 1100u);
    std::vector<InputEvent> out;
    script.TakeDue(1109, out);
    EXPECT_EQ(out.size(), 2u) << "key a's down and up";
    script.TakeDue(1110, out);
    EXPECT_EQ(out.size(), 4u);
    // With nothing waiting, the appended step counts from the time given, 5000.
    ASSERT_TRUE(script.Append("key c\n", 5000)) << "nothing waits: counts from now";
    EXPECT_EQ(script.NextDue(), 5000u);
    EXPECT_FALSE(script.Append("fly\n", 5000));
    script.Clear();
    EXPECT_FALSE(script.StepsPending());
}
