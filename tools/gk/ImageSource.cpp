#include "tools/gk/ImageSource.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>

#include "tools/gk/Command.h"

namespace gk {
namespace {

bool EndsWithIgnoringCase(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i])
            return false;
    return true;
}

bool RasteriseSvg(const std::string& path, int width, int height, gkimage::Image* out, std::string* error) {
    GError* failure = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &failure);
    if (!handle) {
        *error = failure ? failure->message : "cannot read the SVG";
        if (failure) g_error_free(failure);
        return false;
    }
    if (width == 0 || height == 0) {
        double w = 0, h = 0;
        if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w < 1 || h < 1) {
            g_object_unref(handle);
            *error = "the SVG has no size of its own: give --size";
            return false;
        }
        width = int(std::ceil(w)), height = int(std::ceil(h));
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport = {0, 0, double(width), double(height)};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &failure);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (!drawn) {
        *error = failure ? failure->message : "cannot draw the SVG";
        if (failure) g_error_free(failure);
    } else {
        // Cairo's pixels are premultiplied native-endian ARGB words.
        out->width = width, out->height = height;
        out->rgba.assign(size_t(width) * size_t(height) * 4, 0);
        const uint8_t* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t argb = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x];
                const uint32_t a = argb >> 24;
                uint8_t* o = out->rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
                if (a == 0) continue;
                auto unmultiply = [a](uint32_t c) {
                    return uint8_t(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
                };
                o[0] = unmultiply((argb >> 16) & 0xff), o[1] = unmultiply((argb >> 8) & 0xff);
                o[2] = unmultiply(argb & 0xff), o[3] = uint8_t(a);
            }
    }
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return drawn;
}

}  // namespace

bool LoadImageSource(const std::string& path, int width, int height, gkimage::Image* out,
                     std::string* error) {
    *out = gkimage::Image{};
    if (*error = OpenProblem(path); !error->empty()) return false;
    if (EndsWithIgnoringCase(path, ".svg")) return RasteriseSvg(path, width, height, out, error);
    if (!gkimage::ReadPng(path, out)) {
        *error = "not a PNG or SVG picture";
        return false;
    }
    return true;
}

bool ParseSize(const std::string& text, int* width, int* height) {
    int w = 0, h = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &end) != 2 || w < 1 || h < 1 || w > 32767 || h > 32767)
        return false;
    *width = w, *height = h;
    return true;
}

}  // namespace gk
