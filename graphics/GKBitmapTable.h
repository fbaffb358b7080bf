#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/GKResource.h"
#include "graphics/GKBitmap.h"
#include "graphics/GKPalette.h"
#include "graphics/GKSpriteRuns.h"

class GKBFile;

// Bits of GKBitmapTable::Load's flags.
enum GKBitmapTableLoadFlags : uint32_t {
    GKBitmapTableLazy = 0x1,        // read the directory on the first request, each cel when asked for
    GKBitmapTableReadAll = 0x2,     // read every cel at load
    GKBitmapTableRemap = 0x4,       // pass 1-byte pixels of the chunked format through MAP:
    GKBitmapTableNoPalette = 0x8,   // no palette object for 1-byte tables
    GKBitmapTableIgnoreMap = 0x10,  // ignore MAP:
    GKBitmapTableNoOffsets = 0x20,  // keep no offset table: fetch each record's position from the file
    GKBitmapTableReadRefs = 0x40,   // read REL:
    GKBitmapTableDirectory = 0x80,  // read the directory at load; a table with no cels fails to load
    GKBitmapTableKeepOpen = 0x100,  // keep the file open from load to removal (only with 0x1)
};

// A named, shared, numbered list of bitmaps (cels) read from one file, lazily: the directory on
// the first request, each cel's pixels when first asked for (or all at once). Three formats are
// tried in turn:
//   1 chunked table, version 1001: INF: (u16 version, u16 count, u16 bits per pixel 8 or 16,
//     count x u32 absolute record position, count x {u16 width, u16 height}), PAL: (1-byte tables,
//     256 x 4 bytes), MAP: (optional, 256 bytes), REL: (optional, count x 8 bytes), BMP: (count
//     records: u16 width, u16 height, one compressed block of height x stride bytes, rows padded
//     to 4 bytes; 1-byte rows stored unpadded are widened). INF: sits at file byte 0, so record i's
//     position is also at byte 14 + 4i. Versions 1000 and below: one BMP: chunk holding u16
//     version, u16 count, count x u32 positions, then the records in the old block form, 1 byte
//     per pixel, REL: optionally after it (record positions at byte 12 + 4i).
//   2 compiled table: CPL: (u16 version 1100, u16 count, u16 bits per pixel, count x u32
//     positions), REL: optional, CPA: (count records: u32 size, one block unpacking to a
//     GKRunBitmap image of that size).
//   3 a Windows bitmap (GKWinBitmap.h) taken as a table of one cel.
// Cel sizes are 1..32767 with rows of at most 32767 bytes; a record whose size the format or its
// block cannot hold, or a compiled image that fails validation, is not read (its entry keeps null
// pixels). A directory with a size outside that range is refused (GKLastError 2).
class GKBitmapTable : public GKResource {
public:
    enum Format : int32_t { NotRead = 0, Chunked = 1, Compiled = 2, WinBitmap = 3 };
    static constexpr int32_t kAll = -1;        // GetBitmap / Unload: every cel
    static constexpr int32_t kDirectory = -2;  // GetBitmap: the directory

    // The listed table of that name with one more reference (the flags of a later call are
    // ignored), or a new one. Null when the file cannot be kept open (0x100) or, with 0x80, holds
    // no cels; no table is left listed then. Each Load is balanced by one Remove.
    static GKBitmapTable* Load(const char* name, uint32_t loadFlags);

    // Slot 0: drops one reference; the last one frees the table. True when it left the list.
    bool Remove() override;
    // Slot 1: does nothing.
    virtual void Reserved(int32_t argument);

    // Cel `index` with its pixels read (the entry is returned even when they could not be read;
    // its pixels are then null), or null for an index outside the table. kAll reads every cel and
    // kDirectory the directory (with the lazy flag the directory alone); both return null.
    // GKLastError: 1 no name, 2 not a known format, 10 index out of range in a single read.
    GKBitmap* GetBitmap(int32_t index);
    // Frees the pixels of one cel, or of every cel for kAll; a later GetBitmap reads them again
    // (a Windows bitmap table's cel stays without pixels).
    void Unload(int32_t index);

    // The load flags the library's own loaders pass; 0 at start. Set returns the previous value.
    static uint32_t SetDefaultFlags(uint32_t flags);
    static uint32_t GetDefaultFlags();

    int32_t Count() const { return count_; }
    int32_t BytesPerPixel() const { return bytesPerPixel_; }
    uint32_t LoadFlags() const { return loadFlags_; }
    Format TableFormat() const { return format_; }
    int32_t Version() const { return version_; }
    GKPalette* Palette() const { return palette_.get(); }
    const uint8_t* RemapTable() const { return remap_.empty() ? nullptr : remap_.data(); }
    const uint32_t* Offsets() const { return offsets_.empty() ? nullptr : offsets_.data(); }
    // Two 32-bit values per cel from REL:, or null.
    const int32_t* RefPoints() const { return refPoints_.empty() ? nullptr : refPoints_.data(); }
    bool KeepsFileOpen() const { return file_ != nullptr; }
    // The entry without reading anything, or null outside the table.
    const GKBitmap* Entry(int32_t index) const;

private:
    GKBitmapTable() = default;
    ~GKBitmapTable() override;

    [[nodiscard]] bool ReadTable(const char* name, bool directoryOnly);
    [[nodiscard]] bool ReadCompiled(const char* name, bool directoryOnly);
    void ReadBmp(const char* name);
    [[nodiscard]] bool ReadOne(const char* name, int32_t index);
    [[nodiscard]] bool ReadBitmap(GKBFile* file, GKBitmap* entry);
    [[nodiscard]] bool ReadCompiledRecord(GKBFile* file, GKBitmap* entry);
    bool SeekRecord(GKBFile* file, int32_t index);
    bool StartEntries(GKBFile* file, uint32_t count, uint32_t bitsPerPixel);
    void Remap(GKBitmap* entry) const;
    void FreePixels(GKBitmap* entry);
    // Gives every entry its own kept runs (made at its first keyed draw into 16 bits).
    void KeepRuns();
    // The kept file, or `local` opened on the name; null when the name cannot be opened.
    GKBFile* OpenFile(const char* name, std::unique_ptr<GKBFile>& local);

    std::unique_ptr<GKBFile> file_;
    int32_t count_ = 0;
    int32_t bytesPerPixel_ = 0;
    uint32_t loadFlags_ = 0;
    Format format_ = NotRead;
    std::vector<GKBitmap> entries_;
    std::vector<GKSpriteRuns> runs_;
    std::unique_ptr<GKPalette> palette_;
    std::vector<uint8_t> remap_;
    std::vector<uint32_t> offsets_;
    std::vector<int32_t> refPoints_;
    int32_t version_ = 0;
};

// The global behind GKBitmapTable::SetDefaultFlags.
extern uint32_t GKBitmapTableDefaultFlags;
