// The intro's state machine on a small animation of its own: the order in which the parts of the
// machine move, the great gear's 31 turns, and the loading dialog's item count.
#include <string>
#include <vector>

#include "game/screens/Intro.h"
#include "game/screens/LoadingParts.h"
#include "game/screens/MainMenu.h"
#include "platform/Files.h"
#include "tests/game/GameTestFixture.h"
#include "tools/gk/Command.h"
#include "ui/GKIButton.h"

namespace {

constexpr uint32_t kStage = 35000;

// Sequence lengths: the backdrop 2, the gear 2, the title 3, the ball 2 + 2 + 3, the piston
// 3 + 2 + 2, the great gear 2, each lamp 2.
struct Sequence {
    uint32_t button;
    int id;
    int frames;
};
const Sequence kSequences[] = {{35000, 1, 2},  {35001, 11, 2}, {35002, 21, 3}, {35003, 31, 2}, {0, 32, 2},
                               {0, 33, 3},     {35004, 41, 3}, {0, 42, 2},     {0, 43, 2},     {35005, 51, 2},
                               {35006, 61, 2}, {35007, 71, 2}, {35008, 81, 2}};

class IntroMachineTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        OpenMainWindow();
        std::string frames, sequences, buttons;
        int start = 0;
        for (const Sequence& s : kSequences) {
            for (int i = 0; i < s.frames; ++i)
                frames += std::string(frames.empty() ? "" : ",") + R"({"box": [0, 0, 8, 8], "commands": []})";
            sequences += (sequences.empty() ? "" : ",") + std::string("{\"id\": ") + std::to_string(s.id) +
                         ", \"start\": " + std::to_string(start) + "}";
            start += s.frames;
            if (s.button)
                buttons += (buttons.empty() ? "" : ",") + std::string("{\"id\": ") +
                           std::to_string(s.button) + ", \"type\": \"user\", \"rect\": [" +
                           std::to_string(8 * (s.button - kStage)) +
                           ", 0, 8, 8], \"sequence\": " + std::to_string(s.id) + "}";
        }
        Write("IntroAnim.json", "{\"width\": 8, \"height\": 8, \"frames\": [" + frames +
                                    "], \"sequences\": [" + sequences + "]}");
        Write("Intro.json", "{\"animation\": \"IntroAnim.gka\", \"buttons\": [" + buttons + "]}");
        testing::internal::CaptureStdout();
        ASSERT_EQ(gk::RunTool({"anim", "build", dir_ + "/IntroAnim.json", dir_ + "/IntroAnim.gka"}), 0);
        ASSERT_EQ(gk::RunTool({"gki", "build", dir_ + "/Intro.json", dir_ + "/Intro.gki"}), 0);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(platform::test::LoadInputScript("focus"));
    }
    void Write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(platform::WriteFileAtomic(dir_ + "/" + name, text.data(), text.size()));
    }
};

// The state word moves through the machine's parts in their order: the ball drops while the
// piston rises; the ball bounces; the piston pumps while the gear turns; after its fifth pump the
// title rises; then the ball rolls away while the piston comes to rest; then the lamps take
// their turns one a call while the great gear turns, 31 times, and the intro ends.
TEST_F(IntroMachineTest, TheStateWordFollowsTheMachine) {
    IntroShow();
    ASSERT_NE(GKFindButton(kStage), nullptr);
    EXPECT_EQ(IntroState().bits, 0x5u);
    std::vector<uint32_t> trace{IntroState().bits};
    int gearTurns = 0, calls = 0, lastB = -1;
    while (GKFindButton(kStage) && calls < 500) {
        CurrentLoop->RunFrame(20);
        ++calls;
        const IntroStateRecord& m = IntroState();
        if (m.bits != trace.back()) trace.push_back(m.bits);
        if (lastB > 0 && m.counterB == lastB - 1) ++gearTurns;
        lastB = m.counterB;
        if (trace.size() > 12) break;
    }
    const std::vector<uint32_t> expected = {0x5,   0x6,   0x8a,  0xaa,  0x108, 0x110, 0x840,
                                            0xa00, 0xc00, 0x840, 0xa00, 0xc00, 0x840};
    EXPECT_EQ(trace, expected);
    // Then the lamps go round until the great gear's 31st loop end.
    while (GKFindButton(kStage) && calls < 500) {
        CurrentLoop->RunFrame(20);
        ++calls;
        const IntroStateRecord& m = IntroState();
        if (lastB > 0 && m.counterB == lastB - 1) ++gearTurns;
        lastB = m.counterB;
        const uint32_t lamps = m.bits & 0x640;
        ASSERT_TRUE(lamps == 0x40 || lamps == 0x200 || lamps == 0x400) << std::hex << m.bits;
    }
    EXPECT_EQ(GKFindButton(kStage), nullptr) << "the intro ended";
    // 30 decrements from 30 to 0, then the 31st loop end ends it.
    EXPECT_EQ(gearTurns, 30 - 1 + 1) << "loop ends counted while B fell";
    EXPECT_LT(calls, 120);
}

// The ball's last sequence is entered one frame in: the frame after the start of the sequence
// after the one it bounced in; it ends on that sequence's last frame, hidden.
TEST_F(IntroMachineTest, TheBallSkipsIntoItsLastSequenceAndIsHiddenAtItsEnd) {
    IntroShow();
    GKIButton* ball = GKFindButton(35003);
    ASSERT_NE(ball, nullptr);
    bool sawSkip = false;
    for (int i = 0; i < 200 && !(ball->Flags() & GKHS_HIDDEN); ++i) {
        CurrentLoop->RunFrame(20);
        // The call that set the bit served it: the skip and the first step are done.
        if ((IntroState().bits & 0x100) && !sawSkip) {
            sawSkip = true;
            // Frames 11-13 are the last sequence: it starts at 12.
            EXPECT_EQ(ball->currentFrame, 12u);
        }
    }
    EXPECT_TRUE(sawSkip);
    EXPECT_TRUE(ball->Flags() & GKHS_HIDDEN);
    EXPECT_EQ(ball->currentFrame, 13u) << "the last frame of its last sequence";
    EXPECT_TRUE(GKFindButton(35004)->Flags() & GKHS_HIDDEN);
    for (uint32_t id : {35005u, 35006u, 35007u, 35008u})
        EXPECT_FALSE(GKFindButton(id)->Flags() & GKHS_HIDDEN) << id;
    EXPECT_EQ(GKFindButton(kStage)->currentFrame, 1u) << "the backdrop's second look";
}

}  // namespace
