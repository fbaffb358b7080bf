#pragma once
#include <cstdint>

// 256 colours and, beside them, the same colours as 16-bit pixels: the colour table through which
// 8-bit pictures are drawn into 16-bit buffers.
class GKPalette {
public:
    struct Entry {
        uint8_t red, green, blue, flags;
    };

    // An empty palette: all entries black, the colour table all zero (format word 0).
    GKPalette();
    GKPalette(const GKPalette&) = delete;
    GKPalette& operator=(const GKPalette&) = delete;

    // Takes the 256 entries and rebuilds the colour table.
    GKPalette* CopyFrom(const GKPalette* other);
    // Packs every entry in GKDefaultPixelFormat and records that format in word 256.
    void BuildColorTable();
    // The first index in [first, first + count) nearest to rgb, red weighed more; 0 for count 0.
    int Nearest(const uint8_t rgb[3], int first, int count) const;

    Entry entries[256] = {};
    uint16_t* colorTable = nullptr;

private:
    uint16_t tableWords_[257] = {};
};

// The program-wide palette: palette-index colours set on 16-bit buffers are looked up in it.
extern GKPalette GKGlobalPalette;
// The format in which colour tables are built; starts as 555.
extern uint32_t GKDefaultPixelFormat;
