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
#include "tests/support/TestEnv.h"
#include "ui/GKApp.h"
#include "ui/GKPump.h"
#include "ui/GKWindow.h"

// Thrown by the exit hook, so that a test gets back control from an exit path.
struct ProcessExited {
    int code;
};

// A fresh platform, configuration, search path and game state; exits come back as exceptions.
class GameTest : public testing::Test {
protected:
    void SetUp() override {
        ResetWindowsAndScreen();
        platform::UseVirtualClock(true);
        previousHook_ = platform::SetExitHook([](int code) { throw ProcessExited{code}; });
        // Every test starts without settings; an install path left in the shared INI would move
        // both the program INI and the scratch folder.
        GKResetProfile();
        GKSetProfileString(nullptr, "InstallPath", nullptr, kGKSharedIniName);
        GKResetProfile();
        GKLocateProfile();
        platform::DeleteFile(GKProfilePath);
        GKResetProfile();
        GKResetFileSources();
        GKTextResetList();
        GameText::ResetForTest();
        ResetScratchFolderForTest();
        ResetProgramLoopsForTest();
        GKResetPumpForTest();
        GKResetInputForTest();
        GKResetCursorForTest();
        QuitRequested = 0;
        dir_ = testenv::MakeTempDir("game");
        GKAddSource(dir_.c_str(), 0);
    }
    void TearDown() override {
        platform::SetExitHook(previousHook_);
        GKResetFileSources();
        GKTextResetList();
        GKResetProfile();
        platform::ReleaseAllInstancesForTest();
        ResetWindowsAndScreen();
        platform::UseVirtualClock(false);
    }

    // The main window, the windows, the screen and what creating them and loading the game data
    // change: the show command (left hidden), the pixel format (565), the current buffer, the
    // global palette and the bitmap tables' default load flags.
    static void ResetWindowsAndScreen() {
        GKBitmapTable::SetDefaultFlags(0);
        MainWindow::ResetForTest();
        GKWindow::ResetForTest();
        GKResetAppForTest();
        GKResetCurrentBuffer();
        platform::test::ResetPlatform();
        platform::ResetScreenForTest();
        GKResetScreenBufferForTest();
        GKDefaultPixelFormat = GKPixelFormat555;
        for (GKPalette::Entry& e : GKGlobalPalette.entries) e = {};
        if (GKGlobalPalette.colorTable) std::fill_n(GKGlobalPalette.colorTable, 257, uint16_t(0));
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
        t[1 + 9] = "09 Quit now?";
        t[1 + 13] = "13 Quit caption";
        t.insert(t.end(), {"#Screens", "00 Menu", "#Builder", "00 Builder", "01 Unsaved changes: quit?"});
        WriteGameText(t);
    }

    std::string dir_;
    platform::ExitHook previousHook_ = nullptr;
};
