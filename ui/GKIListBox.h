#pragma once
#include <cstdint>

#include "core/GKArray.h"
#include "ui/GKIButton.h"
#include "ui/GKIScrollBarBuddy.h"

// List style bits.
enum GKListStyle : uint32_t {
    GKLS_MULTIPLE = 0x1,        // Ctrl and Shift clicks select several items
    GKLS_NOTIFY = 0x2,          // the result has GKHR_NOTIFY whenever the selection changes
    GKLS_SORTED = 0x4,          // setting the bit sorts the items
    GKLS_WHOLEITEMS = 0x10,     // drawing stops before an item that does not fit
    GKLS_RESIZECOLUMNS = 0x20,  // column boundaries can be dragged
    GKLS_SEPARATORS = 0x40,     // a separator for each column
};

// Item state bits.
enum GKListItemState : uint32_t {
    GKLIS_CARET = 0x1,
    GKLIS_ANCHOR = 0x2,
    GKLIS_SELECTED = 0x4,
    GKLIS_DISABLED = 0x8,  // cannot be hovered or pressed
    GKLIS_CHANGED = 0x10,  // must be redrawn
    GKLIS_FRAME = 0x60,    // per-message bits, cleared at the start of every message
};

// DrawItem's mode bits beside the state, and its two special indices.
enum GKListDrawMode : uint32_t {
    GKLD_WHOLE = 0x10,  // draw the whole item
    GKLD_ERASE = 0x40,  // erase the item's background first
};
inline constexpr int32_t kListBackground = -1;
inline constexpr int32_t kListSeparator = -2;

// Column flags.
enum GKListColumnFlags : uint32_t {
    GKLC_FIXED = 0x1,  // cannot be dragged
    GKLC_NOSEPARATOR = 0x2,
    GKLC_CENTRE = 0x10,
    GKLC_RIGHT = 0x20,
};

struct GKListColumn {
    int32_t width = 0;
    uint32_t flags = 0;
};

// Redraw counts of a partial redraw: asked for, being drawn, ended on the next pass.
inline constexpr uint32_t kListPartialRedraw = 777;
inline constexpr uint32_t kListPartialDrawing = 776;
inline constexpr uint32_t kListPartialEnd = 775;

// A vertical run of items from a top index, with single or multiple selection, a caret (the item
// under the mouse or moved by the keys), an anchor (the item pressed), resizable columns and keys;
// the buddy of a scroll bar. The items themselves come from a derived class.
class GKIListBox : public GKIButton, public GKIScrollBarBuddy {
public:
    GKIListBox(GKInterface* owner, uint32_t type, GKRecordReader* record);
    ~GKIListBox() override = default;

    void Draw() override;
    uint32_t HandleMessage(uint32_t message) override;
    uint32_t HandleKey(uint32_t code) override;
    [[nodiscard]] bool Save(GKFile* file) override;

    virtual void ResetContent();
    virtual int32_t AddItem(const char*, uint32_t) { return -1; }
    virtual int32_t InsertItem(int32_t, const char*, uint32_t) { return -1; }
    virtual bool RemoveItem(int32_t) { return false; }
    virtual int32_t FindPrefix(const char* text, int32_t after);
    virtual int32_t ItemFromPoint(int32_t px, int32_t py);
    virtual int32_t FindExact(const char* text, int32_t after);
    virtual uint32_t SetItemData(int32_t, uint32_t) { return uint32_t(-1); }
    virtual uint32_t GetItemData(int32_t) { return uint32_t(-1); }
    virtual void SetItemHeight(int32_t index, int32_t height);
    virtual int32_t GetItemHeight(int32_t) { return itemHeight; }
    virtual bool GetItemRect(int32_t index, GKRect* rect);
    // Applies caret (without moving the pointer), anchor and selected bits; the old state.
    virtual uint32_t ActivateItem(int32_t index, uint32_t state);
    virtual uint32_t GetItemState(int32_t index);
    // how 1 sets the bits, 0 clears them, -1 flips them; the old state.
    virtual uint32_t SetItemState(int32_t index, uint32_t bits, int32_t how);
    virtual bool SetItemText(int32_t, const char*) { return false; }
    virtual const char* GetItemText(int32_t) { return nullptr; }
    // Marks the item changed and asks for a partial redraw.
    virtual void InvalidateItem(int32_t index);
    virtual bool SelectByPrefix(const char* text, int32_t on, int32_t after);
    // how 1 selects, 0 deselects, -1 toggles; the old selected bit.
    virtual bool SelectItem(int32_t index, int32_t how);
    virtual bool IsSelected(int32_t index) { return index == selected; }
    virtual uint32_t SetStyle(uint32_t newStyle);
    virtual uint32_t GetStyle() { return style; }
    virtual uint32_t ModifyStyle(uint32_t bits, int32_t how);
    virtual void ShowResizeCursor();
    virtual bool SortItems(int32_t) { return false; }
    virtual bool DrawItem(int32_t, int32_t, int32_t, uint32_t) { return false; }

    // The buddy of a scroll bar: the position is the top item, the page the visible items.
    int32_t SetPos(int32_t position) override;
    int32_t GetPos() override { return top; }
    int32_t GetRange() override { return count - visible; }
    int32_t GetPage() override { return visible; }
    void ResizeForScrollBar(int32_t dw, int32_t dh) override;

    void InitState();
    int32_t GetCount() const { return count; }
    int32_t SetCount(int32_t n);
    int32_t GetVisible() const { return visible; }
    int32_t GetTop() const { return top; }
    int32_t GetSelected() const { return selected; }
    bool HasSelection() const { return selected >= 0; }
    int32_t GetCaret() const { return caret; }
    int32_t GetAnchor() const { return anchor; }
    int32_t SetTopIndex(int32_t index);
    int32_t SetCaret(int32_t index, bool warp);
    int32_t SetAnchor(int32_t index);
    void SelectRange(int32_t from, int32_t to, int32_t how);
    void SelectShiftRange(int32_t how);
    void SetRangeStart(int32_t index) { rangeStart = index; }
    void SetRangeEnd(int32_t index) { rangeEnd = index; }
    // -2 only reads the order; a sorted list is sorted again.
    int32_t SetSortOrder(int32_t order);
    GKListColumn GetColumn(int32_t i) const;
    // Grows the column array as needed; flags -1 become 8. The old width.
    int32_t SetColumn(int32_t i, int32_t width, uint32_t columnFlags);
    int32_t SetHScroll(int32_t pixels);
    // Asks the next draw to repaint everything.
    void RedrawFully();

    GKArray<GKListColumn> columns{5, 0};
    uint32_t style = 0;
    int32_t sortOrder = 1;
    int32_t count = 0;
    int32_t visible = 0;
    int32_t drawnCount = 0;
    int32_t top = -1;
    int32_t unused = -1;
    int32_t selected = -1, prevSelected = -1;
    int32_t caret = -1, prevCaret = -1;
    int32_t anchor = -1, prevAnchor = -1;
    int32_t rangeStart = -1;
    int32_t rangeEnd = -1;
    int32_t hScroll = 0;
    bool fullRedraw = false;
    bool frameDrawn = false;
    int32_t itemHeight = 0;

protected:
    bool Multiple() const { return style & GKLS_MULTIPLE; }
    bool Valid(int32_t index) const { return index >= 0 && index < count; }

private:
    // The column drag: whether it took the mouse for this message.
    bool DragColumns(uint32_t message);
    int32_t ColumnRight(int32_t i) const;

    int32_t dragColumn_ = -1;
    int32_t dragX_ = 0;
    int32_t dragGrab_ = 0;
};

// Keyboard movement: 1 acted, 0 not, -1 when hotspot id is no list box or the list is empty.
int32_t GKListBoxKey(uint32_t id, int32_t key);
// By id; -1 when hotspot id is not a list box.
int32_t GKGetListTopIndex(uint32_t id);
int32_t GKSetListTopIndex(uint32_t id, int32_t index);
int32_t GKScrollListBy(uint32_t id, int32_t delta);
int32_t GKGetListHScroll(uint32_t id);
int32_t GKSetListHScroll(uint32_t id, int32_t pixels);
