/*
 * Base fixture for interface tests: it wraps the graphics fixture's setup and teardown with a
 * reset of the interface layer and adds a helper that makes the single parent window.
 */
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
#include "tests/graphics/GraphicsTestFixture.h"
#include "tests/support/RecordingSoundDevice.h"
#include "ui/GKApp.h"
#include "ui/GKPump.h"
#include "ui/GKUiReset.h"
#include "ui/GKUiState.h"
#include "ui/GKWindow.h"

// A fresh interface layer over fresh graphics, sound, core and platform layers, on the virtual
// clock.
class UiTest : public GraphicsTest {
protected:
    void SetUp() override {
        // The interface layer is reset before the graphics layer is set up and again before it is
        // torn down.
        GKResetUi();
        GraphicsTest::SetUp();
    }
    void TearDown() override {
        GKResetUi();
        GraphicsTest::TearDown();
    }
    // Returns 0 when a parent already exists, since only one parent is allowed.
    static platform::WindowId MakeParent() {
        return GKWindow::CreateParent("Main", nullptr, platform::WS_VISIBLE | platform::WS_CAPTION, 0, 0, 800,
                                      600);
    }
};
