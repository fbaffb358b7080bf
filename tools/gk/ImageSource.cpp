/*
 * Loads a source picture as RGBA, either from a PNG or, when the path ends in .svg, by rasterising
 * an SVG with librsvg onto a cairo surface. The SVG functions come from a shared library that is
 * opened and bound on first use and then called through a table of function pointers. Failures are
 * recorded with GKFail as GKErrNotFound or GKErrBadFormat. ParseSize checks the "WxH" text that
 * supplies the raster size.
 */
#include "tools/gk/ImageSource.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "platform/LastError.h"
#include "platform/SharedLibrary.h"
#include "tools/gk/Command.h"

namespace gk {
namespace {

// The SVG renderer's functions (with the drawing library's and the object system's it uses),
// bound when the first SVG is read, so that the commands that read none start without loading
// the renderer and the libraries under it.
// clang-format off
#define GK_SVG_FUNCTIONS(X) \
    X(rsvg_handle_new_from_file) X(rsvg_handle_get_intrinsic_size_in_pixels) X(rsvg_handle_render_document) \
    X(g_error_free) X(g_object_unref) \
    X(cairo_image_surface_create) X(cairo_create) X(cairo_destroy) X(cairo_surface_flush) \
    X(cairo_image_surface_get_data) X(cairo_image_surface_get_stride) X(cairo_surface_destroy)
// clang-format on

struct SvgLibrary {
// Each field has the exact pointer type of the function of that name in the headers, so the
// compiler checks every call's arguments without linking to the library.
#define GK_SVG_FIELD(name) decltype(&::name) name = nullptr;
    GK_SVG_FUNCTIONS(GK_SVG_FIELD)
#undef GK_SVG_FIELD
};

// The renderer's functions, loaded once; null, GKErrNotFound with the reason, when they cannot be
// had.
const SvgLibrary* Svg() {
    // Static, so the load failure's reason outlives the initialiser and is reported again on each
    // later call.
    static std::string problem;
    // The initialiser runs once, as a function-local static, so a failed load is never retried and
    // every call after it gets null and the same message.
    static const SvgLibrary* const svg = []() -> const SvgLibrary* {
        static SvgLibrary functions;
        void* library = platform::OpenSharedLibrary("librsvg-2.so.2", &problem);
        bool bound = library != nullptr;
// After the first function that cannot be bound, bound stays false and the remaining binds are
// skipped.
#define GK_SVG_BIND(name) bound = bound && platform::BindFunction(library, #name, functions.name);
        GK_SVG_FUNCTIONS(GK_SVG_BIND)
#undef GK_SVG_BIND
        if (library && !bound) problem = "the SVG renderer library lacks a function gk uses";
        return bound ? &functions : nullptr;
    }();
    if (!svg) GKFail(GKErrNotFound, "cannot draw SVG pictures: " + problem);
    return svg;
}

// Only text is lowercased, so end must be given in lowercase. For example, "PIC.SVG" matches
// ".svg".
bool EndsWithIgnoringCase(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i])
            return false;
    return true;
}

bool RasteriseSvg(const std::string& path, int width, int height, gkimage::Image* out) {
    const SvgLibrary* svg = Svg();
    if (!svg) return false;
    const SvgLibrary& lib = *svg;
    GError* failure = nullptr;
    RsvgHandle* handle = lib.rsvg_handle_new_from_file(path.c_str(), &failure);
    if (!handle) {
        GKFail(GKErrBadFormat, failure ? failure->message : "cannot read the SVG");
        if (failure) lib.g_error_free(failure);
        return false;
    }
    // If either side is 0, both sides are replaced by the picture's intrinsic size, rounded up:
    // 47.2 x 10 becomes 48 x 10.
    if (width == 0 || height == 0) {
        double w = 0, h = 0;
        // A side below 1 pixel counts as no size at all.
        if (!lib.rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w < 1 || h < 1) {
            lib.g_object_unref(handle);
            return GKFail(GKErrBadFormat, "the SVG has no size of its own: give --size");
        }
        width = int(std::ceil(w)), height = int(std::ceil(h));
    }
    // ARGB32 uses 4 bytes per pixel, but rows are read below with cairo's own stride, which may be
    // larger than width * 4.
    cairo_surface_t* surface = lib.cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = lib.cairo_create(surface);
    // The viewport covers the whole surface, so the document is scaled to width x height.
    const RsvgRectangle viewport = {0, 0, double(width), double(height)};
    const bool drawn = lib.rsvg_handle_render_document(handle, cr, &viewport, &failure);
    // The context is destroyed and the surface flushed before the pixel data is read, so the
    // drawing is present in that data.
    lib.cairo_destroy(cr);
    lib.cairo_surface_flush(surface);
    if (!drawn) {
        GKFail(GKErrBadFormat, failure ? failure->message : "cannot draw the SVG");
        if (failure) lib.g_error_free(failure);
    } else {
        // Cairo's pixels are premultiplied native-endian ARGB words.
        out->width = width, out->height = height;
        out->rgba.assign(size_t(width) * size_t(height) * 4, 0);
        const uint8_t* data = lib.cairo_image_surface_get_data(surface);
        const int stride = lib.cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Read as a native-endian 32-bit word, so the shifts pick out the channels
                // whatever the machine's byte order.
                const uint32_t argb = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x];
                const uint32_t a = argb >> 24;
                uint8_t* o = out->rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
                // Fully transparent pixels keep the zeros from assign. Skipping them also avoids
                // dividing by a = 0.
                if (a == 0) continue;
                auto unmultiply = [a](uint32_t c) {
                    // Rounds to nearest: with a = 128 and c = 64 it gives (16320 + 64) / 128 =
                    // 128. min caps the result at 255 when a channel exceeds its alpha.
                    return uint8_t(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
                };
                o[0] = unmultiply((argb >> 16) & 0xff), o[1] = unmultiply((argb >> 8) & 0xff);
                o[2] = unmultiply(argb & 0xff), o[3] = uint8_t(a);
            }
    }
    // Surface and handle are released on both paths. out is filled only when drawing succeeded.
    lib.cairo_surface_destroy(surface);
    lib.g_object_unref(handle);
    return drawn;
}

}  // namespace

// Clears out first, so every false return leaves it empty.
bool LoadImageSource(const std::string& path, int width, int height, gkimage::Image* out) {
    *out = gkimage::Image{};
    // A non-empty problem text means the file does not open, and it becomes the GKErrNotFound
    // message.
    if (std::string problem = OpenProblem(path); !problem.empty())
        return GKFail(GKErrNotFound, std::move(problem));
    // The choice rests on the extension alone; every other path is tried as a PNG.
    if (EndsWithIgnoringCase(path, ".svg")) return RasteriseSvg(path, width, height, out);
    if (!gkimage::ReadPng(path, out)) return GKFail(GKErrBadFormat, "not a PNG or SVG picture");
    return true;
}

bool ParseSize(const std::string& text, int* width, int* height) {
    int w = 0, h = 0;
    char end = 0;
    // The trailing %c catches extra text: "48x32" converts 2 items and is accepted, "48x32px"
    // converts 3 and "48" converts 1, so both are refused.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &end) != 2 || w < 1 || h < 1 || w > 32767 || h > 32767)
        return false;
    *width = w, *height = h;
    return true;
}

}  // namespace gk
