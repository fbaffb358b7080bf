/*
 * Writes the two bitmap-table file kinds. Each writer checks all of its input before opening the
 * file. It then writes a header chunk holding zeroed 32-bit placeholders for the record positions
 * and writes the records, collecting their positions. Finally WriteOffsets seeks back and fills
 * the placeholders with those positions. Once the file is open, failures are gathered in ok
 * instead of returning early, so each later statement still runs and the file is still closed; the
 * result is false if any step failed.
 */
#include "graphics/GKBitmapTableWriter.h"

#include <cstring>

#include "core/GKBFile.h"
#include "core/GKBlock.h"
#include "core/GKFileBytes.h"
#include "graphics/GKPalette.h"
#include "graphics/GKRunBitmap.h"

namespace {

constexpr int kMaxSide = 32767;
// Position of the first placeholder. Both header chunks put the placeholders after their three
// 16-bit fields, so a change to those fields must move this value.
constexpr int64_t kOffsetTablePos = 14;

bool WriteU16(GKFile& file, uint16_t v) {
    uint8_t b[2];
    GKPutU16(b, v);
    return file.Write(b, 2) == 2;
}

bool WriteU32(GKFile& file, uint32_t v) {
    uint8_t b[4];
    GKPutU32(b, v);
    return file.Write(b, 4) == 4;
}

// Patches the record positions into the directory once every chunk is closed.
bool WriteOffsets(GKBFile& file, const std::vector<uint32_t>& offsets) {
    // The current position is restored afterwards, so the file is left where the last chunk ended.
    const int64_t end = file.Tell();
    if (file.Seek(kOffsetTablePos, 0) != kOffsetTablePos) return false;
    bool ok = true;
    // The write comes before && ok, so one failed write does not skip the remaining offsets.
    for (uint32_t offset : offsets) ok = WriteU32(file, offset) && ok;
    return file.Seek(end, 0) == end && ok;
}

}  // namespace

bool GKWriteBitmapTable(const char* fileName, int bitsPerPixel, const GKBitmap* cels, int count,
                        const GKPalette* palette, bool unpaddedRows) {
    const int bytesPerPixel = bitsPerPixel / 8;
    if ((bitsPerPixel != 8 && bitsPerPixel != 16) || count < 0 || count > 0xffff || (count && !cels) ||
        (unpaddedRows && bytesPerPixel != 1))
        return false;
    for (int i = 0; i < count; ++i) {
        const GKBitmap& c = cels[i];
        // The padded row must fit kMaxSide even with unpaddedRows: at 16 bits a width of 16382
        // pads to 32764 and passes, while 16383 pads to 32768 and is refused.
        if (c.width < 1 || c.height < 1 || c.bytesPerPixel != bytesPerPixel || !c.pixels ||
            c.stride < bytesPerPixel * c.width || ((bytesPerPixel * c.width + 3) & ~3) > kMaxSide)
            return false;
    }
    GKBFile file;
    if (!file.Open(fileName, "wb")) return false;
    bool ok = file.BeginChunk("INF:") && WriteU16(file, 1001) && WriteU16(file, uint16_t(count)) &&
              WriteU16(file, uint16_t(bitsPerPixel));
    // One zero placeholder per cel, patched later by WriteOffsets; the cel sizes follow as width,
    // height pairs.
    for (int i = 0; i < count; ++i) ok = WriteU32(file, 0) && ok;
    for (int i = 0; i < count; ++i)
        ok = WriteU16(file, uint16_t(cels[i].width)) && WriteU16(file, uint16_t(cels[i].height)) && ok;
    ok = file.EndChunk() && ok;
    if (bytesPerPixel == 1) {
        // Zero-filled, so a null palette leaves every entry 0.
        uint8_t entries[1024] = {};
        for (int i = 0; palette && i < 256; ++i) {
            const GKPalette::Entry& e = palette->entries[i];
            entries[4 * i] = e.red, entries[4 * i + 1] = e.green, entries[4 * i + 2] = e.blue,
                        entries[4 * i + 3] = e.flags;
        }
        ok = file.BeginChunk("PAL:") && file.Write(entries, sizeof entries) == sizeof entries &&
             file.EndChunk() && ok;
    }
    std::vector<uint32_t> offsets;
    ok = file.BeginChunk("BMP:") && ok;
    for (int i = 0; i < count; ++i) {
        const GKBitmap& c = cels[i];
        const int rowBytes = bytesPerPixel * c.width;
        const int stride = unpaddedRows ? rowBytes : (rowBytes + 3) & ~3;
        // Zero-filled, so the pad bytes at the end of each row are written as 0; the source stride
        // may be wider than rowBytes, and only rowBytes of each source row are copied.
        std::vector<uint8_t> rows(size_t(stride) * size_t(c.height), 0);
        for (int y = 0; y < c.height; ++y)
            std::memcpy(rows.data() + size_t(y) * size_t(stride), c.pixels + int64_t(c.stride) * y,
                        size_t(rowBytes));
        // The record's absolute file position, taken before its width and height are written.
        offsets.push_back(uint32_t(file.Tell()));
        ok = WriteU16(file, uint16_t(c.width)) && WriteU16(file, uint16_t(c.height)) &&
             GKWriteBlock(&file, rows.data(), rows.size(), GKBlockLz) != 0 && ok;
    }
    ok = file.EndChunk() && ok;
    ok = WriteOffsets(file, offsets) && ok;
    return file.Close() == 0 && ok;
}

bool GKWriteCompiledTable(const char* fileName, const std::vector<std::vector<uint8_t>>& images) {
    if (images.size() > 0xffff) return false;
    for (const auto& image : images)
        if (!GKRunBitmapValidate(image.data(), image.size())) return false;
    GKBFile file;
    if (!file.Open(fileName, "wb")) return false;
    // Same header layout as INF: (version, count, bits a pixel), so the placeholders fall at
    // kOffsetTablePos here too.
    bool ok = file.BeginChunk("CPL:") && WriteU16(file, 1100) && WriteU16(file, uint16_t(images.size())) &&
              WriteU16(file, 16);
    for (size_t i = 0; i < images.size(); ++i) ok = WriteU32(file, 0) && ok;
    ok = file.EndChunk() && ok;
    std::vector<uint32_t> offsets;
    ok = file.BeginChunk("CPA:") && ok;
    for (const auto& image : images) {
        offsets.push_back(uint32_t(file.Tell()));
        // Each record is the image's byte length followed by its LZ block.
        ok = WriteU32(file, uint32_t(image.size())) &&
             GKWriteBlock(&file, image.data(), image.size(), GKBlockLz) != 0 && ok;
    }
    ok = file.EndChunk() && ok;
    ok = WriteOffsets(file, offsets) && ok;
    return file.Close() == 0 && ok;
}
