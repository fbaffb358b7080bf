#pragma once
#include "sound/GKSoundDevice.h"
#include "tests/core/CoreTestFixture.h"

// A fresh sound layer (no device, nothing playing) over fresh core and platform layers.
class SoundTest : public CoreTest {
protected:
    void SetUp() override {
        GKSoundDestroyAll();
        CoreTest::SetUp();
    }
    void TearDown() override {
        GKSoundDestroyAll();
        CoreTest::TearDown();
    }
};
