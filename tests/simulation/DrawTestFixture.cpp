#include "tests/simulation/DrawTestFixture.h"

#include <string>

#include "graphics/GKAnimWriter.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKPalette.h"
#include "simulation/KogAnim.h"
#include "simulation/SimWorld.h"
#include "simulation/parts/PartTypeState.h"
#include "tests/support/TestEnv.h"

void DrawTest::SetUp() {
    SimTest::SetUp();
    for (int i = 0; i < 256; ++i)
        GKGlobalPalette.entries[i] = {uint8_t(i * 37), uint8_t(i * 91), uint8_t(i * 53), 0};
    GKGlobalPalette.BuildColorTable();
    MakeScreen(800, 600, {16, 24, 568, 378});
    Sim().context.levelHeader.background = kBackgroundIndex;
}

void DrawTest::TearDown() {
    GKResetCurrentBuffer();
    ResetSimWorld();
    screen.reset();
    SimTest::TearDown();
}

void DrawTest::MakeScreen(int32_t width, int32_t height, GKRect placed) {
    GKResetCurrentBuffer();
    Sim().draw.playfield.Set(nullptr, {});
    screen = std::make_unique<GKMemoryBuffer>(width, height, 16, GKPixelFormat565);
    field = placed;
    screen->FillRaw(0);
    Sim().draw.playfield.Set(screen.get(), field);
    Sim().context.scrollX = -field.x;
    Sim().context.scrollY = -field.y;
    GKBuffer::SelectBuffer(screen.get());
    Sim().draw.playfield.Clip(false);
}

void DrawTest::Paint(int32_t type, std::vector<GKRect> boxes, uint16_t colour,
                     std::vector<GKAnimSequence> sequences) {
    static int32_t painted = 0;
    GKAnimSource anim;
    for (const GKRect& b : boxes) {
        GKAnimSource::Frame f;
        f.x = int16_t(b.x), f.y = int16_t(b.y), f.w = int16_t(b.w), f.h = int16_t(b.h);
        f.commands = {
            GKAnimRectangle, 0, 0, uint16_t(b.w), uint16_t(b.h), colour, uint16_t(kAnimFillBit | colour)};
        anim.frames.push_back(f);
        anim.width = std::max<uint16_t>(anim.width, uint16_t(b.x + b.w));
        anim.height = std::max<uint16_t>(anim.height, uint16_t(b.y + b.h));
        ++colour;
    }
    anim.sequences = std::move(sequences);
    static const std::string dir = testenv::MakeTempDir("paint");
    std::string name = dir + "/PAINT" + std::to_string(type) + "-" + std::to_string(++painted) + ".gka";
    ASSERT_TRUE(GKWriteAnim(name.c_str(), anim));
    KogAnim*& slot = Sim().partAnims[type];
    if (slot) slot->Remove();
    slot = LoadKogAnim(name.c_str());
    ASSERT_NE(slot, nullptr);
    PartTypeState::Invalidate(type);
}

int64_t DrawTest::FieldDifferences(const GKMemoryBuffer& other) const {
    int64_t n = 0;
    for (int32_t y = field.y; y < field.y + field.h; ++y)
        for (int32_t x = field.x; x < field.x + field.w; ++x) n += screen->At(x, y) != other.At(x, y);
    return n;
}
