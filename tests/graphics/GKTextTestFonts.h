#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/GKFont.h"
#include "graphics/GKFontWriter.h"
#include "graphics/GKTextControl.h"
#include "platform/SystemFont.h"
#include "tests/support/TestEnv.h"

// Fonts for the text-control tests, written with GKFontWriter and loaded back.
namespace texttest {

// A 1-bit font in which every character from 33 up is `advance` pixels wide and `cell` high:
// letters fill rows 1 to 6 of their box, '_' is the last row only, a space has no pixels; codes
// below 32 take no room.
inline GKFont* MakeFixtureFont(const std::string& name, int advance = 1, int cell = 8) {
    GKFontGlyph g[256] = {};
    const uint32_t mask = advance >= 32 ? 0xffffffffu : ~(0xffffffffu >> advance);
    std::vector<uint8_t> data;
    for (int row = 0; row < 7; ++row)
        for (int i = 0; i < 4; ++i) data.push_back(uint8_t(mask >> (8 * i)));
    for (int c = 0; c < 256; ++c) {
        g[c].cellHeight = uint16_t(cell);
        if (c < 32) continue;
        g[c].advance = uint16_t(advance);
        if (c == ' ') continue;
        g[c].width = uint16_t(advance);
        g[c].height = 6;
        g[c].yOffset = 1;
    }
    g[uint8_t('_')] = {6, 0, int16_t(cell - 1), uint16_t(advance), 1, uint16_t(advance), uint16_t(cell)};
    const std::string path = testenv::MakeTempDir(name) + "/fixture.gkf";
    EXPECT_TRUE(GKWriteFont(path.c_str(), "Fixture", 0, g, data));
    return GKFont::Load(path.c_str());
}

// A coverage font made from the system font's renderings of each character, for pictures that
// a reviewer can read.
inline GKFont* MakeReadableFont(const std::string& name) {
    GKFontGlyph g[256] = {};
    std::vector<uint8_t> data;
    const int32_t cell = platform::MeasureSystemText(nullptr, "A", 1).height;
    for (int c = 0; c < 256; ++c) {
        g[c].cellHeight = uint16_t(cell);
        if (c < 32) continue;
        const char s[2] = {static_cast<char>(c), 0};
        platform::SystemTextImage image;
        if (!platform::RenderSystemText(nullptr, s, 1, &image)) continue;
        g[c] = {
            uint32_t(data.size()), 0, 0, uint16_t(image.width), uint16_t(image.height), uint16_t(image.width),
            uint16_t(cell)};
        data.insert(data.end(), image.coverage.begin(), image.coverage.end());
    }
    const std::string path = testenv::MakeTempDir(name) + "/readable.gkf";
    EXPECT_TRUE(GKWriteFont(path.c_str(), "Readable", GKFontCoverage, g, data));
    return GKFont::Load(path.c_str());
}

// One DrawString call: the characters, where they went.
struct Drawn {
    std::string text;
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Drawn&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Drawn& d) {
    return os << '"' << d.text << "\"@" << d.x << ',' << d.y;
}

// A control of any kind whose DrawString records its calls instead of drawing.
template <class Base>
class Recorder : public Base {
public:
    using Base::Base;
    void DrawString(const char* s, int32_t x, int32_t y, int32_t n) override {
        drawn.push_back({n > 0 ? std::string(s, size_t(n)) : std::string(s), x, y});
    }
    std::vector<Drawn> drawn;
};

}  // namespace texttest
