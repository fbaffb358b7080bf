/*
 * Reads a Windows bitmap from an open file into a GKWinBitmap, and writes 8- or 24-bit pixels out
 * as a bitmap file. Reading goes in file order: the optional file header, the info or core header,
 * the colour table for 8-bit pictures, then the rows. Each row is turned top-first into the
 * output's own stride, and 24-bit pixels are packed to 16-bit 555 on the way. Every refusal goes
 * through Refuse, so the caller gets an empty picture, a report and GKErrBadFormat.
 */
#include "graphics/GKWinBitmap.h"

#include <cstring>

#include "core/GKError.h"
#include "core/GKFile.h"
#include "core/GKFileBytes.h"

namespace {

constexpr int32_t kMaxSide = 32767;
constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kCoreHeaderSize = 12;

// Clears the picture so a refusal never leaves part of a read behind; `at` is the file position
// the report names.
bool Refuse(GKWinBitmap* out, const char* why, int64_t at) {
    GKReportError("Windows bitmap refused at byte %lld: %s", static_cast<long long>(at), why);
    *out = GKWinBitmap{};
    GKLastError = GKErrBadFormat;
    return false;
}

}  // namespace

bool GKReadWinBitmap(GKFile* file, GKWinBitmap* out) {
    *out = GKWinBitmap{};
    if (!file || !file->IsOpen()) return false;
    const int64_t start = file->Tell();
    const int64_t fileSize = file->Size();

    uint8_t fileHeader[kFileHeaderSize];
    int64_t base = start;  // where the info header begins
    int64_t pixelOffset = -1;
    // Fewer than 14 bytes or no "BM" means the data starts with the info header, so the position
    // is rewound to `start`.
    if (file->Read(fileHeader, kFileHeaderSize) == kFileHeaderSize && fileHeader[0] == 'B' &&
        fileHeader[1] == 'M') {
        base = start + kFileHeaderSize;
        // The file header's pixel offset counts from the file header's own start, not from the
        // file's start.
        pixelOffset = start + GKGetU32(fileHeader + 10);
    } else {
        file->Seek(start, 0);  // a bare info header
    }

    uint8_t info[kInfoHeaderSize] = {};
    const size_t got = file->Read(info, kInfoHeaderSize);
    // A read of fewer than 4 bytes gives size 0, which neither branch below accepts.
    const uint32_t headerSize = got >= 4 ? GKGetU32(info) : 0;
    int64_t width, height;
    uint32_t planes, bits, compression = 0, used = 0;
    int colourBytes;
    // The core header has 16-bit unsigned sizes, so its height is never negative and its pictures
    // are always bottom-up.
    if (headerSize == kCoreHeaderSize && got >= kCoreHeaderSize) {
        width = GKGetU16(info + 4), height = GKGetU16(info + 6);
        planes = GKGetU16(info + 8), bits = GKGetU16(info + 10);
        colourBytes = 3;
    } else if (headerSize >= kInfoHeaderSize && got == kInfoHeaderSize) {
        width = int32_t(GKGetU32(info + 4)), height = int32_t(GKGetU32(info + 8));
        planes = GKGetU16(info + 12), bits = GKGetU16(info + 14);
        compression = GKGetU32(info + 16), used = GKGetU32(info + 32);
        colourBytes = 4;
    } else {
        return Refuse(out, "no bitmap header", base);
    }
    if (planes != 1 || (bits != 8 && bits != 16 && bits != 24))
        return Refuse(out, "not 8, 16 or 24 bits", base);
    if (compression != 0) return Refuse(out, "compressed", base);
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || width > kMaxSide || height <= 0 || height > kMaxSide)
        return Refuse(out, "bad size", base);

    out->width = int32_t(width);
    out->height = int32_t(height);
    out->bytesPerPixel = bits == 8 ? 1 : 2;
    // Rounds a row up to 4 bytes: 8-bit width 3 gives (3 + 3) & ~3 = 4, and 24-bit width 3 (stored
    // as 2 bytes) gives (6 + 3) & ~3 = 8.
    out->stride = (out->bytesPerPixel * out->width + 3) & ~3;
    // This refuses 16- and 24-bit pictures wider than 16382 pixels: width 16384 at 2 bytes gives a
    // stride of 32768.
    if (out->stride > kMaxSide) return Refuse(out, "rows too long", base);
    // The row length as stored in the file, padded to 32 bits: 24-bit width 3 gives ((72 + 31) /
    // 32) * 4 = 12 bytes.
    const int64_t fileRow = ((int64_t(bits) * width + 31) / 32) * 4;

    int64_t colourStart = base + headerSize;
    if (bits == 8) {
        // A used count of 0, or one above 256, means the full table of 256.
        const uint32_t count = used == 0 || used > 256 ? 256 : used;
        std::vector<uint8_t> colours(size_t(count) * size_t(colourBytes));
        if (file->Seek(colourStart, 0) != colourStart ||
            file->Read(colours.data(), colours.size()) != colours.size())
            return Refuse(out, "colours missing", colourStart);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* c = colours.data() + size_t(i) * size_t(colourBytes);
            // The file stores blue, green, red; the entry's last byte is set to 0.
            out->colours[i] = {c[2], c[1], c[0], 0};
        }
        out->colourCount = int32_t(count);
        if (pixelOffset < 0) pixelOffset = colourStart + int64_t(count) * colourBytes;
    } else if (pixelOffset < 0) {
        pixelOffset = colourStart + int64_t(used) * colourBytes;
    }
    // The check subtracts from fileSize instead of adding to pixelOffset, so the sum cannot
    // overflow; fileRow * height stays well inside 64 bits.
    if (pixelOffset < 0 || pixelOffset > fileSize || fileRow * height > fileSize - pixelOffset)
        return Refuse(out, "pixel data outside the file", pixelOffset);
    if (file->Seek(pixelOffset, 0) != pixelOffset)
        return Refuse(out, "pixel data outside the file", pixelOffset);

    std::vector<uint8_t> row(static_cast<size_t>(fileRow));
    // Bounded by the file: the rows checked above are at least as long as the stored ones.
    out->pixels.assign(size_t(out->stride) * size_t(out->height), 0);
    for (int32_t y = 0; y < out->height; ++y) {
        if (file->Read(row.data(), row.size()) != row.size())
            return Refuse(out, "pixel data cut short", file->Tell());
        // A bottom-up file's first row is the picture's last: with height 4, file row 0 goes to
        // row 3.
        const int32_t to = topDown ? y : out->height - 1 - y;
        uint8_t* dst = out->pixels.data() + size_t(to) * size_t(out->stride);
        if (bits == 24) {
            for (int32_t x = 0; x < out->width; ++x) {
                const uint8_t* p = row.data() + 3 * x;
                // Keeps the top 5 bits of each channel, with blue low and red high: pure blue 0xff
                // gives 0x001f, pure red gives 0x7c00.
                GKPutU16(dst + 2 * x, uint16_t((p[0] >> 3) | ((p[1] & 0xf8) << 2) | ((p[2] & 0xf8) << 7)));
            }
        } else {
            std::memcpy(dst, row.data(), size_t(out->stride) < row.size() ? size_t(out->stride) : row.size());
        }
    }
    GKLastError = GKErrNone;
    return true;
}

bool GKWriteWinBitmap(const char* fileName, int width, int height, int bitsPerPixel, const uint8_t* pixels,
                      int stride, const GKPalette::Entry* colours) {
    if ((bitsPerPixel != 8 && bitsPerPixel != 24) || width <= 0 || width > kMaxSide || height <= 0 ||
        height > kMaxSide || !pixels)
        return false;
    // 8-bit files always get a 256-entry table: offset is 14 + 40 + 1024 = 1078, against 54 for 24
    // bits.
    const int colourCount = bitsPerPixel == 8 ? 256 : 0;
    const uint32_t fileRow = uint32_t(((bitsPerPixel * width + 31) / 32) * 4);
    const uint32_t offset = kFileHeaderSize + kInfoHeaderSize + 4 * colourCount;
    std::vector<uint8_t> bytes(offset + size_t(fileRow) * size_t(height), 0);
    uint8_t* h = bytes.data();
    h[0] = 'B', h[1] = 'M';
    GKPutU32(h + 2, uint32_t(bytes.size()));
    GKPutU32(h + 10, offset);
    uint8_t* info = h + kFileHeaderSize;
    GKPutU32(info, kInfoHeaderSize);
    GKPutU32(info + 4, uint32_t(width));
    GKPutU32(info + 8, uint32_t(height));
    GKPutU16(info + 12, 1);
    GKPutU16(info + 14, uint16_t(bitsPerPixel));
    // The compression field at byte 16 stays 0 from the zero-filled vector.
    GKPutU32(info + 20, fileRow * uint32_t(height));
    GKPutU32(info + 32, uint32_t(colourCount));
    // A null table leaves the zeroed entries, so every colour is black.
    for (int i = 0; i < colourCount && colours; ++i) {
        uint8_t* c = info + kInfoHeaderSize + 4 * i;
        c[0] = colours[i].blue, c[1] = colours[i].green, c[2] = colours[i].red;
    }
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = pixels + int64_t(stride) * y;
        // Rows are written bottom-up: source row 0 lands in the file's last row.
        uint8_t* dst = bytes.data() + offset + size_t(fileRow) * size_t(height - 1 - y);
        if (bitsPerPixel == 8) {
            std::memcpy(dst, src, size_t(width));
        } else {
            for (int x = 0; x < width; ++x)
                dst[3 * x] = src[3 * x + 2], dst[3 * x + 1] = src[3 * x + 1], dst[3 * x + 2] = src[3 * x];
        }
    }
    GKFile file;
    if (!file.Open(fileName, "wb")) return false;
    const bool written = file.Write(bytes.data(), bytes.size()) == bytes.size();
    // The file is closed even after a short write, and both must succeed for true.
    return file.Close() == 0 && written;
}
