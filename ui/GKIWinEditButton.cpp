/*
 * Manages an interface button that lays a native edit control over its rectangle. The control is
 * made lazily by Draw, HandleMessage or Enable once a caller's text buffer is set, and then
 * follows the button's moves, resizes and enabled state. GKWinEditParentProc turns the control's
 * colour requests and notifications into hotspot messages, and the subclass procedure routes key
 * messages to the game's input. The shared globals are GKCapturedHotspot, which marks the button
 * holding the keyboard, and GKUi.winEditBrush.
 */
#include "ui/GKIWinEditButton.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/GKCursor.h"
#include "core/GKError.h"
#include "core/GKFile.h"
#include "core/GKInputState.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKDrawFlags.h"
#include "graphics/GKPalette.h"
#include "platform/MessageQueue.h"
#include "ui/GKButtonFactory.h"
#include "ui/GKEditControl.h"
#include "ui/GKRecordReader.h"
#include "ui/GKWindow.h"

using namespace platform;

namespace {

constexpr uint32_t kKeptStyle = 0x2FFEFFFF;
constexpr uint32_t kAddedStyle = 0x50010000;  // child, visible, tab stop
constexpr uint32_t kClicked = GKButtonPressed | GKButtonDoubleClicked;

void Put(std::vector<uint8_t>& out, uint32_t v) {
    // Little-endian: 0x11223344 is pushed as 44 33 22 11, the order the constructor reads it back.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

GKIWinEditButton* AsWinEdit(GKHotspot* h) {
    return h && h->type == GKBT_WINEDIT ? dynamic_cast<GKIWinEditButton*>(h) : nullptr;
}

// The listed native edit button whose control is `control`.
GKIWinEditButton* ButtonOfControl(WindowId control) {
    // A null control matches no button, even one whose editWindow is still 0.
    if (!control) return nullptr;
    for (GKHotspot* h = GKHotspotList.head; h; h = h->next)
        if (GKIWinEditButton* b = AsWinEdit(h); b && b->editWindow == control) return b;
    return nullptr;
}

// A GKColor as 0xBBGGRR: a palette index through the buffer's palette, a 16-bit pixel by its
// 5-5-5 fields, an RGB value as it is.
uint32_t ToRgb(GKColor c, const GKBuffer* buffer) {
    if (GKColorIsPixel(c)) {
        const uint32_t r = (c >> 10) & 0x1F, g = (c >> 5) & 0x1F, b = c & 0x1F;
        // Each 5-bit field is scaled by 8, so a full field of 31 gives 248 and pure red 0x7C00
        // becomes 0x0000F8.
        return (r << 3) | (g << 3) << 8 | (b << 3) << 16;
    }
    // Values up to 0xFF count as palette indices only when the buffer has a palette; otherwise
    // they fall through as RGB.
    if (c <= 0xFF && buffer && buffer->Palette()) {
        const GKPalette::Entry& e = buffer->Palette()->entries[c];
        return uint32_t(e.red) | uint32_t(e.green) << 8 | uint32_t(e.blue) << 16;
    }
    return c & 0xFFFFFF;
}

}  // namespace

GKIWinEditButton::GKIWinEditButton(GKInterface* owner_, uint32_t type_, GKRecordReader* record)
    : GKIButton(owner_, type_, record) {
    startAtLast = 0;
    if (!record) return;
    const uint32_t v = GKInterfaceFileVersion;
    // Records older than 2000 hold 18 bytes this class skips, so style and colours stay 0. From
    // 2003 on the style is 32 bits, before that 16, and Save always writes 32.
    if (v < 2000) {
        record->Skip(18);
        return;
    }
    editStyle = v >= 2003 ? record->U32() : record->U16();
    textColor = record->U32();
    backColor = record->U32();
}

GKIWinEditButton::~GKIWinEditButton() {
    if (editWindow) DeleteWindow(editWindow);
    if (GKCapturedHotspot == this) GKCapturedHotspot = nullptr;
}

void GKIWinEditButton::CreateEditWindow() {
    // startAtLast is set only after a buffer exists, so calls made before GKSetWinEditBuffer still
    // leave the control to be made later.
    if (editWindow || !text) return;
    startAtLast = 1;
    WindowId parent = buffer ? buffer->GetWindow() : 0;
    // Without a live buffer window the control goes on the main window.
    if (!IsWindowAlive(parent)) parent = GKMainWindow;
    int ox = 0, oy = 0;
    if (buffer) buffer->GetOrigin(&ox, &oy);
    const uint32_t style = (editStyle & kKeptStyle) | kAddedStyle;
    // Bounds are converted to the parent's coordinates by subtracting the buffer's origin.
    editWindow = GKCreateEditControl(parent, nullptr, style,
                                     Rect{Bounds().x - ox, Bounds().y - oy, Bounds().w, Bounds().h}, id);
    if (!editWindow) return;
    const WindowProc previous = SetWindowProcedure(editWindow, GKWinEditSubclassProc);
    // GKWinEditSubclassProc reads this property to pass on the messages it does not keep.
    SetWindowProperty(editWindow, kDefaultEditProcProperty, reinterpret_cast<intptr_t>(previous));
    Rect format;
    SendWindowMessage(editWindow, EM_GETRECT, 0, reinterpret_cast<intptr_t>(&format));
    // Centres the text vertically: with Bounds h 30 and a format rect h 16, d is 7, so the control
    // moves down 7 and loses 14 in height.
    const int32_t d = (Bounds().h - format.h) / 2;
    if (d > 0) {
        Rect r = WindowRect(editWindow);
        MoveWindowTo(editWindow, Rect{r.x, r.y + d, r.w, r.h - 2 * d});
    }
    if (editStyle & ES_READONLY) SetWindowEnabled(editWindow, false);
    // One character is kept back for the NUL of the caller's textLimit-sized buffer.
    if (textLimit) SendWindowMessage(editWindow, EM_LIMITTEXT, textLimit - 1, 0);
    SendWindowMessage(editWindow, WM_SETTEXT, 0, reinterpret_cast<intptr_t>(text));
}

void GKIWinEditButton::Draw() {
    if (!startAtLast) CreateEditWindow();
    GKIButton::Draw();
    if (!editWindow) return;
    if (Flags() & GKHS_HIDDEN) {
        ShowWindowAs(editWindow, SW_HIDE);
        return;
    }
    ShowWindowAs(editWindow, SW_SHOW);
    // Fills the button's rectangle with backColor, then restores the buffer's colour, fill flag
    // and selected buffer as they were.
    if (!buffer) return;
    const bool filling = buffer->Flags() & GKDrawFill;
    buffer->SetFlags(GKDrawFill);
    const GKColor old = buffer->SetColor(backColor);
    GKBuffer* previous = GKBuffer::SelectBuffer(buffer);
    buffer->DrawRect(&Bounds());
    GKBuffer::SelectBuffer(previous);
    buffer->SetColor(old);
    if (!filling) buffer->ClearFlags(GKDrawFill);
}

uint32_t GKIWinEditButton::HandleMessage(uint32_t message) {
    // Destroys the control; startAtLast stays set, so it is not made again by later Draw or
    // HandleMessage calls.
    if (message == 8) {
        if (editWindow) DeleteWindow(editWindow);
        editWindow = 0;
        return 0;
    }
    if (!startAtLast) CreateEditWindow();
    GKSetCursorShape(GKCursorDefault, int32_t(Priority()));
    uint32_t result = message;
    const uint32_t left = GKInputState.left;
    bool leaving = message & GKHM_LOST;
    // With no click and no gain or loss, the message passes through, still consumed while this
    // button holds the keyboard.
    if (!leaving && !(left & kClicked) && !(message & GKHM_GAINED))
        return result | (GKCapturedHotspot == this ? uint32_t(GKHR_CONSUMED) : 0u);
    // A click outside the button counts as leaving it.
    if (!leaving && !(message & (GKHM_INSIDE | GKHM_GAINED))) leaving = true;
    if (leaving) {
        if (GKCapturedHotspot == this) {
            // Toggling the enabled state takes focus off the control while a modeless dialog is
            // up; otherwise the main window is given the focus.
            if (GKModelessDialog && editWindow) {
                SetWindowEnabled(editWindow, false);
                SetWindowEnabled(editWindow, true);
            } else if (GKMainWindow) {
                SetFocusWindow(GKMainWindow);
            }
            result |= GKHR_NOTIFY;
        }
        redrawCount = 1;
        if (GKCapturedHotspot == this) GKCapturedHotspot = nullptr;
        return result;
    }
    if (editWindow && FocusWindow() != editWindow) {
        SetFocusWindow(editWindow);
        // Selects the whole text so typing replaces it.
        SendWindowMessage(editWindow, EM_SETSEL, 0, -1);
    }
    GKCapturedHotspot = this;
    redrawCount = 1;
    return result | GKHR_CONSUMED;
}

void GKIWinEditButton::Move(int32_t dx, int32_t dy, bool imageToo) {
    GKIButton::Move(dx, dy, imageToo);
    if (!editWindow) return;
    const Rect r = WindowRect(editWindow);
    MoveWindowTo(editWindow, Rect{r.x + dx, r.y + dy, r.w, r.h});
}

void GKIWinEditButton::Resize(int32_t dw, int32_t dh, uint32_t resizeFlags) {
    GKIButton::Resize(dw, dh, resizeFlags);
    if (!editWindow) return;
    const Rect r = WindowRect(editWindow);
    // Grows the control by the same deltas, keeping its top-left corner.
    MoveWindowTo(editWindow, Rect{r.x, r.y, r.w + dw, r.h + dh});
}

void GKIWinEditButton::Enable(bool on) {
    if (!startAtLast) CreateEditWindow();
    if (editWindow) SetWindowEnabled(editWindow, on);
}

bool GKIWinEditButton::Save(GKFile* file) {
    const int32_t tried = startAtLast;
    // The base record is written with startAtLast at 0, and the value is put back afterwards.
    startAtLast = 0;
    const bool ok = GKIButton::Save(file);
    startAtLast = tried;
    if (!ok) return false;
    std::vector<uint8_t> out;
    // The three 32-bit fields follow the base record in the order the constructor reads them.
    Put(out, editStyle);
    Put(out, textColor);
    Put(out, backColor);
    file->Write(out.data(), out.size());
    return GKLastError != GKErrWrite;
}

const char* GKIWinEditButton::GetText() {
    if (text) return text;
    copy_.clear();
    if (editWindow) {
        const intptr_t n = SendWindowMessage(editWindow, WM_GETTEXTLENGTH, 0, 0);
        // One extra byte for the NUL; the string is then cut at the first NUL the control wrote.
        // Without a control the result is empty, and the pointer stays valid until the next call.
        copy_.assign(size_t(n > 0 ? n : 0) + 1, '\0');
        SendWindowMessage(editWindow, WM_GETTEXT, copy_.size(), reinterpret_cast<intptr_t>(copy_.data()));
        copy_.resize(std::strlen(copy_.c_str()));
    }
    return copy_.c_str();
}

intptr_t GKWinEditParentProc(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_CTLCOLOREDIT) {
        GKIWinEditButton* b = ButtonOfControl(WindowId(lParam));
        auto* colors = reinterpret_cast<GKEditControlColors*>(wParam);
        // Colour 0 means unset: with neither colour set, or no buffer, the control keeps its
        // default colours.
        if (!b || !b->text || !colors || (!b->textColor && !b->backColor)) return 0;
        if (b->backColor) {
            colors->back = ToRgb(b->backColor, b->buffer);
            colors->backSet = true;
        }
        if (b->textColor) {
            colors->text = ToRgb(b->textColor, b->buffer);
            colors->textSet = true;
        }
        // The cached brush: one of the background colour, made again only when it changes.
        GKUi.winEditBrush = colors->back | 0x01000000u;
        return intptr_t(GKUi.winEditBrush);
    }
    if (message != WM_COMMAND) return 0;
    const uint32_t code = HighWord(wParam), command = LowWord(wParam);
    GKIWinEditButton* b = ButtonOfControl(WindowId(lParam));
    if (b && code == EN_SETFOCUS) {
        GKHotspotCallMessage(b, GKHM_GAINED);
        return 0;
    }
    // Commands 1 and 2 with code 0 end the captured button's editing: it gets the lost message and
    // notification, and the command is forwarded to the window as GKWM_HOTSPOT.
    if (code == 0 && (command == 1 || command == 2)) {
        GKIWinEditButton* holder = AsWinEdit(GKCapturedHotspot);
        if (!holder) return 0;
        GKHotspotCallMessage(holder, GKHM_LOST);
        GKHotspotCallNotify(holder, GKHM_LOST);
        SendWindowMessage(window, GKWM_HOTSPOT, command, 0);
        return 0;
    }
    if (!b) return 0;
    if (code == EN_KILLFOCUS) {
        // The notification is sent only when this button held the keyboard.
        if (GKCapturedHotspot == b) {
            GKCapturedHotspot = nullptr;
            GKHotspotCallNotify(b, 0);
        }
        GKUi.winEditBrush = 0;
        return 0;
    }
    if (code == EN_CHANGE) {
        if (b->text && b->textLimit)
            SendWindowMessage(b->editWindow, WM_GETTEXT, b->textLimit, reinterpret_cast<intptr_t>(b->text));
        if (b->Flags() & kWinEditNotifyChange) GKHotspotCallNotify(b, 0);
        return 0;
    }
    return 0;
}

intptr_t GKWinEditSubclassProc(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    auto previous = reinterpret_cast<WindowProc>(WindowProperty(window, kDefaultEditProcProperty));
    if (!previous) previous = DefaultWindowProcedure;
    switch (message) {
        case WM_KILLFOCUS:
            // With no window taking the focus, it goes back to the control's parent.
            if (wParam == 0)
                if (WindowId parent = ParentOf(window)) SetFocusWindow(parent);
            break;
        case WM_GETDLGCODE:
            // Keeps a dialog from taking any key for its own navigation.
            return DLGC_WANTALLKEYS;
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
            GKHandleInputMessage(window, message, wParam, lParam);
            // Every key message reaches the game's input first; Tab, Enter and Escape stop there,
            // the others go on to the control's own procedure.
            if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE) return 0;
            break;
        default:
            break;
    }
    return previous(window, message, wParam, lParam);
}

namespace {

GKIWinEditButton* FindWinEdit(uint32_t id) { return id ? AsWinEdit(GKFindButton(id)) : nullptr; }

}  // namespace

bool GKSetWinEditBuffer(uint32_t id, char* buffer, uint32_t limit) {
    GKIWinEditButton* b = FindWinEdit(id);
    if (!b) return false;
    b->text = buffer;
    // Setting a buffer is what lets a button whose control was never made get one on its next
    // Draw, HandleMessage or Enable.
    b->textLimit = limit;
    if (b->editWindow) {
        SendWindowMessage(b->editWindow, EM_LIMITTEXT, limit ? limit - 1 : 0, 0);
        if (buffer) SendWindowMessage(b->editWindow, WM_SETTEXT, 0, reinterpret_cast<intptr_t>(buffer));
    }
    return true;
}

const char* GKGetWinEditText(uint32_t id) {
    GKIWinEditButton* b = FindWinEdit(id);
    return b ? b->GetText() : nullptr;
}

bool GKSetWinEditColors(uint32_t id, GKColor text, GKColor back) {
    GKIWinEditButton* b = FindWinEdit(id);
    if (!b) return false;
    b->textColor = text;
    b->backColor = back;
    // Repaints so that the control asks for its colours again through WM_CTLCOLOREDIT.
    if (b->editWindow) InvalidateWindow(b->editWindow);
    return true;
}

int64_t GKParseNumber(const char* text) {
    if (!text) return 0;
    // "0x1F" gives 31 and "12" gives 12; parsing stops at the first character that is not a digit
    // of the base, so "0x" alone gives 0.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return std::strtoll(text + 2, nullptr, 16);
    return std::strtoll(text, nullptr, 10);
}
