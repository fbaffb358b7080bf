#pragma once
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

class GKTextControl;
class GKKeptLayout;

// What a control's layout depends on besides its text's contents: its class, size, flags, first
// line and text pointer.
struct GKTextLayoutRequest {
    const std::type_info* kind = nullptr;
    int32_t w = 0;
    int32_t h = 0;
    uint32_t flags = 0;
    int32_t firstLine = 0;
    const char* text = nullptr;

    bool operator==(const GKTextLayoutRequest&) const = default;
};

// The result of wrapping a control's text: the widest line, the sum of the line heights and the
// number of lines. The line starts live in one array shared by every control, valid until the
// next wrap; the last request and its result are remembered, so an unchanged control is not laid
// out again.
struct GKTextLayout {
    static constexpr int32_t kMaxLines = 500;

    int32_t width = 0;
    int32_t height = 0;
    int32_t lines = 0;
    // The characters from the text's start that the layout looked at (its NUL too when it got
    // there): a text that begins with the same ones is laid out the same.
    int32_t examined = 0;

    // False for a null control or text. Without force, a control of the same class, size, flags,
    // first line and text pointer as the last request gets the remembered result (the text's
    // contents are not compared: a text changed in place needs force). A remembered layout whose
    // line starts would lie past the end of a text shortened in place is never reused.
    static bool Wrap(GKTextLayout* layout, GKTextControl* control, bool force);
    // Lays the control out as a forced Wrap does. When *kept holds this control's last layout
    // (the same class, size, flags, first line and text pointer) the lines before the first
    // character that changed since are taken from it and only the rest is wrapped; the new
    // layout is then kept in *kept. The result equals a forced Wrap's.
    static bool WrapKept(GKTextLayout* layout, GKTextControl* control, GKKeptLayout* kept);
    // Start of line i of the last wrap (0 <= i < lines). LineStart(lines) is where the last line
    // ends: null when it runs to the NUL, else the first character that was not kept.
    static const char* LineStart(int32_t i);
    // Whether a wrap begun afresh at line start `at` of the control's text lays out the lines
    // from it as the wrap that reached it did. It does unless the line's first word is too wide
    // for a line: there a wrap under way breaks it between characters or gives it an empty line
    // first, while a fresh one places it whole. A line that starts inside a word split across
    // lines (word breaking) gets its first character, then the rest after it, which must fit too.
    static bool FreshStartIsExact(GKTextControl& control, const char* at);
    // Whether the lines before line start `at`, and where it starts, stay as they are when the
    // text changes from `changed` on: its first word ends before the change (the wrap measured
    // it to end the line before) and a wrap begun there is exact.
    static bool KeptBefore(GKTextControl& control, const char* at, const char* changed);
    // Forgets the remembered request and result (for tests).
    static void ResetCache();
};

// A copy of one control's layout, with the wrap's state where each line began, kept by the
// control's user between wraps of a text it edits in place (see GKTextLayout::WrapKept).
class GKKeptLayout {
public:
    // The next WrapKept wraps the whole text (after a font change, say).
    void Forget() { control_ = nullptr; }

private:
    friend struct GKTextLayout;
    const void* control_ = nullptr;
    GKTextLayoutRequest request_;
    GKTextLayout result_;
    std::vector<int32_t> starts_;  // line starts in the text
    std::vector<int64_t> tops_, widest_;
    std::string examined_;  // the text's first characters the wrap looked at
};
