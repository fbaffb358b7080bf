// Golden pictures of the blitters: every draw mode (rows) by orientation and source depth
// (columns) over a checkerboard, in 555 and 565.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/GKBuffer.h"
#include "graphics/GKMemoryBuffer.h"
#include "graphics/GKPalette.h"
#include "tests/support/Png.h"

namespace {

constexpr int kCellW = 20, kCellH = 16, kSpriteW = 16, kSpriteH = 12;

// An arrow pointing right with a notch at the top left, so every mirror shows. Index 4 has
// colour 0: mode T draws it (black), the other transparent modes skip it.
const char* const kSprite[kSpriteH] = {
    "..11............", ".1111...........", "111111......3...", "1111111.....33..",
    "22222222222233..", "222244442222333.", "222244442222333.", "22222222222233..",
    "............33..", "............3...", "1111............", "1111............",
};

struct Sprites {
    std::vector<uint8_t> indices = std::vector<uint8_t>(kSpriteW * kSpriteH);
    std::vector<uint16_t> table = std::vector<uint16_t>(257, 0);
    std::vector<uint16_t> pixels = std::vector<uint16_t>(kSpriteW * kSpriteH);
    GKBitmap eight, sixteen;
    Sprites() {
        table[1] = 0x7e00;  // orange
        table[2] = 0x03ff;  // cyan
        table[3] = 0x7fe0;  // yellow
        table[4] = 0;
        table[256] = 555;
        const uint16_t direct[5] = {0, 0x7c1f, 0x03e0, 0x001f, 0x4210};  // magenta, green, blue, grey
        for (int y = 0; y < kSpriteH; ++y)
            for (int x = 0; x < kSpriteW; ++x) {
                const char c = kSprite[y][x];
                const int i = c == '.' ? 0 : c - '0';
                indices[y * kSpriteW + x] = uint8_t(i);
                pixels[y * kSpriteW + x] = direct[i];
            }
        eight = GKBitmap{kSpriteW, kSpriteH, 1, kSpriteW, indices.data(), table.data(), 0};
        sixteen = GKBitmap{kSpriteW, kSpriteH, 2, 2 * kSpriteW, reinterpret_cast<uint8_t*>(pixels.data()),
                           nullptr,  0};
    }
};

uint32_t FlagsOfMode(uint32_t mode) {
    uint32_t flags = 0;
    if (mode & 1) flags |= GKDrawTransparent;
    if (mode & 2) flags |= GKDrawRemapped;
    if (mode & 4) flags |= GKDrawZBuffering;
    if (mode & 8) flags |= GKDrawTranslucent;
    if (mode & 16) flags |= GKDrawXor;
    return flags;
}

void DrawModeSheet(GKMemoryBuffer& sheet) {
    Sprites sprites;
    // Checkerboard of 4-pixel squares: dark blue and 0, so the Z modes show where they may draw.
    for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x) {
            const bool dark = ((x / 4) + (y / 4)) % 2 == 0;
            sheet.SetColor(dark ? GKRGB(40, 40, 110) : GKPixelColor(0));
            const int p[2] = {x, y};
            sheet.SetPixel(p);
        }
    for (uint32_t mode = 0; mode < 32; ++mode) {
        for (int column = 0; column < 8; ++column) {
            const int orient = column % 4;
            GKBitmap* bm = column < 4 ? &sprites.eight : &sprites.sixteen;
            const int cx = column * kCellW, cy = int(mode) * kCellH;
            sheet.ClearFlags(0xffff);
            sheet.SetFlags(FlagsOfMode(mode));
            sheet.SetClipRectXYWH(cx + 1, cy + 1, kCellW - 2, kCellH - 2);
            sheet.Draw(bm, cx + 2, cy + 2, orient);
        }
    }
    sheet.ClearFlags(0xffff);
    sheet.SetClipRectXYWH(0, 0, sheet.Width(), sheet.Height());
}

TEST(GKBlitGolden, ModeSheet) {
    for (int format : {555, 565}) {
        GKMemoryBuffer sheet(8 * kCellW, 32 * kCellH, 16, format);
        DrawModeSheet(sheet);
        const std::string problem = png::CompareWithGolden(sheet, "blit_modes_" + std::to_string(format));
        EXPECT_EQ(problem, "");
    }
}

// Quarter turns draw only 1-byte bitmaps into 1-byte buffers: an 8-bit sheet of every mode
// (rows) by turned orientation 4 to 7, plain and scaled to 20 x 9 (columns).
TEST(GKBlitGolden, QuarterTurnSheet) {
    constexpr int cell = 22;
    Sprites sprites;
    GKMemoryBuffer sheet(8 * cell, 32 * cell, 8);
    const uint8_t colours[6][3] = {{0, 0, 0},      {240, 150, 40}, {40, 220, 230},
                                   {250, 240, 60}, {20, 20, 20},   {40, 40, 110}};
    for (int i = 0; i < 6; ++i)
        sheet.Palette()->entries[i] = {colours[i][0], colours[i][1], colours[i][2], 0};
    for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x)
            sheet.Pixels()[y * sheet.Stride() + x] = ((x / 4) + (y / 4)) % 2 == 0 ? 5 : 0;
    for (uint32_t mode = 0; mode < 32; ++mode) {
        for (int column = 0; column < 8; ++column) {
            const int cx = column * cell, cy = int(mode) * cell;
            sheet.ClearFlags(0xffff);
            sheet.SetFlags(FlagsOfMode(mode));
            sheet.SetClipRectXYWH(cx + 1, cy + 1, cell - 2, cell - 2);
            const int orient = 4 + column % 4;
            if (column < 4)
                sheet.Draw(&sprites.eight, cx + 5, cy + 3, orient);
            else
                sheet.DrawScaled(&sprites.eight, cx + 6, cy + 1, 20, 9, orient);
        }
    }
    EXPECT_EQ(png::CompareWithGolden(sheet, "blit_quarter_turns_8bit"), "");
}

}  // namespace
