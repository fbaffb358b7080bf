#pragma once
#include <cstdint>

#include "core/GKArray.h"
#include "graphics/GKRect.h"

class GKBitmapTable;
class GKBuffer;
class GKFont;
class GKHotspot;
struct GKBitmap;

// One icon of the parts bin: a part type, how many the bin holds (1 in the builder) and where the
// icon stands in the panel's content.
struct PartsBinItem {
    int32_t type = 0;
    int32_t count = 0;
    int32_t x = 0, y = 0;
    int32_t w = 0, h = 0;
};

// The panel of part icons beside the playfield, bound to a button of the current interface. In
// the play modes it shows the bin list's parts, a count under each run of one type; in the
// builder modes every type of the chosen category. A click hands a part to the editor's hand.
class PartsBin {
public:
    static constexpr int32_t kFullWidth = 568;
    static constexpr int32_t kWidthBesideScrollBar = 543;
    static constexpr int32_t kIconTables = 10;

    // The one bin.
    static PartsBin& Instance();
    static void ResetForTest();

    // Binds to a button and its scroll bar (which may be missing) and lays the icons out.
    void Attach(uint32_t newButtonId, uint32_t newScrollBarId);
    void Reset();
    // Lays the items out again; flags 1 scrolls to the top. Does nothing while unbound.
    void Rebuild(int32_t flags);
    void ScrollTo(int32_t position);
    void SelectCategory(int32_t newCategory);
    // The builder's category letters, unless a text field has the keys.
    void HandleHotKeys();
    // The bound button's draw and click callbacks.
    static void Draw(GKHotspot* hotspot);
    static uint32_t Click(GKHotspot* hotspot, uint32_t flags);
    void PushClip();
    void PopClip();
    bool Bound() const { return attachedWidth != 0; }

    int32_t left = 0, top = 0, width = 0, height = 0;
    GKArray<GKRect> clips{5, 0};
    GKArray<PartsBinItem> items{5, 0};
    int32_t category = 0;
    uint32_t buttonId = 0, scrollBarId = 0;
    GKFont* font = nullptr;
    GKBuffer* buffer = nullptr;
    int32_t attachedWidth = 0;
    int32_t contentHeight = 0;
    int32_t scroll = 0;
    bool rebuilding = false;
    bool iconVolumeMounted = false;
    GKBitmapTable* iconTables[kIconTables] = {};

private:
    // One pass of the layout at a panel width.
    void LayOut(int32_t panelWidth, int32_t flags);
    void AddItem(int32_t type, int32_t count, int32_t& x, int32_t& y, int32_t& rowHeight, int32_t& rowStart);
    void EndRow(int32_t& x, int32_t& y, int32_t& rowHeight, int32_t& rowStart);
    // The item under the mouse, or null.
    const PartsBinItem* ItemAtMouse() const;
    // Takes a part of the item's type into the hand; false when none can be had.
    bool TakePart(const PartsBinItem& item);
};

// The parts-bin icon of a part type; -1 deletes every icon table.
GKBitmap* GetPartIcon(int32_t type);
