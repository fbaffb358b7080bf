#pragma once
#include <cstdint>

// 256 colours and, beside them, the same colours as 16-bit pixels: the colour table through which
// 8-bit pictures are drawn into 16-bit buffers. Palettes are plain objects, copied, never shared.
//
// Palette files are RIFF "PAL " files, little-endian:
//   0 "RIFF"  4 u32 size of what follows (not 0)  8 "PAL "  12 "data"  16 u32 data size (not 0)
//   20 u16 version 0x0300  22 u16 colour count n  24 n x {red, green, blue, flags}
class GKPalette {
public:
    struct Entry {
        uint8_t red, green, blue, flags;
    };

    // Everything zero; a non-null file name is loaded, then withSystemColors adds the system
    // colours. Without a file the colour table stays all zero (format word 0).
    explicit GKPalette(const char* fileName = nullptr, bool withSystemColors = false);
    // Copies count entries (each red | green << 8 | blue << 16 | flags << 24) to positions first
    // to first + count - 1 and builds the colour table; with null entries nothing is copied or
    // built. Positions outside 0..255 are not written.
    GKPalette(const uint32_t* entries, int first, int count);
    // Copies the 256 entries only: this palette has no colour table and never builds one.
    GKPalette(const GKPalette& other);
    GKPalette& operator=(const GKPalette&) = delete;

    // Takes the 256 entries and rebuilds the colour table.
    GKPalette* CopyFrom(const GKPalette* other);
    // Reads a palette file (along the search path). On a malformed file: GKLastError 2, a report,
    // false, and the entries read up to the fault stay. A file that cannot be opened: false, no
    // report. At most 256 colours are taken.
    [[nodiscard]] bool Load(const char* fileName);
    // Writes the file with all 256 colours; false when it cannot be written.
    [[nodiscard]] bool Save(const char* fileName) const;
    // Packs every entry in GKDefaultPixelFormat and records that format in word 256; nothing
    // without a colour table.
    void BuildColorTable();
    // The first index in [first, first + count) nearest to rgb, red weighed more; 0 for count 0.
    int Nearest(const uint8_t rgb[3], int first, int count) const;
    // True when red, green and blue of all 256 entries agree (flags are ignored).
    bool Equals(const GKPalette* other) const;
    // Puts the system colours (GKSystemColors) into entries 0-9 and 246-255, then the three 3-D
    // colours into 8, 9 and 246 (see GKSystemColors). A colour table that was built is rebuilt,
    // so that it and the entries agree.
    void AddSystemColors();

    Entry entries[256] = {};
    uint16_t* colorTable = nullptr;

private:
    uint16_t tableWords_[257] = {};
};

// The fixed system colours (there is no desktop palette to ask): the 20 static colours of a
// 256-colour display, entries 0-9 then 246-255, and the 3-D colours light, highlight and shadow.
// Entry 8 takes the shadow colour, 9 the light colour and 246 the highlight colour, each only
// when it does not already equal one of the three:
//   0-9     (0,0,0) (128,0,0) (0,128,0) (128,128,0) (0,0,128) (128,0,128) (0,128,128)
//           (192,192,192) (192,220,192) (166,202,240)
//   246-255 (255,251,240) (160,160,164) (128,128,128) (255,0,0) (0,255,0) (255,255,0)
//           (0,0,255) (255,0,255) (0,255,255) (255,255,255)
//   3-D     light (192,192,192), highlight (255,255,255), shadow (128,128,128)
// so that entries 8, 9 and 246 end up (128,128,128), (192,192,192) and (255,255,255).
struct GKSystemColors {
    static const GKPalette::Entry kLow[10];
    static const GKPalette::Entry kHigh[10];
    static const GKPalette::Entry kLight, kHighlight, kShadow;
};

// The program-wide palette: palette-index colours set on 16-bit buffers are looked up in it.
// Built with no file and no system colours.
extern GKPalette GKGlobalPalette;
// The format in which colour tables are built; starts as 555.
extern uint32_t GKDefaultPixelFormat;
