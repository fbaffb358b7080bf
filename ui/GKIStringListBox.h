#pragma once
#include <cstdint>
#include <string>

#include "core/GKArray.h"
#include "graphics/GKColor.h"
#include "ui/GKIListBox.h"
#include "ui/GKTextControlOwner.h"

// Bits 0..2 of a string list's flags are the text control's ownership (GKTextControlOwnership);
// taken together in a file they say which control to build.
enum GKStringListFlags : uint32_t {
    GKSL_FONTCONTROL = 3,    // flags & 7: a font text control
    GKSL_BITMAPCONTROL = 5,  // flags & 7: a bitmap text control
};

// One item: its own state bits, an owned copy of its text, the caller's word, its height (0 =
// the list's).
struct GKStringListItem {
    uint32_t state;
    char* text;
    uint32_t data;
    int32_t height;
};

// Colour pairs by item look.
enum GKStringListPair : int32_t {
    GKSLP_NORMAL = 0,
    GKSLP_SELECTED = 1,
    GKSLP_CARET = 2,
    GKSLP_SELECTEDCARET = 3,
    GKSLP_ANCHOR = 4,
};
inline constexpr GKColor kNoColour = 0xFFFFFFFFu;

// The list of texts: items sorted when asked, each drawn through a text control with the colours
// of its state, in columns separated by tabs.
class GKIStringListBox : public GKIListBox {
public:
    GKIStringListBox(GKInterface* owner, uint32_t type, GKRecordReader* record);
    GKIStringListBox();
    ~GKIStringListBox() override;

    [[nodiscard]] bool Save(GKFile* file) override;
    void ResetContent() override;
    int32_t AddItem(const char* text, uint32_t data) override;
    int32_t InsertItem(int32_t index, const char* text, uint32_t data) override;
    bool RemoveItem(int32_t index) override;
    uint32_t SetItemData(int32_t index, uint32_t value) override;
    uint32_t GetItemData(int32_t index) override;
    void SetItemHeight(int32_t index, int32_t height) override;
    int32_t GetItemHeight(int32_t index) override;
    uint32_t ActivateItem(int32_t index, uint32_t state) override;
    uint32_t GetItemState(int32_t index) override;
    bool SetItemText(int32_t index, const char* text) override;
    const char* GetItemText(int32_t index) override;
    bool SelectItem(int32_t index, int32_t how) override;
    bool IsSelected(int32_t index) override;
    // 1 ascending, -1 descending, -2 the stored order; by text, case ignored.
    bool SortItems(int32_t order) override;
    bool DrawItem(int32_t index, int32_t px, int32_t py, uint32_t state) override;

    // Null for a bad index.
    GKStringListItem* GetItemRecord(int32_t index);
    // Uses the control given (not owned), else builds one for the file: ".gkf" a font control,
    // ".gkb" a bitmap control, loaded by the name, else by its file-name part.
    void SetFont(GKTextControl* control, const char* fileName);
    void InitDefaults();
    // The colour pair an item of this state is drawn with: bits whose pair has no text colour
    // are dropped first.
    int32_t PairOfState(uint32_t state) const;
    // Word-wraps the text across the list's width; every line becomes an item. The number of
    // lines, -1 without a text control or when an insert fails.
    int32_t AddText(const char* text, uint32_t data);
    int32_t InsertText(int32_t index, const char* text, uint32_t data);
    // This list takes the place of string list box id: its rectangle, links, flags, list fields,
    // columns, items, colours and control; the other one is unlisted and destroyed.
    bool ReplaceButton(uint32_t id);

    GKArray<GKStringListItem> items{5, GKArrayZeroSlots};
    GKColor colours[5][2];
    uint32_t listFlags = 0;
    GKTextControlOwner textControl{nullptr, &listFlags};
    // The name the control's font or table was loaded by, as given (saved as it came), and the
    // control's flags as the file gave them: both kept when the font cannot be loaded.
    std::string fontName;
    uint32_t fileTextFlags = 0;

private:
    void FillOrRepaint(const GKRect& r, GKColor background);

    bool invalidating_ = false;
};
