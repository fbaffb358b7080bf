#pragma once
#include <cstdint>

#include "ui/GKHotspot.h"

class GKByteSource;
class GKByteSink;

constexpr int32_t kHintMarkers = 8;
constexpr int32_t kHintTextSize = 256;
constexpr uint32_t kHintHotspotBase = 19500;  // the markers' hotspots, one id per slot
constexpr int32_t kHintMarkerW = 44, kHintMarkerH = 43;
// The marker bitmaps of the editor's table "handles.gkb".
constexpr int32_t kHintMarkerUpBitmap = 45, kHintMarkerDownBitmap = 46;

// One hint marker: a position on the playfield, an orientation (0-3: bit 0x2 points the icon down,
// bit 0x1 mirrors it) and a text; an empty text marks an empty slot. A copy takes the data only:
// the hotspot stays with its slot.
struct HintMarker {
    int32_t x = 0, y = 0;
    int32_t orientation = 0;
    char text[kHintTextSize] = {};
    GKHotspot hotspot;

    HintMarker() = default;
    // A marker's data, its text cut to 255 characters.
    HintMarker(int32_t x, int32_t y, int32_t orientation, const char* text);
    HintMarker(const HintMarker& other) { CopyData(other); }
    HintMarker& operator=(const HintMarker& other) {
        CopyData(other);
        return *this;
    }
    void CopyData(const HintMarker& other);
    bool Used() const { return text[0] != 0; }
};

// The puzzle's hint markers: what the level file holds, whether they are shown, and on screen the
// hotspots of the playfield (ids 19500-19507, following its scrolling) that the player clicks and
// the builder places, turns, edits and removes. One instance is placed: the level's.
struct HintSet {
    HintMarker markers[kHintMarkers];
    int32_t count = 0;  // markers with a text
    int32_t placing = 0;
    int32_t placeX = 0, placeY = 0;
    bool shown = false;
    uint32_t current = 0;  // the hotspot of the marker under the mouse or being edited, 0 none
    int32_t redrawCount = 0;

    // Every slot empty and its hotspot unregistered; count, shown and current cleared.
    void Clear();
    // The hint block: Clear, the ignored count, 8 slots (orientation from version 0x112), each text
    // read to its NUL but at most 256 bytes. False when the block is cut short. Nothing is placed.
    [[nodiscard]] bool Read(GKByteSource& in, int32_t version);
    // The count and 8 slots with their texts and NULs.
    void Write(GKByteSink& out) const;
    // Every used slot placed, then shown in the player's categories 0 and 1 and hidden in the others:
    // what a level that was read does with its markers.
    void PlaceRead();
    // Registers the slot's hotspot; count += 1; a builder's puzzle is modified.
    void Place(int32_t slot);
    // Every marker's hotspot from its position, the scroll origin and the playfield's buffer.
    void Reposition();
    // The first empty slot at (x, y) of the view with at most 255 characters of text, placed; -1 for
    // no text or a full set.
    int32_t Add(int32_t x, int32_t y, const char* text);
    // The marker of the hotspot leaves; the ones behind it move down a slot. 0 for a bad id or an
    // empty slot.
    int32_t RemoveAt(uint32_t hotspotId);
    // Asks, then removes the current marker; 1 when it went.
    int32_t Remove();
    // The current marker's area with its handles on the erase list (bit 0x1 count 1, 0x2 count 2).
    void Highlight(int32_t mode);
    // The current marker's frame and, in the builder, its handles (the playfield's redraw calls it).
    void DrawCurrentMarker();
    // Which part of the current marker's area is under the mouse: 64 remove, 4 turn, 32 open,
    // 1 the marker, 0 outside (current then cleared).
    int32_t HitTest();
    HintMarker* Current();
    // The current marker's line (the professor's own in the builder modes).
    void Speak(int32_t delayMs);
    // Every used marker visible, with a redraw count; shown only when one exists.
    void Show(int32_t redraw);
    void Hide();
    // The current marker follows the mouse until a click puts it down.
    void PlaceInteractively(bool warpMouse);

    static void DrawMarker(GKHotspot* hotspot);
    static uint32_t ClickMarker(GKHotspot* hotspot, uint32_t flags);
};

// The slot of a marker hotspot id, -1 for another id.
int32_t HintSlotOf(uint32_t hotspotId);
