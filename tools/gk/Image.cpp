/*
 * Converts pictures held in memory in three pixel layouts to 8-bit RGBA, and moves RGBA pictures
 * to and from PNG files through libpng. FromPixels sizes and zero-fills the output first. It then
 * walks the source rows by their stride and hands each pixel to a per-layout lambda that writes
 * that pixel's four bytes. WritePng and ReadPng each hold the FILE in a unique_ptr, and they free
 * libpng's structs on every way out, including the longjmp that libpng takes when it reports an
 * error.
 */
#include "tools/gk/Image.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace gkimage {
namespace {

// Lets the unique_ptr close the FILE on every return, so the early failure paths of WritePng and
// ReadPng need no fclose of their own.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Widens a field by copying its top bits below it, so 0 stays 0 and the maximum maps to 255: 31
// gives 248 | 7 = 255, and 16 gives 128 | 4 = 132. Widen6 does the same with six bits, so 63 gives
// 252 | 3 = 255.
uint8_t Widen5(uint32_t v) { return uint8_t((v << 3) | (v >> 2)); }
uint8_t Widen6(uint32_t v) { return uint8_t((v << 2) | (v >> 4)); }

// Runs put(pixel, out) over every pixel of the view, rows top-down, out being its 4 RGBA bytes.
template <class Pixel, class Put>
void EachPixel(const PixelView& view, Image* image, Put put) {
    for (int y = 0; y < image->height; ++y) {
        // The stride is a byte count and the product is taken in 64 bits, so padded source rows,
        // and large stride times y products, are addressed without overflow.
        const auto* row = reinterpret_cast<const Pixel*>(view.pixels + int64_t(view.stride) * y);
        // Output rows are packed with no padding: width * 4 bytes each.
        uint8_t* out = image->rgba.data() + size_t(y) * size_t(image->width) * 4;
        for (int x = 0; x < image->width; ++x, out += 4) put(row[x], out);
    }
}

}  // namespace

Image FromPixels(const PixelView& view) {
    Image image;
    // Negative sizes clamp to 0 and give an empty picture, instead of a huge allocation.
    image.width = std::max(view.width, 0);
    image.height = std::max(view.height, 0);
    // This zero fill is what leaves null pixels all 0, and what leaves RGB at 0 when there is no
    // palette.
    image.rgba.assign(size_t(image.width) * size_t(image.height) * 4, 0);
    if (!view.pixels) return image;
    switch (view.layout) {
        case PixelLayout::Indexed8:
            // Each index p reads palette bytes p*4 to p*4+2, and the fourth byte is skipped. With
            // a null palette only alpha is written, so every pixel comes out opaque black.
            EachPixel<uint8_t>(view, &image, [palette = view.palette](uint8_t p, uint8_t* out) {
                if (palette)
                    out[0] = palette[p * 4], out[1] = palette[p * 4 + 1], out[2] = palette[p * 4 + 2];
                out[3] = 255;
            });
            break;
        case PixelLayout::Rgb555:
            // The 16-bit pixel arrives widened to uint32_t. Bit 15 is dropped by the masks.
            EachPixel<uint16_t>(view, &image, [](uint32_t p, uint8_t* out) {
                out[0] = Widen5((p >> 10) & 31), out[1] = Widen5((p >> 5) & 31), out[2] = Widen5(p & 31),
                out[3] = 255;
            });
            break;
        case PixelLayout::Rgb565:
            EachPixel<uint16_t>(view, &image, [](uint32_t p, uint8_t* out) {
                // The top field needs no mask because the pixel has only 16 bits.
                out[0] = Widen5(p >> 11), out[1] = Widen6((p >> 5) & 63), out[2] = Widen5(p & 31),
                out[3] = 255;
            });
            break;
    }
    return image;
}

bool WritePng(const std::string& path, const Image& image) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    // With null error handlers, libpng's default handling longjmps to png_jmpbuf on an error,
    // which lands in the setjmp below.
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    if (!info) {
        png_destroy_write_struct(&writer, nullptr);
        return false;
    }
    // setjmp returns nonzero when any later libpng call fails. Both structs are then freed here,
    // and File closes the file.
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        return false;
    }
    png_init_io(writer, file.get());
    // Eight bits per channel in RGBA matches the rgba layout byte for byte, so each row is passed
    // to libpng as it is.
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

// Clears the image first, so every false return leaves it empty.
bool ReadPng(const std::string& path, Image* image) {
    *image = Image{};
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    uint8_t signature[8];
    // Refuses files that are too short or do not start with the PNG signature, before any libpng
    // struct is made.
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) return false;
    png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = reader ? png_create_info_struct(reader) : nullptr;
    if (!info) {
        png_destroy_read_struct(&reader, nullptr, nullptr);
        return false;
    }
    // Decodes into a local image and moves it into the caller's image only on success.
    Image out;
    if (setjmp(png_jmpbuf(reader))) {
        png_destroy_read_struct(&reader, &info, nullptr);
        return false;
    }
    png_init_io(reader, file.get());
    // Tells libpng that the 8 signature bytes have already been read from the stream.
    png_set_sig_bytes(reader, 8);
    png_read_info(reader, info);
    // Whatever the file holds arrives as 8-bit RGBA.
    png_set_expand(reader);
    png_set_strip_16(reader);
    png_set_gray_to_rgb(reader);
    png_set_add_alpha(reader, 0xff, PNG_FILLER_AFTER);
    // Applies the transforms above to info, so that the width, height and rowbytes read next
    // describe the 8-bit RGBA output.
    png_read_update_info(reader, info);
    out.width = int(png_get_image_width(reader, info));
    out.height = int(png_get_image_height(reader, info));
    // Checks that the transforms gave exactly 4 bytes per pixel. Otherwise each png_read_row would
    // write a row that is not width * 4 bytes long.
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
