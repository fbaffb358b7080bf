#include <cstring>
#include <string>
#include <vector>

#include "core/GKClock.h"
#include "game/FpsOverlay.h"
#include "graphics/GKFont.h"
#include "graphics/GKFontWriter.h"
#include "graphics/GKMemoryBuffer.h"
#include "platform/headless/TestScreen.h"
#include "tests/game/GameTestFixture.h"

using namespace platform;

namespace {

constexpr int kGlyphHeight = 8;

// "Generic.gkf" of solid 1-bit blocks, 8 high, one width per character, so that each text has its
// own shape.
void WriteBlockFont(const std::string& path) {
    GKFontGlyph glyphs[256] = {};
    std::vector<uint8_t> data;
    for (const char* c = "0123456789.#"; *c; ++c) {
        int width = *c == '.' ? 1 : *c == '#' ? 5 : 2 + (*c - '0') % 4;
        GKFontGlyph& g = glyphs[uint8_t(*c)];
        g.offset = uint32_t(data.size() / 4);
        g.width = uint16_t(width);
        g.height = kGlyphHeight;
        g.advance = uint16_t(width + 1);
        g.cellHeight = kGlyphHeight;
        const uint32_t row = ~0u << (32 - width);
        for (int y = 0; y < kGlyphHeight; ++y)
            for (int b = 0; b < 4; ++b) data.push_back(uint8_t(row >> (8 * b)));
    }
    glyphs[0].cellHeight = kGlyphHeight;
    ASSERT_TRUE(GKWriteFont(path.c_str(), "Generic", 0, glyphs, data));
}

uint16_t Pixel(uint32_t red, uint32_t green, uint32_t blue, int format) {
    return GKPackPixel(red, green, blue, uint32_t(format));
}

// A background without white or the outline's grey in it.
uint16_t Background(int x, int y) { return uint16_t((x * 31 + y * 7) % 0x3000 + 0x100); }

void FillBackground(GKBuffer& b) {
    for (int y = 0; y < b.Height(); ++y) {
        auto* row = reinterpret_cast<uint16_t*>(b.Pixels() + y * b.Stride());
        for (int x = 0; x < b.Width(); ++x) row[x] = Background(x, y);
    }
}

std::vector<uint8_t> Bytes(const GKBuffer& b) {
    return std::vector<uint8_t>(b.Pixels(), b.Pixels() + size_t(b.Stride()) * b.Height());
}

// Which pixels of a 64 x 64 picture are white when the texts are drawn alone, white on black, at
// the overlay's text positions.
std::vector<bool> WhiteMask(const char* rate, const char* part, int format) {
    GKMemoryBuffer alone(FpsOverlay::kSize, FpsOverlay::kSize, 16, format);
    alone.FillRaw(0);
    GKFont* font = GKFont::Load("Generic.gkf");
    EXPECT_NE(font, nullptr);
    alone.SetFont(font);
    alone.SetColor(FpsOverlay::kText);
    alone.DrawText(rate, 3, 3);
    if (part) alone.DrawText(part, 3, 24);
    if (font) font->Remove();
    std::vector<bool> mask;
    for (int y = 0; y < FpsOverlay::kSize; ++y)
        for (int x = 0; x < FpsOverlay::kSize; ++x)
            mask.push_back(alone.At(x, y) == Pixel(255, 255, 255, format));
    return mask;
}

template <typename PixelAt>
std::vector<bool> WhiteOf(PixelAt at, GKRect area, int format) {
    std::vector<bool> mask;
    for (int y = 0; y < area.h; ++y)
        for (int x = 0; x < area.w; ++x)
            mask.push_back(at(area.x + x, area.y + y) == Pixel(255, 255, 255, format));
    return mask;
}

class FpsOverlayTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The game has been running: game time 0 would stand for a timer not started yet.
        GKClock::Reset();
        GKClock::Update();
        AdvanceVirtualClock(100);
        GKClock::Update();
        WriteBlockFont(dir_ + "/Generic.gkf");
    }
    void TearDown() override {
        ResetProgramLoopsForTest();
        GameTest::TearDown();
    }
};

// Drawn into a buffer of either pixel format: the texts in white over their dark grey outline,
// inside the 64 x 64 area at the top right; the restore gives back every byte.
TEST_F(FpsOverlayTest, DrawsOutlinedTextInItsAreaAndRestoresTheBuffer) {
    struct Case {
        int format;
        const char* rate;
        int32_t part;
        const char* partText;
    };
    const Case cases[] = {
        {GKPixelFormat565, "20.0", -1, nullptr},
        {GKPixelFormat555, "1000.0", 7, "#7"},
        {GKPixelFormat565, "30.3", 123, "#123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.rate << " " << c.part);
        GKMemoryBuffer main(200, 100, 16, c.format);
        FillBackground(main);
        main.SetColor(5);
        const std::vector<uint8_t> before = Bytes(main);
        const GKColor colorBefore = main.Color();

        FpsOverlay::Draw(&main, c.rate, c.part);
        const GKRect area = FpsOverlay::Area(&main);
        EXPECT_EQ(area.x, 200 - 64);
        EXPECT_EQ(area.y, 8);
        EXPECT_EQ(WhiteOf([&](int x, int y) { return main.At(x, y); }, area, c.format),
                  WhiteMask(c.rate, c.partText, c.format));
        const uint16_t grey = Pixel(0x40, 0x40, 0x40, c.format);
        // The outline's first copy, one pixel up and left of the text; the last, one down and right.
        EXPECT_EQ(main.At(area.x + 2, area.y + 2), grey);
        EXPECT_EQ(main.At(area.x + 4, area.y + 3 + kGlyphHeight), grey);
        int inside = 0, outside = 0;
        for (int y = 0; y < main.Height(); ++y)
            for (int x = 0; x < main.Width(); ++x) {
                if (main.At(x, y) == Background(x, y)) continue;
                bool in = x >= area.x && y >= area.y && y < area.y + area.h;
                ++(in ? inside : outside);
            }
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(main.Color(), colorBefore);
        EXPECT_EQ(main.Font(), nullptr);

        FpsOverlay::Restore(&main);
        EXPECT_EQ(Bytes(main), before);
        EXPECT_FALSE(main.Unbalanced());
    }
}

// Through the main loop's Present with the FPS setting on: what reaches the screen shows the rate
// of the frame just measured, and the main buffer is as it was once the frame has been shown.
TEST_F(FpsOverlayTest, PresentShowsTheRateOfTheFrameAndLeavesTheMainBufferUnchanged) {
    GKSetProfileInt(nullptr, "FPS", 1, nullptr);
    test::SetDesktopDepth(32);
    test::SetScreenSize({1024, 768});
    GKSetProfileInt("WinInfo", "AppFullscreen", 0, nullptr);
    MainWindow::SetSize(800, 600);
    MainWindow::SetFullScreen(0);
    MainWindow::Create(16);
    GKWinDDBuffer* main = MainWindow::MainBuffer();
    ASSERT_NE(main, nullptr);
    const int format = main->GetPixelFormat();
    FillBackground(*main);
    const std::vector<uint8_t> before = Bytes(*main);

    struct Case {
        uint64_t frameMs;  // virtual time before this Present
        const char* shown;
    };
    // The first reading starts the timer: 0 ms, counted as 1.
    const Case cases[] = {{0, "1000.0"}, {50, "20.0"}, {33, "30.3"}, {0, "1000.0"}, {50, "20.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameMs << " ms");
        AdvanceVirtualClock(c.frameMs);
        MenuLoop.Present();
        test::Picture picture = test::WindowPicture(MainWindow::GameWindow());
        ASSERT_EQ(picture.size.w, 800);
        const GKRect area = FpsOverlay::Area(main);
        EXPECT_EQ(WhiteOf([&](int x, int y) { return picture.At(x, y); }, area, GKPixelFormat565),
                  WhiteMask(c.shown, nullptr, GKPixelFormat565));
        EXPECT_EQ(Bytes(*main), before);
    }
    EXPECT_EQ(format, GKPixelFormat565);
}

// Frames paced by the main loop's pump at rate 20 take 50 ms each: the overlay shows 20.0.
TEST_F(FpsOverlayTest, FramesPacedAtRate20Show20) {
    GKSetProfileInt(nullptr, "FPS", 1, nullptr);
    MainWindow::SetSize(800, 600);
    MainWindow::Create(16);
    ASSERT_NE(MainWindow::MainBuffer(), nullptr);
    // Input still to come, so that the pump waits out its deadlines.
    ASSERT_TRUE(test::LoadInputScript("wait 100000\nmove 1 1"));
    for (int frame = 0; frame < 3; ++frame) MenuLoop.RunFrame(20);
    const GKRect area = FpsOverlay::Area(MainWindow::MainBuffer());
    test::Picture picture = test::WindowPicture(MainWindow::GameWindow());
    ASSERT_EQ(picture.size.w, 800);
    EXPECT_EQ(WhiteOf([&](int x, int y) { return picture.At(x, y); }, area, GKPixelFormat565),
              WhiteMask("20.0", nullptr, GKPixelFormat565));
}

// With the setting off, Present draws nothing and saves nothing.
TEST_F(FpsOverlayTest, OffByDefault) {
    EXPECT_FALSE(FpsOverlay::On());
    EXPECT_EQ(FpsOverlay::PartToShow(), -1);
    GKSetProfileInt(nullptr, "FPS", 1, nullptr);
    // Read once per run.
    EXPECT_FALSE(FpsOverlay::On());
    GKMemoryBuffer main(100, 100, 16, GKPixelFormat565);
    FillBackground(main);
    const std::vector<uint8_t> before = Bytes(main);
    FpsOverlay::Restore(&main);  // nothing saved yet
    EXPECT_EQ(Bytes(main), before);
}

}  // namespace
