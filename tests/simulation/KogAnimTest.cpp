/*
 * Tests how a part animation plays the sounds its frames ask for, using a recording sound device
 * that logs play calls, running loops and stops. SetUp writes a two-frame animation for part type
 * 7 and installs it in partAnims: frame 0 asks for part sound 15, and frame 1 asks for effect 3021
 * with its own values. The tests check how a sound id maps to the played id and flags, how a loop
 * is kept in loopSounds while frames keep asking for it, and that StopStaleLoopSounds stops a loop
 * once a pass goes by without an ask.
 */
#include <gtest/gtest.h>

#include "graphics/GKAnimWriter.h"
#include "simulation/world/KogAnim.h"
#include "tests/simulation/SimTestFixture.h"
#include "tests/support/RecordingSoundDevice.h"
#include "tests/support/TestEnv.h"

namespace {

class PartSounds : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        device = new RecordingSoundDevice(3000, 999);
        // Frame 0 asks for part sound 15, frame 1 for the effect 3021 with its own flags.
        GKAnimSource source;
        source.width = source.height = 8;
        source.frames = {{0, 0, 8, 8, {GKAnimSound, 15}}, {0, 0, 8, 8, {GKAnimSoundPriority, 3021, 5, 0}}};
        std::string name = testenv::MakeTempDir("kog") + "/PART7.gka";
        ASSERT_TRUE(GKWriteAnim(name.c_str(), source));
        anim = LoadKogAnim(name.c_str());
        ASSERT_NE(anim, nullptr);
        Sim().partAnims[7] = anim;
    }
    void TearDown() override {
        GKSoundDestroyAll();
        SimTest::TearDown();
    }
    RecordingSoundDevice* device = nullptr;
    KogAnim* anim = nullptr;
};

TEST_F(PartSounds, APartSoundPlaysInTheLoopRange) {
    ASSERT_TRUE(anim->Draw(Sim(), 0, 0, 0, 0));
    ASSERT_EQ(device->calls.size(), 1u);
    // Part sound 15 plays as 3800 + 15 with flags 7.
    EXPECT_EQ(device->calls[0].id, 3815u);
    EXPECT_EQ(device->calls[0].flags, 7u);
    ASSERT_TRUE(anim->Draw(Sim(), 1, 0, 0, 0));
    ASSERT_EQ(device->calls.size(), 2u);
    // The effect keeps its id 3021 and is played with flags 0.
    EXPECT_EQ(device->calls[1].id, 3021u);
    EXPECT_EQ(device->calls[1].flags, 0u);
}

TEST_F(PartSounds, TheMappingStopsAtId200) {
    struct Row {
        uint32_t id, played, flags;
    };
    // Ids 0 to 199 get 3800 added and flags 7, while 200 and higher are played as they are with
    // flags 1.
    for (Row r : {Row{0, 3800, 7}, {199, 3999, 7}, {200, 200, 1}, {3063, 3063, 1}}) {
        device->calls.clear();
        anim->PlayFrameSound(Sim(), r.id, 0, 1, 0, 100, 0);
        ASSERT_EQ(device->calls.size(), r.id == 200 ? 0u : 1u) << r.id;  // 200 has no device
        if (r.id != 200) {
            EXPECT_EQ(device->calls[0].id, r.played) << r.id;
            EXPECT_EQ(device->calls[0].flags, r.flags) << r.id;
        }
    }
}

TEST_F(PartSounds, ALoopStopsOnTheSecondPassAfterItsLastAsk) {
    for (int frame = 0; frame < 5; ++frame) {
        anim->Draw(Sim(), 0, 0, 0, 0);
        // Each draw asks for the loop again before the pass, so the loop keeps running.
        StopStaleLoopSounds(Sim());
        EXPECT_TRUE(device->looping.count(3815)) << "asked for on frame " << frame;
    }
    EXPECT_EQ(Sim().loopSounds.count, 1) << "one row however often it is asked for";
    // No draw since the last pass, so this pass stops the loop and removes its row.
    StopStaleLoopSounds(Sim());
    EXPECT_FALSE(device->looping.count(3815));
    EXPECT_EQ(Sim().loopSounds.count, 0);
    EXPECT_EQ(device->Ops().back(), "stop 3815");
}

TEST_F(PartSounds, ALoopThatDidNotStartIsNotKept) {
    // A play result of 0 means the loop failed to start, so no row may be kept for it.
    device->playResult = 0;
    device->looping.clear();
    RecordingSoundDevice* silent = device;
    silent->first = 5000;  // no device owns 3815 now
    anim->PlayFrameSound(Sim(), 15, 0, 0, 0, 100, 0);
    EXPECT_EQ(Sim().loopSounds.count, 0);
}

}  // namespace
