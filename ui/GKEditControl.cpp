/*
 * Implements the "Edit" child window around a GKIEditButton model. GKCreateEditControl makes the
 * window and allocates an EditControl holding the field, its text control and a window buffer,
 * then attaches it as a window property. GKEditControlProc finds that state for each message and
 * frees it on WM_DESTROY. Keys go through Edit, which feeds the field, repaints and sends
 * EN_CHANGE when the text differs. Paint asks the parent for colours, clears the buffer and lets
 * the field draw before presenting.
 */
#include "ui/GKEditControl.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "core/GKInputState.h"
#include "graphics/GKColor.h"
#include "graphics/GKWinBuffer.h"
#include "graphics/GKWinTextControl.h"
#include "platform/MessageQueue.h"
#include "ui/GKButtonFactory.h"
#include "ui/GKIEditButton.h"

using namespace platform;

namespace {

constexpr const char* kStateProperty = "GearkitEditControlState";
// The text limit set at creation, and by EM_LIMITTEXT when wParam is 0 or larger than this.
constexpr int32_t kLargestText = 32767;
constexpr int32_t kInset = 1;
constexpr GKColor kDisabledText = GKRGB(128, 128, 128);

// The style bits of the window that choose the field's behaviour.
struct StyleBit {
    uint32_t window;
    uint32_t field;
};
// Each window ES_ bit that is set adds its field style, and FieldStyle always adds GKES_CLIPLINES
// as well.
constexpr StyleBit kStyleBits[] = {
    {ES_MULTILINE, GKES_MULTILINE},    {ES_UPPERCASE, GKES_UPPER},        {ES_LOWERCASE, GKES_LOWER},
    {ES_PASSWORD, GKES_MASKED},        {ES_AUTOHSCROLL, GKES_SIDESCROLL}, {ES_READONLY, GKES_READONLY},
    {ES_WANTRETURN, GKES_ENTERBREAKS}, {ES_NUMBER, GKES_DIGITS},
};

// One control: the field model, the font control it lays out with and the buffer it draws in.
struct EditControl {
    GKWinTextControl text{nullptr, 0};
    GKIEditButton field{nullptr, GKBT_EDIT, nullptr};
    std::unique_ptr<GKWinBuffer> buffer;
    uint32_t controlId = 0;
    bool focused = false;
};

EditControl* StateOf(WindowId window) {
    return reinterpret_cast<EditControl*>(WindowProperty(window, kStateProperty));
}

void Notify(WindowId window, EditControl& c, uint32_t code) {
    WindowId parent = ParentOf(window);
    if (!parent) return;
    // wParam packs the code into the high 16 bits and only the low word of the control id below
    // it, so ids 0x10005 and 0x5 look the same to the parent.
    SendWindowMessage(parent, WM_COMMAND, (uintptr_t(code) << 16) | (c.controlId & 0xFFFF), intptr_t(window));
}

uint32_t FieldStyle(uint32_t windowStyle) {
    uint32_t s = GKES_CLIPLINES;
    for (const StyleBit& b : kStyleBits)
        if (windowStyle & b.window) s |= b.field;
    return s;
}

void Paint(WindowId window, EditControl& c) {
    if (!c.buffer) return;
    GKEditControlColors colors;
    if (WindowId parent = ParentOf(window))
        SendWindowMessage(parent, WM_CTLCOLOREDIT, uintptr_t(&colors), intptr_t(window));
    GKIEditButton& f = c.field;
    const bool enabled = IsWindowEnabled(window);
    // Parent colours arrive as 0xBBGGRR, so the low byte is red: 0x0000FF gives GKRGB(255, 0, 0).
    // A disabled window always gets grey text, whatever the parent set.
    f.colors[0] = !enabled ? kDisabledText
                  : colors.textSet
                      ? GKRGB(colors.text & 0xFF, (colors.text >> 8) & 0xFF, (colors.text >> 16) & 0xFF)
                      : GKRGB(0, 0, 0);
    f.colors[1] = colors.backSet
                      ? GKRGB(colors.back & 0xFF, (colors.back >> 8) & 0xFF, (colors.back >> 16) & 0xFF)
                      : GKRGB(255, 255, 255);
    f.colors[4] = f.colors[0];
    // The caret is shown only while the control has focus and is not read-only.
    if (c.focused && !(f.style & GKES_READONLY))
        f.startAtLast |= GKEDIT_CARETSHOWN;
    else
        f.startAtLast &= ~GKEDIT_CARETSHOWN;
    GKRect all{0, 0, c.buffer->Width(), c.buffer->Height()};
    c.buffer->SetClipRect(&all);
    c.buffer->Clear(f.colors[1]);
    f.Draw();
    c.buffer->Present(&all);
}

// Runs one key or character through the field; the parent hears of a changed text.
void Edit(WindowId window, EditControl& c, int32_t key, uint8_t character) {
    if (!IsWindowEnabled(window)) return;
    uint32_t modifiers = 0;
    if (IsKeyDown(VK_CONTROL)) modifiers |= GKModCtrl;
    if (IsKeyDown(VK_SHIFT)) modifiers |= GKModShift;
    if (IsKeyDown(VK_MENU)) modifiers |= GKModAlt;
    // The copy taken before the key lets the comparison below spot any change, so keys that only
    // move the caret send no EN_CHANGE.
    const std::string before = c.field.GetText();
    c.field.HandleCommandKey(key, character, modifiers);
    Paint(window, c);
    if (before != c.field.GetText()) Notify(window, c, EN_CHANGE);
}

// Puts a text in place of the whole text as it stands (no escapes).
void Replace(EditControl& c, const char* text) {
    // Selecting from 0 to the end makes ReplaceSelection swap out the whole text. Afterwards the
    // caret, selection (-1 for none) and scroll offsets go back to the start.
    c.field.selStart = 0;
    c.field.caret = c.field.Length();
    c.field.ReplaceSelection(text ? text : "");
    c.field.caret = 0;
    c.field.selStart = -1;
    c.field.hOffset = 0;
    c.field.topLine = 0;
}

}  // namespace

WindowId GKCreateEditControl(WindowId parent, const char* text, uint32_t style, Rect rect,
                             uint32_t controlId) {
    WindowDesc desc;
    desc.className = kEditClassName;
    desc.proc = GKEditControlProc;
    desc.style = style;
    desc.parent = parent;
    desc.rect = rect;
    WindowId window = NewWindow(desc);
    if (!window) return 0;
    // On allocation failure the new window is deleted, so no window is left without state.
    auto* c = new (std::nothrow) EditControl;
    if (!c) {
        DeleteWindow(window);
        return 0;
    }
    c->controlId = controlId;
    GKIEditButton& f = c->field;
    for (int32_t& s : f.sounds) s = -1;
    f.SetRect({0, 0, rect.w, rect.h});
    f.SetMargins(kInset + 1, kInset, kInset + 1, kInset);
    f.SetFont(&c->text, nullptr);
    f.SetStyle(FieldStyle(style));
    f.SetMaxLength(kLargestText);
    c->buffer = std::make_unique<GKWinBuffer>(window, 16, true);
    f.buffer = c->buffer.get();
    // Until this property is set, the procedure passes every message to DefaultWindowProcedure.
    SetWindowProperty(window, kStateProperty, reinterpret_cast<intptr_t>(c));
    Replace(*c, text);
    Paint(window, *c);
    return window;
}

const char* GKEditControlText(WindowId window) {
    EditControl* c = StateOf(window);
    return c ? c->field.GetText() : nullptr;
}

intptr_t GKEditControlProc(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    EditControl* c = StateOf(window);
    if (!c) return DefaultWindowProcedure(window, message, wParam, lParam);
    GKIEditButton& f = c->field;
    switch (message) {
        case WM_DESTROY:
            // The property is removed before the state is freed, so later messages fall through to
            // the default procedure.
            RemoveWindowProperty(window, kStateProperty);
            delete c;
            return 0;
        case WM_SETTEXT:
            Replace(*c, reinterpret_cast<const char*>(lParam));
            Paint(window, *c);
            Notify(window, *c, EN_CHANGE);
            return 1;
        case WM_GETTEXT: {
            char* out = reinterpret_cast<char*>(lParam);
            if (!out || wParam == 0) return 0;
            // wParam counts room for the NUL, so at most wParam - 1 characters are copied. With
            // wParam 4 and the text "hello", "hel" is copied and 3 is returned.
            const size_t n = std::min(size_t(f.Length()), size_t(wParam) - 1);
            std::memcpy(out, f.GetText(), n);
            out[n] = 0;
            return intptr_t(n);
        }
        case WM_GETTEXTLENGTH:
            return f.Length();
        case EM_LIMITTEXT: {
            const int32_t n =
                wParam == 0 || wParam > uintptr_t(kLargestText) ? kLargestText : int32_t(wParam);
            f.SetMaxLength(n);
            return 0;
        }
        case EM_SETSEL:
            f.SetSelection(int32_t(intptr_t(wParam)), int32_t(lParam));
            Paint(window, *c);
            return 0;
        case EM_GETRECT: {
            auto* r = reinterpret_cast<Rect*>(lParam);
            if (!r) return 0;
            const GKRect t = f.TextRect();
            *r = Rect{t.x, t.y, t.w, std::max(c->text.GetTextHeight(" ", -1), 1)};
            return 0;
        }
        case WM_GETDLGCODE:
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_ENABLE:
            Paint(window, *c);
            return 0;
        case WM_SIZE: {
            const Rect r = WindowRect(window);
            f.SetRect({0, 0, r.w, r.h});
            // The buffer is made again for the new size, and the field is pointed at it before
            // painting, since the reset frees the old buffer.
            c->buffer = std::make_unique<GKWinBuffer>(window, 16, true);
            f.buffer = c->buffer.get();
            Paint(window, *c);
            return 0;
        }
        case WM_SETFOCUS:
            c->focused = true;
            Paint(window, *c);
            Notify(window, *c, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            c->focused = false;
            f.selStart = -1;
            Paint(window, *c);
            Notify(window, *c, EN_KILLFOCUS);
            return 0;
        case WM_KEYDOWN:
            // Keys arrive with character 0 and characters with key 0, which is how the field tells
            // them apart.
            Edit(window, *c, int32_t(wParam), 0);
            return 0;
        case WM_CHAR:
            Edit(window, *c, 0, uint8_t(wParam));
            return 0;
        case WM_LBUTTONDOWN:
            if (!IsWindowEnabled(window)) return 0;
            if (FocusWindow() != window) SetFocusWindow(window);
            // The caret and the selection start both go to the pressed point, taken from lParam's
            // signed low and high words, so the selection is empty.
            f.caret =
                f.PositionFromPoint(SignedLowWord(uintptr_t(lParam)), SignedHighWord(uintptr_t(lParam)));
            f.selStart = f.caret;
            Paint(window, *c);
            return 0;
        case WM_PAINT:
            Paint(window, *c);
            return 0;
        default:
            return DefaultWindowProcedure(window, message, wParam, lParam);
    }
}
