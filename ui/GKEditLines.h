#pragma once
#include <cstdint>
#include <string>
#include <vector>

class GKTextControl;

// The line starts of a multi-line field's whole text as its control wraps it with no height
// limit, kept between commands. After an edit only the lines from the one before the first
// changed character on are wrapped again, until they meet the old lines moved by the edit; the
// result always equals a wrap of the whole text (at most GKTextLayout::kMaxLines lines).
class GKEditLines {
public:
    // `control` holds the field's display text, its text rectangle's width and its flags. Its
    // height, text and first line are used for the wrap and given back afterwards.
    const std::vector<int32_t>& Starts(GKTextControl& control);
    // The start of kept line `line` when a wrap begun afresh there lays out the lines from it on
    // as the whole wrap does, else -1. `control` holds the text of the last Starts call.
    int32_t FreshStart(GKTextControl& control, size_t line) const;
    // The lines `control`'s rectangle shows of its text laid out from the start: those that fit
    // when the text is cut short, else all of them and as many lines of a space's height as the
    // rest of the rectangle holds; at least 1. Remembered with the characters the wrap looked
    // at, so an edit after them costs no wrap.
    int32_t Visible(GKTextControl& control);
    // The next calls wrap the text again (after a font change, say).
    void Forget() {
        control_ = nullptr;
        visible_.control = nullptr;
    }

private:
    void WrapAll(GKTextControl& control);
    // Wraps again from the line before `changed` (the first differing character); false when
    // no shortcut is exact and the whole text must be wrapped.
    bool WrapFrom(GKTextControl& control, int32_t changed, int32_t suffix);

    std::vector<int32_t> starts_{0};
    std::string text_;  // the display text the starts belong to
    const GKTextControl* control_ = nullptr;
    int32_t width_ = 0;
    uint32_t flags_ = 0;

    // What the last Visible call answered, and for what.
    struct VisibleMemo {
        const GKTextControl* control = nullptr;
        int32_t w = 0, h = 0, firstLine = 0;
        uint32_t flags = 0;
        std::string examined;  // the text's first characters the wrap looked at (its NUL too)
        int32_t lines = 0;
    };
    VisibleMemo visible_;
};
