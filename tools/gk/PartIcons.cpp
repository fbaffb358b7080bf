/*
 * Builds the parts bin's icon table, one image per part type id, from an art folder's SVG pictures
 * or, failing those, from each type's first animation frame. The shared simulation world is reset,
 * the parts source is added and every part type is loaded before any frame is drawn, because
 * FirstFrame reads animations through Sim(). Afterwards the world and the file sources are reset
 * again. Each picture passes through FitIcon, and the table is written only when no type failed.
 */
#include "tools/gk/PartIcons.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/GKFileSource.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKColor.h"
#include "graphics/GKRect.h"
#include "platform/Files.h"
#include "platform/LastError.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/Part.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/SimWorld.h"
#include "tools/gk/Command.h"
#include "tools/gk/ImageSource.h"
#include "tools/gk/ImageTable.h"

namespace gk {
namespace {

// The picture scaled down (nearest pixel) to fit the icon square; smaller pictures stay as they are.
gkimage::Image FitIcon(const gkimage::Image& image) {
    if (image.width <= kIconSide && image.height <= kIconSide) return image;
    // A 96x64 picture gives a scale of min(0.5, 0.75) = 0.5, so the icon is 48x32 and its pixel
    // (x, y) copies source pixel (2x, 2y). The clamps keep rounding from reading past the last row
    // or column, and max(1, ...) keeps a thin picture such as 480x2 from getting zero height.
    const double scale = std::min(double(kIconSide) / image.width, double(kIconSide) / image.height);
    gkimage::Image out;
    out.width = std::max(1, int(image.width * scale));
    out.height = std::max(1, int(image.height * scale));
    out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const int sx = std::min(image.width - 1, int(x / scale)),
                      sy = std::min(image.height - 1, int(y / scale));
            std::copy_n(image.rgba.data() + (size_t(sy) * size_t(image.width) + size_t(sx)) * 4, 4,
                        out.rgba.data() + (size_t(y) * size_t(out.width) + size_t(x)) * 4);
        }
    return out;
}

// The type's first frame drawn on a transparent 565 buffer; false when it has no frame to draw.
bool FirstFrame(int32_t type, gkimage::Image* out) {
    KogAnim* anim = PartAnim(Sim(), type);
    GKRect box;
    // The frame's box must be non-empty and must fit a 16-bit GKBuffer, or no buffer can be made
    // for it.
    if (!anim || anim->FrameCount() < 1 || !anim->GetFrameRect(0, &box) || box.w < 1 || box.h < 1 ||
        box.w > GKBuffer::MaxWidth(16) || box.h > GKBuffer::kMaxHeight)
        return false;
    GKBuffer buffer(box.w, box.h, 16, true);
    buffer.SetPixelFormat(GKPixelFormat565);
    // Drawing goes to the selected buffer, so this buffer is selected only for the draw and the
    // previous one is restored right after. The -box.x, -box.y offset puts the corner of the frame
    // rectangle at pixel (0, 0).
    GKBuffer* previous = GKBuffer::SelectBuffer(&buffer);
    buffer.Clear(GKPixelColor(0));
    anim->Draw(Sim(), 0, -box.x, -box.y, 0);
    GKBuffer::SelectBuffer(previous);
    *out = gkimage::FromPixels(
        {buffer.Pixels(), buffer.Width(), buffer.Height(), buffer.Stride(), gkimage::PixelLayout::Rgb565});
    // Pixel 0 is the transparent value the frame was drawn over.
    const uint16_t* pixels = reinterpret_cast<const uint16_t*>(buffer.Pixels());
    // Stride() is halved to count in 16-bit pixels. A drawn pixel whose 565 value is also 0 turns
    // transparent too.
    for (int y = 0; y < box.h; ++y)
        for (int x = 0; x < box.w; ++x)
            if (pixels[size_t(y) * size_t(buffer.Stride() / 2) + size_t(x)] == 0)
                out->rgba[(size_t(y) * size_t(box.w) + size_t(x)) * 4 + 3] = 0;
    return true;
}

// The icon picture of the art folder, rasterised to fit the icon square: false when the folder has
// none; true when it has one, with `error` set when it cannot be read, which the caller reports.
bool ArtIcon(const std::string& art, int32_t type, gkimage::Image* out, std::string* error) {
    char name[32];
    // Type 7 looks for "<art>/icons/007.svg".
    std::snprintf(name, sizeof name, "/icons/%03d.svg", int(type));
    const std::string path = art + name;
    if (art.empty() || !platform::FileExists(path)) return false;
    if (!LoadImageSource(path, 0, 0, out)) {
        *error = GKLastErrorText();
        return true;
    }
    // A picture too large at its own size is rasterised again at the scaled size, so it is drawn
    // to fit rather than shrunk by nearest pixel. The sizes follow the same rule as FitIcon.
    if (out->width > kIconSide || out->height > kIconSide) {
        const double scale = std::min(double(kIconSide) / out->width, double(kIconSide) / out->height);
        if (!LoadImageSource(path, std::max(1, int(out->width * scale)),
                             std::max(1, int(out->height * scale)), out))
            *error = GKLastErrorText();
    }
    return true;
}

}  // namespace

int BuildPartIcons(const std::string& parts, const std::string& art, const std::string& out) {
    ResetSimWorld(Sim());
    if (!parts.empty() && !GKAddSource(parts.c_str(), 0))
        return ToolError(parts, "not a part volume or folder");
    LoadEveryPartType(Sim());
    std::vector<gkimage::Image> icons(kPartTypeCount);
    int failures = 0;
    for (int32_t type = 0; type < kPartTypeCount; ++type) {
        std::string error;
        gkimage::Image picture;
        // A type with an art picture never falls back to its frame, even when the picture cannot
        // be read.
        if (ArtIcon(art, type, &picture, &error)) {
            if (!error.empty())
                failures += ToolError(art, "icon of type " + std::to_string(type) + ": " + error);
        } else if (!FirstFrame(type, &picture)) {
            failures +=
                ToolError(out, "type " + std::to_string(type) + " has no icon picture and no frame to draw");
            continue;
        }
        icons[size_t(type)] = FitIcon(picture);
    }
    ResetSimWorld(Sim());
    GKResetFileSources();
    if (failures) return 1;
    if (!WriteTable16(out, icons)) return ToolError(out, "cannot write the table");
    std::printf("%s: %d icons\n", out.c_str(), kPartTypeCount);
    return 0;
}

}  // namespace gk
