// The buffer side of the golden pictures; only test programs that draw link it.
#include <cstdio>
#include <sstream>

#include "graphics/GKBuffer.h"
#include "graphics/GKPalette.h"
#include "tests/support/Png.h"
#include "tests/support/TestEnv.h"

namespace png {
// FromBuffer hands the palette entries to the image code as a flat byte array, which only lines up
// while each entry is exactly four bytes.
static_assert(sizeof(GKPalette::Entry) == 4, "palette entries are red, green, blue, flags");

Image FromBuffer(const GKBuffer& buffer) {
    gkimage::PixelView view;
    view.pixels = buffer.Pixels();
    view.width = buffer.Width(), view.height = buffer.Height(), view.stride = buffer.Stride();
    // Two-byte buffers are read as 565 only when their pixel format says so; any other 16-bit
    // format is treated as 555.
    if (buffer.BytesPerPixel() == 2) {
        view.layout = buffer.GetPixelFormat() == GKPixelFormat565 ? gkimage::PixelLayout::Rgb565
                                                                  : gkimage::PixelLayout::Rgb555;
    } else {
        // Any other depth has no colours here and comes out black, like 8 bits without a palette.
        view.layout = gkimage::PixelLayout::Indexed8;
        if (buffer.BytesPerPixel() == 1 && buffer.Palette())
            view.palette = reinterpret_cast<const uint8_t*>(buffer.Palette()->entries);
    }
    return gkimage::FromPixels(view);
}

std::string CompareWithGolden(const GKBuffer& buffer, const std::string& name) {
    const Image drawn = FromBuffer(buffer);
    const std::string golden = testenv::SourcePath("tests/golden/" + name + ".png");
    // When regenerating, the drawn picture becomes the golden file and nothing is compared; an
    // empty string reports success.
    if (testenv::RegenerateGolden()) return Write(golden, drawn) ? "" : "cannot write " + golden;
    Image expected;
    std::ostringstream problem;
    if (!Read(golden, &expected)) {
        problem << "no golden picture " << golden << " (set GK_REGENERATE_GOLDEN=1 to make it)";
    } else if (expected.width != drawn.width || expected.height != drawn.height) {
        problem << name << ": size " << drawn.width << "x" << drawn.height << ", golden " << expected.width
                << "x" << expected.height;
    } else {
        // Only red, green and blue are compared: the loop steps four bytes at a time and skips
        // alpha.
        for (size_t i = 0; i < drawn.rgba.size(); i += 4) {
            if (drawn.rgba[i] != expected.rgba[i] || drawn.rgba[i + 1] != expected.rgba[i + 1] ||
                drawn.rgba[i + 2] != expected.rgba[i + 2]) {
                const size_t pixel = i / 4;
                // The byte index becomes a pixel index and then x, y. On a 10-pixel-wide picture,
                // byte 128 is pixel 32, reported as (2, 3).
                problem << name << ": first difference at (" << pixel % size_t(drawn.width) << ", "
                        << pixel / size_t(drawn.width) << ")";
                break;
            }
        }
    }
    if (problem.str().empty()) return "";
    // On any problem the drawn picture is saved in a fresh temporary folder, and its path is added
    // to the message only if that write succeeds.
    const std::string actual = testenv::MakeTempDir("golden") + "/" + name + ".png";
    if (Write(actual, drawn)) problem << "; drawn picture: " << actual;
    return problem.str();
}

}  // namespace png
