#pragma once
#include "sound/GKSoundReset.h"
#include "tests/core/CoreTestFixture.h"

// A fresh sound layer (no device, nothing playing) over fresh core and platform layers.
class SoundTest : public CoreTest {
protected:
    void SetUp() override {
        GKSoundReset();
        CoreTest::SetUp();
    }
    void TearDown() override {
        GKSoundReset();
        CoreTest::TearDown();
    }
};
