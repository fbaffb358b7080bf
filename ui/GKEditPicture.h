#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/GKColor.h"
#include "graphics/GKRect.h"

struct GKTextLine;

// What an edit field's text area shows: the look it was drawn with and, row by row, each line's
// characters, place and selected span, and the caret. Compared with a new drawing of the same
// look it yields the bands of rows whose pixels differ, so only those are painted again.
class GKEditPicture {
public:
    // Everything besides the rows and the caret that the field's pixels depend on.
    struct Look {
        const void* buffer = nullptr;
        const void* control = nullptr;
        const void* anim = nullptr;
        GKRect bounds;
        GKRect area;  // the text rectangle
        uint32_t style = 0;
        uint32_t flags = 0;
        uint32_t frame = 0;
        GKColor colors[6] = {};

        bool operator==(const Look& o) const;
    };

    // Sets the rows of a drawing from its lines; [selFrom, selTo) are the selected positions
    // counted in the lines' text (empty: none).
    void SetRows(const std::vector<GKTextLine>& lines, const char* base, int32_t selFrom, int32_t selTo);
    void SetCaret(const GKRect& caret) { caret_ = caret; }
    const GKRect& Caret() const { return caret_; }
    // The full-width bands of `look.area` that differ between `kept` and this drawing, merged
    // and in order; false when they cannot be found so: no kept picture, another look, or rows
    // that moved.
    bool ChangedBands(const GKEditPicture& kept, std::vector<GKRect>* bands) const;

    Look look;
    bool valid = false;  // it shows on the buffer

private:
    struct Row {
        std::string text;  // the line up to the next one's start
        int32_t x = 0, y = 0, height = 0;
        int32_t selFrom = 0, selTo = 0;  // in the row's text

        bool operator==(const Row&) const = default;
    };

    std::vector<Row> rows_;
    size_t count_ = 0;  // rows_ in use (the rest keep their storage)
    GKRect caret_;
};
