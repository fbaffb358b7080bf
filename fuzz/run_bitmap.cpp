// Run-encoded images: every image the validator accepts must draw inside the buffer, whole or
// clipped, in every orientation and both 16-bit formats.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/GKBitmap.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKDrawFlags.h"
#include "graphics/GKRunBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Heap copy of exactly the input, so that any read past the image is caught.
    std::vector<uint8_t> image(data, data + size);
    GKRunBitmap header;
    // The header reader is run for its bounds alone; the validator decides what is drawn.
    static_cast<void>(GKRunBitmap::ReadHeader(image.data(), image.size(), &header));
    if (!GKRunBitmapValidate(image.data(), image.size())) return 0;
    GKBitmap bm = GKRunBitmapHeader(image);

    static GKBuffer* buffers[2] = {nullptr, nullptr};
    if (!buffers[0]) {
        buffers[0] = new GKBuffer(48, 40, 16, true);
        buffers[1] = new GKBuffer(48, 40, 16, true);
        buffers[1]->SetPixelFormat(565);
    }
    const uint32_t sets[3] = {0, GKDrawBlendAdditive, GKDrawBlendWhitened};
    const int at[3][2] = {{1, 1}, {-5, 30}, {40, -3}};
    for (int f = 0; f < 2; ++f) {
        GKBuffer* b = buffers[f];
        for (int orient = 0; orient < 4; ++orient) {
            b->ClearFlags(GKDrawBlendAdditive | GKDrawBlendWhitened);
            b->SetFlags(sets[orient % 3]);
            b->SetOpacity(orient == 0 ? 1.0f : 0.6f);
            for (const auto& p : at) b->Draw(&bm, p[0], p[1], orient);
        }
    }
    return 0;
}
