#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "core/GKResource.h"
#include "graphics/GKPalette.h"
class GKBuffer;
// Bits of a font's flags word.
enum GKFontFlags : uint32_t {
    GKFontEightTimes = 0x1,  // 1-bit data drawn eight times too large, reduced to coverage at load
    GKFontCoverage = 0x2,    // one coverage byte per pixel
    GKFontReduced = 0x4,     // coverage made by the reduction at load
};
// One character's glyph: where its pixels start (32-bit words for 1-bit fonts, bytes for
// coverage fonts), its box relative to the pen and the text top, and its metrics.
struct GKFontGlyph {
    uint32_t offset = 0;
    int16_t xOffset = 0;
    int16_t yOffset = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t advance = 0;
    uint16_t cellHeight = 0;
};
// A named, shared font read from a chunked file (chunk "GKF:", little-endian):
//   u16 version (<= 1002); version >= 1001: NUL-terminated name (31 characters kept);
//   version >= 1002: u32 flags; 256 glyph records (16 bytes: u32 offset, i16 xOffset,
//   i16 yOffset, u16 width, u16 height, u16 advance, u16 cellHeight; below 1002 8 bytes: u16
//   offset, i8, i8, u8, u8, u8, u8); u32 data size; the glyph data.
// 1-bit glyph rows are padded to whole little-endian 32-bit words, leftmost pixel in bit 31;
// coverage rows are `width` bytes. Every glyph must lie inside the data, or the file is refused.
// Text is 8-bit and unsigned.
class GKFont : public GKResource {
public:
    // The listed font of that name with one more reference, or a new one; null for a missing
    // file or chunk, a newer version, a malformed chunk or a glyph outside the data.
    static GKFont* Load(const char* name);
    // Slot 0: drops one reference; the last one clears the font of every buffer using it and
    // deletes the font.
    bool Remove() override;
    // Advances of the characters before the last; the last adds its advance, or with exactLast
    // and a non-zero width its xOffset + width. n < 0: up to the NUL.
    int32_t GetTextWidth(const char* text, int32_t n, bool exactLast) const;
    // The largest cellHeight of the first n characters (n < 0: up to the NUL).
    int32_t GetTextHeight(const char* text, int32_t n) const;
    int32_t GetMaxHeight() const;
    // Draws into buffer (null: GKCurrentBuffer) at (x, y), the top of the text; n < 0: up to the
    // NUL. True when something was attempted.
    bool DrawText(GKBuffer* buffer, const char* text, int32_t x, int32_t y, int32_t n);
    const GKFontGlyph& Glyph(uint8_t c) const { return glyphs_[c]; }
    uint32_t Flags() const { return flags_; }
    const char* FontName() const { return name_; }
    const std::vector<uint8_t>& Data() const { return data_; }
    // Reads the chunk's bytes into a font that is not listed; null when malformed. For the
    // loader and the tools.
    static GKFont* Parse(const uint8_t* bytes, size_t size);
    ~GKFont() override = default;

private:
    GKFont() = default;
    bool Reduce();
    bool Validate() const;
    void DrawGlyph(GKBuffer* b, const GKFontGlyph& g, int x, int y, int skipX, int skipY, int w, int h);
    std::vector<uint8_t> data_;
    GKFontGlyph glyphs_[256];
    uint32_t flags_ = 0;
    char name_[32] = {};
};
// The 8-bit blend cache: for each 15-bit colour the nearest palette entry (indexes 10-245) of
// the palette it was computed for.
struct GKFontBlendCache {
    struct Entry {
        uint8_t valid, index;
    };
    std::vector<Entry> entries;  // 32768 once used
    GKPalette palette;           // the palette the entries belong to
    // Keeps the entries of indexes whose colour is the same in p; then remembers p.
    void Update(const GKPalette* p);
    uint8_t Lookup(const GKPalette* p, uint8_t red, uint8_t green, uint8_t blue);
};
GKFontBlendCache& GKFontBlend();
// For tests: forgets every cache entry and the remembered palette.
void GKFontResetBlendCache();
