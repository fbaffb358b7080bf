#include "ui/GKEditLines.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "graphics/GKTextControl.h"
#include "graphics/GKTextLayout.h"

namespace {

constexpr size_t kMaxLines = size_t(GKTextLayout::kMaxLines);
// Lines of a space's height wrapped at a time after an edit: most edits change the line they
// are on and the one before, and the line after them joins the old lines.
constexpr int32_t kPieceLines = 2;

}  // namespace

const std::vector<int32_t>& GKEditLines::Starts(GKTextControl& c) {
    if (!c.text) {
        starts_.assign(1, 0);
        control_ = nullptr;
        return starts_;
    }
    const char* const text = c.text;
    const int32_t height = c.h, firstLine = c.firstLine;
    c.firstLine = 0;
    const std::string_view now(text);
    if (control_ != &c || width_ != c.w || flags_ != c.flags || starts_.size() >= kMaxLines) {
        WrapAll(c);
    } else if (now != text_) {
        const std::string_view old(text_);
        const size_t most = std::min(now.size(), old.size());
        size_t prefix = 0;
        while (prefix < most && now[prefix] == old[prefix]) ++prefix;
        size_t suffix = 0;
        while (suffix < most - prefix && now[now.size() - 1 - suffix] == old[old.size() - 1 - suffix])
            ++suffix;
        if (!WrapFrom(c, int32_t(prefix), int32_t(suffix))) {
            c.text = text;
            WrapAll(c);
        }
    }
    c.text = text;
    c.h = height;
    c.firstLine = firstLine;
    text_.assign(now);
    control_ = &c;
    width_ = c.w;
    flags_ = c.flags;
    return starts_;
}

int32_t GKEditLines::FreshStart(GKTextControl& c, size_t line) const {
    if (line >= starts_.size() || !c.text) return -1;
    if (line == 0) return 0;
    const int32_t at = starts_[line];
    return GKTextLayout::FreshStartIsExact(c, c.text + at) ? at : -1;
}

int32_t GKEditLines::Visible(GKTextControl& c) {
    VisibleMemo& m = visible_;
    if (!c.text) return 1;
    // strncmp stops at a NUL in either text, so a remembered NUL matches only where the text ends.
    if (m.control == &c && m.w == c.w && m.h == c.h && m.firstLine == c.firstLine && m.flags == c.flags &&
        std::strncmp(c.text, m.examined.data(), m.examined.size()) == 0)
        return m.lines;
    GKTextLayout layout;
    GKTextLayout::Wrap(&layout, &c, true);
    int32_t lines = layout.lines;
    // A layout that ends (not cut short) leaves room for more lines of a space's height.
    if (!GKTextLayout::LineStart(layout.lines)) {
        const int32_t lineHeight = std::max(c.GetTextHeight(" ", -1), 1);
        lines += std::max(c.h - layout.height, 0) / lineHeight;
    }
    m = {
        &c, c.w, c.h, c.firstLine, c.flags, std::string(c.text, size_t(layout.examined)), std::max(lines, 1)};
    return m.lines;
}

void GKEditLines::WrapAll(GKTextControl& c) {
    const char* const base = c.text;
    c.h = std::numeric_limits<int32_t>::max();
    GKTextLayout layout;
    GKTextLayout::Wrap(&layout, &c, true);
    starts_.assign(1, 0);
    for (int32_t i = 1; i < layout.lines; ++i)
        if (const char* s = GKTextLayout::LineStart(i)) starts_.push_back(int32_t(s - base));
}

bool GKEditLines::WrapFrom(GKTextControl& c, int32_t changed, int32_t suffix) {
    const char* const base = c.text;
    const int32_t length = int32_t(std::string_view(base).size());
    const int32_t delta = length - int32_t(text_.size());
    // From here on the new text is the old one's tail, moved by delta.
    const int32_t tailFrom = length - suffix;

    // An edit can pull the first word of its line back onto the line before, so the wrap starts
    // one line earlier, at a line whose first word ends before the change.
    size_t keep = size_t(std::upper_bound(starts_.begin(), starts_.end(), changed) - starts_.begin()) - 1;
    if (keep > 0) --keep;
    while (keep > 0 && !GKTextLayout::KeptBefore(c, base + starts_[keep], base + changed)) --keep;
    std::vector<int32_t> fresh(starts_.begin(), starts_.begin() + std::ptrdiff_t(keep));

    // A line that starts in the unchanged tail where an old line started, and from which a fresh
    // wrap is exact, continues as the old lines did.
    auto joins = [&](int32_t start) {
        if (start < tailFrom) return false;
        const auto old = std::lower_bound(starts_.begin(), starts_.end(), start - delta);
        if (old == starts_.end() || *old != start - delta ||
            !GKTextLayout::FreshStartIsExact(c, base + start))
            return false;
        for (auto s = old; s != starts_.end() && fresh.size() < kMaxLines; ++s) fresh.push_back(*s + delta);
        starts_ = std::move(fresh);
        return true;
    };
    const int32_t pieceHeight = kPieceLines * std::max(c.GetTextHeight(" ", -1), 1);
    int32_t from = starts_[keep];
    while (fresh.size() < kMaxLines) {
        // A piece begins where its first line starts, so that line joins before any wrap.
        if (joins(from)) return true;
        c.text = base + from;
        c.h = pieceHeight;
        GKTextLayout layout;
        GKTextLayout::Wrap(&layout, &c, true);
        if (layout.lines <= 0) return false;
        for (int32_t i = 0; i < layout.lines; ++i) {
            const int32_t start = int32_t(GKTextLayout::LineStart(i) - base);
            if (i > 0 && joins(start)) return true;
            fresh.push_back(start);
        }
        const char* next = GKTextLayout::LineStart(layout.lines);
        if (!next) break;
        from = int32_t(next - base);
        if (!GKTextLayout::FreshStartIsExact(c, next)) return false;
    }
    if (fresh.size() > kMaxLines) fresh.resize(kMaxLines);
    starts_ = std::move(fresh);
    return true;
}
