/*
 * Checks ParseInputScript, which turns a text script of input commands into timed steps and a list
 * of dialog answers, reporting failures through the last-error state with the failing line number.
 */
#include <gtest/gtest.h>

#include "platform/InputScript.h"
#include "platform/LastError.h"
#include "platform/Messages.h"

using namespace platform;
using platform::InputScript;
using platform::ParseInputScript;

TEST(InputScript, ReadsCommandsWithTheirTimes) {
    InputScript s;
    ASSERT_TRUE(
        ParseInputScript("# a comment\n"
                         "move 100 200\r\n"
                         "press left\n"
                         "wait 50\n"
                         "release left\n"
                         "click right 5 6\n"
                         "wheel -2\n"
                         "key 13\n"
                         "keydown ctrl\n"
                         "text h\xC3\xA9 llo\n"
                         "close\n"
                         "terminate\n"
                         "answer yes\n"
                         "answer 2\n",
                         s))
        << GKLastErrorText();
    // Thirteen commands give twelve steps: wait and the two answer lines add none, while click and
    // key each add a press and a release.
    ASSERT_EQ(s.steps.size(), 12u);
    EXPECT_EQ(s.steps[0].event.kind, InputEventKind::MouseMove);
    EXPECT_EQ(s.steps[0].event.x, 100);
    EXPECT_EQ(s.steps[0].event.y, 200);
    EXPECT_EQ(s.steps[1].event.kind, InputEventKind::MouseDown);
    // A press without coordinates takes the position of the last move, and its time is 0 because
    // no wait came before it.
    EXPECT_EQ(s.steps[1].event.x, 100);
    EXPECT_EQ(s.steps[1].atMs, 0u);
    EXPECT_EQ(s.steps[2].event.kind, InputEventKind::MouseUp);
    // The wait of 50 ms dates the release that follows it.
    EXPECT_EQ(s.steps[2].atMs, 50u);
    EXPECT_EQ(s.steps[3].event.button, MouseButton::Right);
    EXPECT_EQ(s.steps[3].event.x, 5);
    EXPECT_EQ(s.steps[4].event.kind, InputEventKind::MouseUp);
    EXPECT_EQ(s.steps[5].event.wheel, -2);
    // A number after key is taken as the virtual-key code, 13 being VK_RETURN.
    EXPECT_EQ(s.steps[6].event.virtualKey, VK_RETURN);
    EXPECT_EQ(s.steps[7].event.kind, InputEventKind::KeyUp);
    EXPECT_EQ(s.steps[8].event.virtualKey, VK_CONTROL);
    EXPECT_EQ(s.steps[9].event.text, "h\xC3\xA9 llo");
    EXPECT_EQ(s.steps[10].event.kind, InputEventKind::CloseRequested);
    EXPECT_FALSE(s.steps[10].event.bySystem);
    EXPECT_EQ(s.steps[11].event.kind, InputEventKind::CloseRequested);
    // Both close and terminate request closing, but only terminate marks the request as coming
    // from the system.
    EXPECT_TRUE(s.steps[11].event.bySystem);
    // An answer may be a word or a number, and 2 is IDCANCEL.
    EXPECT_EQ(s.answers, (std::vector<int>{IDYES, IDCANCEL}));
}

TEST(InputScript, DoubleClicksAndRepeatsFollowTimeAndPlace) {
    struct Case {
        const char* script;
        std::vector<int> clicks;  // of each press
    };
    // Clicks count up while the same button is pressed again within 500 ms and close by. A move of
    // 2 pixels each way still counts, but 501 ms, 3 pixels in x or another button starts again at
    // 1.
    const Case cases[] = {
        {"click left\nclick left\nclick left", {1, 2, 3}}, {"click left\nwait 500\nclick left", {1, 2}},
        {"click left\nwait 501\nclick left", {1, 1}},      {"click left 10 10\nclick left 12 8", {1, 2}},
        {"click left 10 10\nclick left 13 10", {1, 1}},    {"click left\nclick right", {1, 1}},
    };
    for (const Case& c : cases) {
        InputScript s;
        ASSERT_TRUE(ParseInputScript(c.script, s)) << GKLastErrorText();
        std::vector<int> clicks;
        for (const auto& step : s.steps)
            if (step.event.kind == InputEventKind::MouseDown) clicks.push_back(step.event.clicks);
        EXPECT_EQ(clicks, c.clicks) << c.script;
    }

    InputScript s;
    // A second keydown without a keyup is marked as a repeat, and after keyup the next press is
    // fresh. A letter names its upper-case virtual key.
    ASSERT_TRUE(ParseInputScript("keydown a\nkeydown a\nkeyup a\nkeydown a", s));
    ASSERT_EQ(s.steps.size(), 4u);
    EXPECT_FALSE(s.steps[0].event.repeat);
    EXPECT_TRUE(s.steps[1].event.repeat);
    EXPECT_FALSE(s.steps[3].event.repeat);
    EXPECT_EQ(s.steps[0].event.virtualKey, 'A');
}

TEST(InputScript, RejectsWhatItDoesNotUnderstand) {
    const char* bad[] = {
        "jump 3",         "move 1",       "move a b",
        "press sideways", "press left 1", "key",
        "key 0",          "key 256",      "key nosuchkey",
        "wait -1",        "wait 1x",      "wheel",
        "text",           "close now",    "answer maybe",
        "answer 9",       "move 1 2 3",   "keydown 0x",
        "wheel 99999",    "move 40000 0", "click left 0 -40000",
    };
    for (const char* line : bad) {
        InputScript s;
        // Cleared first, so a code left by an earlier case cannot satisfy the check.
        GKClearLastError();
        EXPECT_FALSE(ParseInputScript(std::string("move 1 1\n") + line, s)) << line;
        EXPECT_EQ(GKLastError, GKErrBadFormat) << line;
        EXPECT_NE(GKLastErrorText().find("line 2"), std::string::npos) << GKLastErrorText();
    }
}
