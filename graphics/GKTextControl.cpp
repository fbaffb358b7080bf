/*
 * Lays text out through GKTextLayout, places the block of lines by the alignment flags, and walks
 * its lines to draw them, list them, find a caret rectangle or find the character under a point.
 * Every walk calls GKTextLayout::Wrap first, because LineOf reads line starts through
 * GKTextLayout::LineStart, which gives the lines of the last wrap. The control's text, flags,
 * firstLine and rectangle are the shared state. GetTextExtent changes h, flags and firstLine for
 * one wrap, restores them, then wraps again so the kept layout matches the control. The base class
 * measures a character as 1 wide and 1 high and draws nothing.
 */
#include "graphics/GKTextControl.h"

#include <algorithm>
#include <cstring>

#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKTextLayout.h"

namespace {

// Reads the character as unsigned, so characters above 127 compare above 32 rather than as
// negative values.
unsigned char At(const char* p) { return static_cast<unsigned char>(*p); }

// Top-left corner of the block of lines in the control.
struct Block {
    int32_t x = 0;
    int32_t y = 0;
};

// One laid-out line: its drawn characters, its offset in the block and the height it takes.
struct Line {
    const char* start = nullptr;
    const char* next = nullptr;  // the next line's start; null for a last line that runs to the NUL
    int32_t length = 0;
    int32_t offset = 0;
    int32_t height = 0;
};

// Centring is tested before right alignment, so it wins when both are set. With w = 100 and
// layout.width = 60, centring adds 20 to x and right alignment adds 40; the shift is negative when
// the text is wider than the control.
Block BlockOf(const GKTextControl& c, const GKTextLayout& layout) {
    Block b{c.x, c.y};
    if (c.flags & (GKTextCentre | GKTextCentreLines))
        b.x += (c.w - layout.width) / 2;
    else if (c.flags & GKTextRight)
        b.x += c.w - layout.width;
    if (c.flags & GKTextVCentre) b.y += (c.h - layout.height) / 2;
    return b;
}

// Where a line of the given width starts within the block.
int32_t LineOffset(const GKTextControl& c, const GKTextLayout& layout, int32_t width) {
    if (!(c.flags & (GKTextRight | GKTextCentreLines))) return 0;
    const int32_t rest = layout.width - width;
    return (c.flags & GKTextCentreLines) ? rest / 2 : rest;
}

// Line i of the last wrap. A line runs to the next line's start less the characters <= 32
// before it; the last line runs to the NUL. A line with no characters (between two line feeds)
// takes the height of a space, as the wrap counted it. Only aligned lines need their width.
Line LineOf(GKTextControl& c, const GKTextLayout& layout, int32_t i) {
    Line line;
    line.start = GKTextLayout::LineStart(i);
    line.next = GKTextLayout::LineStart(i + 1);
    if (line.next) {
        const char* end = line.next;
        while (end > line.start && At(end - 1) <= 32) --end;
        line.length = int32_t(end - line.start);
    } else {
        line.length = int32_t(std::strlen(line.start));
    }
    if (c.flags & (GKTextRight | GKTextCentreLines))
        line.offset = LineOffset(c, layout, c.GetTextWidth(line.start, line.length, true));
    line.height = c.GetTextHeight(line.start, line.length);
    // A line with no characters is measured as a space, so it still moves the next line down.
    if (line.height == 0) line.height = c.GetTextHeight(" ", -1);
    return line;
}

// Wraps (reusing a current layout) and hands each line, placed as Draw places it, to visit.
template <class Visit>
bool VisitLines(GKTextControl& c, Visit visit) {
    GKTextLayout layout;
    // When Wrap fails, visit is never called.
    if (!GKTextLayout::Wrap(&layout, &c, false)) return false;
    const Block block = BlockOf(c, layout);
    int32_t lineY = block.y;
    for (int32_t i = 0; i < layout.lines; ++i) {
        const Line line = LineOf(c, layout, i);
        visit(GKTextLine{line.start, line.next, line.length, block.x + line.offset, lineY, line.height});
        lineY += line.height;
    }
    return true;
}

}  // namespace

int32_t GKTextControl::MeasureWord(const char* word, int32_t* width, int32_t* height, bool flag) {
    int32_t n = 0;
    // A null word measures as zero characters.
    if (word)
        while (At(word + n) > 32) ++n;
    const int32_t wordWidth = GetTextWidth(word, n, flag);
    const int32_t wordHeight = GetTextHeight(word, n);
    if (width) *width = wordWidth;
    if (height) *height = wordHeight;
    return n;
}

int32_t GKTextControl::GetTextWidth(const char* s, int32_t n, bool) {
    // Counts up to n characters or the NUL, whichever comes first.
    if (!s || n == 0) return 0;
    int32_t count = 0;
    while (s[count] && (n < 0 || count < n)) ++count;
    return count;
}

int32_t GKTextControl::GetTextHeight(const char* s, int32_t n) { return (s && n != 0 && *s) ? 1 : 0; }

void GKTextControl::DrawString(const char*, int32_t, int32_t, int32_t) {}

bool GKTextControl::GetLines(std::vector<GKTextLine>* lines) {
    lines->clear();
    return VisitLines(*this, [lines](const GKTextLine& line) { lines->push_back(line); });
}

void GKTextControl::DrawLine(const GKTextLine& line) {
    // A count of 0 would mean the whole text.
    if (line.length > 0 && At(line.start) != 0 && At(line.start) != '\n')
        DrawString(line.start, line.x, line.y, line.length);
}

bool GKTextControl::Draw() {
    return VisitLines(*this, [this](const GKTextLine& line) { DrawLine(line); });
}

int GKTextControl::GetCharRect(int32_t position, GKRect* out, bool flag) {
    // position may equal the text's length: that is the caret after the last character.
    if (!text || position < 0 || size_t(position) > std::strlen(text)) return 0;
    GKTextLayout layout;
    GKTextLayout::Wrap(&layout, this, false);
    const Block block = BlockOf(*this, layout);
    const char* const at = text + position;
    const unsigned char c = At(at);
    int32_t lineY = block.y;
    for (int32_t i = 0; i < layout.lines; ++i) {
        const Line line = LineOf(*this, layout, i);
        // A position belongs to a line from its start up to just before the next line's start; the
        // NUL also belongs to a line whose next start is that NUL.
        const bool holds = at >= line.start && (!line.next || at < line.next || (at == line.next && !*at));
        if (!holds) {
            lineY += line.height;
            continue;
        }
        const int32_t spaceWidth = GetTextWidth(" ", -1, true);
        int result = 1;
        int64_t cx = line.offset + int64_t(GetTextWidth(line.start, int32_t(at - line.start), false));
        int64_t limit = layout.width;
        // Without multi-line, the caret on a space may pass the layout's width by the run of
        // spaces that ends at it. For three spaces, blanks is 3 and limit becomes layout.width + 3
        // spaces, but never more than w.
        if (!(flags & GKTextMultiLine) && c == ' ') {
            int64_t blanks = 0;
            while (blanks <= at - line.start && at[-blanks] == ' ') ++blanks;
            limit = std::min<int64_t>(limit + blanks * spaceWidth, w);
        }
        if (flag && cx >= limit && c >= 32) {
            cx = 0;
            lineY += line.height;
            result = 2;
        } else if (c == 0 && at > text && At(at - 1) == '\n') {
            // The empty line after a final line feed starts where its alignment puts it.
            cx = LineOffset(*this, layout, 0);
            lineY += line.height;
            result = 2;
        } else if (c == 0 && at > text && At(at - 1) <= 32 && spaceWidth + cx + block.x >= int64_t(x) + w) {
            cx = 0;
            lineY += line.height;
            result = 2;
        }
        if (out) *out = {int32_t(block.x + cx), lineY, GetCharWidth(c), GetCharHeight(c)};
        return result;
    }
    return 0;
}

const char* GKTextControl::CharFromPoint(int32_t px, int32_t py) {
    if (!text) return nullptr;
    GKTextLayout layout;
    GKTextLayout::Wrap(&layout, this, false);
    // With no lines, every point maps to the start of the text.
    if (layout.lines <= 0) return text;
    const Block block = BlockOf(*this, layout);
    int64_t lineY = block.y;
    Line line;
    for (int32_t i = 0; i < layout.lines; ++i) {
        line = LineOf(*this, layout, i);
        // The first line whose bottom lies below py is chosen; when no line reaches py, the last
        // line stays.
        if (lineY + line.height > py) break;
        lineY += line.height;
    }
    const int64_t left = int64_t(block.x) + line.offset;
    if (px < left) return line.start;
    // With the base widths, left = 10 and px = 12: k = 0 gives 11 and k = 1 gives 12, neither past
    // 12; k = 2 gives 13, so start + 2 is returned.
    for (int32_t k = 0; k < line.length; ++k)
        if (left + GetTextWidth(line.start, k + 1, false) > px) return line.start + k;
    return line.start + line.length;
}

int32_t GKTextControl::GetTextExtent(int32_t* width, int32_t* height) {
    const int32_t savedH = h, savedFirst = firstLine;
    const uint32_t savedFlags = flags;
    h = 0x7fffffff;
    flags |= GKTextMultiLine;
    firstLine = 0;
    GKTextLayout whole;
    const bool ok = GKTextLayout::Wrap(&whole, this, true);
    h = savedH;
    flags = savedFlags;
    firstLine = savedFirst;
    // Wraps again with the restored settings, so the layout kept for drawing matches the control.
    GKTextLayout::Wrap(nullptr, this, true);
    if (width) *width = ok ? whole.width : 0;
    if (height) *height = ok ? whole.height : 0;
    return ok ? whole.lines : 0;
}

int32_t GKTextControl::GetCharWidth(unsigned char c) {
    const char s[2] = {static_cast<char>(c), 0};
    return GetTextWidth(s, 1, false);
}

int32_t GKTextControl::GetCharHeight(unsigned char c) {
    const char s[2] = {static_cast<char>(c), 0};
    return GetTextHeight(s, 1);
}

bool GKTextControl::IsMnemonicMarker(const char* s, int32_t i) const {
    if (!(flags & GKTextMnemonic) || s[i] != '&') return false;
    int32_t before = 0;
    while (i - before > 0 && s[i - before - 1] == '&') ++before;
    return before % 2 == 0;
}

int32_t GKTextControl::MnemonicMarkers(const char* s, int32_t n) const {
    if (!s || !(flags & GKTextMnemonic)) return 0;
    int32_t markers = 0;
    for (int32_t i = 0; s[i] && (n < 0 || i < n); ++i)
        if (IsMnemonicMarker(s, i)) ++markers;
    return markers;
}

bool GKTextControl::NarrowClip(int32_t right, GKRect* saved) {
    GKBuffer* b = GKCurrentBuffer;
    b->GetClipRect(saved);
    // The clip is left unchanged when right is at or left of the clip's left edge.
    if (right <= saved->x) return false;
    // The min keeps the narrowed clip from growing past the old one.
    b->SetClipRectXYWH(saved->x, saved->y, std::min(saved->w, right - saved->x), saved->h);
    return true;
}

void GKTextControl::RestoreClip(GKRect saved) { GKCurrentBuffer->SetClipRect(&saved); }
