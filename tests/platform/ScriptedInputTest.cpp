#include <gtest/gtest.h>

#include <limits>

#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/ScriptedInput.h"
#include "tests/support/TestEnv.h"

using namespace platform;

namespace {

constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();

TEST(ScriptedInputTest, StepsComeDueFromTheStartAndAnswersInOrder) {
    ScriptedInput script;
    std::string error;
    ASSERT_TRUE(script.Load("keydown alt\nkey enter\nwait 400\nanswer yes\nanswer no\nclose\n", error))
        << error;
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

    int answer = 0;
    ASSERT_TRUE(script.TakeAnswer(answer));
    EXPECT_EQ(answer, IDYES);
    ASSERT_TRUE(script.TakeAnswer(answer));
    EXPECT_EQ(answer, IDNO);
    EXPECT_FALSE(script.TakeAnswer(answer));
}

TEST(ScriptedInputTest, ABadOrMissingScriptIsRefusedAndKeepsNothing) {
    ScriptedInput script;
    std::string error;
    ASSERT_TRUE(script.Load("answer yes\nclose\n", error));
    EXPECT_FALSE(script.Load("close\nfly away\n", error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_FALSE(script.LoadFile(testenv::MakeTempDir("script") + "/none.txt", error));
    EXPECT_NE(error.find("none.txt"), std::string::npos) << error;
    // The earlier script is still the one loaded.
    script.Start(0);
    std::vector<InputEvent> out;
    script.TakeDue(0, out);
    EXPECT_EQ(out.size(), 1u);
    int answer = 0;
    EXPECT_TRUE(script.TakeAnswer(answer));
}

TEST(ScriptedInputTest, LoadsAScriptFile) {
    std::string path = testenv::MakeTempDir("script") + "/input.txt";
    const std::string text = "wait 50\nclick left 10 20\n";
    ASSERT_TRUE(WriteFileAtomic(path, text.data(), text.size()));
    ScriptedInput script;
    std::string error;
    ASSERT_TRUE(script.LoadFile(path, error)) << error;
    script.Start(100);
    EXPECT_EQ(script.NextDue(), 150u);
    std::vector<InputEvent> out;
    script.TakeDue(150, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, InputEventKind::MouseDown);
    EXPECT_EQ(out[0].x, 10);
    EXPECT_EQ(out[1].y, 20);
}

}  // namespace
