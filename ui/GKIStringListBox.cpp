/*
 * Keeps a list of texts, each item an owned C string with its own state bits, caller word and
 * height, stored in `items` beside the base list's `count`, `top` and selection fields, which
 * every insert and remove updates together. The record tail read by the constructor (version,
 * flags, ten colours, text flags, NUL-ended font name) is the same sequence `Save` writes. Items
 * are ordered by a case-ignoring compare, either by binary-search insertion or by a stable sort.
 * `DrawItem` borrows the one text control for each item, picks a colour pair from the item's state
 * and, when columns exist, splits the text at tabs.
 */
#include "ui/GKIStringListBox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "core/GKError.h"
#include "core/GKFile.h"
#include "core/GKPath.h"
#include "core/GKString.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBitmapTextControl.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKDrawFlags.h"
#include "graphics/GKFont.h"
#include "graphics/GKFontTextControl.h"
#include "graphics/GKTextLayout.h"
#include "ui/GKButtonFactory.h"
#include "ui/GKIScrollBar.h"
#include "ui/GKRecordReader.h"

namespace {

// Written first in the saved tail; the constructor reads it and ignores it.
constexpr uint32_t kTailVersion = 1000;
// Longer names are cut to this length after an error report.
constexpr size_t kFontNameLimit = 299;
// Pixels kept at the right of each column for its separator when `GKLS_SEPARATORS` is set; the
// line is drawn 4 pixels before the column's end, in the middle of this gap.
constexpr int32_t kSeparatorGap = 8;
// Wrapped lines longer than this are cut to this many characters.
constexpr size_t kLineLimit = 1023;

// Installed as the items array's element hook; it frees the item's text only when `created` is
// zero.
void FreeText(GKStringListItem* item, int created) {
    if (!created) std::free(item->text);
}

// A null text becomes an empty copy, so null comes back only when malloc fails; callers treat that
// as failure. The copy includes the NUL.
char* CopyText(const char* text) {
    if (!text) text = "";
    size_t n = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (copy) std::memcpy(copy, text, n + 1);
    return copy;
}

// The intersection of two rectangles; false when it is empty or the rectangles only touch.
// Example: {0,0,10,10} and {5,5,10,10} give {5,5,5,5}.
bool Meets(const GKRect& a, const GKRect& b, GKRect* out) {
    int32_t l = std::max(a.x, b.x), t = std::max(a.y, b.y);
    int32_t r = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
    if (r <= l || bottom <= t) return false;
    *out = {l, t, r - l, bottom - t};
    return true;
}

}  // namespace

// The hook is installed before any item can exist.
GKIStringListBox::GKIStringListBox(GKInterface* owner_, uint32_t type_, GKRecordReader* record)
    : GKIListBox(owner_, type_, record) {
    items.elementHook = FreeText;
    if (!record) {
        InitDefaults();
        return;
    }
    record->U32();  // the tail's version, not consulted
    listFlags = record->U32();
    for (auto& pair : colours)
        for (GKColor& c : pair) c = record->U32();
    uint32_t textFlags = record->U32();
    // Up to its NUL, which must lie inside the record.
    std::string name = record->String(record->Remaining() + 1);
    if (name.size() > kFontNameLimit) {
        GKReportError("GKIStringListBox: font name of button %u longer than %zu characters, cut", id,
                      kFontNameLimit);
        name.resize(kFontNameLimit);
    }
    // In a file the low three bits name the control to build (3 font, 5 bitmap); they are cleared
    // so that at run time they can hold the control's ownership bits, which `textControl` reads
    // through `listFlags`.
    uint32_t kind = listFlags & 7;
    listFlags &= ~7u;
    fileTextFlags = textFlags;
    // An empty name builds no control, but `fontName` and `fileTextFlags` are kept either way so
    // `Save` writes back what the file gave.
    if (!name.empty()) GKTextControlFromRecord(textControl, kind, name.c_str());
    fontName = name;
    if (textControl.control) {
        listFlags |= GKTC_OWNSCONTROL;
        textControl.control->flags = textFlags;
    }
}

GKIStringListBox::GKIStringListBox() : GKIStringListBox(nullptr, GKBT_STRINGLISTBOX, nullptr) {}

GKIStringListBox::~GKIStringListBox() {
    textControl.Drop();
    items.Reset();
}

// Every colour starts as `kNoColour`, then four looks get a text colour. Backgrounds stay
// `kNoColour`, so they repaint what lies under the list. The anchor pair also stays `kNoColour`,
// so `PairOfState` ignores the anchor bit.
void GKIStringListBox::InitDefaults() {
    items.Clear();
    for (auto& pair : colours) pair[0] = pair[1] = kNoColour;
    colours[GKSLP_NORMAL][0] = 0x1000000;
    colours[GKSLP_SELECTED][0] = 0x10000A4;
    colours[GKSLP_CARET][0] = 0x1A4A4A4;
    colours[GKSLP_SELECTEDCARET][0] = 0x10000FF;
    style |= GKLS_WHOLEITEMS;
    sortOrder = 1;
}

void GKIStringListBox::SetFont(GKTextControl* control, const char* fileName) {
    textControl.SetFont(control, fileName);
    // The name is kept only when the list built its own control from the file; a given control or
    // a failed load leaves it empty.
    fontName = !control && textControl.control && fileName ? fileName : "";
    RedrawFully();
}

void GKIStringListBox::ResetContent() {
    GKIListBox::ResetContent();
    items.Clear();
}

// Upper-bound binary search, so an equal text goes after the ones already present. A `sortOrder`
// of -1 flips the compare. Example: ascending "a","c" plus "b": mid 1 gives "b"<"c", so hi=1; mid
// 0 gives "b">"a", so lo=1; it is inserted at 1. Without `GKLS_SORTED`, or with `sortOrder` 0, the
// item is appended.
int32_t GKIStringListBox::AddItem(const char* text, uint32_t data) {
    int32_t at = count;
    if ((style & GKLS_SORTED) && sortOrder) {
        const char* t = text ? text : "";
        int32_t lo = 0, hi = count;
        while (lo < hi) {
            int32_t mid = lo + (hi - lo) / 2;
            if (GKStringCompareNoCase(t, items.data[mid].text) * sortOrder < 0)
                hi = mid;
            else
                lo = mid + 1;
        }
        at = lo;
    }
    return InsertItem(at, text, data);
}

int32_t GKIStringListBox::InsertItem(int32_t index, const char* text, uint32_t data) {
    // `index` may equal `count`, which appends.
    if (index < 0 || index > count) return -1;
    char* copy = CopyText(text);
    if (!copy) return -1;
    // If the array insert fails, the copy is freed here, because no item owns it yet.
    if (!items.Insert(index, GKStringListItem{0, copy, data, 0})) {
        std::free(copy);
        return -1;
    }
    ++count;
    // The first item makes the list scroll from the top.
    if (top == -1) top = 0;
    RedrawFully();
    return index;
}

bool GKIStringListBox::RemoveItem(int32_t index) {
    if (!Valid(index)) return false;
    items.Remove(index);
    --count;
    // Keeps the last page full. Example: count 10, visible 4, top 7; after a removal count is 9
    // and 7+4>9, so top becomes 5. When the list empties, top falls to 0 and then to -1.
    if (top + visible > count) top = std::max(count - visible, 0);
    if (top >= count) top = count - 1;
    // In a single-selection list a selection past the end moves to the new last item.
    if (!Multiple() && selected >= count) {
        selected = -1;
        if (count) SelectItem(count - 1, 1);
    }
    RedrawFully();
    return true;
}

GKStringListItem* GKIStringListBox::GetItemRecord(int32_t index) {
    return Valid(index) ? &items.data[index] : nullptr;
}

uint32_t GKIStringListBox::SetItemData(int32_t index, uint32_t value) {
    GKStringListItem* r = GetItemRecord(index);
    // Returns the previous word, or all ones for a bad index.
    return r ? std::exchange(r->data, value) : uint32_t(-1);
}

uint32_t GKIStringListBox::GetItemData(int32_t index) {
    GKStringListItem* r = GetItemRecord(index);
    return r ? r->data : uint32_t(-1);
}

void GKIStringListBox::SetItemHeight(int32_t index, int32_t height) {
    // Index -1 sets the list-wide height through the base.
    if (index == -1) return GKIListBox::SetItemHeight(index, height);
    if (GKStringListItem* r = GetItemRecord(index)) {
        r->height = height;
        RedrawFully();
    }
}

// The item's own height comes first, then the list's `itemHeight`, then the text control's height
// for the text (an empty string for a bad index); 0 without a control.
int32_t GKIStringListBox::GetItemHeight(int32_t index) {
    GKStringListItem* r = GetItemRecord(index);
    if (r && r->height) return r->height;
    if (itemHeight) return itemHeight;
    return textControl.control ? textControl.control->GetTextHeight(r ? r->text : "", -1) : 0;
}

// Caret and anchor bits are never stored in the item. In a single-selection list the selected bit
// is not stored either, so there the base alone keeps the selection.
uint32_t GKIStringListBox::ActivateItem(int32_t index, uint32_t state) {
    GKStringListItem* r = GetItemRecord(index);
    if (!r) return GKIListBox::ActivateItem(index, state);
    uint32_t old = r->state;
    uint32_t kept = state & ~uint32_t(GKLIS_CARET | GKLIS_ANCHOR);
    if (!Multiple()) kept &= ~uint32_t(GKLIS_SELECTED);
    r->state = kept;
    bool selectionChanged = Multiple() && ((old ^ kept) & GKLIS_SELECTED);
    // A clear to 0 counts when it drops a lasting bit; the per-frame bits come and go each message.
    bool cleared = state == 0 && (old & (GKLIS_SELECTED | GKLIS_DISABLED));
    if (selectionChanged || cleared) {
        r->state |= GKLIS_CHANGED;
        // `invalidating_` stops a nested call made during `InvalidateItem` from invalidating
        // again.
        if (!invalidating_) {
            invalidating_ = true;
            InvalidateItem(index);
            invalidating_ = false;
        }
    }
    // The base result is ORed with the item's previously stored bits.
    return GKIListBox::ActivateItem(index, state) | old;
}

uint32_t GKIStringListBox::GetItemState(int32_t index) {
    if (index < -1 || index >= count) return uint32_t(-1);
    // Two base bits are cleared before the item's stored bits are added; index -1 gets only the
    // base state, because it has no record.
    uint32_t s = GKIListBox::GetItemState(index) & ~0x50u;
    if (GKStringListItem* r = GetItemRecord(index)) s |= r->state;
    return s;
}

bool GKIStringListBox::SetItemText(int32_t index, const char* text) {
    GKStringListItem* r = GetItemRecord(index);
    // On a bad index or a failed copy the old text stays and false is returned.
    char* copy = r ? CopyText(text) : nullptr;
    if (!copy) return false;
    std::free(r->text);
    r->text = copy;
    InvalidateItem(index);
    return true;
}

const char* GKIStringListBox::GetItemText(int32_t index) {
    GKStringListItem* r = GetItemRecord(index);
    return r ? r->text : nullptr;
}

bool GKIStringListBox::SelectItem(int32_t index, int32_t how) {
    GKStringListItem* r = GetItemRecord(index);
    if (!r) return false;
    bool was = IsSelected(index);
    // `how` -1 toggles, 0 clears, any other value sets. The base is always told; a
    // multiple-selection list also stores the bit in the item.
    bool on = how == -1 ? !was : how != 0;
    GKIListBox::SelectItem(index, on ? 1 : 0);
    if (Multiple()) {
        uint32_t before = r->state;
        if (on)
            r->state |= GKLIS_SELECTED;
        else
            r->state &= ~uint32_t(GKLIS_SELECTED);
        if (r->state != before) r->state |= GKLIS_CHANGED;
    } else if (was != on) {
        r->state |= GKLIS_CHANGED;
    }
    return was;
}

bool GKIStringListBox::IsSelected(int32_t index) {
    if (!Multiple()) return GKIListBox::IsSelected(index);
    GKStringListItem* r = GetItemRecord(index);
    return r && (r->state & GKLIS_SELECTED);
}

bool GKIStringListBox::SortItems(int32_t order) {
    // -2 means the stored `sortOrder`, which this call leaves unchanged. The stable sort keeps
    // equal texts in order, and order 0 moves nothing because the compare is never true.
    if (order == -2) order = sortOrder;
    if (count > 1)
        std::stable_sort(items.data, items.data + count,
                         [order](const GKStringListItem& a, const GKStringListItem& b) {
                             return GKStringCompareNoCase(a.text, b.text) * order < 0;
                         });
    RedrawFully();
    return true;
}

void GKIStringListBox::FillOrRepaint(const GKRect& r, GKColor background) {
    // A missing background repaints what lies under the rectangle instead of filling it.
    if (background == kNoColour) {
        GKRepaintUnder(id, r, 0);
        return;
    }
    GKRect area = r;
    bool filling = buffer->Flags() & GKDrawFill;
    buffer->SetFlags(GKDrawFill);
    GKColor previous = buffer->SetColor(background);
    buffer->DrawRect(&area);
    buffer->SetColor(previous);
    // The fill flag is cleared again only when it was off before.
    if (!filling) buffer->ClearFlags(GKDrawFill);
}

// Example: caret plus selected with no caret text colour drops the caret bit and gives
// `GKSLP_SELECTED`. The anchor bit, when kept, wins over all others.
int32_t GKIStringListBox::PairOfState(uint32_t state) const {
    if (colours[GKSLP_ANCHOR][0] == kNoColour) state &= ~uint32_t(GKLIS_ANCHOR);
    if (colours[GKSLP_CARET][0] == kNoColour) state &= ~uint32_t(GKLIS_CARET);
    if (colours[GKSLP_SELECTED][0] == kNoColour) state &= ~uint32_t(GKLIS_SELECTED);
    if (state & GKLIS_ANCHOR) return GKSLP_ANCHOR;
    bool caretBit = state & GKLIS_CARET, selectedBit = state & GKLIS_SELECTED;
    if (caretBit && selectedBit) return GKSLP_SELECTEDCARET;
    return caretBit ? GKSLP_CARET : selectedBit ? GKSLP_SELECTED : GKSLP_NORMAL;
}

bool GKIStringListBox::DrawItem(int32_t index, int32_t px, int32_t py, uint32_t state) {
    if (!buffer) return false;
    // The list's buffer is selected for the drawing and the previous one is restored at the end.
    GKBuffer* previousBuffer = GKBuffer::SelectBuffer(buffer);
    if (index == kListBackground) {
        FillOrRepaint(Bounds(), colours[GKSLP_NORMAL][1]);
    } else if (index == kListSeparator) {
        if (colours[GKSLP_NORMAL][0] != kNoColour) {
            GKColor previous = buffer->SetColor(colours[GKSLP_NORMAL][0]);
            // The separator is a vertical line at `px` spanning the whole list height.
            const int line[4] = {px, Bounds().y, px, Bounds().y + Bounds().h - 1};
            buffer->DrawLine(line);
            buffer->SetColor(previous);
        }
    } else if (textControl.control && Valid(index)) {
        const char* text = items.data[index].text;
        int32_t ih = GetItemHeight(index);
        GKRect itemRect{px, py, Bounds().w, ih};
        int32_t pair = PairOfState(state);
        if (state & GKLD_ERASE) FillOrRepaint(itemRect, colours[pair][1]);
        if (colours[pair][0] != kNoColour) {
            GKTextControl& c = *textControl.control;
            uint32_t savedFlags = c.flags;
            // The shared control is aimed at this item; only its flags are restored afterwards.
            static_cast<GKRect&>(c) = itemRect;
            c.text = text;
            c.flags = (c.flags | GKTextSpaceBelow) & ~uint32_t(GKTextMultiLine);
            GKColor previousColour = buffer->SetColor(colours[pair][0]);
            GKRect clip;
            buffer->GetClipRect(&clip);
            // Without columns the whole text is drawn as one piece, tabs included.
            if (!columns.count) {
                c.Draw();
            } else {
                int32_t left = px;
                const char* piece = text;
                // Each column takes the text up to the next tab. The loop stops when columns or
                // pieces run out, so text past the last column is not drawn.
                for (int32_t i = 0; i < columns.count && piece; ++i) {
                    const GKListColumn& col = columns.data[i];
                    const char* tab = std::strchr(piece, '\t');
                    int32_t n = tab ? int32_t(tab - piece) : int32_t(std::strlen(piece));
                    // Example: width 100 with separators gives room 92; centred text 40 wide
                    // starts at left+26.
                    int32_t room = col.width - ((style & GKLS_SEPARATORS) ? kSeparatorGap : 0);
                    GKRect cut;
                    // The clip is narrowed to the column's cell, so a long piece cannot spill into
                    // the next column.
                    if (room > 0 && n > 0 && Meets(clip, {left, py, room, ih}, &cut)) {
                        int32_t tw = c.GetTextWidth(piece, n, false);
                        int32_t at = left;
                        if (col.flags & GKLC_CENTRE)
                            at += (room - tw) / 2;
                        else if (col.flags & GKLC_RIGHT)
                            at += room - tw;
                        buffer->SetClipRectXYWH(cut.x, cut.y, cut.w, cut.h);
                        c.DrawString(piece, at, py, n);
                    }
                    if ((style & GKLS_SEPARATORS) && !(col.flags & GKLC_NOSEPARATOR) &&
                        Meets(clip, {left + room, py, kSeparatorGap, ih}, &cut)) {
                        buffer->SetClipRectXYWH(cut.x, cut.y, cut.w, cut.h);
                        // left+room+4 equals left+width-4, the middle of the 8-pixel gap.
                        DrawItem(kListSeparator, left + col.width - 4, py, 0);
                    }
                    // The clip narrowed for this column is restored before the next one.
                    buffer->SetClipRectXYWH(clip.x, clip.y, clip.w, clip.h);
                    left += col.width;
                    piece = tab ? tab + 1 : nullptr;
                }
            }
            buffer->SetClipRectXYWH(clip.x, clip.y, clip.w, clip.h);
            buffer->SetColor(previousColour);
            c.flags = savedFlags;
        }
    }
    GKBuffer::SelectBuffer(previousBuffer);
    return true;
}

int32_t GKIStringListBox::AddText(const char* text, uint32_t data) { return InsertText(count, text, data); }

// The control is temporarily given the list's width, an unbounded height and multi-line wrapping;
// afterwards its rectangle, text, flags and first line are put back.
int32_t GKIStringListBox::InsertText(int32_t index, const char* text, uint32_t data) {
    if (!textControl.control || !text) return -1;
    GKTextControl& c = *textControl.control;
    GKTextControl saved = c;
    c.x = Bounds().x;
    c.y = Bounds().y;
    c.w = Bounds().w;
    c.h = 0x7FFFFFFF;
    c.text = text;
    c.flags |= GKTextMultiLine;
    c.firstLine = 0;
    GKTextLayout layout;
    bool wrapped = GKTextLayout::Wrap(&layout, &c, true);
    std::vector<std::string> lines;
    for (int32_t i = 0; wrapped && i < layout.lines; ++i) {
        const char* from = GKTextLayout::LineStart(i);
        const char* to = GKTextLayout::LineStart(i + 1);
        // The last line has no next line start, so its length comes from `strlen`.
        size_t n = to ? size_t(to - from) : std::strlen(from);
        while (n && (from[n - 1] == '\n' || from[n - 1] == '\r')) --n;
        lines.emplace_back(from, std::min(n, kLineLimit));
    }
    static_cast<GKRect&>(c) = saved;
    c.text = saved.text;
    c.flags = saved.flags;
    c.firstLine = saved.firstLine;
    int32_t at = index;
    for (const std::string& line : lines) {
        // Lines inserted before a failure stay in the list; -1 is returned.
        if (InsertItem(at, line.c_str(), data) < 0) return -1;
        ++at;
    }
    // A sorted list is re-sorted afterwards, so the lines need not stay at `index`.
    if (style & GKLS_SORTED) SortItems(-2);
    return int32_t(lines.size());
}

bool GKIStringListBox::ReplaceButton(uint32_t replacedId) {
    GKHotspot* h = replacedId ? GKHotspotFind(replacedId, 0) : nullptr;
    auto* old = h ? dynamic_cast<GKIStringListBox*>(h) : nullptr;
    if (!old || old == this) return false;
    SetRect(old->Bounds());
    id = old->id;
    type = old->type;
    SetPriority(old->Priority());
    cursorId = old->cursorId;
    SetFlags(old->Flags());
    tabOrder = old->tabOrder;
    buffer = old->buffer;
    owner = old->owner;
    sequence = old->sequence;
    firstFrame = old->firstFrame;
    frameCount = old->frameCount;
    currentFrame = old->currentFrame;
    imageOffsetX = old->imageOffsetX;
    imageOffsetY = old->imageOffsetY;
    startAtLast = old->startAtLast;
    std::copy(std::begin(old->sounds), std::end(old->sounds), sounds);
    style = old->style;
    sortOrder = old->sortOrder;
    itemHeight = old->itemHeight;
    hScroll = old->hScroll;
    shrinkW = old->shrinkW;
    shrinkH = old->shrinkH;
    hidden = old->hidden;
    columns = old->columns;
    ResetContent();
    for (int32_t i = 0; i < old->count; ++i) {
        // Texts are copied anew; the old list still frees its own copies.
        InsertItem(i, old->items.data[i].text, old->items.data[i].data);
        items.data[i].state = old->items.data[i].state;
        items.data[i].height = old->items.data[i].height;
    }
    top = old->top;
    selected = old->selected;
    caret = old->caret;
    anchor = old->anchor;
    // Ten colours: five pairs of two.
    std::copy(&old->colours[0][0], &old->colours[0][0] + 10, &colours[0][0]);
    textControl.Drop();
    // The control pointer and `listFlags` are taken from the old list and zeroed there, so the old
    // list's destructor does not drop the control.
    textControl.control = std::exchange(old->textControl.control, nullptr);
    listFlags = std::exchange(old->listFlags, 0);
    fontName = old->fontName;
    fileTextFlags = old->fileTextFlags;
    // The bar follows the new list.
    if (GKIScrollBar* bar = old->scrollBar) {
        old->scrollBar = nullptr;
        bar->buddy = nullptr;
        bar->SetBuddy(this);
    }
    // The old list is unlisted under its id and priority before it is deleted; this one is listed
    // afterwards.
    GKHotspotRemove(old->id, old->Priority());
    delete old;
    GKHotspotAdd(this);
    RedrawFully();
    return true;
}

bool GKIStringListBox::Save(GKFile* file) {
    // The base record comes first; the tail then follows in little-endian words, in the order the
    // constructor reads them.
    if (!GKIListBox::Save(file)) return false;
    std::vector<uint8_t> out;
    auto put = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    put(kTailVersion);
    // With a control, its class decides the kind; without one, the kind comes from `fontName`.
    uint32_t kind = textControl.control ? 0 : GKTextControlKindOf(fontName.c_str());
    if (dynamic_cast<GKFontTextControl*>(textControl.control)) kind = GKSL_FONTCONTROL;
    if (dynamic_cast<GKBitmapTextControl*>(textControl.control)) kind = GKSL_BITMAPCONTROL;
    put((listFlags & ~7u) | kind);
    for (const auto& pair : colours)
        for (GKColor c : pair) put(c);
    // A live control's flags are saved; otherwise the flags the file gave.
    put(textControl.control ? textControl.control->flags : fileTextFlags);
    std::string name = fontName;
    // With no stored name, the control's resource name is saved, made relative.
    if (name.empty())
        if (const char* resource = textControl.ResourceName()) name = GKMakeRelativePath(nullptr, resource);
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    file->Write(out.data(), out.size());
    // Success is judged only by `GKLastError` not being a write error.
    return GKLastError != GKErrWrite;
}
