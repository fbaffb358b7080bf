// The wallpaper around the game window in windowed play, on the test back-end's composed frame.
#include <string>
#include <vector>

#include "game/GameMain.h"
#include "game/MainWindow.h"
#include "graphics/GKBitmapTableWriter.h"
#include "graphics/GKWinBuffer.h"
#include "platform/MessageQueue.h"
#include "platform/Screen.h"
#include "platform/headless/TestScreen.h"
#include "tests/game/GameTestFixture.h"

namespace {

using platform::test::ShownFrame;

// A 3 x 2 tile of 555 pixels and the 565 colours the screen shows for them.
constexpr int kTileW = 3, kTileH = 2;
constexpr uint16_t kTile555[kTileH][kTileW] = {{0x7C00, 0x03E0, 0x001F}, {0x7FFF, 0x001F, 0x7C00}};
constexpr uint16_t kTile565[kTileH][kTileW] = {{0xF800, 0x07E0, 0x001F}, {0xFFFF, 0x001F, 0xF800}};

class WallpaperTest : public GameTest {
protected:
    static inline uint16_t gameColour = 0;  // what the game window shows (565)
    void SetUp() override {
        GameTest::SetUp();
        uint16_t pixels[kTileH][kTileW];
        for (int y = 0; y < kTileH; ++y)
            for (int x = 0; x < kTileW; ++x) pixels[y][x] = kTile555[y][x];
        GKBitmap cel;
        cel.width = kTileW;
        cel.height = kTileH;
        cel.bytesPerPixel = 2;
        cel.stride = kTileW * 2;
        cel.pixels = reinterpret_cast<uint8_t*>(pixels);
        ASSERT_TRUE(GKWriteBitmapTable((dir_ + "/Wallpaper.bmp").c_str(), 16, &cel, 1, nullptr));
    }

    // Start-up as the game makes it on a 1024 x 768 desktop, full screen, with the wallpaper.
    static void Start() {
        platform::test::SetDesktopDepth(32);
        platform::test::SetScreenSize({1024, 768});
        CreateMainWindow();
        ASSERT_TRUE(MainWindow::SetWallpaper("Wallpaper.bmp", 0));
        platform::InvalidateWindow(MainWindow::Frame());
        GKWinDDBuffer* b = MainWindow::MainBuffer();
        ASSERT_NE(b, nullptr);
        b->SetColor(0x100FFFF);
        b->SetFlags(GKDrawFill);
        GKRect all{0, 0, 800, 600};
        b->DrawRect(&all);
        GKBuffer::PresentWhole(b);
        gameColour = uint16_t(b->GetPixel(0, 0));
        Pump();
    }
    // Hands every waiting message to its window; a queue that never empties fails the test.
    static void Pump() {
        platform::Message m;
        int handled = 0;
        while (handled < 1000 && platform::PeekWindowMessage(m, platform::PeekMode::Remove)) {
            ++handled;
            if (m.message != platform::WM_QUIT) platform::DispatchWindowMessage(m);
        }
        EXPECT_LT(handled, 1000) << "the messages never end";
    }

    // The first point of the shown frame that is not the tiled wallpaper outside `game` or the
    // game's colour inside it; empty when all are right.
    static std::string Mismatch(GKRect game) {
        platform::test::Picture shown = ShownFrame();
        if (shown.size.w != 1024 || shown.size.h != 768)
            return "frame of " + std::to_string(shown.size.w) + "x" + std::to_string(shown.size.h);
        for (int y = 0; y < shown.size.h; ++y)
            for (int x = 0; x < shown.size.w; ++x) {
                bool inGame = x >= game.x && x < game.x + game.w && y >= game.y && y < game.y + game.h;
                uint16_t want = inGame ? gameColour : kTile565[y % kTileH][x % kTileW];
                if (shown.At(x, y) != want)
                    return "at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                           std::to_string(shown.At(x, y)) + " instead of " + std::to_string(want);
            }
        return "";
    }
};

TEST_F(WallpaperTest, WindowedPlayShowsTheWallpaperAroundTheGame) {
    Start();
    // Full screen: the game fills the picture, nothing of the wallpaper shows.
    EXPECT_EQ(ShownFrame().size, (platform::Size{800, 600}));

    MainWindow::SwitchDisplayMode(0);
    Pump();
    ASSERT_FALSE(MainWindow::AppFullScreen());
    ASSERT_TRUE(platform::IsWindowMaximised(MainWindow::Frame()));
    ASSERT_FALSE(platform::IsWindowMinimised(MainWindow::Frame()));
    platform::Rect game = platform::WindowRect(MainWindow::GameWindow());
    EXPECT_EQ(game.w, 800);
    EXPECT_GT(game.x, 0);
    EXPECT_EQ(Mismatch({game.x, game.y, game.w, game.h}), "");

    // Back to full screen and windowed again: the wallpaper is there again.
    MainWindow::SwitchDisplayMode(1);
    Pump();
    EXPECT_EQ(ShownFrame().size, (platform::Size{800, 600}));
    MainWindow::SwitchDisplayMode(0);
    Pump();
    EXPECT_EQ(Mismatch({game.x, game.y, game.w, game.h}), "");

    // Minimised and brought back: the frame's picture is drawn again from nothing.
    platform::InputEvent e;
    e.kind = platform::InputEventKind::FocusLost;
    platform::test::QueueInputEvent(e);
    Pump();
    ASSERT_TRUE(platform::IsWindowMinimised(MainWindow::Frame()));
    platform::ForgetWindowPicture(MainWindow::Frame());
    const uint64_t frames = platform::FramesShown();
    e.kind = platform::InputEventKind::FocusGained;
    platform::test::QueueInputEvent(e);
    Pump();
    ASSERT_FALSE(platform::IsWindowMinimised(MainWindow::Frame()));
    EXPECT_GT(platform::FramesShown(), frames);
    EXPECT_EQ(Mismatch({game.x, game.y, game.w, game.h}), "");
}

}  // namespace
