// The splash of the game's own data set, as start-up shows it in the main buffer at 800 x 600.
#include <gtest/gtest.h>

#include "core/GKConfig.h"
#include "core/GKFileSource.h"
#include "core/GKText.h"
#include "game/GameMain.h"
#include "game/GameText.h"
#include "game/MainWindow.h"
#include "game/ProgramLoop.h"
#include "game/ScratchFile.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKPalette.h"
#include "graphics/GKScreenBuffer.h"
#include "graphics/GKWinBuffer.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Screen.h"
#include "platform/test/TestBackend.h"
#include "platform/test/TestScreen.h"
#include "tests/support/Png.h"
#include "ui/GKApp.h"
#include "ui/GKWindow.h"

namespace {

class SplashGoldenTest : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        Reset();
        platform::UseVirtualClock(false);
        GKDefaultPixelFormat = GKPixelFormat555;
        GKBitmapTable::SetDefaultFlags(0);
    }
    static void Reset() {
        MainWindow::ResetForTest();
        GKWindow::ResetForTest();
        GKResetAppForTest();
        GKResetCurrentBuffer();
        platform::test::ResetPlatform();
        platform::ResetScreenForTest();
        GKResetScreenBufferForTest();
        GKResetFileSources();
        GKTextResetList();
        GameText::ResetForTest();
        ResetScratchFolderForTest();
        ResetProgramLoopsForTest();
        platform::UseVirtualClock(true);
        GKResetProfile();
        GKLocateProfile();
        platform::DeleteFile(GKProfilePath);
        GKResetProfile();
    }
};

TEST_F(SplashGoldenTest, StartUpShowsTheSplashOfTheDataSet) {
    ASSERT_TRUE(platform::FileExists(GK_SYSTEM_VOLUME)) << "build the data set (fang_data) first";
    platform::test::SetDesktopDepth(32);
    platform::test::SetScreenSize({1024, 768});
    MainWindow::SetTitle("Kogworks: Fanglerators");
    MainWindow::SetFullScreen(1);
    MainWindow::SetSize(800, 600);
    MainWindow::SetBitDepth(16);
    MainWindow::Create(16);
    ASSERT_NE(MainWindow::MainBuffer(), nullptr);
    ASSERT_TRUE(GKAddSourceFile(GK_SYSTEM_VOLUME, 0));

    LoadGameData();

    EXPECT_EQ(png::CompareWithGolden(*MainWindow::MainBuffer(), "splash"), "");
}

}  // namespace
