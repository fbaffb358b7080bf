/*
 * Edit buttons: GKIEditButton adds an editable NUL-terminated text buffer, a style word and a text
 * control to an interface button, and GKITextBox is its read-only multiline form. The record tail
 * fills the text, maximum, margins, colours and font, and Save writes the same tail back after the
 * base part. Style bits become text control flags through TextFlagsOf whenever the style or font
 * changes. Drawing and hit testing go through PlaceControl, which points the control at the shown
 * part of the text and records where that part starts in shownFrom_, so positions map back to the
 * whole text.
 */
#include "ui/GKIEditButton.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/GKError.h"
#include "core/GKFile.h"
#include "graphics/GKTextControl.h"
#include "graphics/GKTextLayout.h"
#include "ui/GKButtonFactory.h"
#include "ui/GKRecordReader.h"

namespace {

// Written as the tail's version by Save; the constructor reads and ignores it.
constexpr uint32_t kTailVersion = 1000;
// Longer font names from a record are cut to this many characters.
constexpr size_t kFontNameMax = 299;

// The text control flags each style bit asks for.
struct StyleFlag {
    uint32_t style;
    uint32_t text;
};
// Direct style-to-flag pairs; the two inverted bits are handled in TextFlagsOf.
constexpr StyleFlag kStyleFlags[] = {
    {GKES_MULTILINE, GKTextMultiLine}, {GKES_CENTRE, GKTextCentreLines}, {GKES_RIGHT, GKTextRight},
    {GKES_VCENTRE, GKTextVCentre},     {GKES_HCENTRE, GKTextCentre},
};

uint32_t TextFlagsOf(uint32_t style) {
    uint32_t f = 0;
    for (const StyleFlag& s : kStyleFlags)
        if (style & s.style) f |= s.text;
    // These two are inverted: style 0 gives GKTextSpaceBelow|GKTextBreakWords, and GKES_CLIPLINES
    // or GKES_NOBREAK removes the matching flag.
    if (!(style & GKES_CLIPLINES)) f |= GKTextSpaceBelow;
    if (!(style & GKES_NOBREAK)) f |= GKTextBreakWords;
    return f;
}

// Writes the low `bytes` bytes of v, least significant first.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// The unescaped copy of a text: backslash-n a line break, -t a tab, -r nothing, any other pair
// its second character. A backslash at the end has no partner and is dropped.
std::string Unescape(const char* s) {
    std::string out;
    if (!s) return out;
    for (; *s; ++s) {
        if (*s != '\\') {
            out.push_back(*s);
            continue;
        }
        const char c = s[1];
        if (!c) break;
        ++s;
        if (c == 'n')
            out.push_back('\n');
        else if (c == 't')
            out.push_back('\t');
        else if (c != 'r')
            out.push_back(c);
    }
    return out;
}

}  // namespace

// Without a record the button tracks the mouse and has a one-byte buffer. With one, the tail
// follows the base part: version, flags, style, maximum, four margins, the mask character, the
// colours, the text length, the text and the font name.
GKIEditButton::GKIEditButton(GKInterface* owner_, uint32_t type_, GKRecordReader* record)
    : GKIButton(owner_, type_, record) {
    if (!record) {
        AddFlags(GKHS_TRACK);
        text.SetSize(1);
        return;
    }
    GKRecordReader& r = *record;
    r.U32();  // the tail's version, not consulted
    fileFlags = r.U32();
    uint32_t fileStyle = r.U32();
    uint32_t fileMax = r.U32();
    marginLeft = r.I16();
    marginTop = r.I16();
    marginRight = r.I16();
    marginBottom = r.I16();
    maskChar = uint8_t(r.U8());
    for (GKColor& c : colors) c = r.U32();
    uint32_t n = r.U32();
    // The declared length sizes the text: it must lie inside the record, and a maximum beyond
    // any field's is refused, so no file can ask for a huge allocation.
    if (r.Failed() || n > r.Remaining() || (fileMax != 0xFFFFFFFFu && fileMax > kEditMaxLengthLimit)) {
        GKReportError("GKIEditButton: button %u declares a text of %u or a maximum of %u characters", id, n,
                      fileMax);
        // Marks the reader failed, as a short record would, and leaves a one-byte text buffer.
        r.Fail();
        text.SetSize(1);
        return;
    }
    std::string stored = r.String(r.Remaining());
    // At most n bytes are kept; a shorter stored text fills only its own length of the n+1 buffer.
    if (stored.size() > n) stored.resize(n);
    text.SetSize(int32_t(n) + 1);
    std::memcpy(text.data, stored.data(), stored.size());
    // 0xFFFFFFFF becomes -1, no maximum; any other maximum resizes the buffer to it plus a
    // terminator, so a maximum of 5 gives a 6-byte buffer.
    SetMaxLength(int32_t(fileMax));
    std::string font = r.String(r.Remaining());
    if (font.size() > kFontNameMax) {
        GKReportError("GKIEditButton: the font name of button %u is longer than %zu characters", id,
                      kFontNameMax);
        font.resize(kFontNameMax);
    }
    fontName = font;
    // The control is made through the owner helper from the record's kind bits and font, and
    // SetStyle runs last so its flags reach the new control.
    GKTextControlOwner o = Owner();
    GKTextControlFromRecord(o, fileFlags & kEditKindMask, font.c_str());
    textControl = o.control;
    SetStyle(fileStyle);
}

GKIEditButton::~GKIEditButton() {
    GKTextControlOwner o = Owner();
    o.Drop();
    // The capture pointer is cleared so it cannot point at a destroyed button.
    if (GKCapturedHotspot == this) GKCapturedHotspot = nullptr;
}

GKITextBox::GKITextBox(GKInterface* owner_, uint32_t type_, GKRecordReader* record)
    : GKIEditButton(owner_, type_, record) {
    // Defaults only for a button not read from a record: read-only, multiline, no margins, and
    // colour slot 1 set to -1.
    if (record) return;
    ModifyStyle(GKES_READONLY | GKES_MULTILINE, 1);
    SetMargins(0, 0, 0, 0);
    colors[1] = GKColor(-1);
}

uint32_t GKIEditButton::SetStyle(uint32_t newStyle) {
    uint32_t old = style;
    style = newStyle;
    // The control's flags are rebuilt on every call, but a redraw comes only with a real change.
    if (textControl) textControl->flags = TextFlagsOf(style);
    if (style != old) Redraw();
    return old;
}

uint32_t GKIEditButton::ModifyStyle(uint32_t bits, int32_t how) {
    uint32_t old = style;
    // Same rule as GKModifyBits: any other how leaves the style as it was, and the old style comes
    // back either way.
    if (how == 1)
        SetStyle(old | bits);
    else if (how == 0)
        SetStyle(old & ~bits);
    else if (how == -1)
        SetStyle(old ^ bits);
    return old;
}

bool GKIEditButton::SetFont(GKTextControl* control, const char* fileName) {
    GKTextControlOwner o = Owner();
    // A new font drops the cached line starts, the kept layout and the shown state, since widths
    // change. The name and the kind bits in fileFlags follow only a font loaded from a file, so
    // Save records it; a control passed in clears the name.
    bool ok = o.SetFont(control, fileName);
    textControl = o.control;
    lines_.Forget();
    drawnLayout_.Forget();
    shown_.valid = false;
    fontName = !control && fileName ? fileName : "";
    if (!control && fileName) fileFlags = (fileFlags & ~kEditKindMask) | GKTextControlKindOf(fileName);
    if (textControl) textControl->flags = TextFlagsOf(style);
    Redraw();
    return ok;
}

void GKIEditButton::ResizeForScrollBar(int32_t dw, int32_t dh) {
    // Repainted at the old rectangle before it changes, so the area it leaves is restored.
    GKRepaintButtonBackground(id);
    SetRect(GrowIntoBarRoom(Bounds(), dw, dh));
    RedrawWhole();
}

// Characters up to the terminator, not the buffer size.
int32_t GKIEditButton::Length() const { return text.data ? int32_t(std::strlen(text.data)) : 0; }

// With no maximum (-1), the buffer's room less the terminator: a count of 1 gives 0.
int32_t GKIEditButton::Limit() const { return maxLength >= 0 ? maxLength : std::max(text.count - 1, 0); }

void GKIEditButton::ClampPositions() {
    const int32_t len = Length();
    caret = std::min(caret, len);
    // A selStart of -1, meaning no anchor, survives the min.
    selStart = std::min(selStart, len);
    hOffset = std::clamp(hOffset, 0, len);
}

void GKIEditButton::SetMaxLength(int32_t n) {
    // Values below -1 are ignored, and -1 lifts the maximum without touching the buffer. Otherwise
    // the buffer becomes n+1 bytes, or 1 if that fails, and its last byte is set to a terminator.
    if (n < -1) return;
    maxLength = n;
    if (n == -1) return;
    if (!text.SetSize(n + 1)) text.SetSize(1);
    if (text.count > 0) text.data[text.count - 1] = 0;
    ClampPositions();
}

void GKIEditButton::SetStoredText(const std::string& stored) {
    // Capped at kEditMaxLengthLimit; if the buffer cannot be sized the text is left as it was.
    // Unlike SetText it keeps the selection, scroll and modified state.
    if (!text.SetSize(int32_t(std::min<size_t>(stored.size(), kEditMaxLengthLimit)) + 1)) return;
    std::memcpy(text.data, stored.data(), size_t(text.count - 1));
    text.data[text.count - 1] = 0;
    ClampPositions();
    Redraw();
}

void GKIEditButton::SetText(const char* source, int32_t newMaxLength) {
    std::string copy = Unescape(source);
    // A maximum of 0 fits the maximum to the unescaped text, kept below INT32_MAX so n+1 fits, and
    // a negative one keeps the current maximum. Example: a, b, backslash, n unescapes to 3
    // characters, so the maximum becomes 3 and the buffer 4.
    if (newMaxLength == 0)
        SetMaxLength(int32_t(std::min<size_t>(copy.size(), size_t(std::numeric_limits<int32_t>::max() - 1))));
    else if (newMaxLength > 0)
        SetMaxLength(newMaxLength);
    if (text.count < 1) text.SetSize(1);
    // The copy is bounded by the maximum and by the buffer, and the rest of the buffer is zeroed.
    size_t keep = std::min(copy.size(), size_t(Limit()));
    keep = std::min(keep, size_t(text.count - 1));
    std::memcpy(text.data, copy.data(), keep);
    std::memset(text.data + keep, 0, size_t(text.count) - keep);
    // New text starts with no selection, caret and scroll at the start, and unmodified.
    selStart = -1;
    caret = 0;
    hOffset = 0;
    topLine = 0;
    modified = false;
    Redraw();
}

const char* GKIEditButton::GetDisplayText() {
    const char* base = text.data ? text.data : "";
    // A masked text shows maskChar once per character, built into mask_, so the pointer lasts
    // until the next call.
    if (style & GKES_MASKED) {
        mask_.assign(std::strlen(base), char(maskChar));
        base = mask_.c_str();
    }
    // One-line text starts hOffset characters in, never past its end; multiline text always starts
    // at the beginning.
    return (style & GKES_MULTILINE) ? base : base + std::min<size_t>(size_t(hOffset), std::strlen(base));
}

// Inset by the margins; width and height never go below 0.
GKRect GKIEditButton::TextRect() const {
    return {Bounds().x + marginLeft, Bounds().y + marginTop,
            std::max(Bounds().w - marginLeft - marginRight, 0),
            std::max(Bounds().h - marginTop - marginBottom, 0)};
}

void GKIEditButton::PlaceControl(bool fromOffset) {
    const bool multi = style & GKES_MULTILINE;
    int32_t from = 0, skip = 0;
    // With a scrolled multiline text the lines above topLine are skipped through firstLine. For
    // left-aligned text the cached start of topLine lets the text begin there instead, so nothing
    // is skipped; centred or right-aligned text always uses firstLine.
    if (fromOffset && multi && topLine > 0) {
        skip = topLine;
        if (!(textControl->flags & (GKTextCentre | GKTextCentreLines | GKTextRight))) {
            // WholeLines places the control from the start; that placement is overwritten below,
            // so it must come first.
            WholeLines();
            const int32_t start = lines_.FreshStart(*textControl, size_t(topLine));
            if (start >= 0) {
                from = start;
                skip = 0;
            }
        }
    }
    // hOffset is zeroed around GetDisplayText to get the whole text; the one-line start is applied
    // below as from, so it is counted once.
    const int32_t saved = hOffset;
    hOffset = 0;
    const char* whole = GetDisplayText();
    hOffset = saved;
    if (fromOffset && !multi) from = int32_t(std::min<size_t>(size_t(hOffset), std::strlen(whole)));
    static_cast<GKRect&>(*textControl) = TextRect();
    // A positive textShift moves the text left by that many pixels.
    textControl->x -= textShift;
    textControl->text = whole + from;
    textControl->firstLine = skip;
    // Kept so positions in the shown text map back to the whole text.
    shownFrom_ = from;
}

void GKIEditButton::BindControl(bool fromOffset) {
    if (!textControl) return;
    PlaceControl(fromOffset);
    // Offset placement wraps into drawnLayout_, the layout that is drawn; whole placement wraps
    // without it.
    if (fromOffset)
        GKTextLayout::WrapKept(nullptr, textControl, &drawnLayout_);
    else
        GKTextLayout::Wrap(nullptr, textControl, true);
}

const std::vector<int32_t>& GKIEditButton::WholeLines() {
    static const std::vector<int32_t> kOneLine{0};
    // One line starting at 0 for a one-line text or when there is no control.
    if (!textControl || !(style & GKES_MULTILINE)) return kOneLine;
    PlaceControl(false);
    return lines_.Starts(*textControl);
}

int32_t GKIEditButton::LineIndexOf(const std::vector<int32_t>& starts, int32_t position) const {
    int32_t line = 0;
    for (size_t i = 1; i < starts.size(); ++i)
        if (starts[i] <= position) line = int32_t(i);
    return line;
}

int32_t GKIEditButton::GetLineCount() {
    if (!(style & GKES_MULTILINE)) return 1;
    return int32_t(WholeLines().size());
}

int32_t GKIEditButton::GetVisibleLines() {
    if (!textControl) return 1;
    PlaceControl(false);
    return lines_.Visible(*textControl);
}

int32_t GKIEditButton::SetTopLine(int32_t line) {
    const int32_t old = topLine;
    // Clamped so the last page stays full: 10 lines with 4 visible allow tops 0 to 6.
    const int32_t most = std::max(GetLineCount() - GetVisibleLines(), 0);
    topLine = std::clamp(line, 0, most);
    Redraw();
    return old;
}

void GKIEditButton::ScrollBy(int32_t delta) {
    if (delta == 0) return;
    // Multiline text scrolls by lines; one-line text scrolls one character per call, and only with
    // GKES_SIDESCROLL and a control.
    if (style & GKES_MULTILINE) {
        SetTopLine(topLine + delta);
        return;
    }
    if (!(style & GKES_SIDESCROLL) || !textControl) return;
    if (delta < 0) {
        if (hOffset > 0) --hOffset;
    } else {
        BindControl(true);
        // Counts the characters of the shown text that fit the text width and steps on only when
        // some do not fit: 8 shown with 6 fitting moves one character.
        const int32_t room = TextRect().w;
        const char* shown = textControl->text;
        const int32_t rest = int32_t(std::strlen(shown));
        int32_t visible = 0;
        while (visible < rest && textControl->GetTextWidth(shown, visible + 1, true) <= room) ++visible;
        if (visible < rest) ++hOffset;
    }
    Redraw();
}

void GKIEditButton::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    marginLeft = left;
    marginTop = top;
    marginRight = right;
    marginBottom = bottom;
    Redraw();
}

void GKIEditButton::GetMargins(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) const {
    if (left) *left = marginLeft;
    if (top) *top = marginTop;
    if (right) *right = marginRight;
    if (bottom) *bottom = marginBottom;
}

int32_t GKIEditButton::SetTextShift(int32_t pixels) {
    const int32_t old = textShift;
    textShift = pixels;
    if (pixels != old) Redraw();
    return old;
}

void GKIEditButton::SetSelection(int32_t start, int32_t end) {
    const int32_t len = Length();
    // A negative start clears the anchor and a negative end puts the caret at the end; both are
    // cut to the length. The blink timer restarts before scrolling to the caret.
    selStart = start < 0 ? -1 : std::min(start, len);
    caret = end < 0 ? len : std::min(end, len);
    GKUi.editBlinkTimer.SetElapsed(0);
    ScrollToCaret();
    Redraw();
}

bool GKIEditButton::GetSelection(int32_t* start, int32_t* end) const {
    if (start) *start = selStart;
    if (end) *end = caret;
    // Both outputs are written even with no selection; the result is true only for a non-empty
    // one.
    return selStart >= 0 && caret >= 0 && selStart != caret;
}

int32_t GKIEditButton::PositionFromPoint(int32_t px, int32_t py) {
    if (!textControl) return 0;
    // Binds the shown part so the hit test matches what is drawn, then adds shownFrom_; a miss
    // counts as the shown part's first character.
    BindControl(true);
    const char* at = textControl->CharFromPoint(Bounds().x + px, Bounds().y + py);
    const char* base = textControl->text;
    const int32_t position = (at ? int32_t(at - base) : 0) + shownFrom_;
    return std::clamp(position, 0, Length());
}

bool GKIEditButton::Save(GKFile* file) {
    if (!GKIButton::Save(file)) return false;
    std::vector<uint8_t> out;
    Put(out, kTailVersion, 4);
    Put(out, fileFlags, 4);
    Put(out, style, 4);
    // A maximum of -1 goes out as 0xFFFFFFFF, which the constructor reads back as no maximum.
    Put(out, uint32_t(maxLength), 4);
    for (int32_t m : {marginLeft, marginTop, marginRight, marginBottom}) Put(out, uint32_t(m), 2);
    out.push_back(maskChar);
    for (GKColor c : colors) Put(out, c, 4);
    // The text is written up to its terminator with its length before it, then a terminator, then
    // the font name and a terminator.
    const int32_t len = Length();
    Put(out, uint32_t(len), 4);
    out.insert(out.end(), text.data, text.data + len);
    out.push_back(0);
    out.insert(out.end(), fontName.begin(), fontName.end());
    out.push_back(0);
    file->Write(out.data(), out.size());
    return GKLastError != GKErrWrite;
}

GKIEditButton* GKFindEditButton(uint32_t id) {
    GKIButton* b = GKFindButton(id);
    return b ? dynamic_cast<GKIEditButton*>(b) : nullptr;
}

const char* GKGetEditText(uint32_t id) {
    GKIEditButton* e = GKFindEditButton(id);
    return e ? e->GetText() : nullptr;
}

int32_t GKSetEditText(uint32_t id, const char* text, int32_t maxLength) {
    GKIEditButton* e = GKFindEditButton(id);
    // Returns 1 after setting, 0 when there is no edit button.
    if (!e) return 0;
    e->SetText(text, maxLength);
    return 1;
}

int32_t GKSetEditTopLine(uint32_t id, int32_t line) {
    GKIEditButton* e = GKFindEditButton(id);
    // These accessors give -1 when id is not an edit button.
    return e ? e->SetTopLine(line) : -1;
}

int32_t GKGetEditTopLine(uint32_t id) {
    GKIEditButton* e = GKFindEditButton(id);
    return e ? e->topLine : -1;
}

int32_t GKGetEditTextShift(uint32_t id) {
    GKIEditButton* e = GKFindEditButton(id);
    return e ? e->textShift : -1;
}

int32_t GKSetEditTextShift(uint32_t id, int32_t pixels) {
    GKIEditButton* e = GKFindEditButton(id);
    return e ? e->SetTextShift(pixels) : -1;
}

int32_t GKScrollEditBy(uint32_t id, int32_t delta) {
    GKIEditButton* e = GKFindEditButton(id);
    if (!e) return -1;
    e->ScrollBy(delta);
    // Reports topLine even for one-line text, where only hOffset moves.
    return e->topLine;
}

int32_t GKGetEditLineInfo(uint32_t id, int32_t* lines, int32_t* visible, int32_t* top) {
    GKIEditButton* e = GKFindEditButton(id);
    if (!e) return -1;
    // The line count is both returned and stored; null outputs are skipped.
    const int32_t count = e->GetLineCount();
    if (lines) *lines = count;
    if (visible) *visible = e->GetVisibleLines();
    if (top) *top = e->topLine;
    return count;
}

int32_t GKEditCommand(uint32_t id, int32_t key, uint8_t character) {
    GKIEditButton* e = GKFindEditButton(id);
    return e ? e->HandleCommandKey(key, character, 0) : -1;
}
