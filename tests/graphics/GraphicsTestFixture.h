#pragma once
#include "graphics/GKGraphicsReset.h"
#include "tests/sound/SoundTestFixture.h"

// A fresh graphics layer over fresh sound, core and platform layers.
class GraphicsTest : public SoundTest {
protected:
    void SetUp() override {
        GKResetGraphics();
        SoundTest::SetUp();
    }
    void TearDown() override {
        GKResetGraphics();
        SoundTest::TearDown();
    }
};
