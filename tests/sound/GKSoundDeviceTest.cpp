/*
 * Tests the list of sound devices and the GKSound routers that hand each call to the device owning
 * an id. RecordingDevice logs what reaches it, and the routers find a device right after it is
 * constructed, with no separate registration. Devices are searched newest first, so a newer device
 * whose range encloses an older one answers for the shared ids. Destroy unlinks one device, and
 * GKSoundDestroyAll empties the list.
 */
#include "sound/GKSoundDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GKError.h"
#include "sound/GKSoundDeviceWave.h"
#include "tests/sound/SoundTestFixture.h"

namespace {

// Records what the routers forward to it.
class RecordingDevice : public GKSoundDevice {
public:
    // Fills the base's first and count, the range the routers match ids against; each log line is
    // tagged with first.
    RecordingDevice(uint32_t f, uint32_t c, std::vector<std::string>* log) : log_(log) {
        first = f;
        count = c;
    }
    // Returns 1 for any id, so a forwarded play can be told apart from a refused one, which
    // returns 0.
    GKSoundHandle Play(uint32_t id, int32_t, uint32_t, int32_t, int32_t, int32_t) override {
        Record("play", id);
        return 1;
    }
    void Stop(uint32_t id) override { Record("stop", id); }
    // Only 0 and 1 change the state; any other value just reads it, and the current state is
    // returned either way.
    int32_t Suspend(int32_t on) override {
        if (on == 0 || on == 1) suspended = on;
        return suspended;
    }
    GKSoundDeviceKind Kind() const override { return GKSoundDeviceKind::Direct; }
    const char* GetName(uint32_t id) override { return SoundFileName(id, ".wav"); }

    int32_t suspended = 0;

private:
    void Record(const char* what, uint32_t id) {
        // Entries read "verb first:id", for example "play 3000:3019".
        log_->push_back(std::string(what) + " " + std::to_string(first) + ":" + std::to_string(id));
    }
    std::vector<std::string>* log_;
};

class SoundDeviceTest : public SoundTest {
protected:
    std::vector<std::string> log;
};

// A range runs from first to first + count inclusive, so 3000 with 999 covers 3000 to 3999. A hit
// leaves GKLastError unchanged, a miss sets GKErrSoundNoOwner, and the head of the list is the
// device created last.
TEST_F(SoundDeviceTest, RangesAreInclusiveAndSearchedNewestFirst) {
    auto* effects = new RecordingDevice(3000, 999, &log);
    auto* music = new RecordingDevice(999, 999, &log);
    struct Case {
        uint32_t id;
        GKSoundDevice* owner;
    } cases[] = {{3000, effects}, {3999, effects}, {4000, nullptr}, {999, music},
                 {1998, music},   {2500, nullptr}, {998, nullptr}};
    for (const Case& c : cases) {
        GKLastError = 0;
        EXPECT_EQ(GKSoundFindDevice(c.id), c.owner) << c.id;
        EXPECT_EQ(GKLastError, c.owner ? 0 : GKErrSoundNoOwner) << c.id;
    }
    EXPECT_EQ(GKSoundFirstDevice(), music);
}

// A new range is refused when its first or last id already has an owner.
TEST_F(SoundDeviceTest, CreatorsRefuseOwnedEndsButNotEnclosingRanges) {
    ASSERT_EQ(GKCreateWaveDevice(3000, 999), 1);
    GKLastError = 0;
    EXPECT_EQ(GKCreateWaveDevice(3500, 10), 0);  // first id inside
    EXPECT_EQ(GKLastError, GKErrSoundIdsOwned);
    GKLastError = 0;
    EXPECT_EQ(GKCreateWaveDevice(2000, 1000), 0);  // last id is 3000
    EXPECT_EQ(GKLastError, GKErrSoundIdsOwned);
    // Both ends outside: accepted, and it shadows the older device for the shared ids.
    auto* older = GKSoundFindDevice(3100);
    ASSERT_EQ(GKCreateWaveDevice(2000, 3000), 1);
    EXPECT_NE(GKSoundFindDevice(3100), older);
    // The enclosing device is newer, so it is found first.
    EXPECT_EQ(GKSoundFindDevice(3100)->first, 2000u);
}

// Play and stop reach the owner with the id unchanged, while kSoundAllDevices stops each device
// through its own first id, newest first.
TEST_F(SoundDeviceTest, RoutersForwardAndReportMissingOwners) {
    new RecordingDevice(3000, 999, &log);
    new RecordingDevice(999, 999, &log);
    EXPECT_EQ(GKSoundPlay(3019, 1, 0, 0, 100, 0), 1u);
    GKSoundStop(3000);
    GKSoundStop(kSoundAllDevices);
    EXPECT_EQ(log, (std::vector<std::string>{"play 3000:3019", "stop 3000:3000", "stop 999:999",
                                             "stop 3000:3000"}));

    log.clear();
    GKLastError = 0;
    GKSoundStop(kSoundHandleBit | 3);  // a handle finds no device
    EXPECT_EQ(GKLastError, GKErrSoundNoOwner);
    GKLastError = 0;
    EXPECT_EQ(GKSoundPlay(2500, 1, 0, 0, 100, 0), 0u);
    EXPECT_EQ(GKLastError, GKErrSoundNoOwner);
    EXPECT_EQ(GKSoundGetName(2500), nullptr);
    // No refused call reached either device.
    EXPECT_TRUE(log.empty());
}

// Ids are padded to four digits, and 12345 lies outside 0 to 9999, so the router returns nullptr
// without asking any device.
TEST_F(SoundDeviceTest, SoundFileNames) {
    new RecordingDevice(0, 9999, &log);
    EXPECT_STREQ(GKSoundGetName(3019), "sx_3019.wav");
    EXPECT_STREQ(GKSoundGetName(7), "sx_0007.wav");
    EXPECT_STREQ(GKSoundGetName(12345), nullptr);
    EXPECT_EQ(GKSoundFileName(12, ".mid"), "sx_0012.mid");
}

TEST_F(SoundDeviceTest, WaveDeviceNames) {
    ASSERT_EQ(GKCreateWaveDevice(3000, 999), 1);
    EXPECT_STREQ(GKSoundGetName(3000), "WAVE audio device");
    EXPECT_STREQ(GKSoundGetName(3019), "sx_3019.wav");
}

// The count follows device state, so repeated suspends of one device count once; kSoundAllDevices
// changes every device, and a destroyed device drops out of the counts.
TEST_F(SoundDeviceTest, SuspendedCountFollowsTheDevicesNotTheCalls) {
    auto* a = new RecordingDevice(3000, 999, &log);
    new RecordingDevice(999, 999, &log);
    EXPECT_EQ(GKSoundCountDevices(GKSoundDeviceKind::Direct), 2);
    GKSoundSuspend(3000, 1);
    GKSoundSuspend(3000, 1);  // twice on one device is still one device
    EXPECT_EQ(GKSoundCountSuspended(GKSoundDeviceKind::Direct), 1);
    EXPECT_EQ(GKSoundSuspend(kSoundAllDevices, 1), 0);
    EXPECT_EQ(GKSoundCountSuspended(GKSoundDeviceKind::Direct), 2);
    EXPECT_EQ(GKSoundSuspend(kSoundAllDevices, 0), 0);
    EXPECT_EQ(GKSoundCountSuspended(GKSoundDeviceKind::Direct), 0);
    a->Destroy();
    EXPECT_EQ(GKSoundCountDevices(GKSoundDeviceKind::Direct), 1);
}

// Removing the middle device links its neighbours: the head is c, c's next is a, and b's ids lose
// their owner.
TEST_F(SoundDeviceTest, DestroyUnlinksFromAnywhereInTheList) {
    auto* a = new RecordingDevice(10, 5, &log);
    auto* b = new RecordingDevice(20, 5, &log);
    auto* c = new RecordingDevice(30, 5, &log);
    b->Destroy();
    EXPECT_EQ(GKSoundFirstDevice(), c);
    EXPECT_EQ(c->Next(), a);
    EXPECT_EQ(GKSoundFindDevice(22), nullptr);
    GKSoundDestroyAll();
    EXPECT_EQ(GKSoundFirstDevice(), nullptr);
}

}  // namespace
