/*
 * Checks how the professor's mouth button follows the voice line. AnimateProfessorMouth sets the
 * button's frame from the playing voice's loudness and holds the closed offset of 5 when nothing
 * plays. The fixture drives audio from the virtual clock, so each AdvanceVirtualClock(1) followed
 * by UpdateVoiceQueue moves playback on by one tick, and the notify bit is expected 1000 ticks
 * after the last tick the voice was heard.
 */
#include "game/ProfessorMouth.h"

#include "game/VoiceQueue.h"
#include "platform/AudioOutput.h"
#include "platform/ClockDrivenAudio.h"
#include "sound/GKSoundDeviceDirect.h"
#include "tests/game/GameTestFixture.h"
#include "tests/sound/WaveFixture.h"
#include "ui/GKIPushButton.h"
#include "ui/GKInterface.h"

namespace {

constexpr uint32_t kRate = 22050;
constexpr uint32_t kFirst = 20;

// Louder input picks a smaller offset: silence (0) gives 9 and full scale (255) gives 1.
TEST(ProfessorMouth, ShapesFollowTheLoudness) {
    struct Case {
        int32_t loudness, offset;
    } cases[] = {{0, 9}, {128, 5}, {200, 3}, {255, 1}};
    for (const Case& c : cases) EXPECT_EQ(MouthOffset(c.loudness), c.offset) << c.loudness;
}

class ProfessorMouthTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        platform::UseClockDrivenAudio(true);
        mouth = std::make_unique<GKIPushButton>(&itf, 12, nullptr);
        // Expected frames are kFirst plus an offset, so frame 25 is the closed mouth.
        mouth->firstFrame = mouth->currentFrame = kFirst;
        mouth->frameCount = 10;
    }
    void TearDown() override {
        mouth.reset();
        EmptyVoiceQueue();
        GKSoundDestroyAll();
        GameTest::TearDown();
    }
    GKInterface itf;
    std::unique_ptr<GKIPushButton> mouth;
};

TEST_F(ProfessorMouthTest, TheMouthMovesWithTheLineAndFiresASecondAfterIt) {
    ASSERT_TRUE(GKCreateDirectSoundDevice(3000, 999, nullptr, 0));
    std::vector<uint8_t> data(kRate / 2);
    // Samples alternate above and below 128, and their distance from 128 ramps from 0 toward 120;
    // halfway through they sit at 128 ± 60. The loudness, and with it the shape, therefore changes
    // across the line.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(128 + (i % 2 ? 1 : -1) * int(i * 120 / data.size()));
    ASSERT_TRUE(wavefixture::Write(dir_ + "/Help0001.wav", wavefixture::Pcm(1, kRate, 8, data)));
    EXPECT_EQ(AnimateProfessorMouth(mouth.get(), 0), 0u);  // nothing said: closed, no command
    EXPECT_EQ(mouth->currentFrame, kFirst + 5);
    ASSERT_EQ(SayVoiceLine(1, 1, 0), 1);
    std::set<uint32_t> shapes;
    int lastLoud = -1, fired = -1;
    for (int t = 0; t < 2000 && fired < 0; ++t) {
        // Loudness is read before animating, and -1 marks a tick when the voice device is idle.
        const int32_t loudness = GKSoundIsPlaying(kVoiceDeviceId) ? GetVoiceLoudness() : -1;
        const uint32_t result = AnimateProfessorMouth(mouth.get(), 0);
        if (loudness >= 0) {
            lastLoud = t;
            EXPECT_EQ(mouth->currentFrame, kFirst + uint32_t(MouthOffset(loudness)));
        } else {
            EXPECT_EQ(mouth->currentFrame, kFirst + 5) << t;
        }
        shapes.insert(mouth->currentFrame);
        if (result & GKHR_NOTIFY) fired = t;
        platform::AdvanceVirtualClock(1);
        UpdateVoiceQueue();
    }
    EXPECT_GE(shapes.size(), 5u);
    EXPECT_EQ(lastLoud, 199);
    EXPECT_EQ(fired, lastLoud + 1000);
    // Once fired, it stays quiet.
    EXPECT_EQ(AnimateProfessorMouth(mouth.get(), 0), 0u);
}

TEST_F(ProfessorMouthTest, WithoutDirectSoundTheMouthStaysClosed) {
    ASSERT_TRUE(wavefixture::Write(dir_ + "/Help0001.wav",
                                   wavefixture::Pcm(1, kRate, 8, std::vector<uint8_t>(kRate, 200))));
    ASSERT_EQ(SayVoiceLine(1, 1, 0), 1);
    EXPECT_GE(GetVoiceLoudness(), 0);
    // With no direct sound device, the notify flag passed in comes straight back and the mouth
    // stays closed, even though the line still reports a loudness.
    EXPECT_EQ(AnimateProfessorMouth(mouth.get(), GKHR_NOTIFY), uint32_t(GKHR_NOTIFY));
    EXPECT_EQ(mouth->currentFrame, kFirst + 5);
}

}  // namespace
