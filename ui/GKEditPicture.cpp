/*
 * Records what an edit field's text area showed, so a later drawing can repaint only what changed.
 * SetRows copies each line's characters, position and the part of the selection inside it, and
 * SetCaret stores the caret. ChangedBands compares this picture with a kept one of the same look.
 * Rows beyond count_ keep their storage for reuse.
 */
#include "ui/GKEditPicture.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "graphics/GKTextControl.h"

namespace {

bool Same(const GKRect& a, const GKRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

bool GKEditPicture::Look::operator==(const Look& o) const {
    return buffer == o.buffer && control == o.control && anim == o.anim && Same(bounds, o.bounds) &&
           Same(area, o.area) && style == o.style && flags == o.flags && frame == o.frame &&
           std::equal(std::begin(colors), std::end(colors), std::begin(o.colors));
}

void GKEditPicture::SetRows(const std::vector<GKTextLine>& lines, const char* base, int32_t selFrom,
                            int32_t selTo) {
    count_ = lines.size();
    if (rows_.size() < count_) rows_.resize(count_);
    for (size_t i = 0; i < count_; ++i) {
        const GKTextLine& line = lines[i];
        Row& row = rows_[i];
        // A line runs up to the next line's start, or to the end of the text for the last line.
        const size_t span = line.next ? size_t(line.next - line.start) : std::strlen(line.start);
        row.text.assign(line.start, span);
        row.x = line.x;
        row.y = line.y;
        row.height = line.height;
        const int32_t s = int32_t(line.start - base), e = s + int32_t(span);
        // The selection is clipped to the line and made relative to it. A line at 10..20 with
        // selection 15..30 gives 5..10, and no overlap gives 0..0.
        const int32_t a = std::max(selFrom, s), b = std::min(selTo, e);
        row.selFrom = a < b ? a - s : 0;
        row.selTo = a < b ? b - s : 0;
    }
}

bool GKEditPicture::ChangedBands(const GKEditPicture& kept, std::vector<GKRect>* bands) const {
    bands->clear();
    if (!kept.valid || !(kept.look == look)) return false;
    const GKRect& area = look.area;
    const int64_t areaBottom = int64_t(area.y) + area.h;
    auto add = [&](int32_t y, int32_t h) {
        const int64_t top = std::max<int64_t>(y, area.y),
                      bottom = std::min<int64_t>(int64_t(y) + h, areaBottom);
        if (bottom > top) bands->push_back({area.x, int32_t(top), area.w, int32_t(bottom - top)});
    };
    for (size_t i = 0; i < std::max(count_, kept.count_); ++i) {
        if (i < count_ && i < kept.count_) {
            const Row &now = rows_[i], &old = kept.rows_[i];
            // A row that moved or changed height shifts pixels, which bands cannot express, so
            // false makes the caller draw the whole field.
            if (now.y != old.y || now.height != old.height) return false;
            if (!(now == old)) add(now.y, now.height);
        } else {
            // A row present in only one of the two pictures is always repainted.
            const Row& row = i < count_ ? rows_[i] : kept.rows_[i];
            add(row.y, row.height);
        }
    }
    // When the caret changed, both its old and new places are repainted; a width of 0 means there
    // is no caret.
    if (!Same(caret_, kept.caret_)) {
        if (kept.caret_.w > 0) add(kept.caret_.y, kept.caret_.h);
        if (caret_.w > 0) add(caret_.y, caret_.h);
    }
    std::sort(bands->begin(), bands->end(), [](const GKRect& a, const GKRect& b) { return a.y < b.y; });
    size_t merged = 0;
    for (const GKRect& band : *bands) {
        GKRect* last = merged ? &(*bands)[merged - 1] : nullptr;
        // Bands sorted by top are merged when they touch or overlap: y 0 h 10 and y 10 h 5 become
        // y 0 h 15.
        if (last && band.y <= last->y + last->h) {
            last->h = std::max(last->y + last->h, band.y + band.h) - last->y;
            continue;
        }
        (*bands)[merged++] = band;
    }
    bands->resize(merged);
    return true;
}
