// An edit field's mouse, focus and blink handling, and its drawing.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/GKCursor.h"
#include "core/GKInputState.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKDrawFlags.h"
#include "graphics/GKTextControl.h"
#include "graphics/GKTextLayout.h"
#include "platform/Cursor.h"
#include "platform/Messages.h"
#include "ui/GKFocus.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIScrollBar.h"

namespace {

// The standard cursor id loaded once into GKUi.editIBeamCursor when the field sets no cursor of
// its own.
constexpr int kIBeamCursor = 32513;

bool Inside(const GKRect& r, int32_t px, int32_t py) {
    // Sums are taken in 64 bits so x + w cannot overflow.
    return px >= r.x && py >= r.y && int64_t(px) < int64_t(r.x) + r.w && int64_t(py) < int64_t(r.y) + r.h;
}

// a cut to b; false when nothing is left.
bool Intersect(GKRect& a, const GKRect& b) {
    const int64_t l = std::max(a.x, b.x), t = std::max(a.y, b.y);
    const int64_t r = std::min(int64_t(a.x) + a.w, int64_t(b.x) + b.w);
    const int64_t btm = std::min(int64_t(a.y) + a.h, int64_t(b.y) + b.h);
    // On an empty result a is left unchanged.
    if (r <= l || btm <= t) return false;
    a = {int32_t(l), int32_t(t), int32_t(r - l), int32_t(btm - t)};
    return true;
}

// Whether `inner` lies wholly inside `outer` (an empty inner in none).
bool Holds(const GKRect& outer, GKRect inner) {
    const GKRect whole = inner;
    // Inner lies inside outer exactly when cutting it leaves its size unchanged.
    return Intersect(inner, outer) && inner.w == whole.w && inner.h == whole.h;
}

void FillRect(GKBuffer* buffer, const GKRect& r, GKColor color) {
    const bool filling = buffer->Flags() & GKDrawFill;
    buffer->SetFlags(GKDrawFill);
    buffer->SetColor(color);
    buffer->DrawRect(&r);
    // The fill flag is cleared only if it was not set before, leaving the buffer's flags as they
    // were.
    if (!filling) buffer->ClearFlags(GKDrawFill);
}

}  // namespace

// Releases the capture and tells the window, hides the caret and clears the selection; caret -1
// marks the field as not editing, which HandleMessage checks before recapturing.
void GKIEditButton::EndEditing(uint32_t* result) {
    if (GKCapturedHotspot == this) {
        *result |= GKHR_NOTIFY;
        GKCapturedHotspot = nullptr;
    }
    Redraw();
    startAtLast &= ~GKEDIT_CARETSHOWN;
    dragScroll = false;
    selStart = -1;
    caret = -1;
}

void GKIEditButton::SelectWordAt(int32_t position) {
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text.data);
    const int32_t len = Length();
    // The word is the run of characters above 32 around the position plus any spaces after it,
    // e.g. "ab cd" at 1 selects 0 to 3.
    int32_t start = std::clamp(position, 0, len), end = start;
    while (start > 0 && t[start - 1] > 32) --start;
    while (end < len && t[end] > 32) ++end;
    while (end < len && t[end] == ' ') ++end;
    selStart = start;
    caret = end;
    Redraw();
}

void GKIEditButton::DragScroll(int32_t px, int32_t py) {
    const GKRect r = TextRect();
    int32_t d = 0;
    if (style & GKES_MULTILINE)
        d = py >= r.y + r.h ? py - (r.y + r.h) + 1 : py < r.y ? py - r.y : 0;
    else if (style & GKES_SIDESCROLL)
        d = px >= r.x + r.w ? px - (r.x + r.w) + 1 : px < r.x ? px - r.x : 0;
    GKTimer& timer = GKUi.editDragTimer;
    dragScroll = d != 0;
    if (!dragScroll) {
        timer.SetElapsed(0);
        return;
    }
    // The farther out, the shorter the interval: d 1 gives 1000 / 4 = 250, d 40 gives 1000 / 9 =
    // 111.
    const uint32_t interval = uint32_t(1000 / (std::abs(d) / 8 + 4));
    const uint32_t elapsed = timer.Elapsed(0);
    // One step is scrolled per whole interval elapsed, and the remainder is kept so slow ticks
    // lose no steps.
    for (uint32_t i = 0; i < elapsed / interval; ++i) ScrollBy(d > 0 ? 1 : -1);
    if (elapsed >= interval) timer.SetElapsed(elapsed % interval);
}

uint32_t GKIEditButton::HandleMessage(uint32_t message) {
    const bool inside = message & GKHM_INSIDE;
    const uint32_t left = GKInputState.left;
    const bool press = left & GKButtonPressed, doubleClick = left & GKButtonDoubleClicked;
    // A read-only field only passes the pointer on to its scroll bar.
    if (style & GKES_READONLY) {
        if (inside && scrollBar) GKHotspotCallMessage(scrollBar, GKHM_INSIDE);
        return 0;
    }
    uint32_t result = 0;
    int32_t mx = 0, my = 0;
    GKGetMousePos(buffer, &mx, &my);
    const bool overBar = scrollBar && Inside(scrollBar->Bounds(), mx, my);
    if (message == GKHM_LOST) {
        EndEditing(&result);
    } else if (message == GKHM_GAINED || ((press || doubleClick) && inside)) {
        GKCapturedHotspot = this;
        result |= GKHR_NOTIFY;
        Redraw();
        if (message == GKHM_GAINED) {
            SetSelection(0, -1);
            // The Up or Down key that moved focus here is cleared so the key handling below does
            // not also move the caret.
            if (GKInputState.virtualKey == platform::VK_UP || GKInputState.virtualKey == platform::VK_DOWN)
                GKInputState.virtualKey = 0;
        }
        if (press) PlayEvent(2);
    } else if (press && !overBar) {
        EndEditing(&result);
    }
    // While the button is up and nothing holds the capture, a field still editing (caret 0 or
    // more) takes it back.
    if (!press && !GKCapturedHotspot && caret >= 0) GKCapturedHotspot = this;

    if (GKCapturedHotspot == this && message != GKHM_LOST) {
        startAtLast |= GKEDIT_PRESS;
        const int32_t px = mx - Bounds().x, py = my - Bounds().y;
        if (doubleClick && inside) {
            SelectWordAt(PositionFromPoint(px, py));
        } else if (press && inside) {
            caret = PositionFromPoint(px, py);
            // A Shift press keeps the old anchor and extends the selection to the click.
            if (!(GKInputState.modifiers & GKModShift)) selStart = caret;
            GKUi.editBlinkTimer.SetElapsed(0);
            afterBreak = true;
            columnKept = false;
            Redraw();
        } else if (left & GKButtonDown) {
            const int32_t at = PositionFromPoint(px, py);
            if (at != caret) {
                caret = at;
                Redraw();
            }
            // While the button is held the caret follows the pointer, and the field scrolls when
            // the pointer is beyond the text.
            DragScroll(mx, my);
        } else {
            dragScroll = false;
        }
        startAtLast &= ~GKEDIT_PRESS;
        const int32_t key = GKInputState.virtualKey;
        const uint8_t character = GKInputState.character;
        if (key || character) {
            const uint32_t modifiers = GKInputState.modifiers;
            const int32_t done = HandleCommandKey(key, character, modifiers);
            // Enter without modifier keys always tells the window; other commands do so only in a
            // GKES_NOTIFY field.
            if (key == platform::VK_RETURN && !(modifiers & GKModKeys)) result |= GKHR_NOTIFY;
            if (done && (style & GKES_NOTIFY)) result |= GKHR_NOTIFY;
        }
        // Each time the blink timer runs out the caret's phase flips and the field redraws.
        if (GKUi.editBlinkTimer.Remaining(-1) == 0) {
            startAtLast ^= GKEDIT_CARETSHOWN;
            Redraw();
        }
    }
    GKIButton::HandleMessage(0);
    if (inside) {
        result |= GKHR_CONSUMED;
        if (scrollBar) GKHotspotCallMessage(scrollBar, GKHM_INSIDE);
        // A hotspot with its own cursorId keeps that cursor over the field.
        if (!cursorId) {
            if (!GKUi.editIBeamCursor) GKUi.editIBeamCursor = platform::LoadStandardCursor(kIBeamCursor);
            GKSetCustomCursor(GKUi.editIBeamCursor, int32_t(Priority()));
        }
    }
    return result;
}

// A focus key warps the pointer into the field and gives it focus. Returning -1 claims the key:
// Left and Right always, Up and Down in an editable multi-line field unless the caret is already
// on the first line at the top or on the last line.
uint32_t GKIEditButton::HandleKey(uint32_t code) {
    if (code == GKKEY_FOCUS) {
        GKWarpPointer(id, Bounds().w - 16, kWarpCentre);
        GKHotspotSendMessage(id, GKHM_GAINED);
        return 1;
    }
    if (code != GKKEY_PRESSED || GKCapturedHotspot != this) return 0;
    const int32_t key = GKInputState.virtualKey;
    if (key == platform::VK_LEFT || key == platform::VK_RIGHT) return uint32_t(-1);
    if (key != platform::VK_UP && key != platform::VK_DOWN) return 0;
    if ((style & (GKES_MULTILINE | GKES_READONLY)) != GKES_MULTILINE) return 0;
    const std::vector<int32_t>& starts = WholeLines();
    const int32_t line = LineIndexOf(starts, caret);
    if (key == platform::VK_UP && line == 0 && topLine == 0) return 0;
    if (key == platform::VK_DOWN && line == int32_t(starts.size()) - 1) return 0;
    return uint32_t(-1);
}

void GKIEditButton::DrawSelection(int32_t lo, int32_t hi) {
    GKTextLayout layout;
    GKTextLayout::Wrap(&layout, textControl, false);
    const char* base = textControl->text;
    // Selection positions count in the whole display text, and the control's text starts
    // shownFrom_ characters into it.
    lo -= shownFrom_;
    hi -= shownFrom_;
    const int32_t len = int32_t(std::strlen(base));
    for (int32_t i = 0; i < layout.lines; ++i) {
        const char* start = GKTextLayout::LineStart(i);
        const char* next = GKTextLayout::LineStart(i + 1);
        if (!start) break;
        const int32_t s = int32_t(start - base), e = next ? int32_t(next - base) : len;
        const int32_t a = std::max(lo, s), b = std::min(hi, e);
        if (a >= b) continue;
        GKRect at;
        if (!textControl->GetCharRect(a, &at, false)) continue;
        const int32_t lineHeight = textControl->GetTextHeight(" ", -1);
        // The box is at least a space's height tall, so a line whose rectangle has no height is
        // still marked.
        GKRect box{at.x, at.y, textControl->GetTextWidth(base + a, b - a, false), std::max(at.h, lineHeight)};
        FillRect(buffer, box, colors[3]);
        GKRect clip;
        buffer->GetClipRect(&clip);
        GKRect cut = box;
        // The selected text is redrawn in the selection colour, clipped to its box, and the old
        // clip is put back.
        if (Intersect(cut, clip)) {
            buffer->SetClipRect(&cut);
            buffer->SetColor(colors[2]);
            textControl->DrawString(base + a, at.x, at.y, b - a);
            buffer->SetClipRect(&clip);
        }
    }
}

GKRect GKIEditButton::CaretRect() {
    GKRect at;
    // No caret is drawn in its hidden blink phase or when it lies before the control's text.
    if (!(startAtLast & GKEDIT_CARETSHOWN) || caret < shownFrom_ ||
        !textControl->GetCharRect(caret - shownFrom_, &at, false))
        return {};
    return {at.x, at.y, 1, at.h ? at.h : textControl->GetTextHeight(" ", -1)};
}

bool GKIEditButton::DescribePicture(const GKRect& area) {
    if (!textControl) return false;
    BindControl(true);
    textControl->GetLines(&shownLines_);
    int32_t a = 0, b = 0;
    const bool selected = GetSelection(&a, &b);
    next_.look = {buffer,   textControl,  OwnerAnim(),
                  Bounds(), area,         style,
                  Flags(),  currentFrame, {colors[0], colors[1], colors[2], colors[3], colors[4], colors[5]}};
    // Selection bounds are made relative to the control's text; without a selection both are 0.
    next_.SetRows(shownLines_, textControl->text, selected ? std::min(a, b) - shownFrom_ : 0,
                  selected ? std::max(a, b) - shownFrom_ : 0);
    next_.SetCaret(CaretRect());
    return true;
}

bool GKIEditButton::UnderAlwaysDrawn(const GKRect& area) const {
    // Walks back from the list's tail to this field, looking only at hotspots on the same buffer
    // that are drawn in every pass.
    for (const GKHotspot* h = GKHotspotList.tail; h && h != this; h = h->prev) {
        if (h->buffer != buffer || !(h->Flags() & GKHS_ALWAYSDRAW)) continue;
        GKRect meet = h->Bounds();
        if (Intersect(meet, area)) return true;
    }
    return false;
}

void GKIEditButton::PaintText(const GKRect& area) {
    // Colour -1 means transparent: what lies under the field is repainted in place of a fill.
    if (colors[1] == GKColor(-1)) GKRepaintUnder(id, area, 0);
    GKRect cut = area;
    buffer->SetClipRect(&cut);
    if (colors[1] != GKColor(-1)) FillRect(buffer, area, colors[1]);
    if (!textControl) return;
    buffer->SetColor(colors[0]);
    for (const GKTextLine& line : shownLines_)
        if (int64_t(line.y) + line.height > area.y && line.y < int64_t(area.y) + area.h)
            textControl->DrawLine(line);
    int32_t a = 0, b = 0;
    if (GetSelection(&a, &b)) DrawSelection(std::min(a, b), std::max(a, b));
    const GKRect& caretAt = next_.Caret();
    // The caret uses colors[4], or the text colour when that is -1.
    if (caretAt.w > 0) FillRect(buffer, caretAt, colors[4] == GKColor(-1) ? colors[0] : colors[4]);
}

bool GKIEditButton::DrawChangedRows(const GKRect& clip) {
    GKRect area = TextRect();
    // Only a clip that holds the whole text area leaves a picture to compare with next time.
    if (!Holds(clip, area) || UnderAlwaysDrawn(area)) return false;
    // Any failure returns false, and Draw then draws the field whole.
    if (!DescribePicture(area)) return false;
    std::vector<GKRect> bands;
    if (!next_.ChangedBands(shown_, &bands)) return false;
    for (const GKRect& band : bands) {
        GKRect restored = clip;
        // The caller's clip is set again before each band; PaintText narrows it to that band.
        buffer->SetClipRect(&restored);
        PaintText(band);
    }
    return true;
}

void GKIEditButton::Draw() {
    // Redraw's count, lowered by one in the hotspot pass, marks the field's own request; only that
    // may repaint just the changed rows.
    const bool ownRequest = redrawCount == kRowsRequest - 1;
    if (ownRequest) redrawCount = 0;
    if ((Flags() & GKHS_HIDDEN) || !buffer) {
        // A hidden or unbuffered field keeps no picture, so the next drawing is whole.
        shown_.valid = false;
        GKIButton::Draw();
        return;
    }
    GKRect saved;
    buffer->GetClipRect(&saved);
    GKBuffer* previous = GKBuffer::SelectBuffer(buffer);
    const GKColor savedColor = buffer->Color();
    bool drawn = ownRequest && DrawChangedRows(saved);
    if (!drawn) {
        GKIButton::Draw();
        const GKRect whole = TextRect();
        GKRect area = whole;
        if (Intersect(area, saved)) {
            // The new picture is kept for comparison only when the clip held the whole text
            // rectangle.
            drawn = DescribePicture(whole) && Holds(saved, whole);
            PaintText(area);
        }
    }
    // After a drawing the described picture becomes what is shown; otherwise shown_ is marked
    // invalid.
    if (drawn) std::swap(shown_, next_);
    shown_.valid = drawn;
    buffer->SetClipRect(&saved);
    buffer->SetColor(savedColor);
    GKBuffer::SelectBuffer(previous);
}
