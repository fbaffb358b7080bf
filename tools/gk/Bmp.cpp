// gk bmp: bitmap tables (.gkb) and Windows bitmaps (.bmp) from PNG and SVG pictures, and back.
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/GKFileBytes.h"
#include "core/GKResource.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBitmapTableWriter.h"
#include "graphics/GKColor.h"
#include "graphics/GKPalette.h"
#include "graphics/GKRunBitmap.h"
#include "graphics/GKWinBitmap.h"
#include "platform/Files.h"
#include "platform/LastError.h"
#include "tools/gk/Command.h"
#include "tools/gk/ImageSource.h"
#include "tools/gk/ImageTable.h"

namespace {

// Holds the `pack` options. The command parser writes into these fields, and the action reads them
// later. An empty `palette` or `size` means the option was not given; `format` starts at 16.
struct BmpPackOptions {
    std::string out;
    std::vector<std::string> images;
    std::string format = "16";
    std::string palette;
    std::string size;
};

// Only `text` is lowered, so `end` must be written in lower case: "OUT.BMP" matches ".bmp", but
// ".BMP" would never match anything.
bool EndsWith(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i])
            return false;
    return true;
}

// Pixel 0 (and palette colours that pack to it) are transparent when drawn: opaque colours that
// would pack to 0 are moved to the nearest colour that does not.
GKPalette::Entry NudgeOffTransparent(GKPalette::Entry e) {
    // Only a colour with all three channels below 8 is moved, and its flags are kept. For example,
    // (3,5,7) becomes (0,0,8), while (7,200,0) stays as it is because green is 8 or more.
    if (e.red < 8 && e.green < 8 && e.blue < 8) e = {0, 0, 8, e.flags};
    return e;
}

// The cut is at half alpha: 127 counts as transparent and 128 as opaque.
bool Opaque(const uint8_t* rgba) { return rgba[3] >= 128; }

bool SameColour(const GKPalette::Entry& e, const uint8_t* rgba) {
    return e.red == rgba[0] && e.green == rgba[1] && e.blue == rgba[2];
}

// `source` is kept so that later errors can name the file a cel came from.
struct Picture {
    std::string source;
    gkimage::Image image;
};

// 8-bit cels: index 0 is transparent; the palette is the given one (exact colours first, else the
// nearest of 1-255) or one made of the pictures' colours.
int PackIndexed(const BmpPackOptions& o, const std::vector<Picture>& pictures, GKPalette* palette,
                std::vector<std::vector<uint8_t>>* pixels) {
    // `used` counts the palette slots taken. Slot 0 is kept for transparent, so counting starts at
    // 1. A given palette sets it to 256, so all 255 entries are searched and none are added.
    int used = 1;
    if (!o.palette.empty()) {
        if (!gk::Readable(o.palette)) return 1;
        if (!palette->Load(o.palette.c_str())) return gk::ToolError(o.palette, "not a palette file");
        used = 256;
    }
    for (const Picture& p : pictures) {
        // Every cel starts at 0, so pixels skipped as transparent keep index 0.
        std::vector<uint8_t> cel(size_t(p.image.width) * size_t(p.image.height), 0);
        for (size_t i = 0; i < cel.size(); ++i) {
            const uint8_t* rgba = p.image.rgba.data() + 4 * i;
            if (!Opaque(rgba)) continue;
            // The colour is nudged before the lookup, so near-black pixels share one entry:
            // (2,2,2) and (5,1,0) are both looked up as (0,0,8).
            const GKPalette::Entry wanted = NudgeOffTransparent({rgba[0], rgba[1], rgba[2], 0});
            const uint8_t key[3] = {wanted.red, wanted.green, wanted.blue};
            int index = 0;
            // The search starts at 1, so an exact match never picks the transparent entry 0, and
            // it stops at the first equal entry.
            for (int k = 1; k < used && !index; ++k)
                if (SameColour(palette->entries[k], key)) index = k;
            // Without a palette, each new colour takes the next slot. After 255 colours fill slots
            // 1 to 255, `used` is 256 and the 256th distinct colour fails.
            if (!index && o.palette.empty()) {
                if (used == 256) return gk::ToolError(p.source, "more than 255 colours: give --palette");
                palette->entries[used] = wanted;
                index = used++;
            }
            // This is reached only with a given palette. A colour with no exact entry takes the
            // nearest of entries 1 to 255, so entry 0 is never chosen.
            if (!index) index = palette->Nearest(key, 1, 255);
            cel[i] = uint8_t(index);
        }
        pixels->push_back(std::move(cel));
    }
    // The entries are nudged only after every cel is packed. Exact matches against a given palette
    // were therefore checked against its original entries.
    for (int k = 1; k < 256; ++k) palette->entries[k] = NudgeOffTransparent(palette->entries[k]);
    // It runs after the last change to `entries`, so it is built from the final colours.
    palette->BuildColorTable();
    return 0;
}

// Every pixel is packed, whatever its alpha. With `nudge`, a value that packs to 0 becomes 1, so
// opaque black is not read as transparent. Callers clear transparent pixels themselves.
std::vector<uint16_t> Pixels555(const gkimage::Image& image, bool nudge) {
    std::vector<uint16_t> out(size_t(image.width) * size_t(image.height), 0);
    for (size_t i = 0; i < out.size(); ++i) {
        const uint8_t* rgba = image.rgba.data() + 4 * i;
        out[i] = GKPackPixel(rgba[0], rgba[1], rgba[2], GKPixelFormat555);
        if (nudge && out[i] == 0) out[i] = 1;
    }
    return out;
}

// A chunked table of cels of the pictures' sizes, `bytesPerPixel` bytes a pixel from `store`.
bool WriteCels(const std::string& out, int bytesPerPixel, const std::vector<const gkimage::Image*>& sizes,
               std::vector<std::vector<uint8_t>>& store, const GKPalette* palette) {
    // Each cel's `pixels` points into `store[i]`, so `store` must outlive the write. `sizes` and
    // `store` are parallel, in cel order. The 16383-pixel width limit keeps a 2-byte stride within
    // int16: 16383 × 2 = 32766.
    std::vector<GKBitmap> cels;
    for (size_t i = 0; i < sizes.size(); ++i) {
        GKBitmap bm;
        bm.width = int16_t(sizes[i]->width);
        bm.height = int16_t(sizes[i]->height);
        bm.bytesPerPixel = int16_t(bytesPerPixel);
        bm.stride = int16_t(bm.width * bytesPerPixel);
        bm.pixels = store[i].data();
        cels.push_back(bm);
    }
    return GKWriteBitmapTable(out.c_str(), bytesPerPixel * 8, cels.data(), int(cels.size()), palette);
}

int WriteWindowsBitmap(const BmpPackOptions& o, const std::vector<Picture>& pictures) {
    // This is checked before any packing, so two or more pictures fail early.
    if (pictures.size() != 1) return gk::ToolError(o.out, "a Windows bitmap holds one picture");
    const gkimage::Image& image = pictures[0].image;
    bool ok;
    if (o.format == "8") {
        GKPalette palette;
        std::vector<std::vector<uint8_t>> cels;
        // PackIndexed has already reported the failure, so only the exit code is passed on.
        if (PackIndexed(o, pictures, &palette, &cels)) return 1;
        // For 8-bit pixels the stride is one byte a pixel, so it equals the width.
        ok = GKWriteWinBitmap(o.out.c_str(), image.width, image.height, 8, cels[0].data(), image.width,
                              palette.entries);
    } else if (o.format == "16") {
        // 24-bit: the reader makes 555 of it, so the picture is quantised the same way here.
        std::vector<uint8_t> rgb(size_t(image.width) * size_t(image.height) * 3, 0);
        const std::vector<uint16_t> p555 = Pixels555(image, true);
        for (size_t i = 0; i < p555.size(); ++i) {
            if (!Opaque(image.rgba.data() + 4 * i)) continue;
            // Each 5-bit field is shifted back up to 8 bits: 0x7FFF gives 248 for each channel.
            // Transparent pixels stay (0,0,0).
            rgb[3 * i] = uint8_t(((p555[i] >> 10) & 31) << 3),
                    rgb[3 * i + 1] = uint8_t(((p555[i] >> 5) & 31) << 3);
            rgb[3 * i + 2] = uint8_t((p555[i] & 31) << 3);
            // The value 1 is opaque black after the nudge, and it is written as (0,0,8).
            if (p555[i] == 1) rgb[3 * i + 2] = 8;
        }
        ok = GKWriteWinBitmap(o.out.c_str(), image.width, image.height, 24, rgb.data(), image.width * 3,
                              nullptr);
    } else {
        return gk::ToolError(o.out, "a Windows bitmap is 8 or 16 (written as 24) bits");
    }
    return ok ? 0 : gk::ToolError(o.out, "cannot write the bitmap");
}

}  // namespace

// Each pixel is stored as two bytes through GKPutU16. Transparent pixels are 0, and opaque ones
// are nudged off 0. `sizes` points into `images`, which lives until the write ends.
bool gk::WriteTable16(const std::string& out, const std::vector<gkimage::Image>& images) {
    std::vector<std::vector<uint8_t>> store;
    std::vector<const gkimage::Image*> sizes;
    for (const gkimage::Image& image : images) {
        std::vector<uint16_t> pixels = Pixels555(image, true);
        std::vector<uint8_t> bytes(pixels.size() * 2);
        for (size_t i = 0; i < pixels.size(); ++i)
            GKPutU16(bytes.data() + 2 * i, Opaque(image.rgba.data() + 4 * i) ? pixels[i] : 0);
        store.push_back(std::move(bytes));
        sizes.push_back(&image);
    }
    return WriteCels(out, 2, sizes, store, nullptr);
}

namespace {

int PackBmp(const BmpPackOptions& o) {
    int width = 0, height = 0;
    // Without `--size`, 0×0 goes to LoadImageSource. The help text says an SVG is then drawn at
    // its own size.
    if (!o.size.empty() && !gk::ParseSize(o.size, &width, &height))
        return gk::ToolError(o.size, "--size is WxH, each 1 to 32767");
    // The format is checked before any picture is loaded, so a bad format reads no files.
    if (o.format != "8" && o.format != "16" && o.format != "compiled")
        return gk::ToolError(o.out, "--format is 8, 16 or compiled");
    std::vector<Picture> pictures;
    for (const std::string& source : o.images) {
        Picture p{source, {}};
        if (!gk::Readable(source)) return 1;
        if (!gk::LoadImageSource(source, width, height, &p.image))
            return gk::ToolError(source, GKLastErrorText());
        // Pictures outside these limits are refused here, so WriteCels's int16 fields cannot
        // overflow.
        if (p.image.width < 1 || p.image.height < 1 || p.image.width > 16383 || p.image.height > 32767)
            return gk::ToolError(source, "pictures are 1 to 16383 pixels wide and 1 to 32767 high");
        pictures.push_back(std::move(p));
    }
    // The extension decides first. A `.bmp` with `--format compiled` is refused by
    // WriteWindowsBitmap.
    if (EndsWith(o.out, ".bmp")) return WriteWindowsBitmap(o, pictures);

    bool ok = false;
    if (o.format == "compiled") {
        std::vector<std::vector<uint8_t>> images;
        for (const Picture& p : pictures) {
            // Compiled cels are not nudged, because the full 8-bit alpha goes along beside the
            // pixels instead of pixel 0 standing for transparent.
            const std::vector<uint16_t> pixels = Pixels555(p.image, false);
            std::vector<uint8_t> alpha(pixels.size());
            for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = p.image.rgba[4 * i + 3];
            images.push_back(GKRunBitmapBuild(p.image.width, p.image.height, pixels.data(), alpha.data()));
        }
        ok = GKWriteCompiledTable(o.out.c_str(), images);
    } else if (o.format == "16") {
        std::vector<gkimage::Image> images;
        for (const Picture& p : pictures) images.push_back(p.image);
        ok = gk::WriteTable16(o.out, images);
    } else {
        GKPalette palette;
        std::vector<std::vector<uint8_t>> store;
        if (PackIndexed(o, pictures, &palette, &store)) return 1;
        std::vector<const gkimage::Image*> sizes;
        for (const Picture& p : pictures) sizes.push_back(&p.image);
        ok = WriteCels(o.out, 1, sizes, store, &palette);
    }
    if (!ok) return gk::ToolError(o.out, "cannot write the table");
    // The count printed is the number of pictures, each stored as one cel.
    std::printf("%s: %zu cels\n", o.out.c_str(), pictures.size());
    return 0;
}

// The top bits are repeated into the low bits so the full range is reached: 31 gives 248|7 = 255,
// 16 gives 132, and 0 stays 0.
uint8_t Widen5(uint32_t v) { return uint8_t((v << 3) | (v >> 2)); }

void Put555(uint8_t* rgba, uint16_t p, uint8_t alpha) {
    rgba[0] = Widen5((p >> 10) & 31), rgba[1] = Widen5((p >> 5) & 31), rgba[2] = Widen5(p & 31),
    rgba[3] = alpha;
}

// A validated run-encoded image as RGBA: opaque runs alpha 255, translucent runs their alpha;
// a shape's pixels are black.
void DecodeRuns(const GKBitmap& bm, gkimage::Image* out) {
    // The first four bytes hold the encoded size. If the header is rejected, the image stays fully
    // transparent.
    GKRunBitmap h;
    const uint32_t size = GKGetU32(bm.pixels);
    if (!GKRunBitmap::ReadHeader(bm.pixels, size, &h)) return;
    // There are two passes: opaque runs first, then translucent runs. Each starts at its own
    // offset from the header with a 4-byte run count.
    for (int translucent = 0; translucent < 2; ++translucent) {
        const int bytes = GKRunBitmap::DataBytes(h.kind, translucent != 0);
        size_t at = translucent ? h.alphaOffset : h.opaqueOffset;
        const uint32_t runs = GKGetU32(bm.pixels + at);
        at += 4;
        // Each run header holds a row, a first column and a last column. `last` is inclusive, so
        // first 3 and last 5 give three pixels.
        for (uint32_t r = 0; r < runs; ++r) {
            const uint16_t row = GKGetU16(bm.pixels + at), first = GKGetU16(bm.pixels + at + 2),
                           last = GKGetU16(bm.pixels + at + 4);
            at += GKRunBitmap::kRunHeaderSize;
            for (uint32_t x = first; x <= last; ++x, at += size_t(bytes)) {
                uint8_t* o = out->rgba.data() + (size_t(row) * size_t(out->width) + x) * 4;
                const bool image = h.kind == GKRunBitmap::kKindImage;
                const uint16_t pixel = image ? GKGetU16(bm.pixels + at) : 0;
                // A translucent image pixel carries its alpha after its two colour bytes. A shape
                // pixel is only an alpha byte.
                const uint8_t alpha = !translucent ? 255 : bm.pixels[at + (image ? 2 : 0)];
                Put555(o, pixel, alpha);
            }
        }
    }
}

// The table is passed to Remove on every path after it is loaded. An unreadable cel is reported
// and skipped, and the exit code then becomes 1.
int DumpBmp(const std::string& file, const std::string& dir) {
    if (!gk::Readable(file)) return 1;
    GKBitmapTable* table = GKBitmapTable::Load(file.c_str(), GKBitmapTableDirectory | GKBitmapTableReadAll);
    if (!table) return gk::ToolError(file, "not a bitmap table or Windows bitmap");
    platform::MakeDirectories(dir);
    int written = 0;
    for (int i = 0; i < table->Count(); ++i) {
        GKBitmap* bm = table->GetBitmap(i);
        if (!bm || !bm->pixels) {
            std::fprintf(stderr, "gk: %s: cel %d could not be read\n", file.c_str(), i);
            continue;
        }
        gkimage::Image image;
        image.width = bm->width, image.height = bm->height;
        // The image starts fully transparent, so pixels left unwritten below stay alpha 0.
        image.rgba.assign(size_t(image.width) * size_t(image.height) * 4, 0);
        if (GKBitmapIsRunEncoded(*bm)) {
            DecodeRuns(*bm, &image);
        } else {
            for (int y = 0; y < bm->height; ++y)
                for (int x = 0; x < bm->width; ++x) {
                    const uint8_t* p = bm->pixels + int64_t(bm->stride) * y + x * bm->bytesPerPixel;
                    uint8_t* o = image.rgba.data() + (size_t(y) * size_t(image.width) + size_t(x)) * 4;
                    if (bm->bytesPerPixel == 2) {
                        // A stored 0 is transparent and is left untouched.
                        if (const uint16_t v = GKGetU16(p)) Put555(o, v, 255);
                    } else if (*p) {
                        const GKPalette* palette = table->Palette();
                        // Without a palette, the index is shown as a grey level: index 40 becomes
                        // (40,40,40).
                        const GKPalette::Entry e =
                            palette ? palette->entries[*p] : GKPalette::Entry{*p, *p, *p, 0};
                        o[0] = e.red, o[1] = e.green, o[2] = e.blue, o[3] = 255;
                    }
                }
        }
        char name[16];
        // Cel 7 becomes "007.png". The zero padding keeps names in cel order when sorted.
        std::snprintf(name, sizeof name, "%03d.png", i);
        if (!gkimage::WritePng(dir + "/" + name, image)) {
            table->Remove();
            return gk::ToolError(dir + "/" + name, "cannot write the picture");
        }
        ++written;
    }
    const int count = table->Count();
    table->Remove();
    std::printf("%s: %d cels\n", dir.c_str(), written);
    // Any skipped cel makes `written` fall short of `count`, which turns the result into a
    // failure.
    return written == count ? 0 : 1;
}

// What the commands read, shown by `gk bmp --help`.
constexpr const char* kBmpSource =
    R"(`pack` reads PNG and SVG pictures, one cel each, in the order given. An SVG is drawn at its own
size, or at --size WxH; a PNG is taken as it is. Pixels of alpha below 128 are transparent
(stored as 0); opaque black is moved to the nearest colour that is not 0.

    <svg xmlns="http://www.w3.org/2000/svg" width="32" height="32">
      <circle cx="16" cy="16" r="12" fill="#ffa300" stroke="#1d2b53" stroke-width="3"/>
    </svg>

--format 16 stores 555 pixels; compiled stores run-encoded pixels with their alpha. --format 8
stores palette indices: with --palette every colour, anti-aliased edges included, takes the
nearest of the palette's colours 1 to 255 (entry 0 stands for transparent), so masks and 8-bit art can be drawn in SVG; without
it the cels' own colours make the palette (at most 255 of them). OUT.bmp writes a Windows bitmap
of one picture instead of a table.

    gk bmp pack --format 16 --size 64x64 ball.gkb ball.svg
    gk bmp pack --format 8 --palette kog.pal mask.gkb mask.svg
)";

void RegisterBmp(gk::Command root) {
    gk::Command bmp =
        gk::AddFormat(root, "bmp", "Bitmap tables (.gkb) and Windows bitmaps (.bmp)", kBmpSource);
    // The options live in shared storage because Option binds to their fields and the action runs
    // after RegisterBmp returns. The lambda's copy of the pointer keeps them alive.
    auto pack = std::make_shared<BmpPackOptions>();
    gk::Command packCommand =
        bmp.Sub("pack", "Write a table (or, for OUT.bmp, a Windows bitmap) of pictures");
    packCommand.Option("OUT", pack->out, "Table or .bmp to write").Required();
    packCommand.Option("IMAGES", pack->images, "PNG or SVG pictures, one cel each, in order").Required();
    packCommand.Option("--format", pack->format,
                       "8 (palette indices, 0 transparent), 16 (555, 0 transparent) or compiled (run-encoded "
                       "with alpha)");
    packCommand.Option("--palette", pack->palette, "Palette for 8-bit cels (else made of their colours)");
    packCommand.Option("--size", pack->size, "WxH at which SVG pictures are rasterised");
    packCommand.Action([pack] { return PackBmp(*pack); });

    // For the same reason, FILE and DIR are kept in shared strings captured by the dump action.
    auto file = std::make_shared<std::string>();
    auto dir = std::make_shared<std::string>();
    gk::Command dump = bmp.Sub("dump", "Write every cel as DIR/NNN.png");
    dump.Option("FILE", *file, "Table or Windows bitmap").Required();
    dump.Option("DIR", *dir, "Folder for the pictures").Required();
    dump.Action([file, dir] { return DumpBmp(*file, *dir); });
}

// This namespace-scope object hands RegisterBmp to the registrar during static initialisation.
gk::FormatRegistrar bmpRegistrar(RegisterBmp);

}  // namespace
