#pragma once
#include <memory>
#include <string>

#include "core/GKFileSource.h"
#include "game/ProgInterface.h"
#include "tests/game/GameTestFixture.h"

// A game test over the shipped data set: the system volume is on the search path, a screen's own
// volume is mounted from the build's program folder, and the interface loaded as a screen is kept
// until the test ends.
class ShippedScreenTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(GKAddSourceFile(GK_SYSTEM_VOLUME, 0)) << "build the data set (fang_data) first";
    }
    void TearDown() override {
        loaded.reset();
        GameTest::TearDown();
    }
    static bool MountVolume(const std::string& volume) {
        return GKAddSourceFile((std::string(testenv::BuildFile("app/")) + volume).c_str(), 0);
    }
    // The interface loaded as a screen; null when it does not load.
    ProgInterface* LoadScreen(const std::string& name) {
        loaded.reset(LoadProgInterface(name.c_str(), 0, nullptr));
        return loaded.get();
    }
    std::unique_ptr<ProgInterface> loaded;
};
