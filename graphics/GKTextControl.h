#pragma once
#include <cstdint>
#include <vector>

#include "graphics/GKRect.h"

// Style bits of a text control.
enum GKTextFlags : uint32_t {
    GKTextMultiLine = 0x1,     // wrap into lines; without it only the first line is kept
    GKTextCentre = 0x2,        // centre the block of lines horizontally
    GKTextVCentre = 0x4,       // centre the block vertically
    GKTextRight = 0x10,        // right-align the block and each line in it
    GKTextCentreLines = 0x20,  // centre the block and each line in it
    GKTextMnemonic = 0x40,     // '&' underlines the next character and takes no room; "&&" is one '&'
    GKTextSpaceBelow = 0x80,   // lines may reach one space height below the rectangle
    GKTextBreakWords = 0x100,  // a word too long for the line is broken between characters
};

// One line of a control's layout as Draw places it, in buffer coordinates.
struct GKTextLine {
    const char* start = nullptr;
    const char* next = nullptr;  // the next line's start; null for a last line that runs to the NUL
    int32_t length = 0;          // the characters drawn: the line less its trailing blanks
    int32_t x = 0;
    int32_t y = 0;
    int32_t height = 0;
};

// A rectangle with a text and style flags that measures, wraps and draws the text and maps text
// positions to pixels and back. Subclasses say how characters are measured and drawn. Text is
// 8-bit and unsigned; words are separated by characters up to 32. The text is not owned and
// must outlive the control's use of it.
class GKTextControl : public GKRect {
public:
    GKTextControl(const char* text, uint32_t flags) : text(text), flags(flags) {}
    virtual ~GKTextControl() = default;

    // The characters up to the first one <= 32, with their width (slot 1, exactLast = flag) and
    // height (slot 2).
    virtual int32_t MeasureWord(const char* word, int32_t* width, int32_t* height, bool flag);
    // Width of the first n characters (n < 0: up to the NUL). Here: their number.
    virtual int32_t GetTextWidth(const char* s, int32_t n, bool exactLast);
    // Height of the first n characters. Here: 1 for a text that is not empty.
    virtual int32_t GetTextHeight(const char* s, int32_t n);
    // Wraps (reusing the last layout when nothing changed) and draws every line; false without text.
    virtual bool Draw();
    // The lines Draw would draw, in order (wrapping first when the layout is not current); false
    // without text.
    bool GetLines(std::vector<GKTextLine>* lines);
    // Draws one line of GetLines as Draw does: a line of blanks only draws nothing.
    void DrawLine(const GKTextLine& line);
    // Draws n characters (n <= 0: up to the NUL) with their top-left at (x, y). Here: nothing.
    virtual void DrawString(const char* s, int32_t x, int32_t y, int32_t n);

    // The caret rectangle of the character at `position` (its width and height; 0 wide at the
    // end). 1, or 2 when the caret moved to the start of the next line (with `flag`, a printable
    // character at or past the layout's right edge moves there too); 0 for a position outside
    // the text or its kept lines.
    int GetCharRect(int32_t position, GKRect* out, bool flag);
    // The character at a pixel: in the line at that height (the last line below the text), the
    // first whose right edge lies right of x, or the line's end. Null without text.
    const char* CharFromPoint(int32_t x, int32_t y);
    // Lays the whole text out as several lines without a height limit: the widest line and the
    // total height; returns the line count. The control's own layout is then made again.
    int32_t GetTextExtent(int32_t* width, int32_t* height);
    int32_t GetCharWidth(unsigned char c);
    int32_t GetCharHeight(unsigned char c);

    const char* text = nullptr;
    uint32_t flags = 0;
    int32_t firstLine = 0;  // wrapped lines skipped at the top (scrolling)

protected:
    // With GKTextMnemonic: whether s[i] is a marker, an '&' that is not shown. Of "&&" the first
    // is a marker and the second is shown.
    bool IsMnemonicMarker(const char* s, int32_t i) const;
    // The markers among the first n characters (n < 0: up to the NUL); 0 without GKTextMnemonic.
    int32_t MnemonicMarkers(const char* s, int32_t n) const;
    // Draws the underline of a character of width charWidth at x: `draw(ux)` draws the
    // underscore (of width underscoreWidth) at ux while GKCurrentBuffer's clip is narrowed to end
    // at the character's right edge (one pixel further, and the underscore one pixel left, when
    // the character is at least 2 pixels narrower). Nothing when either width is 0.
    template <class DrawUnderscore>
    void Underline(int32_t x, int32_t charWidth, int32_t underscoreWidth, DrawUnderscore draw) const {
        if (charWidth == 0 || underscoreWidth == 0) return;
        const bool narrow = charWidth <= underscoreWidth - 2;
        GKRect saved;
        if (!NarrowClip(x + charWidth + (narrow ? 1 : 0), &saved)) return;
        draw(narrow ? x - 1 : x);
        RestoreClip(saved);
    }

private:
    // Cuts GKCurrentBuffer's clip at `right`, keeping the old one in saved; false when nothing
    // of the clip is left.
    static bool NarrowClip(int32_t right, GKRect* saved);
    static void RestoreClip(GKRect saved);
};
