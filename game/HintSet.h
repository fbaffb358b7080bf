#pragma once
#include <cstdint>

class GKByteSource;
class GKByteSink;

constexpr int32_t kHintMarkers = 8;
constexpr int32_t kHintTextSize = 256;

// One hint marker: a position on the playfield, an orientation (0-3: bit 0x2 points the icon down,
// bit 0x1 mirrors it) and a text; an empty text marks an empty slot.
struct HintMarker {
    int32_t x = 0, y = 0;
    int32_t orientation = 0;
    char text[kHintTextSize] = {};
};

// The puzzle's hint markers as data: what the level file holds and whether they are shown.
// Putting them on screen (hotspots, drawing, the dialogs) builds on this.
struct HintSet {
    HintMarker markers[kHintMarkers];
    int32_t count = 0;  // markers with a text
    bool shown = false;
    int32_t redrawCount = 0;

    // Every slot empty; count and shown cleared.
    void Clear();
    // The hint block: Clear, the ignored count, 8 slots (orientation from version 0x112), each text
    // read to its NUL but at most 256 bytes. False when the block is cut short.
    bool Read(GKByteSource& in, int32_t version);
    // The count and 8 slots with their texts and NULs.
    void Write(GKByteSink& out) const;
    // Every used marker visible, with a redraw count; shown only when one exists.
    void Show(int32_t redraw);
    void Hide();
};
