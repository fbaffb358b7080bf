// The editing keys of an edit field and its clipboard commands.
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "core/GKClipboard.h"
#include "core/GKInputState.h"
#include "graphics/GKTextControl.h"
#include "graphics/GKTextLayout.h"
#include "platform/Messages.h"
#include "ui/GKIEditButton.h"

namespace {

// Both copying and pasting open the clipboard in this one format, so a field's copy pastes back
// into any field.
constexpr const char* kClipboardFormat = "TEXT";
// With Ctrl, Alt or right Alt held a key types nothing, so Ctrl+A, Ctrl+C, Ctrl+X and Ctrl+V run
// their commands without also inserting the letter.
constexpr uint32_t kTypingBlocked = GKModCtrl | GKModAlt | GKModRightAlt;
// The command letters are matched as virtual keys by their upper-case character codes.
constexpr int32_t kKeyA = 'A', kKeyC = 'C', kKeyV = 'V', kKeyX = 'X';

// Every control code and the space count as blank, both for Ctrl word jumps and for trimming the
// end of a wrapped line.
bool Blank(unsigned char c) { return c <= 32; }

// The sound event of each result: typed 0, moved 1, deleted 3; copied and nothing are silent.
int32_t SoundEventOf(int32_t result) {
    switch (result) {
        case GKER_CHANGED:
            return 0;
        case GKER_MOVED:
            return 1;
        case GKER_DELETED:
            return 3;
        default:
            return -1;
    }
}

// The character a key types in a field of this style, or 0 for none.
uint8_t Typed(uint8_t c, uint32_t style, uint32_t modifiers) {
    // These codes type nothing; backspace, for one, also arrives as a virtual key, and the switch
    // in HandleCommandKey handles it there.
    if (c == 0 || c == 8 || c == 9 || c == 17 || c == 27) return 0;
    // Enter is tested before the modifiers, so in a GKES_ENTERBREAKS field Ctrl+Enter still types
    // a line break.
    if (c == 13) return (style & GKES_ENTERBREAKS) ? '\n' : 0;
    if (modifiers & kTypingBlocked) return 0;
    if ((style & GKES_DIGITS) && (c < '0' || c > '9')) return 0;
    // The digit filter runs first; with both GKES_UPPER and GKES_LOWER set, upper case wins
    // because it returns first.
    if ((style & GKES_UPPER) && c >= 'a' && c <= 'z') return uint8_t(c - 'a' + 'A');
    if ((style & GKES_LOWER) && c >= 'A' && c <= 'Z') return uint8_t(c - 'A' + 'a');
    return c;
}

}  // namespace

// Deletes the selection, then inserts as much of insert at the caret as the room allows; returns
// whether the text changed, which also sets modified and asks for a redraw.
bool GKIEditButton::ReplaceSelection(const char* insert) {
    if (!text.data) return false;
    int32_t len = Length();
    // The caret is -1 while the field is not editing, so it is clamped before it is used as an
    // index.
    caret = std::clamp(caret, 0, len);
    bool changed = false;
    if (selStart >= 0 && selStart != caret) {
        const int32_t lo = std::min(selStart, caret), hi = std::min(std::max(selStart, caret), len);
        // The moved tail includes the terminator (len - hi + 1 bytes), so the text stays
        // terminated.
        std::memmove(text.data + lo, text.data + hi, size_t(len - hi) + 1);
        len -= hi - lo;
        caret = lo;
        changed = hi > lo;
    }
    // The selection collapses even when nothing is inserted.
    selStart = -1;
    if (insert) {
        // Room is bounded by both Limit() and the buffer less its terminator, e.g. Limit 10, count
        // 8, len 5 gives min(10, 7) - 5 = 2; max with 0 covers a text already longer.
        const int32_t room = std::max(std::min(Limit(), text.count - 1) - len, 0);
        // The insert is cut to the room; the buffer is never grown here.
        const int32_t n = int32_t(std::min(std::strlen(insert), size_t(room)));
        if (n > 0) {
            std::memmove(text.data + caret + n, text.data + caret, size_t(len - caret) + 1);
            std::memcpy(text.data + caret, insert, size_t(n));
            caret += n;
            changed = true;
        }
    }
    if (changed) {
        modified = true;
        Redraw();
    }
    return changed;
}

// Only an editable single-line field that does not scroll sideways is fitted: characters before
// the caret are removed one at a time, rebinding and measuring after each, until the text lies on
// one line no wider than the room. Returns how many were removed.
int32_t GKIEditButton::FitText() {
    if ((style & (GKES_READONLY | GKES_MULTILINE | GKES_SIDESCROLL)) || !textControl) return 0;
    const int32_t room = Bounds().w - marginLeft - marginRight;
    int32_t removed = 0;
    while (caret > 0) {
        BindControl(false);
        int32_t width = 0;
        const int32_t lines = textControl->GetTextExtent(&width, nullptr);
        // The text fits once the layout makes at most one line and that line fits the width
        // between the margins.
        if (lines <= 1 && width <= room) break;
        const int32_t len = Length();
        std::memmove(text.data + caret - 1, text.data + caret, size_t(len - caret) + 1);
        --caret;
        ++removed;
        // Without a declared maximum the buffer size drops by one for each removed character.
        if (maxLength < 0 && text.count > 1) text.SetSize(text.count - 1);
    }
    if (removed) Redraw();
    return removed;
}

// A multi-line field scrolls by the fewest lines that bring the caret's line into view; a
// single-line field moves hOffset.
void GKIEditButton::ScrollToCaret() {
    if (caret < 0 || !textControl) return;
    if (style & GKES_MULTILINE) {
        const std::vector<int32_t>& starts = WholeLines();
        const int32_t line = LineIndexOf(starts, caret);
        const int32_t visible = GetVisibleLines();
        if (line < topLine)
            SetTopLine(line);
        else if (line >= topLine + visible)
            SetTopLine(line - visible + 1);
        return;
    }
    if (caret < hOffset) {
        hOffset = caret;
        Redraw();
        return;
    }
    // Bound from the start, the control's text is the whole display text, so caret and hOffset
    // index it directly.
    BindControl(false);
    const char* shown = textControl->text;
    const int32_t room = TextRect().w;
    const int32_t old = hOffset;
    // hOffset advances one character at a time until the text from it to the caret fits the text
    // rectangle's width.
    while (hOffset < caret && textControl->GetTextWidth(shown + hOffset, caret - hOffset, true) > room)
        ++hOffset;
    if (hOffset != old) Redraw();
}

void GKIEditButton::WholeLayout() {
    BindControl(false);
    // A height no text reaches, so the wrap below lays out every line, not just those that fit the
    // field.
    textControl->h = std::numeric_limits<int32_t>::max() / 2;
    GKTextLayout::Wrap(nullptr, textControl, true);
}

int32_t GKIEditButton::CaretX() {
    WholeLayout();
    GKRect r;
    // Falls back to the control's left edge when no rectangle is found for the caret.
    return textControl->GetCharRect(caret, &r, false) ? r.x : textControl->x;
}

int32_t GKIEditButton::PositionOnLine(const std::vector<int32_t>& starts, int32_t line, int32_t px) {
    WholeLayout();
    GKRect r;
    // The rectangle of the line's first character gives the line's y, and the character at the
    // kept column on that y becomes the caret.
    if (!textControl->GetCharRect(starts[size_t(line)], &r, false)) return caret;
    const char* at = textControl->CharFromPoint(px, r.y);
    return at ? int32_t(at - textControl->text) : caret;
}

bool GKIEditButton::MoveLines(int32_t delta, bool page) {
    const std::vector<int32_t>& starts = WholeLines();
    const int32_t last = int32_t(starts.size()) - 1;
    const int32_t line = LineIndexOf(starts, caret);
    // The target is clamped to the first and last lines, so a page move near an end moves only as
    // far as there are lines.
    const int32_t target = std::clamp(line + delta, 0, last);
    if (target == line) return false;
    // The column is taken on the first vertical move only, so Up through a short line and Up again
    // returns to the first x; other keys clear columnKept.
    if (!columnKept) {
        columnX = CaretX();
        columnKept = true;
    }
    caret = PositionOnLine(starts, target, columnX);
    // A page move scrolls by the lines actually moved; SetTopLine clamps the result.
    if (page) SetTopLine(topLine + (target - line));
    return true;
}

void GKIEditButton::CopySelection() {
    const int32_t lo = std::min(selStart, caret), hi = std::max(selStart, caret);
    GKClipboard clip;
    if (!clip.Open(kClipboardFormat, "w")) return;
    // Positions count in the whole display text, so a masked field copies its mask.
    const int32_t saved = hOffset;
    // hOffset is restored straight after the call, so copying never moves the view.
    hOffset = 0;
    const char* shown = GetDisplayText();
    hOffset = saved;
    const int32_t len = int32_t(std::strlen(shown));
    const int32_t from = std::clamp(lo, 0, len), to = std::clamp(hi, 0, len);
    // The selected bytes are written, then a terminating zero.
    clip.Write(shown + from, size_t(to - from));
    const char nul = 0;
    clip.Write(&nul, 1);
    clip.Close();
}

void GKIEditButton::Paste() {
    GKClipboard clip;
    if (!clip.Open(kClipboardFormat, "r")) return;
    const int64_t size = clip.Size();
    // A declared maximum caps what is read, e.g. maxLength 4 with 10 bytes on the clipboard reads
    // 4 into a 5-byte buffer; ReplaceSelection then cuts it to the room left.
    const int64_t n = maxLength >= 0 ? maxLength : std::max<int64_t>(size, 0);
    std::vector<char> buffer(size_t(std::min<int64_t>(n, size)) + 1, 0);
    const size_t got = clip.Read(buffer.data(), buffer.size() - 1);
    // The buffer is terminated at the count actually read, so a short read leaves no stale bytes.
    buffer[std::min(got, buffer.size() - 1)] = 0;
    ReplaceSelection(buffer.data());
    clip.Close();
}

// Types the key's character first, then runs the key's command, so one call may do both; the
// result picks the sound and, in HandleMessage, whether the window is told.
int32_t GKIEditButton::HandleCommandKey(int32_t key, uint8_t character, uint32_t modifiers) {
    if (style & GKES_READONLY) return GKER_NONE;
    const int32_t oldCaret = caret;
    const bool ctrl = modifiers & GKModCtrl;
    const bool shift = modifiers & GKModShift;
    const bool multi = style & GKES_MULTILINE;
    caret = std::clamp(caret, 0, Length());
    int32_t result = GKER_NONE;
    bool selectedAll = false;  // the new selection is kept, not collapsed onto the caret
    if (uint8_t c = Typed(character, style, modifiers)) {
        const char one[2] = {char(c), 0};
        if (ReplaceSelection(one)) result = GKER_CHANGED;
    }
    const bool vertical = key == platform::VK_UP || key == platform::VK_DOWN || key == platform::VK_PRIOR ||
                          key == platform::VK_NEXT;
    if (!vertical || !multi) columnKept = false;
    if (!multi && key == platform::VK_UP) key = platform::VK_LEFT;
    if (!multi && key == platform::VK_DOWN) key = platform::VK_RIGHT;
    // Text and length are read after typing, which may already have changed them.
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text.data);
    const int32_t len = Length();
    const bool selected = selStart >= 0 && selStart != caret;
    switch (key) {
        case platform::VK_BACK:
            // Backspace selects the character before the caret and deletes it; at the start with
            // no selection nothing is removed, yet the result is still GKER_DELETED.
            if (!selected && caret > 0) selStart = caret - 1;
            ReplaceSelection(nullptr);
            result = GKER_DELETED;
            break;
        case platform::VK_DELETE:
            if (!selected) {
                // At the end of the text selStart becomes -1, so ReplaceSelection deletes nothing.
                selStart = caret < len ? caret + 1 : -1;
                // Right after a click (afterBreak), with a line break just before the caret,
                // Delete removes that break instead of the next character.
                if (afterBreak && caret > 0 && t[caret - 1] == '\n') selStart = caret - 1;
            }
            ReplaceSelection(nullptr);
            result = GKER_DELETED;
            break;
        case platform::VK_LEFT:
            if (caret == 0) break;
            --caret;
            if (ctrl)
                while (caret > 0 && !(!Blank(t[caret]) && Blank(t[caret - 1]))) --caret;
            result = GKER_MOVED;
            break;
        case platform::VK_RIGHT:
            if (caret >= len) break;
            ++caret;
            if (ctrl)
                while (caret < len && !(!Blank(t[caret]) && Blank(t[caret - 1]))) ++caret;
            result = GKER_MOVED;
            break;
        case platform::VK_UP:
        case platform::VK_DOWN:
            if (MoveLines(key == platform::VK_UP ? -1 : 1, false)) result = GKER_MOVED;
            break;
        case platform::VK_PRIOR:
        case platform::VK_NEXT:
            if (multi && MoveLines(key == platform::VK_PRIOR ? -GetVisibleLines() : GetVisibleLines(), true))
                result = GKER_MOVED;
            break;
        case platform::VK_HOME:
        case platform::VK_END: {
            const bool home = key == platform::VK_HOME;
            if (multi && !ctrl) {
                const std::vector<int32_t>& starts = WholeLines();
                const size_t line = size_t(LineIndexOf(starts, caret));
                if (home) {
                    caret = starts[line];
                } else {
                    // A wrapped line's End stops before its trailing blanks, but the last line
                    // keeps them; e.g. "ab cd" wrapped as "ab " and "cd", End on the first line
                    // puts the caret at 2.
                    int32_t end = line + 1 < starts.size() ? starts[line + 1] : len;
                    while (end > starts[line] && line + 1 < starts.size() && Blank(t[end - 1])) --end;
                    caret = end;
                }
            } else {
                caret = home ? 0 : len;
                // The single-line view restarts at 0, and ScrollToCaret below scrolls it to show
                // the caret.
                hOffset = 0;
            }
            result = GKER_MOVED;
            break;
        }
        case kKeyA:
            if (!ctrl) break;
            SetSelection(0, -1);
            // selectedAll keeps the whole-text selection from being collapsed onto the caret after
            // the switch.
            selectedAll = true;
            result = GKER_CHANGED;
            break;
        case kKeyC:
            if (!ctrl || !selected) break;
            CopySelection();
            result = GKER_COPIED;
            break;
        case kKeyX:
            if (!ctrl) break;
            if (selected) {
                // Cut runs copy and delete as two calls, which give their own sounds and redraws;
                // the outer call returns GKER_NONE so it adds neither.
                HandleCommandKey(kKeyC, 0, modifiers);
                HandleCommandKey(platform::VK_DELETE, 0, modifiers);
            }
            return GKER_NONE;
        case kKeyV:
            if (!ctrl) break;
            Paste();
            result = GKER_CHANGED;
            break;
        default:
            break;
    }
    // A command without Shift collapses an existing selection onto the new caret.
    if (result != GKER_NONE && !shift && !selectedAll && caret != oldCaret && selStart >= 0) selStart = caret;
    // A move with Shift and no selection anchors the selection at the old caret.
    if (result == GKER_MOVED && shift && caret != oldCaret && selStart < 0) selStart = oldCaret;
    if (result != GKER_NONE) {
        if (caret != oldCaret) afterBreak = false;
        // After any command the text is fitted and scrolled, and the blink restarts with the caret
        // shown.
        FitText();
        ScrollToCaret();
        GKUi.editBlinkTimer.SetElapsed(0);
        startAtLast |= GKEDIT_CARETSHOWN;
        Redraw();
    }
    PlayEvent(SoundEventOf(result));
    return result;
}
