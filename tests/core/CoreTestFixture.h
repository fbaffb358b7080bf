#pragma once
#include "core/GKCoreReset.h"
#include "tests/platform/PlatformTestFixture.h"

// A fresh core layer over a fresh platform layer. Each fixture below resets its own layer and
// then the ones under it, top down, before and after each test.
class CoreTest : public PlatformTest {
protected:
    void SetUp() override {
        GKResetCore();
        PlatformTest::SetUp();
    }
    void TearDown() override {
        GKResetCore();
        PlatformTest::TearDown();
    }
};
