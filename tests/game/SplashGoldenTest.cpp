// The splash of the game's own data set, as start-up shows it in the main buffer at 800 x 600.
#include "core/GKFileSource.h"
#include "game/GameMain.h"
#include "game/MainWindow.h"
#include "platform/Files.h"
#include "platform/headless/TestScreen.h"
#include "tests/game/GameTestFixture.h"
#include "tests/support/Png.h"

namespace {

// Loads the built data set instead of the fixture's own files.
using SplashGoldenTest = GameTest;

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
