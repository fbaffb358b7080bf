#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/GKArray.h"
#include "graphics/GKColor.h"
#include "graphics/GKTextControl.h"
#include "graphics/GKTextLayout.h"
#include "ui/GKEditLines.h"
#include "ui/GKEditPicture.h"
#include "ui/GKIButton.h"
#include "ui/GKIScrollBarBuddy.h"
#include "ui/GKTextControlOwner.h"

// Style bits of an edit field.
enum GKEditStyle : uint32_t {
    GKES_READONLY = 0x2,        // no caret, no editing
    GKES_MULTILINE = 0x4,       // wrapped lines, scrolled by lines
    GKES_CENTRE = 0x8,          // each line centred
    GKES_RIGHT = 0x10,          // right-aligned
    GKES_NOTIFY = 0x20,         // the window hears every edit
    GKES_CLIPLINES = 0x40,      // without it, lines may reach one space height below the rectangle
    GKES_NOBREAK = 0x80,        // without it, a word wider than the line is broken
    GKES_VCENTRE = 0x100,       // the block of lines centred vertically
    GKES_HCENTRE = 0x200,       // the block of lines centred horizontally
    GKES_SIDESCROLL = 0x400,    // a single-line field scrolls sideways when scrolled
    GKES_UPPER = 0x800,         // typed letters become upper case
    GKES_LOWER = 0x1000,        // typed letters become lower case
    GKES_DIGITS = 0x2000,       // only digits can be typed
    GKES_MASKED = 0x4000,       // every character shown as the mask character
    GKES_ENTERBREAKS = 0x8000,  // Enter types a line break
};

// What an editing command did; it picks the sound and whether the window hears of it.
enum GKEditResult : int32_t {
    GKER_NONE = 0,
    GKER_CHANGED = 1,  // typed, pasted, or everything selected
    GKER_MOVED = 2,    // the caret moved
    GKER_DELETED = 3,
    GKER_COPIED = 4,
};

// Bits of the state word (the button's startAtLast).
enum GKEditState : int32_t {
    GKEDIT_CARETSHOWN = 0x1,  // the blink phase in which the caret is drawn
    GKEDIT_PRESS = 0x2,       // a press is being handled
};

// The text control kind in a record's flags: 3 a font, 5 a bitmap table.
inline constexpr uint32_t kEditKindMask = 0x7;
// The largest maximum length a file may declare.
inline constexpr uint32_t kEditMaxLengthLimit = 65535;

// The library's text field: an editable text laid out by a text control inside margins, with a
// selection, a blinking caret, sideways or line scrolling and an optional mask. Editing lasts
// while the field holds the capture.
class GKIEditButton : public GKIButton, public GKIScrollBarBuddy {
public:
    GKIEditButton(GKInterface* owner, uint32_t type, GKRecordReader* record);
    ~GKIEditButton() override;
    GKIEditButton(const GKIEditButton&) = delete;
    GKIEditButton& operator=(const GKIEditButton&) = delete;

    void Draw() override;
    uint32_t HandleMessage(uint32_t message) override;
    uint32_t HandleKey(uint32_t code) override;
    [[nodiscard]] bool Save(GKFile* file) override;

    // The text model.
    // Copies the text unescaped (\n line break, \t tab, \r dropped, any other pair its second
    // character); maxLength -1 keeps the maximum, 0 makes it the text's length.
    void SetText(const char* text, int32_t newMaxLength);
    const char* GetText() const { return text.data; }
    // The text as drawn: masked, and for a single-line field from hOffset on.
    const char* GetDisplayText();
    // n + 1 characters of room; -1 keeps the current size. A longer text is cut.
    void SetMaxLength(int32_t n);
    // The text as a file stores it: room for exactly these characters, no escapes read.
    void SetStoredText(const std::string& stored);
    void SetSelection(int32_t start, int32_t end);
    // Whether a non-empty selection exists; either pointer may be null.
    bool GetSelection(int32_t* start, int32_t* end) const;
    int32_t GetLineCount();
    int32_t GetVisibleLines();
    // Clamped to 0 .. lines - visible; returns the old top line.
    int32_t SetTopLine(int32_t line);
    void ScrollBy(int32_t delta);
    void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void GetMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const;
    void SetMaskChar(uint8_t c) {
        if (c) maskChar = c;
    }
    bool SetFont(GKTextControl* control, const char* fileName);
    uint32_t SetStyle(uint32_t newStyle);
    // how 1 sets the bits, 0 clears them, -1 flips them.
    uint32_t ModifyStyle(uint32_t bits, int32_t how);
    bool SetModified(bool flag) {
        bool old = modified;
        modified = flag;
        return old;
    }
    int32_t SetTextShift(int32_t pixels);
    // The character index nearest to a point relative to the field.
    int32_t PositionFromPoint(int32_t px, int32_t py);
    // The field's rectangle less the margins.
    GKRect TextRect() const;
    int32_t Length() const;
    // The most characters the text may hold.
    int32_t Limit() const;

    // The editing keys.
    int32_t HandleCommandKey(int32_t key, uint8_t character, uint32_t modifiers);
    bool ReplaceSelection(const char* insert);
    int32_t FitText();
    void ScrollToCaret();

    // The scroll bar's view of a multi-line field: lines.
    int32_t SetPos(int32_t line) override {
        SetTopLine(line);
        return topLine;
    }
    int32_t GetPos() override { return topLine; }
    int32_t GetRange() override { return GetLineCount() - GetVisibleLines(); }
    int32_t GetPage() override { return GetVisibleLines(); }
    // Repaints what lay under the field, then grows into or gives up the bar's room.
    void ResizeForScrollBar(int32_t dw, int32_t dh) override;

    GKArray<char> text{16, GKArrayZeroSlots};
    GKColor colors[6] = {0x10000, 0x17FFF, 0x10000, 0x1001F, 0x10000, 0};
    GKTextControl* textControl = nullptr;
    uint32_t textFlags = 0;  // what of the control the field owns (GKTextControlOwnership)
    uint32_t fileFlags = 0;  // the record's flags: 3 a font text control, 5 a bitmap text control
    std::string fontName;    // the font as the record or SetFont named it
    uint32_t style = 0;
    int32_t hOffset = 0;
    int32_t topLine = 0;
    int32_t selStart = -1;
    int32_t caret = -1;
    int32_t maxLength = -1;
    int32_t textShift = 0;
    bool modified = false;
    uint8_t maskChar = '*';
    int32_t marginLeft = 8, marginRight = 8, marginTop = 8, marginBottom = 8;
    bool afterBreak = false;
    int32_t columnX = 0;
    bool columnKept = false;
    bool dragScroll = false;

private:
    GKTextControlOwner Owner() { return {textControl, &textFlags}; }
    // Points the control at the display text in the text rectangle, as drawn (fromOffset) or
    // from the start. Drawn, a multi-line field's control starts at its top line's start when a
    // wrap from there lays out the lines as the whole text's wrap does (left-aligned lines
    // only: aligned ones depend on the widest line above), else it skips the lines above.
    void PlaceControl(bool fromOffset);
    // PlaceControl, then lays the control out again; as drawn, only from the first line an
    // edit changed since the last such layout.
    void BindControl(bool fromOffset);
    // Line starts of the whole text laid out in the text rectangle's width; {0} for a
    // single-line field. Valid until the next call.
    const std::vector<int32_t>& WholeLines();
    int32_t LineIndexOf(const std::vector<int32_t>& starts, int32_t position) const;
    // Binds the control from the start with no height limit: every line laid out.
    void WholeLayout();
    // The caret's x in the whole layout, and the position at x on another line.
    int32_t CaretX();
    int32_t PositionOnLine(const std::vector<int32_t>& starts, int32_t line, int32_t px);
    // The caret by whole lines at the remembered column; a page move scrolls as far. False
    // when there is no such line.
    bool MoveLines(int32_t delta, bool page);
    void EndEditing(uint32_t* result);
    void SelectWordAt(int32_t position);
    void DragScroll(int32_t px, int32_t py);
    void CopySelection();
    void Paste();
    // Asks for a drawing of what changed: only the rows whose pixels differ when nothing else
    // changed the field's look. A pending request for a whole drawing is kept.
    void Redraw() {
        if (redrawCount == 0) redrawCount = kRowsRequest;
    }
    // Asks for a whole drawing (after what lay under the field was painted over it).
    void RedrawWhole() { redrawCount = 1; }
    void ClampPositions();
    void DrawSelection(int32_t lo, int32_t hi);
    // The caret's rectangle when it shows, else empty.
    GKRect CaretRect();
    // Describes what the text area shows now into next_; false without a text control.
    bool DescribePicture(const GKRect& area);
    // Repaints the bands of next_ that differ from shown_; false when a whole drawing is needed.
    bool DrawChangedRows(const GKRect& clip);
    // Paints `area` (the text area or a band of it) as next_ describes the text.
    void PaintText(const GKRect& area);
    // Whether a hotspot drawn before this field in every pass lies over its text area.
    bool UnderAlwaysDrawn(const GKRect& area) const;

    // The count Redraw asks with. The hotspot pass counts it down by one before it draws, so a
    // draw that sees one less answers the field's own request and may paint only what changed;
    // any other count (set by another module, or raised for an animated image) draws it whole.
    static constexpr uint32_t kRowsRequest = 0x10000;

    std::string mask_;  // the masked display, as long as the text
    GKEditLines lines_;
    GKKeptLayout drawnLayout_;  // the control's last layout as drawn
    int32_t shownFrom_ = 0;     // where the control's text starts in the whole display text
    std::vector<GKTextLine> shownLines_;
    GKEditPicture shown_;  // what the text area shows on the buffer
    GKEditPicture next_;   // what it is to show
};

// The same class under its own identity; built without a file it is a read-only multi-line
// text without margins on a transparent background.
class GKITextBox : public GKIEditButton {
public:
    GKITextBox(GKInterface* owner, uint32_t type, GKRecordReader* record);
};

// The edit field of hotspot id (text boxes too), or null.
GKIEditButton* GKFindEditButton(uint32_t id);
const char* GKGetEditText(uint32_t id);
int32_t GKSetEditText(uint32_t id, const char* text, int32_t maxLength);
int32_t GKSetEditTopLine(uint32_t id, int32_t line);
int32_t GKGetEditTopLine(uint32_t id);
int32_t GKGetEditTextShift(uint32_t id);
int32_t GKSetEditTextShift(uint32_t id, int32_t pixels);
int32_t GKScrollEditBy(uint32_t id, int32_t delta);
// Lines of the field and the visible ones; -1 when not an edit field.
int32_t GKGetEditLineInfo(uint32_t id, int32_t* lines, int32_t* visible, int32_t* top);
int32_t GKEditCommand(uint32_t id, int32_t key, uint8_t character);
