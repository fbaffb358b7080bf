#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GKConfig.h"
#include "core/GKCursor.h"
#include "core/GKFileSource.h"
#include "core/GKInputState.h"
#include "core/GKText.h"
#include "game/GameExit.h"
#include "game/GameMain.h"
#include "game/GameReset.h"
#include "game/GameText.h"
#include "game/MainWindow.h"
#include "game/ProgramLoop.h"
#include "game/ScratchFile.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKPalette.h"
#include "graphics/GKScreenBuffer.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Screen.h"
#include "platform/SingleInstance.h"
#include "platform/headless/TestBackend.h"
#include "platform/headless/TestScreen.h"
#include "tests/support/TestEnv.h"
#include "tests/ui/UiTestFixture.h"
#include "ui/GKApp.h"
#include "ui/GKPump.h"
#include "ui/GKWindow.h"

// Thrown by the exit hook, so that a test gets back control from an exit path.
struct ProcessExited {
    int code;
};

// A fresh game layer over fresh interface, graphics, sound, core and platform layers, a settings
// file of its own and a data folder on the search path; exits come back as exceptions.
class GameTest : public UiTest {
protected:
    void SetUp() override {
        ResetGame();
        UiTest::SetUp();
        previousHook_ = platform::SetExitHook([](int code) { throw ProcessExited{code}; });
        // Every test starts without settings; an install path left in the shared INI would move
        // both the program INI and the scratch folder.
        GKSetProfileString(nullptr, "InstallPath", nullptr, kSharedIniName);
        GKResetProfile();
        GKLocateProfile();
        platform::DeleteFile(GKProfilePath);
        GKResetProfile();
        dir_ = testenv::MakeTempDir("game");
        GKAddSource(dir_.c_str(), 0);
        // The data folder holds the help file, by which the data is found.
        ASSERT_TRUE(platform::WriteFileAtomic(dir_ + "/Fanglerators.hlp", "help", 4));
    }
    void TearDown() override {
        platform::SetExitHook(previousHook_);
        ResetGame();
        UiTest::TearDown();
    }

    // Every layer back to its start, as between tests; the data folder stays on the search path.
    void StartOver() {
        ResetAllLayers();
        GKAddSource(dir_.c_str(), 0);
    }

    // The main window on an 800 x 600 desktop of 32 bits, with the input buffer's hooks.
    void OpenMainWindow() {
        platform::test::SetDesktopDepth(32);
        platform::test::SetScreenSize({800, 600});
        GKInstallInputBufferHooks();
        CreateMainWindow();
    }

    // Writes the game text table: each entry one line, as the data tool writes it.
    void WriteGameText(const std::vector<std::string>& entries) {
        std::string bytes;
        for (const std::string& e : entries) GKTextEncodeString(e, 0, bytes);
        ASSERT_TRUE(platform::WriteFileAtomic(dir_ + "/Fanglerators.gkt", bytes.data(), bytes.size()));
    }

    // A table with sections 0, 1 and 2 carrying the quit questions.
    void WriteQuitTexts() {
        std::vector<std::string> t = {"#Common"};
        for (int i = 0; i < 14; ++i) t.push_back("00 Word" + std::to_string(i));
        t[1 + 2] = "02 Yes";
        t[1 + 3] = "03 No";
        t[1 + 9] = "09 Quit now?";
        t[1 + 13] = "13 Quit caption";
        t.insert(t.end(), {"#Screens", "00 Menu", "#Builder", "00 Builder", "01 Unsaved changes: quit?"});
        WriteGameText(t);
    }

    std::string dir_;
    platform::ExitHook previousHook_ = nullptr;
};
