// Font files: any bytes as a .gkf file loaded by GKFont::Load (chunk lookup and parse), then
// every character code drawn and measured in 8-bit (with and without a palette) and 16-bit
// (555 and 565) buffers, clipped at both sides, at full and part opacity.
#include <cstddef>
#include <cstdint>

#include "core/GKResource.h"
#include "fuzz/FuzzFile.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKFont.h"

namespace {

// An 8-bit buffer with pixels and no palette, where glyphs draw in the solid-colour path (a plain
// 8-bit buffer gets a palette when its pixels are allocated).
struct UnpalettedBuffer : GKBuffer {
    UnpalettedBuffer(int width, int height) : GKBuffer(width, height, 8, true) {
        delete palette_;
        palette_ = nullptr;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GKResource::ResetList();
    GKFont* font = GKFont::Load(FuzzMemoryFile(data, size, "input.gkf").c_str());
    if (!font) return 0;
    static GKBuffer* buffers[4] = {new GKBuffer(64, 32, 8, true), new UnpalettedBuffer(64, 32),
                                   new GKBuffer(64, 32, 16, true), new GKBuffer(64, 32, 16, true)};
    static const bool formats = [] {
        buffers[2]->SetPixelFormat(GKPixelFormat555);
        buffers[3]->SetPixelFormat(GKPixelFormat565);
        return true;
    }();
    (void)formats;
    char text[257];
    for (int i = 0; i < 255; ++i) text[i] = char(i + 1);
    text[255] = 0;
    for (GKBuffer* b : buffers) {
        b->SetColor(b->BytesPerPixel() == 2 ? GKPixelColor(0x7fff) : 7);
        for (float opacity : {1.0f, 0.5f}) {
            b->SetOpacity(opacity);
            for (int start = 0; start < 255; start += 16) font->DrawText(b, text + start, -5, 3, 24);
            font->DrawText(b, text, 40, -2, -1);
        }
    }
    font->GetTextWidth(text, -1, true);
    font->GetTextHeight(text, -1);
    font->Remove();
    return 0;
}
