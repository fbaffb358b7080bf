/*
 * Lays out, draws and handles clicks for the parts-bin panel, a single static PartsBin bound to
 * one interface button. Attach records the button's rectangle and buffer, installs Draw and Click
 * as its callbacks, and calls Rebuild. Rebuild runs LayOut, which feeds either the display order
 * (builder) or runs of the bin part list (play) through AddItem and EndRow to place icons in
 * wrapped rows. Draw paints those items shifted by the scroll offset, and Click maps the mouse to
 * an item that TakePart moves into the editor's hand. GetPartIcon loads the icon tables lazily;
 * they stay loaded until it is called with -1.
 */
#include "game/PartsBin.h"

#include <algorithm>

#include "core/GKError.h"
#include "core/GKFileSource.h"
#include "core/GKFormat.h"
#include "core/GKInputState.h"
#include "game/EditActions.h"
#include "game/EditorState.h"
#include "game/KeyboardFocus.h"
#include "game/LoopSteps.h"
#include "game/OpenLevel.h"
#include "game/PartDisplayOrder.h"
#include "game/PlayerRecord.h"
#include "game/Screens.h"
#include "game/TwoPlayerState.h"
#include "graphics/GKBitmap.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKFont.h"
#include "platform/Messages.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/LineDraw.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/edit/EditHandles.h"
#include "simulation/edit/EditorDraw.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "ui/GKIButton.h"
#include "ui/GKIScrollBar.h"

namespace {

// The single instance. Draw and Click are static callbacks without an object, so they reach the
// bin through this variable.
PartsBin bin;

constexpr int32_t kMargin = 8;
// The space after each icon, horizontally and below its row. It is wider in the play modes, where
// a count is drawn under each icon.
constexpr int32_t kBuilderGap = 4, kPlayGap = 16;
constexpr uint32_t kOptionForcedScenery = 0x2;
constexpr uint32_t kIconLoadFlags = 128;
// A taken part is moved off the playfield to this position until the editor places it.
constexpr int32_t kTakenPosition = -100;
constexpr int32_t kCountColour = 20;
constexpr int32_t kHelpPickMode = 3;

bool Builder() { return Sim().context.InBuilderMode(); }
bool DialogRunning() { return DialogDepth > 0; }

// Id 0 means no scroll bar. The cast gives null when the button found is not a scroll bar.
GKIScrollBar* ScrollBarOf(uint32_t id) {
    return id ? dynamic_cast<GKIScrollBar*>(GKFindButton(id)) : nullptr;
}

// Types whose grab point is the middle of their current frame's drawing.
bool GrabbedByFrame(int32_t type) {
    // Every other type is grabbed at the middle of its box.
    return IsTypeOneOf(type, {kDispenser, kSmallRocket, kRocket, kRedLamp, kGreenLamp, kBlueLamp,
                              kColourMixer, kEightWayPusher});
}

// Reads the current options and writes them back through the context's setter with the one bit set
// or cleared.
void SetOptionBit(uint32_t bit, bool on) {
    const uint32_t options = Sim().context.gameOptions;
    Sim().context.SetGameOptions(on ? (options | bit) : (options & ~bit));
}

void Redraw(uint32_t id) {
    if (id) GKHotspotSetRedraw(1, id, 0);
}

}  // namespace

PartsBin& PartsBin::Instance() { return bin; }

// GetPartIcon(-1) releases the icon tables before the fields are zeroed.
void PartsBin::ResetForTest() {
    GetPartIcon(-1);
    bin.Reset();
    bin.items.Clear();
    bin.clips.Clear();
    bin.category = 0;
    bin.buttonId = bin.scrollBarId = 0;
    bin.scroll = 0;
    bin.rebuilding = false;
    bin.iconVolumeMounted = false;
}

// When the button is missing, an error is reported and the previous binding stays. Otherwise Reset
// releases any previous font first. A nonzero button width makes Bound() true, and Rebuild(1) lays
// out from the top.
void PartsBin::Attach(uint32_t newButtonId, uint32_t newScrollBarId) {
    GKIButton* button = GKFindButton(newButtonId);
    if (!button) {
        GKCheck(true, GKFormat("Unable to find partsbin button #%d", int(newButtonId)));
        return;
    }
    Reset();
    font = GKFont::Load("Partsbin.gkf");
    const GKRect& r = button->Bounds();
    left = r.x, top = r.y, width = r.w, height = r.h;
    attachedWidth = r.w;
    contentHeight = r.h;
    buffer = button->buffer;
    buttonId = newButtonId;
    scrollBarId = newScrollBarId;
    button->drawCallback = &PartsBin::Draw;
    button->messageCallback = &PartsBin::Click;
    button->AddFlags(GKHS_TRACK);
    Rebuild(1);
}

// Clearing attachedWidth makes Bound() false, so Rebuild and ScrollTo do nothing until the next
// Attach. The ids, items and scroll are kept.
void PartsBin::Reset() {
    left = top = width = height = 0;
    attachedWidth = 0;
    contentHeight = 0;
    buffer = nullptr;
    if (font) font->Remove();
    font = nullptr;
}

// Centres every item of the finished row vertically. With rowHeight 40, an item 32 high in a row
// at y 8 gets y = 8 + (40 - 32) / 2 = 12. The next row starts below, at the left margin, with its
// first item at the current item count.
void PartsBin::EndRow(int32_t& x, int32_t& y, int32_t& rowHeight, int32_t& rowStart) {
    for (int32_t i = rowStart; i < items.count; ++i) items.data[i].y = y + (rowHeight - items.data[i].h) / 2;
    y += rowHeight;
    contentHeight += rowHeight;
    x = kMargin;
    rowHeight = 0;
    rowStart = items.count;
}

void PartsBin::AddItem(int32_t type, int32_t count, int32_t& x, int32_t& y, int32_t& rowHeight,
                       int32_t& rowStart) {
    // A zero count skips the type. In play, a run made up only of the carried part counts 0, so it
    // gets no icon.
    if (count == 0 || !InPartsBinCategory(type, category, Sim().context.gameOptions)) return;
    if (Builder() && !HolidayAllows(type)) return;
    GKBitmap* icon = GetPartIcon(type);
    if (!icon) return;
    // Wraps when the icon plus the right margin would reach the panel width.
    if (x + icon->width + kMargin >= width) EndRow(x, y, rowHeight, rowStart);
    items.Append({type, count, x, y, icon->width, icon->height});
    const int32_t gap = Builder() ? kBuilderGap : kPlayGap;
    x += icon->width + gap;
    // The row height includes the gap, so rows are spaced by it too.
    rowHeight = std::max(rowHeight, icon->height + gap);
}

void PartsBin::LayOut(int32_t panelWidth, int32_t flags) {
    width = panelWidth;
    items.Clear();
    contentHeight = 0;
    int32_t x = kMargin, y = kMargin, rowHeight = 0, rowStart = 0;
    if (Builder()) {
        for (int32_t type : PartDisplayOrder()) AddItem(type, 1, x, y, rowHeight, rowStart);
    } else {
        const Part* selected = Sim().context.selectedPart;
        // The bin list is read as runs of equal type, so parts of one type must sit next to each
        // other; TakePart inserts them sorted. Three parts of one type with one of them selected
        // give a single item with count 2.
        for (Part* p = BinPartList(Sim()).next; p;) {
            const int32_t type = p->type;
            int32_t count = 0;
            for (; p && p->type == type; p = p->next) count += p != selected;
            AddItem(type, count, x, y, rowHeight, rowStart);
        }
    }
    // Closes the last row; the bottom margin then goes into contentHeight.
    EndRow(x, y, rowHeight, rowStart);
    contentHeight += kMargin;
    // Flags 1 goes to the top. Any other value keeps the old scroll, clamped to the new content
    // height.
    ScrollTo(flags == 1 ? 0 : scroll);
}

void PartsBin::Rebuild(int32_t flags) {
    GKIScrollBar* bar = ScrollBarOf(scrollBarId);
    if (!Bound()) return;
    // The play modes allow only category 0. SelectCategory(0) rebuilds by itself, and the flag
    // keeps the nested Rebuild from taking this branch again.
    if (!Builder() && category != 0 && !rebuilding) {
        rebuilding = true;
        SelectCategory(0);
        rebuilding = false;
        return;
    }
    // The first pass uses the full width. If the bar has a range or is visible, a second pass at
    // the narrower width keeps icons clear of the bar, and the range is set again because narrower
    // rows can make the content taller. For example, content 600 high in a 400 panel gives range
    // 0..200 and a second pass.
    LayOut(kFullWidth, flags);
    if (!bar) {
        Redraw(buttonId);
        return;
    }
    bar->SetRange(0, std::max(contentHeight - height, 0));
    if (bar->max > bar->min || !(bar->Flags() & GKHS_HIDDEN)) {
        LayOut(kWidthBesideScrollBar, flags);
        bar->SetRange(0, std::max(contentHeight - height, 0));
    }
    Redraw(scrollBarId);
    // In two-player mode every rebuild also steps the turn indicator.
    if (Sim().context.gameMode == kModeTwoPlayer) TwoPlayerTurnIndicatorStep();
    Redraw(buttonId);
}

void PartsBin::ScrollTo(int32_t position) {
    if (!Bound()) return;
    // With content 600 high and a panel 400 high, scroll stays within 0..200. Content shorter than
    // the panel pins it to 0.
    scroll = std::clamp(position, 0, std::max(contentHeight - height, 0));
    Redraw(buttonId);
    if (GKIScrollBar* bar = ScrollBarOf(scrollBarId)) bar->SetPos(float(scroll));
}

void PartsBin::SelectCategory(int32_t newCategory) {
    // Play modes reject every category except 0. Choosing the current category does nothing and
    // does not rebuild.
    if (!Builder() && newCategory != 0) return;
    if (newCategory == category) return;
    category = newCategory;
    scroll = 0;
    SimWorld& w = Sim();
    // The forced-scenery option bit is on while the scenery category is chosen or when the
    // player's saved options carry it. The playfield is invalidated and redrawn only when the bit
    // actually changes.
    const bool before = GameOptions() & kOptionForcedScenery;
    // While scenery is listed, picking on the playfield is limited to fixed parts.
    w.pickFixedPartsOnly = category == kSceneryCategory;
    SetOptionBit(kOptionForcedScenery,
                 category == kSceneryCategory || (Player.GetOptions() & kOptionForcedScenery));
    if (before != bool(GameOptions() & kOptionForcedScenery)) {
        InvalidateView(w, 3);
        RedrawPlayfield(w);
    }
    Rebuild(1);
    // Tells the button's owner that the category changed, after the new layout is in place.
    if (GKIButton* button = GKFindButton(buttonId); button && button->notifyCallback)
        button->notifyCallback(buttonId, 0);
}

void PartsBin::HandleHotKeys() {
    // Works only in the builder, while bound, with no dialog open and no text field holding the
    // keys. Lower-case letters are raised because CategoryOfKey knows only upper case.
    if (!Builder() || !Bound() || DialogRunning() || TextFieldHasKeyboard()) return;
    uint8_t c = GKInputState.character;
    if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
    const int32_t chosen = CategoryOfKey(c);
    if (chosen >= 0) SelectCategory(chosen);
}

// Saves the current clip rectangle on the stack and clips to its overlap with the panel. With no
// overlap, the width and height become 0. Every call must be paired with PopClip.
void PartsBin::PushClip() {
    if (!buffer) return;
    GKRect saved;
    buffer->GetClipRect(&saved);
    clips.Append(saved);
    const int32_t x1 = std::max(saved.x, left), y1 = std::max(saved.y, top);
    const int32_t x2 = std::min(saved.x + saved.w, left + width),
                  y2 = std::min(saved.y + saved.h, top + height);
    buffer->SetClipRectXYWH(x1, y1, std::max(x2 - x1, 0), std::max(y2 - y1, 0));
}

void PartsBin::PopClip() {
    // An empty stack or a missing buffer leaves the clip alone.
    if (!buffer || clips.count == 0) return;
    GKRect saved = clips.data[clips.count - 1];
    clips.Decrement();
    buffer->SetClipRect(&saved);
}

// Selects the bin's buffer, clips to the panel and clears it to the background colour for the
// pixel format, then draws each item. Counts appear only in the play modes. Colour, font, clip and
// the previous buffer are restored in reverse order.
void PartsBin::Draw(GKHotspot*) {
    PartsBin& b = bin;
    if (!b.buffer) return;
    GKBuffer* previous = GKBuffer::SelectBuffer(b.buffer);
    b.PushClip();
    b.buffer->Clear(b.buffer->GetPixelFormat() == GKPixelFormat565 ? GKColor(0x1C6BA) : GKColor(0x1635A));
    b.buffer->ClearFlags(4);
    const int32_t oldColour = SelectColour(Sim(), kCountColour);
    GKFont* oldFont = b.buffer->SetFont(b.font);
    const bool counts = !Builder();
    for (int32_t i = 0; i < b.items.count; ++i) {
        const PartsBinItem& item = b.items.data[i];
        GKBitmap* icon = GetPartIcon(item.type);
        if (!icon) continue;
        // Item positions are relative to the content, so the panel origin is added and the scroll
        // subtracted.
        const int32_t x = b.left + item.x, y = b.top + item.y - b.scroll;
        b.buffer->Draw(icon, x, y, 0);
        if (counts && b.font)
            b.buffer->DrawText(GKFormat("%d", item.count), x + item.w / 2 - 6, y + item.h - 3);
    }
    SelectColour(Sim(), oldColour);
    b.buffer->SetFont(oldFont);
    b.PopClip();
    GKBuffer::SelectBuffer(previous);
}

const PartsBinItem* PartsBin::ItemAtMouse() const {
    // Adds the scroll to turn the mouse position into content coordinates, then returns the first
    // item whose rectangle holds it. The gaps between icons give null.
    const int32_t mx = GKInputState.mouseX - left, my = GKInputState.mouseY - top + scroll;
    for (int32_t i = 0; i < items.count; ++i) {
        const PartsBinItem& it = items.data[i];
        if (mx >= it.x && mx < it.x + it.w && my >= it.y && my < it.y + it.h) return &it;
    }
    return nullptr;
}

// The builder makes a new part of the type and inserts it sorted into the bin list; when no free
// records are left, it shows an edit message instead. Play takes the first bin part of the type.
bool PartsBin::TakePart(const PartsBinItem& item) {
    SimWorld& w = Sim();
    Part* part = nullptr;
    if (Builder()) {
        if (EnoughFreeRecords()) {
            part = CreatePart(w, item.type);
            if (part) InsertPartSorted(w, part, BinPartList(w), 0);
        } else {
            ShowEditMessage(5, 7);
        }
    } else {
        for (Part* p = BinPartList(w).next; p && !part; p = p->next)
            if (p->type == item.type) part = p;
    }
    // Both calls run even for a null part, so a failed take clears the selection.
    w.context.SelectPart(part);
    NoteTakenPart(part);
    if (!part) return false;
    EditorState& e = Editor();
    GKRect frame;
    KogAnim* anim = PartAnim(w, part->type);
    if (GrabbedByFrame(part->type) && anim && anim->GetFrameRect(part->frame, &frame)) {
        e.grabOffsetX = frame.x + frame.w / 2;
        e.grabOffsetY = frame.y + frame.h / 2;
    } else {
        e.grabOffsetX = part->boxW / 2;
        e.grabOffsetY = part->boxH / 2;
    }
    // The start position moves as well, and the carry action hands the part to the editor's hand.
    part->x = part->y = part->startX = part->startY = kTakenPosition;
    w.editAction = kEditActionCarry;
    // In play the count drops by one, since the selected part is not counted; flags 0 keeps the
    // scroll.
    if (!Builder()) Rebuild(0);
    // Both mouse button states are cleared after the take.
    GKInputState.left = GKInputState.right = 0;
    return true;
}

// Flags 0 and the help-pick mode are ignored. PageUp and PageDown scroll by one panel height, and
// flag bit 0x1 also sends a message to the scroll bar. While a part is carried, the flags come
// back unchanged. In two-player mode, a press by a player who cannot take is refused with a sound
// and a message. Otherwise a left press on an item takes a part, and 0 is returned.
uint32_t PartsBin::Click(GKHotspot*, uint32_t flags) {
    PartsBin& b = bin;
    SimWorld& w = Sim();
    if (flags == 0 || w.context.gameMode == kHelpPickMode) return 0;
    if (!DialogRunning()) {
        const int32_t key = GKInputState.virtualKey;
        if (key == platform::VK_PRIOR || key == platform::VK_NEXT) {
            b.ScrollTo(b.scroll + (key == platform::VK_PRIOR ? -b.height : b.height));
            if (flags & 0x1) GKHotspotSendMessage(b.scrollBarId, 1);
        }
    }
    if (w.editAction == kEditActionCarry) return flags;
    const PartsBinItem* item = b.ItemAtMouse();
    const bool pressed = GKInputState.left & (GKButtonPressed | GKButtonDoubleClicked);
    if (w.context.gameMode == kModeTwoPlayer && !CanTakePart()) {
        if (pressed || (GKInputState.right & (GKButtonPressed | GKButtonDoubleClicked))) {
            PlayEditSound(kSoundRefused);
            ShowEditMessage(3, 8);
            TwoPlayerTurnClockStep();
        }
        return 0;
    }
    if ((w.editAction & kEditResizing) || !item || !pressed) return 0;
    PlayEditSound(kSoundPickDrop);
    b.TakePart(*item);
    return 0;
}

// -1 removes every table. The icon volume is mounted once. Table 0 is reloaded whenever it is
// missing or empty. If the packed table fails to load, the numbered bitmaps fill the empty slots
// from icons1 to icons10.
GKBitmap* GetPartIcon(int32_t type) {
    PartsBin& b = bin;
    if (type == -1) {
        for (GKBitmapTable*& table : b.iconTables) {
            if (table) table->Remove();
            table = nullptr;
        }
        return nullptr;
    }
    if (!b.iconVolumeMounted) {
        GKAddSourceFile("PartIcons.gkv", 0);
        b.iconVolumeMounted = true;
    }
    if (!b.iconTables[0] || b.iconTables[0]->Count() == 0) {
        if (b.iconTables[0]) b.iconTables[0]->Remove();
        b.iconTables[0] = GKBitmapTable::Load("PartIcons.gkb", kIconLoadFlags);
        if (!b.iconTables[0])
            for (int32_t d = 1; d <= PartsBin::kIconTables; ++d)
                if (!b.iconTables[d - 1])
                    b.iconTables[d - 1] = GKBitmapTable::Load(GKFormat("icons%d.bmp", d), kIconLoadFlags);
    }
    // Type ids index the tables as if joined end to end, skipping null slots. With tables of 100
    // and 60 bitmaps, type 130 is bitmap 30 of the second. An id past the end gives bitmap 0 of
    // table 0, or null.
    int32_t n = type;
    for (GKBitmapTable* table : b.iconTables) {
        if (!table) continue;
        if (n < table->Count()) return table->GetBitmap(n);
        n -= table->Count();
    }
    return b.iconTables[0] ? b.iconTables[0]->GetBitmap(0) : nullptr;
}
