/*
 * Writes a font in the version 1002 layout. The whole chunk body is first built in memory as
 * little-endian fields: the version, the name cut to 31 characters and ended by a NUL, the flags,
 * 256 glyph records of 16 bytes each, the data size and then the data. That body is then written
 * inside a "GKF:" chunk.
 */
#include "graphics/GKFontWriter.h"

#include <string>

#include "core/GKBFile.h"

bool GKWriteFont(const char* fileName, const char* name, uint32_t flags, const GKFontGlyph glyphs[256],
                 const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    auto put16 = [&out](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    auto put32 = [&put16](uint32_t v) {
        put16(uint16_t(v));
        put16(uint16_t(v >> 16));
    };
    put16(1002);
    // A null name writes only the NUL, which gives an empty name.
    const std::string n = name ? std::string(name).substr(0, 31) : std::string();
    for (char c : n) out.push_back(uint8_t(c));
    out.push_back(0);
    put32(flags);
    for (int i = 0; i < 256; ++i) {
        const GKFontGlyph& g = glyphs[i];
        put32(g.offset);
        // The signed offsets keep their two's-complement bits, so -3 is stored as 0xFFFD.
        put16(uint16_t(g.xOffset));
        put16(uint16_t(g.yOffset));
        put16(g.width);
        put16(g.height);
        put16(g.advance);
        put16(g.cellHeight);
    }
    put32(uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    GKBFile file(fileName, "wb");
    if (!file.IsOpen()) return false;
    bool ok = file.BeginChunk("GKF:") && file.Write(out.data(), out.size()) == out.size() && file.EndChunk();
    // Close runs even after a failed write, and either failure gives false.
    return file.Close() == 0 && ok;
}
