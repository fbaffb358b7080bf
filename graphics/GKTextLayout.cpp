// Word wrap of text controls, with the last request and its result remembered.
#include "graphics/GKTextLayout.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "graphics/GKTextControl.h"

namespace {

using Request = GKTextLayoutRequest;

struct Cache {
    Request request;
    GKTextLayout result;
    // Line starts, then the end of the last line, then null.
    const char* starts[GKTextLayout::kMaxLines + 2] = {};
    // The wrap's state where kept line i (from 1) began: the height above it and the widest
    // line so far.
    int64_t tops[GKTextLayout::kMaxLines + 2] = {};
    int64_t widest[GKTextLayout::kMaxLines + 2] = {};
};

// Where a wrap begins: at the text's start, or at kept line `count` of an earlier wrap of the
// same text with the state the wrap had there.
struct Resume {
    int32_t count = 0;
    int32_t offset = 0;  // the line's start in the text
    int64_t y = 0;
    int64_t maxWidth = 0;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

Request RequestOf(const GKTextControl& c) { return {&typeid(c), c.w, c.h, c.flags, c.firstLine, c.text}; }

unsigned char At(const char* p) { return static_cast<unsigned char>(*p); }

// The first character of the text that differs from the characters an earlier wrap looked at,
// or -1 when it begins with all of them; the comparison stops at either text's NUL.
int32_t FirstChange(const std::string& examined, const char* text) {
    size_t i = 0;
    while (i < examined.size() && text[i] == examined[i] && examined[i] != 0) ++i;
    const bool same = i == examined.size() || (examined[i] == 0 && text[i] == 0);
    return same ? -1 : int32_t(i);
}

// One pass of the wrap over a control's text, from `from` on, into the cache's line starts (those
// before `from` are already there). Positions and sums are 64-bit so that an unlimited height
// (0x7fffffff) plus the allowance cannot overflow.
GKTextLayout Layout(GKTextControl& control, Cache& cache, const Resume& from) {
    const char** const starts = cache.starts;
    const uint32_t flags = control.flags;
    const int64_t w = control.w;
    const int32_t spaceWidth = control.GetTextWidth(" ", -1, true);
    const int32_t spaceHeight = control.GetTextHeight(" ", -1);
    const int64_t limit = int64_t(control.h) + ((flags & GKTextSpaceBelow) ? spaceHeight : 0);
    const char* const text = control.text;
    const char* p = text + from.offset;
    const char* lineStart = p;
    int64_t x = 0, y = from.y, maxWidth = from.maxWidth, lineHeight = spaceHeight;
    int32_t skip = from.count > 0 ? 0 : control.firstLine, count = from.count;
    const char* furthest = p;  // the last character looked at
    bool cut = false;          // stopped with text left over: the current line is not kept

    // Ends the current line; the next one starts at `next`. A skipped line is dropped.
    auto endLine = [&](const char* next) {
        if (skip > 0) {
            --skip;
        } else {
            starts[count++] = lineStart;
            y += lineHeight;
            cache.tops[count] = y;
            cache.widest[count] = maxWidth;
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
        // Word breaking splits only a word wider than a whole line, from where it begins on, and
        // the rest of a word split so; a word that fits a line goes whole to the next one.
        const bool splitting = p > text && At(p - 1) > 32;
        if ((flags & GKTextBreakWords) && n >= 2 && !first && wordWidth + x > w &&
            (wordWidth > w || splitting)) {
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
        cache.result = Layout(*control, cache, Resume{});
    }
    if (layout) *layout = cache.result;
    return true;
}

bool GKTextLayout::WrapKept(GKTextLayout* layout, GKTextControl* control, GKKeptLayout* kept) {
    if (!control || !control->text) return false;
    Cache& cache = TheCache();
    const Request request = RequestOf(*control);
    const char* const text = control->text;
    GKKeptLayout& k = *kept;
    cache.request = request;
    Resume from;
    if (k.control_ == control && k.request_ == request) {
        const int32_t changed = FirstChange(k.examined_, text);
        const int32_t lines = k.result_.lines;
        int32_t line = lines;
        if (changed >= 0) {
            const auto first = k.starts_.begin(), end = first + lines;
            line = int32_t(std::upper_bound(first, end, changed) - first) - 1;
            while (line > 0 && !KeptBefore(*control, text + k.starts_[size_t(line)], text + changed)) --line;
        }
        if (line > 0) {
            for (int32_t i = 0; i <= lines; ++i) {
                const int32_t at = k.starts_[size_t(i)];
                cache.starts[i] = at < 0 ? nullptr : text + at;
                cache.tops[i] = k.tops_[size_t(i)];
                cache.widest[i] = k.widest_[size_t(i)];
            }
            cache.starts[lines + 1] = nullptr;
            if (changed < 0) {
                cache.result = k.result_;
                if (layout) *layout = cache.result;
                return true;
            }
            from = {line, k.starts_[size_t(line)], k.tops_[size_t(line)], k.widest_[size_t(line)]};
        }
    }
    cache.result = Layout(*control, cache, from);
    const GKTextLayout& result = cache.result;
    k.control_ = control;
    k.request_ = request;
    k.result_ = result;
    k.starts_.resize(size_t(result.lines) + 1);
    k.tops_.assign(cache.tops, cache.tops + result.lines + 1);
    k.widest_.assign(cache.widest, cache.widest + result.lines + 1);
    for (int32_t i = 0; i <= result.lines; ++i)
        k.starts_[size_t(i)] = cache.starts[i] ? int32_t(cache.starts[i] - text) : -1;
    k.examined_.assign(text, size_t(result.examined));
    if (layout) *layout = result;
    return true;
}

bool GKTextLayout::FreshStartIsExact(GKTextControl& c, const char* at) {
    int32_t width = 0, height = 0;
    const int32_t n = c.MeasureWord(at, &width, &height, true);
    if (width > c.w) return false;
    const bool insideSplitWord = at > c.text && At(at - 1) > 32;
    if (!(c.flags & GKTextBreakWords) || n < 2 || !insideSplitWord) return true;
    int32_t rest = 0;
    c.MeasureWord(at + 1, &rest, &height, true);
    return int64_t(c.GetTextWidth(at, 1, true)) + rest <= c.w;
}

bool GKTextLayout::KeptBefore(GKTextControl& c, const char* at, const char* changed) {
    const char* end = at;
    while (At(end) > 32) ++end;
    return end < changed && FreshStartIsExact(c, at);
}

const char* GKTextLayout::LineStart(int32_t i) {
    return i >= 0 && i <= kMaxLines + 1 ? TheCache().starts[i] : nullptr;
}

void GKTextLayout::ResetCache() { TheCache() = Cache{}; }
