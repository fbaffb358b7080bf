#include "tools/gk/Image.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace gkimage {
namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool WritePng(const std::string& path, const Image& image) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    if (!info) {
        png_destroy_write_struct(&writer, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        return false;
    }
    png_init_io(writer, file.get());
    png_set_IHDR(writer, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(writer, image.rgba.data() + size_t(y) * size_t(image.width) * 4);
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return true;
}

bool ReadPng(const std::string& path, Image* image) {
    *image = Image{};
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    uint8_t signature[8];
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) return false;
    png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = reader ? png_create_info_struct(reader) : nullptr;
    if (!info) {
        png_destroy_read_struct(&reader, nullptr, nullptr);
        return false;
    }
    Image out;
    if (setjmp(png_jmpbuf(reader))) {
        png_destroy_read_struct(&reader, &info, nullptr);
        return false;
    }
    png_init_io(reader, file.get());
    png_set_sig_bytes(reader, 8);
    png_read_info(reader, info);
    // Whatever the file holds arrives as 8-bit RGBA.
    png_set_expand(reader);
    png_set_strip_16(reader);
    png_set_gray_to_rgb(reader);
    png_set_add_alpha(reader, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(reader, info);
    out.width = int(png_get_image_width(reader, info));
    out.height = int(png_get_image_height(reader, info));
    if (png_get_rowbytes(reader, info) != size_t(out.width) * 4) {
        png_destroy_read_struct(&reader, &info, nullptr);
        return false;
    }
    out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
    for (int y = 0; y < out.height; ++y)
        png_read_row(reader, out.rgba.data() + size_t(y) * size_t(out.width) * 4, nullptr);
    png_read_end(reader, nullptr);
    png_destroy_read_struct(&reader, &info, nullptr);
    *image = std::move(out);
    return true;
}

}  // namespace gkimage
