#include <cstddef>
#include <cstdint>

#include "graphics/GKBuffer.h"
#include "graphics/GKFont.h"

// Parses the bytes as a font chunk and draws a line of every character with it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GKFont* font = GKFont::Parse(data, size);
    if (!font) return 0;
    static GKBuffer buffer(64, 32, 8, true);
    char text[33];
    for (int i = 0; i < 32; ++i) text[i] = char(size > 0 ? data[i % size] | 1 : 'A');
    text[32] = 0;
    font->DrawText(&buffer, text, -5, 3, -1);
    font->GetTextWidth(text, -1, true);
    delete font;
    return 0;
}
