// The buffer side of the golden pictures; only test programs that draw link it.
#include <cstdio>
#include <sstream>

#include "graphics/GKBuffer.h"
#include "graphics/GKPalette.h"
#include "tests/support/Png.h"
#include "tests/support/TestEnv.h"

namespace png {
namespace {

uint8_t Widen5(uint32_t v) { return uint8_t((v << 3) | (v >> 2)); }
uint8_t Widen6(uint32_t v) { return uint8_t((v << 2) | (v >> 4)); }

}  // namespace

Image FromBuffer(const GKBuffer& buffer) {
    Image image;
    image.width = buffer.Width();
    image.height = buffer.Height();
    image.rgba.assign(size_t(image.width) * size_t(image.height) * 4, 0);
    if (!buffer.Pixels()) return image;
    const bool is565 = buffer.GetPixelFormat() == 565;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = buffer.Pixels() + int64_t(buffer.Stride()) * y;
        for (int x = 0; x < image.width; ++x) {
            uint8_t* out = image.rgba.data() + (size_t(y) * size_t(image.width) + size_t(x)) * 4;
            out[3] = 255;
            if (buffer.BytesPerPixel() == 1) {
                if (!buffer.Palette()) continue;
                const auto& e = buffer.Palette()->entries[row[x]];
                out[0] = e.red, out[1] = e.green, out[2] = e.blue;
            } else if (buffer.BytesPerPixel() == 2) {
                const uint32_t p = reinterpret_cast<const uint16_t*>(row)[x];
                if (is565) {
                    out[0] = Widen5(p >> 11), out[1] = Widen6((p >> 5) & 63), out[2] = Widen5(p & 31);
                } else {
                    out[0] = Widen5((p >> 10) & 31), out[1] = Widen5((p >> 5) & 31), out[2] = Widen5(p & 31);
                }
            }
        }
    }
    return image;
}

std::string CompareWithGolden(const GKBuffer& buffer, const std::string& name) {
    const Image drawn = FromBuffer(buffer);
    const std::string golden = testenv::SourcePath("tests/golden/" + name + ".png");
    if (testenv::RegenerateGolden()) return Write(golden, drawn) ? "" : "cannot write " + golden;
    Image expected;
    std::ostringstream problem;
    if (!Read(golden, &expected)) {
        problem << "no golden picture " << golden << " (set GK_REGENERATE_GOLDEN=1 to make it)";
    } else if (expected.width != drawn.width || expected.height != drawn.height) {
        problem << name << ": size " << drawn.width << "x" << drawn.height << ", golden " << expected.width
                << "x" << expected.height;
    } else {
        for (size_t i = 0; i < drawn.rgba.size(); i += 4) {
            if (drawn.rgba[i] != expected.rgba[i] || drawn.rgba[i + 1] != expected.rgba[i + 1] ||
                drawn.rgba[i + 2] != expected.rgba[i + 2]) {
                const size_t pixel = i / 4;
                problem << name << ": first difference at (" << pixel % size_t(drawn.width) << ", "
                        << pixel / size_t(drawn.width) << ")";
                break;
            }
        }
    }
    if (problem.str().empty()) return "";
    const std::string actual = testenv::MakeTempDir("golden") + "/" + name + ".png";
    if (Write(actual, drawn)) problem << "; drawn picture: " << actual;
    return problem.str();
}

}  // namespace png
