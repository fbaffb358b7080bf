#pragma once
#include <cstdint>

class GKTextControl;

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
    // Start of line i of the last wrap (0 <= i < lines). LineStart(lines) is where the last line
    // ends: null when it runs to the NUL, else the first character that was not kept.
    static const char* LineStart(int32_t i);
    // Forgets the remembered request and result (for tests).
    static void ResetCache();
};
