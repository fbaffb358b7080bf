// Word wrap of text controls, with the last request and its result remembered.
#include "graphics/GKTextLayout.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "graphics/GKTextControl.h"

namespace {

// What a layout depends on besides the text's contents.
struct Request {
    const std::type_info* kind = &typeid(GKTextControl);
    int32_t w = 0;
    int32_t h = 0;
    uint32_t flags = GKTextMultiLine | GKTextCentre | GKTextVCentre;
    int32_t firstLine = 0;
    const char* text = nullptr;

    bool operator==(const Request&) const = default;
};

struct Cache {
    Request request;
    GKTextLayout result;
    // Line starts, then the end of the last line, then null.
    const char* starts[GKTextLayout::kMaxLines + 2] = {};
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

Request RequestOf(const GKTextControl& c) { return {&typeid(c), c.w, c.h, c.flags, c.firstLine, c.text}; }

unsigned char At(const char* p) { return static_cast<unsigned char>(*p); }

// One pass of the wrap over a control's text into the cache's line starts. Positions and sums
// are 64-bit so that an unlimited height (0x7fffffff) plus the allowance cannot overflow.
GKTextLayout Layout(GKTextControl& control, const char** starts) {
    const uint32_t flags = control.flags;
    const int64_t w = control.w;
    const int32_t spaceWidth = control.GetTextWidth(" ", -1, true);
    const int32_t spaceHeight = control.GetTextHeight(" ", -1);
    const int64_t limit = int64_t(control.h) + ((flags & GKTextSpaceBelow) ? spaceHeight : 0);
    const char* const text = control.text;
    const char* p = text;
    const char* lineStart = text;
    int64_t x = 0, y = 0, maxWidth = 0, lineHeight = spaceHeight;
    int32_t skip = control.firstLine, count = 0;
    const char* furthest = text;  // the last character looked at
    bool cut = false;             // stopped with text left over: the current line is not kept

    // Ends the current line; the next one starts at `next`. A skipped line is dropped.
    auto endLine = [&](const char* next) {
        if (skip > 0) {
            --skip;
        } else {
            starts[count++] = lineStart;
            y += lineHeight;
        }
        lineStart = next;
        lineHeight = spaceHeight;
    };
    auto overflows = [&](int64_t height) { return y + lineHeight > limit || y + height > limit; };

    while (At(p) && count < GKTextLayout::kMaxLines && !cut) {
        int32_t wordWidth = 0, wordHeight = 0;
        int32_t n = control.MeasureWord(p, &wordWidth, &wordHeight, true);
        furthest = std::max(furthest, p + n);
        if (overflows(wordHeight)) {
            cut = true;
            break;
        }
        const bool first = x == 0 && y == 0;  // placed whole even when it is too wide
        if ((flags & GKTextBreakWords) && n >= 2 && !first && wordWidth + x > w) {
            n = 1;
            wordWidth = control.GetTextWidth(p, 1, true);
        }
        if (!first && wordWidth + x > w) {
            const bool kept = skip == 0;
            endLine(p);
            if (kept && (!(flags & GKTextMultiLine) || overflows(wordHeight))) {
                cut = true;
                break;
            }
        }
        lineHeight = std::max<int64_t>(lineHeight, wordHeight);
        p += n;
        x = control.GetTextWidth(lineStart, int32_t(p - lineStart), true);
        maxWidth = std::max(maxWidth, x);
        while (At(p) && At(p) <= 32 && y + lineHeight <= limit && count < GKTextLayout::kMaxLines) {
            const char c = *p++;
            if (c == '\n') {
                const bool kept = skip == 0;
                endLine(p);
                x = 0;
                if (kept && !(flags & GKTextMultiLine)) {
                    cut = true;
                    break;
                }
            } else if (c == ' ') {
                x += spaceWidth;
            }
        }
    }
    if (count >= GKTextLayout::kMaxLines) cut = true;

    GKTextLayout result;
    starts[count] = lineStart;
    if (cut) {
        result.lines = count;
    } else {
        if (p > text && p[-1] != '\n') y += lineHeight;
        starts[++count] = nullptr;
        result.lines = count;
    }
    starts[count + 1] = nullptr;
    result.examined = int32_t(std::min<int64_t>(std::max(furthest, p) - text + 1, INT32_MAX));
    result.height = y ? int32_t(std::min<int64_t>(y, INT32_MAX)) : spaceHeight;
    result.width = int32_t(std::min<int64_t>(maxWidth, INT32_MAX));
    return result;
}

// Whether every remembered line start still lies inside the text. A text shortened in place
// behind the same pointer would otherwise leave starts past its end.
bool InsideText(const Cache& cache, const char* text) {
    const int32_t lines = cache.result.lines;
    const char* last = cache.starts[lines] ? cache.starts[lines] : lines > 0 ? cache.starts[lines - 1] : text;
    return last <= text + std::strlen(text);
}

}  // namespace

bool GKTextLayout::Wrap(GKTextLayout* layout, GKTextControl* control, bool force) {
    if (!control || !control->text) return false;
    Cache& cache = TheCache();
    const Request request = RequestOf(*control);
    if (force || !(request == cache.request) || cache.starts[0] != control->text ||
        !InsideText(cache, control->text)) {
        cache.request = request;
        cache.result = Layout(*control, cache.starts);
    }
    if (layout) *layout = cache.result;
    return true;
}

const char* GKTextLayout::LineStart(int32_t i) {
    return i >= 0 && i <= kMaxLines + 1 ? TheCache().starts[i] : nullptr;
}

void GKTextLayout::ResetCache() { TheCache() = Cache{}; }
