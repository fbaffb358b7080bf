/*
 * Loads bitmap fonts from a file chunk tagged GKF: and measures text with them. Load reuses a font
 * already listed under the name, or reads the chunk and passes it to Parse. Parse reads the header
 * and glyph table through a bounds-checked Cursor and copies the pixel data. Validate then checks
 * that every glyph lies inside that data, and Reduce turns eight-times 1-bit glyphs into coverage
 * bytes. The width and height queries look glyphs up by unsigned byte. Remove detaches the font
 * from every buffer on the ring before deleting it.
 */
#include "graphics/GKFont.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/GKBFile.h"
#include "core/GKFileBytes.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"

namespace {

// Reads little-endian fields from a byte range; any read past the end clears ok.
struct Cursor {
    const uint8_t* p;
    size_t left;
    bool ok = true;
    // Returns the start of the next n bytes and steps past them, or null; once one take fails, p
    // and left stay put and every later read fails too.
    const uint8_t* Take(size_t n) {
        if (!ok || n > left) {
            ok = false;
            return nullptr;
        }
        const uint8_t* at = p;
        p += n;
        left -= n;
        return at;
    }
    uint32_t U8() {
        const uint8_t* q = Take(1);
        return q ? q[0] : 0;
    }
    uint32_t U16() {
        const uint8_t* q = Take(2);
        return q ? GKGetU16(q) : 0;
    }
    uint32_t U32() {
        const uint8_t* q = Take(4);
        return q ? GKGetU32(q) : 0;
    }
};

// Coverage glyphs store a byte per pixel; 1-bit rows are padded to whole 32-bit words, e.g. width
// 33 gives (33+31)/32*4 = 8 bytes.
uint64_t RowBytes(const GKFontGlyph& g, bool coverage) {
    return coverage ? g.width : (uint64_t(g.width) + 31) / 32 * 4;
}

// A 1-bit glyph's offset counts 32-bit words, so it is scaled to bytes.
uint64_t GlyphStart(const GKFontGlyph& g, bool coverage) {
    return coverage ? g.offset : uint64_t(g.offset) * 4;
}

bool IsCoverage(uint32_t flags) { return (flags & (GKFontCoverage | GKFontReduced)) != 0; }

}  // namespace

GKFont* GKFont::Parse(const uint8_t* bytes, size_t size) {
    Cursor c{bytes, size};
    const uint32_t version = c.U16();
    // A short read or a version above 1002 rejects the data.
    if (!c.ok || version > 1002) return nullptr;
    std::unique_ptr<GKFont> font(new GKFont());
    if (version >= 1001) {
        const uint8_t* start = c.p;
        const void* nul = std::memchr(c.p, 0, c.left);
        // The search is confined to the remaining bytes, so an unterminated name fails instead of
        // running past the end; the Take below skips the name and its NUL.
        if (!nul) return nullptr;
        const size_t length = static_cast<const uint8_t*>(nul) - start;
        std::memcpy(font->name_, start, std::min<size_t>(length, 31));
        c.Take(length + 1);
    }
    if (version >= 1002) font->flags_ = c.U32();
    for (GKFontGlyph& g : font->glyphs_) {
        // Version 1002 widens every glyph field; older files use a 16-bit offset and single bytes,
        // with signed x and y offsets.
        if (version >= 1002) {
            g.offset = c.U32();
            g.xOffset = int16_t(c.U16());
            g.yOffset = int16_t(c.U16());
            g.width = uint16_t(c.U16());
            g.height = uint16_t(c.U16());
            g.advance = uint16_t(c.U16());
            g.cellHeight = uint16_t(c.U16());
        } else {
            g.offset = c.U16();
            g.xOffset = int8_t(c.U8());
            g.yOffset = int8_t(c.U8());
            g.width = uint16_t(c.U8());
            g.height = uint16_t(c.U8());
            g.advance = uint16_t(c.U8());
            g.cellHeight = uint16_t(c.U8());
        }
    }
    const uint32_t dataSize = c.U32();
    const uint8_t* data = c.Take(dataSize);
    // One check covers every read above, since any overrun left ok false.
    if (!c.ok) return nullptr;
    font->data_.assign(data, data + dataSize);
    if (!font->Validate()) return nullptr;
    // Reduce runs only after Validate, so it reads the 1-bit source within bounds.
    if ((font->flags_ & GKFontEightTimes) && !font->Reduce()) return nullptr;
    return font.release();
}

// Every glyph with pixels lies inside the data (the 8x source of a reduced font is 1-bit).
bool GKFont::Validate() const {
    // An eight-times font is still 1-bit data here whatever its coverage flags say.
    const bool coverage = !(flags_ & GKFontEightTimes) && IsCoverage(flags_);
    for (const GKFontGlyph& g : glyphs_) {
        if (g.width == 0 || g.height == 0) continue;
        if (GlyphStart(g, coverage) + RowBytes(g, coverage) * g.height > data_.size()) return false;
    }
    return true;
}

// Turns 1-bit glyphs drawn eight times too large into coverage: each 8x8 block of source pixels
// gives one byte, 4 per set bit (at most 255). Bits are counted in pixel order. The new data
// has exactly the size the glyphs need.
bool GKFont::Reduce() {
    uint64_t total = 0;
    // Each glyph needs ceil(w/8) * ceil(h/8) bytes, e.g. a 20x12 source glyph gives 3*2 = 6.
    for (const GKFontGlyph& g : glyphs_) total += uint64_t((g.width + 7) >> 3) * ((g.height + 7) >> 3);
    std::vector<uint8_t> out(total);
    uint64_t end = 0;
    for (GKFontGlyph& g : glyphs_) {
        const uint64_t start = uint64_t(g.offset) * 4;
        const uint64_t rowBytes = RowBytes(g, false);
        const int w8 = g.width, h8 = g.height;
        // Metrics are divided by 8 rounding up; for negatives the arithmetic shift also rounds up,
        // e.g. -9 gives -1.
        g.xOffset = int16_t((g.xOffset + 7) >> 3);
        g.yOffset = int16_t((g.yOffset + 7) >> 3);
        g.width = uint16_t((g.width + 7) >> 3);
        g.advance = uint16_t((g.advance + 7) >> 3);
        g.cellHeight = uint16_t((g.cellHeight + 7) >> 3);
        g.height = uint16_t((g.height + 7) >> 3);
        // Reduced glyphs are packed in table order, each starting where the one before ended.
        g.offset = uint32_t(end);
        if (w8 == 0 || h8 == 0) continue;
        for (int row = 0; row < g.height; ++row) {
            for (int column = 0; column < g.width; ++column) {
                int bits = 0;
                // The last block row may hold fewer than 8 source rows, so the loop stops at h8.
                for (int sub = row * 8; sub < std::min(h8, row * 8 + 8); ++sub) {
                    const uint8_t* word = data_.data() + start + sub * rowBytes + (column / 4) * 4;
                    // A word holds four reduced columns, its high byte first: column 5 reads the
                    // word at byte 4 shifted right by 16.
                    bits += std::popcount((GKGetU32(word) >> (24 - 8 * (column % 4))) & 0xffu);
                }
                // Four per set pixel, so a full block of 64 gives 256 and is held to 255.
                out[end + uint64_t(row) * g.width + column] = uint8_t(std::min(4 * bits, 255));
            }
        }
        end += uint64_t(g.width) * g.height;
    }
    data_ = std::move(out);
    flags_ = (flags_ & ~uint32_t(GKFontEightTimes | GKFontCoverage)) | GKFontReduced;
    return true;
}

GKFont* GKFont::Load(const char* name) {
    if (!name) return nullptr;
    // A font already listed under this name is shared rather than read again.
    if (GKFont* listed = GKResource::Share<GKFont>(name)) return listed;
    GKBFile file(name, "rb");
    if (!file.IsOpen() || !file.FindChunk("GKF:", 0)) return nullptr;
    const int64_t size = file.ChunkSize();
    // A negative chunk size, or one larger than the whole file, is refused before the buffer is
    // allocated.
    if (size < 0 || size > file.Size()) return nullptr;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (file.Read(bytes.data(), bytes.size()) != bytes.size()) return nullptr;
    GKFont* font = Parse(bytes.data(), bytes.size());
    if (font) font->SetName(name);
    return font;
}

bool GKFont::Remove() {
    if (!GKResource::Remove()) return false;
    GKBuffer* start = GKCurrentBuffer;
    GKBuffer* b = start;
    // Walks the ring once from the current buffer so that no buffer keeps this font after the
    // delete; a null current buffer skips the walk.
    do {
        if (!b) break;
        if (b->Font() == this) b->SetFont(nullptr);
        b = b->Next();
    } while (b != start);
    delete this;
    return true;
}

int32_t GKFont::GetTextWidth(const char* text, int32_t n, bool exactLast) const {
    if (!text || n == 0) return 0;
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    // Summed in 64 bits and held to the int32 range: a hostile font's advances with a long text
    // would overflow.
    int64_t width = 0;
    // Negative n measures up to the NUL; otherwise at most n bytes, stopping early at a NUL.
    for (int32_t i = 0; t[i] && (n < 0 || i < n); ++i) {
        const GKFontGlyph& g = glyphs_[t[i]];
        const bool last = !t[i + 1] || (n >= 0 && i + 1 == n);
        // With exactLast a final glyph with pixels counts xOffset + width instead of its advance,
        // e.g. xOffset 1 and width 5 give 6 where the advance is 8.
        width += (last && exactLast && g.width != 0) ? int64_t{g.xOffset} + g.width : g.advance;
        width = std::clamp<int64_t>(width, INT32_MIN, INT32_MAX);
    }
    return int32_t(width);
}

int32_t GKFont::GetTextHeight(const char* text, int32_t n) const {
    if (!text || n == 0) return 0;
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    int32_t height = 0;
    for (int32_t i = 0; t[i] && (n < 0 || i < n); ++i)
        height = std::max<int32_t>(height, glyphs_[t[i]].cellHeight);
    return height;
}

int32_t GKFont::GetMaxHeight() const {
    int32_t height = 0;
    for (const GKFontGlyph& g : glyphs_) height = std::max<int32_t>(height, g.cellHeight);
    return height;
}
