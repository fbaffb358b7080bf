/*
 * Prepares drawing tests on top of the simulation fixture. SetUp fills a palette of distinct
 * colours, builds a 565 memory screen with the playfield attached and sets the level background.
 * MakeScreen can swap in a screen of another size, and FieldDifferences counts the playfield
 * pixels that differ from a reference buffer.
 */
#include "tests/simulation/DrawTestFixture.h"

#include <utility>

#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKPalette.h"
#include "simulation/world/SimWorld.h"
#include "tests/simulation/PaintAnim.h"

void DrawTest::SetUp() {
    SimTest::SetUp();
    for (int i = 0; i < 256; ++i)
        GKGlobalPalette.entries[i] = {uint8_t(i * 37), uint8_t(i * 91), uint8_t(i * 53), 0};
    GKGlobalPalette.BuildColorTable();
    // The playfield sits inside an 800 x 600 screen at (16,24), so drawing outside it can be told
    // apart from drawing inside.
    MakeScreen(800, 600, {16, 24, 568, 378});
    Sim().context.SetLevelBackground(kBackgroundIndex);
}

void DrawTest::TearDown() {
    // The current buffer and the world are reset before the screen is freed, so neither still
    // refers to it.
    GKResetCurrentBuffer();
    ResetSimWorld(Sim());
    screen.reset();
    SimTest::TearDown();
}

void DrawTest::MakeScreen(int32_t width, int32_t height, GKRect placed) {
    GKResetCurrentBuffer();
    // The playfield is detached before the old screen is replaced, because the old buffer is freed
    // when screen is reassigned.
    Sim().draw.playfield.Set(nullptr, {});
    screen = std::make_unique<GKMemoryBuffer>(width, height, 16, GKPixelFormat565);
    field = placed;
    screen->FillRaw(0);
    Sim().draw.playfield.Set(screen.get(), field);
    Sim().context.SetScrollOrigin(-field.x, -field.y);
    GKBuffer::SelectBuffer(screen.get());
    Sim().draw.playfield.Clip(false);
}

void DrawTest::Paint(int32_t type, std::vector<GKRect> boxes, uint16_t colour,
                     std::vector<GKAnimSequence> sequences) {
    PaintPartType(type, boxes, colour, std::move(sequences));
}

// Only pixels inside the field rectangle are compared, so other must cover that area of the
// screen.
int64_t DrawTest::FieldDifferences(const GKMemoryBuffer& other) const {
    int64_t n = 0;
    for (int32_t y = field.y; y < field.y + field.h; ++y)
        for (int32_t x = field.x; x < field.x + field.w; ++x) n += screen->At(x, y) != other.At(x, y);
    return n;
}
