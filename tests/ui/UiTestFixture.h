#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GKCursor.h"
#include "core/GKInputState.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "platform/headless/TestBackend.h"
#include "sound/GKSoundDevice.h"
#include "tests/support/RecordingSoundDevice.h"
#include "ui/GKApp.h"
#include "ui/GKPump.h"
#include "ui/GKUiState.h"
#include "ui/GKWindow.h"

// A fresh platform and window layer on the virtual clock.
class UiTest : public testing::Test {
protected:
    void SetUp() override {
        platform::test::ResetPlatform();
        platform::UseVirtualClock(true);
        GKWindow::ResetForTest();
        GKResetPumpForTest();
        GKResetAppForTest();
        GKResetCursorForTest();
        GKResetInputForTest();
        GKResetUiState();
    }
    void TearDown() override {
        GKResetUiState();
        GKSoundDestroyAll();
        platform::test::ResetPlatform();
        GKWindow::ResetForTest();
        GKResetPumpForTest();
        platform::UseVirtualClock(false);
    }
    static platform::WindowId MakeParent() {
        return GKWindow::CreateParent("Main", nullptr, platform::WS_VISIBLE | platform::WS_CAPTION, 0, 0, 800,
                                      600);
    }
};
