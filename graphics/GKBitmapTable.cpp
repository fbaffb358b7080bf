/*
 * Loads a named, shared table of cels from one file, trying a chunked, a compiled run-encoded and
 * a Windows bitmap reader in turn until one leaves a nonzero count. GetBitmap drives it: the first
 * request reads the directory (and, unless lazy, every record), then ReadOne fetches any cel still
 * without pixels by seeking to its record through offsets_ or the file's own offset slots.
 * StartEntries and ReadBmp reset the shared state (entries_, the runs_ they point into, and
 * palette_, whose colour table they share) before taking a new directory. FieldReader and
 * BlockCapacity bound reads by the file's size, so a bad header is refused before any allocation.
 */
#include "graphics/GKBitmapTable.h"

#include <cstring>
#include <string>

#include "core/GKBFile.h"
#include "core/GKBlock.h"
#include "core/GKError.h"
#include "core/GKFileBytes.h"
#include "core/GKLz.h"
#include "core/GKMemory.h"
#include "graphics/GKRunBitmap.h"
#include "graphics/GKSpriteRuns.h"
#include "graphics/GKWinBitmap.h"

uint32_t GKBitmapTableDefaultFlags = 0;

namespace {

constexpr int32_t kMaxSide = 32767;
constexpr uint16_t kChunkedVersion = 1001;
constexpr uint16_t kOldVersion = 1000;
constexpr uint16_t kCompiledVersion = 1100;
// Byte of record 0's u32 position among the file's offset slots; SeekRecord reads record i's at
// this plus 4i when no offsets_ are kept.
constexpr int64_t kOffsetTablePos = 14;     // INF: or CPL: at byte 0: chunk header, three u16
constexpr int64_t kOldOffsetTablePos = 12;  // BMP: at byte 0: chunk header, two u16

// Little-endian fields from a file; the first short read makes every later field 0 and ok false.
struct FieldReader {
    GKFile* file;
    bool ok = true;
    // Reads n (2 or 4) bytes little-endian; once ok is false nothing more is taken from the file,
    // so a caller can read a whole record and test ok once.
    uint32_t Read(int n) {
        uint8_t b[4] = {};
        if (ok && file->Read(b, size_t(n)) != size_t(n)) ok = false;
        return ok ? (n == 2 ? GKGetU16(b) : GKGetU32(b)) : 0;
    }
    uint16_t U16() { return uint16_t(Read(2)); }
    uint32_t U32() { return Read(4); }
    bool Bytes(void* out, size_t n) {
        if (ok && file->Read(out, n) != n) ok = false;
        return ok;
    }
    bool Skip(int64_t n) {
        if (ok && (n > file->Size() - file->Tell() || file->Seek(n, 1) < 0)) ok = false;
        return ok;
    }
};

int64_t Remaining(GKFile* file) { return file->Size() - file->Tell(); }

// How many bytes the compressed block at the file's position can deliver at most, judged from its
// header alone (the file position is left where it was). 0 for no readable block.
uint64_t BlockCapacity(GKFile* file, bool oldForm) {
    // The header is only peeked: up to 9 bytes are read and the position restored, so the caller's
    // next read starts at the block itself.
    const int64_t at = file->Tell();
    uint8_t h[9] = {};
    const size_t got = file->Read(h, sizeof h);
    file->Seek(at, 0);
    // The top bit of the first byte marks the current form with its 9-byte header; without it, the
    // 5-byte old form is accepted only when oldForm is asked for.
    const bool current = got >= 1 && (h[0] & 0x80);
    const int type = h[0] & 0x7f;
    if (got < 5 || (!current && !oldForm) || (type != GKBlockStored && type != GKBlockLz)) return 0;
    uint64_t packed = GKGetU32(h + 1);
    // The current form's packed length also counts the 4-byte field at h+5, so 4 is taken off; a
    // length under 4 cannot be a block.
    if (current) {
        if (got < 9 || packed < 4) return 0;
        packed -= 4;
    }
    const int64_t header = current ? 9 : 5;
    if (int64_t(packed) > Remaining(file) - header) return 0;
    // A stored block delivers exactly its packed bytes; an LZ block is taken as at most
    // kLzMaxMatch bytes out per packed byte, then capped by the current form's own size at h+5.
    uint64_t capacity = type == GKBlockStored ? packed : packed * kLzMaxMatch;
    if (current && GKGetU32(h + 5) < capacity) capacity = GKGetU32(h + 5);
    return capacity;
}

// Rows padded to 4 bytes: 1 byte a pixel at width 10 gives 13 & ~3 = 12; 2 bytes at width 7 gives
// 16.
int32_t StrideOf(int32_t bytesPerPixel, int32_t width) { return (bytesPerPixel * width + 3) & ~3; }

// Stride is checked too since it is kept in int16_t: 2 bytes a pixel at width 16384 gives 32768
// and is refused, though the width alone fits.
bool SizeFits(int32_t bytesPerPixel, uint32_t width, uint32_t height) {
    return width >= 1 && width <= uint32_t(kMaxSide) && height >= 1 && height <= uint32_t(kMaxSide) &&
           StrideOf(bytesPerPixel, int32_t(width)) <= kMaxSide;
}

// Reports the name and byte, then sets GKErrBadFormat; GetBitmap's format loop stops only on
// GKErrNotFound or GKErrSoundMemory, so the next format is still tried.
bool Fail(const char* name, int64_t at, const char* why) {
    GKReportError("\"%s\": bitmap table refused at byte %lld: %s", name, static_cast<long long>(at), why);
    GKLastError = GKErrBadFormat;
    return false;
}

// A file without this format's chunks is not refused: the loader goes on to the next format.
bool NotThisFormat() {
    GKLastError = GKErrBadFormat;
    return false;
}

}  // namespace

uint32_t GKBitmapTable::SetDefaultFlags(uint32_t flags) {
    const uint32_t previous = GKBitmapTableDefaultFlags;
    GKBitmapTableDefaultFlags = flags;
    return previous;
}

uint32_t GKBitmapTable::GetDefaultFlags() { return GKBitmapTableDefaultFlags; }

// A name already listed returns the shared table and ignores loadFlags; otherwise the table is
// made and named before any file is touched.
GKBitmapTable* GKBitmapTable::Load(const char* name, uint32_t loadFlags) {
    if (!name) return nullptr;
    if (GKBitmapTable* listed = GKResource::Share<GKBitmapTable>(name)) return listed;
    auto* table = new GKBitmapTable();
    table->SetName(name);
    // 0x100 without 0x1 is dropped, so only lazy tables keep their file open.
    if (!(loadFlags & GKBitmapTableLazy)) loadFlags &= ~uint32_t(GKBitmapTableKeepOpen);
    table->loadFlags_ = loadFlags;
    if (loadFlags & GKBitmapTableKeepOpen) {
        table->file_ = std::make_unique<GKBFile>();
        if (!table->file_->Open(name, "rb")) {
            table->Remove();
            return nullptr;
        }
    }
    if (loadFlags & GKBitmapTableDirectory) {
        // kDirectory is neither kAll nor a cel: with Lazy only the directory is read, without it
        // every record too, and the call returns null; success is judged by count_.
        table->GetBitmap(kDirectory);
        if (table->count_ == 0) {
            table->Remove();
            return nullptr;
        }
    }
    if (loadFlags & GKBitmapTableReadAll) table->GetBitmap(kAll);
    return table;
}

GKBitmapTable::~GKBitmapTable() {
    if (file_) file_->Close();
    Unload(kAll);
}

bool GKBitmapTable::Remove() {
    // Only when the base reports the table left the list is it deleted; Load's new is the only way
    // one is made.
    if (!GKResource::Remove()) return false;
    delete this;
    return true;
}

void GKBitmapTable::Reserved(int32_t) {}

// The unsigned cast rejects negatives too: kAll (-1) becomes 4294967295, above any count.
const GKBitmap* GKBitmapTable::Entry(int32_t index) const {
    return uint32_t(index) < uint32_t(count_) ? &entries_[size_t(index)] : nullptr;
}

GKBitmap* GKBitmapTable::GetBitmap(int32_t index) {
    if (uint32_t(index) < uint32_t(count_) && entries_[size_t(index)].pixels) return &entries_[size_t(index)];
    const char* absolute = GetName();
    if (!absolute) {
        GKLastError = GKErrNotFound;
        return nullptr;
    }
    const std::string name = absolute;  // GetName's buffer is shared
    if (count_ == 0) {
        // Lazy tables read only the directory here unless every cel is asked for; without Lazy the
        // first request reads every record.
        const bool directoryOnly = (loadFlags_ & GKBitmapTableLazy) && index != kAll;
        GKLastError = GKErrNone;
        // Each format's reader is tried in turn: the count it leaves says whether the file was of
        // that format, and GKLastError whether another is worth trying, so their answers are not needed.
        for (Format f : {Chunked, Compiled, WinBitmap}) {
            if (f == Chunked) static_cast<void>(ReadTable(name.c_str(), directoryOnly));
            if (f == Compiled) static_cast<void>(ReadCompiled(name.c_str(), directoryOnly));
            if (f == WinBitmap) ReadBmp(name.c_str());
            if (count_ != 0) {
                format_ = f;
                break;
            }
            // A reader that left count_ at 0 with either of these errors ends the search before
            // the later formats are tried.
            if (GKLastError == GKErrNotFound || GKLastError == GKErrSoundMemory) break;
        }
        if (count_ == 0) return nullptr;
    }
    // A cel that cannot be read keeps null pixels, which is what the caller is given.
    if (index == kAll && format_ != WinBitmap)
        for (int32_t i = 0; i < count_; ++i) static_cast<void>(ReadOne(name.c_str(), i));
    // kAll and kDirectory fail this unsigned test, so both return null after their reads.
    if (uint32_t(index) >= uint32_t(count_)) return nullptr;
    if (format_ != WinBitmap) static_cast<void>(ReadOne(name.c_str(), index));
    return &entries_[size_t(index)];
}

void GKBitmapTable::Unload(int32_t index) {
    if (index == kAll) {
        for (GKBitmap& entry : entries_) FreePixels(&entry);
    } else if (uint32_t(index) < uint32_t(count_)) {
        FreePixels(&entries_[size_t(index)]);
    }
}

void GKBitmapTable::FreePixels(GKBitmap* entry) {
    GKFree(entry->pixels);
    entry->pixels = nullptr;
    if (entry->runs) entry->runs->Drop();  // new pixels may come back at the same address
}

// runs_ is rebuilt whole and each entry points into it, so this must follow every reassignment of
// entries_, and runs_ must not be resized afterwards or those pointers dangle.
void GKBitmapTable::KeepRuns() {
    runs_ = std::vector<GKSpriteRuns>(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) entries_[i].runs = &runs_[i];
}

GKBFile* GKBitmapTable::OpenFile(const char* name, std::unique_ptr<GKBFile>& local) {
    if (file_) {
        // Rewound so each reader sees the kept file from byte 0.
        file_->Seek(0, 0);
        return file_.get();
    }
    local = std::make_unique<GKBFile>();
    return local->Open(name, "rb") ? local.get() : nullptr;
}

bool GKBitmapTable::StartEntries(GKBFile* file, uint32_t count, uint32_t bitsPerPixel) {
    // bits / 8 must be 1 or 2: 8 and 16 pass, 24 and 32 are refused.
    const int32_t bytesPerPixel = int32_t(bitsPerPixel / 8);
    if (bytesPerPixel != 1 && bytesPerPixel != 2)
        return Fail(GetName(), file->Tell(), "not 8 or 16 bits a pixel");
    // Old pixels are freed before entries_ is replaced, since the new entries start with null
    // pixels and nothing else would free them.
    Unload(kAll);
    count_ = int32_t(count);
    bytesPerPixel_ = bytesPerPixel;
    entries_.assign(count, GKBitmap{});
    KeepRuns();
    palette_.reset();
    if (bytesPerPixel == 1 && !(loadFlags_ & GKBitmapTableNoPalette))
        palette_ = std::make_unique<GKPalette>();
    for (GKBitmap& entry : entries_) {
        entry.bytesPerPixel = int16_t(bytesPerPixel);
        entry.colorTable = palette_ ? palette_->colorTable : nullptr;
    }
    return true;
}

bool GKBitmapTable::ReadTable(const char* name, bool directoryOnly) {
    std::unique_ptr<GKBFile> local;
    GKBFile* file = OpenFile(name, local);
    if (!file) return false;
    if (!file->FindChunk("INF:", 1) && !file->FindChunk("BMP:", 1)) return NotThisFormat();
    FieldReader in{file};
    const uint16_t version = in.U16();
    const uint16_t count = in.U16();
    // Version 1000 and below have no bits field and are 8 bits a pixel.
    const bool old = version <= kOldVersion;
    const uint16_t bits = old ? 8 : in.U16();
    if (!in.ok || version > kChunkedVersion) return Fail(name, file->Tell(), "not a known version");
    if (count == 0) return false;
    // The directory must be whole before the table takes it.
    const int64_t directoryBytes = int64_t(count) * (old ? 4 : 8);
    // Old directories hold 4 bytes a cel (positions) and current ones 8 (position, width, height):
    // 3 current cels need 24 bytes left.
    if (directoryBytes > Remaining(file)) return Fail(name, file->Tell(), "directory cut short");
    if (!StartEntries(file, count, bits)) return false;
    version_ = version;
    offsets_.clear();
    // Without offsets_ the positions are skipped here and SeekRecord fetches each from its slot
    // when needed.
    if (loadFlags_ & GKBitmapTableNoOffsets) {
        in.Skip(int64_t(count) * 4);
    } else {
        offsets_.resize(count);
        for (uint32_t& offset : offsets_) offset = in.U32();
    }
    if (!old) {
        for (GKBitmap& entry : entries_) {
            const uint16_t w = in.U16(), h = in.U16();
            // A bad size drops the whole directory, leaving count_ 0; Tell() - 4 points back at
            // the width and height just read.
            if (!SizeFits(bytesPerPixel_, w, h)) {
                count_ = 0;
                entries_.clear();
                return Fail(name, file->Tell() - 4, "cel size out of range");
            }
            entry.width = int16_t(w), entry.height = int16_t(h);
            entry.stride = int16_t(StrideOf(bytesPerPixel_, w));
        }
        if (palette_ && file->FindChunk("PAL:", 0)) {
            uint8_t bytes[1024];
            if (file->Read(bytes, sizeof bytes) == sizeof bytes) {
                for (int i = 0; i < 256; ++i)
                    palette_->entries[i] = {bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2],
                                            bytes[4 * i + 3]};
                palette_->BuildColorTable();
            }
        }
        remap_.clear();
        if (!(loadFlags_ & GKBitmapTableIgnoreMap) && file->FindChunk("MAP:", 0)) {
            remap_.resize(256);
            if (file->Read(remap_.data(), 256) != 256) remap_.clear();
        }
    }
    // REL: gives two int32 values a cel; any short read clears them all rather than keep a partial
    // list.
    auto readRefs = [&] {
        refPoints_.clear();
        if (!(loadFlags_ & GKBitmapTableReadRefs) || !file->FindChunk("REL:", 0)) return;
        refPoints_.resize(size_t(count_) * 2);
        FieldReader refs{file};
        for (int32_t& v : refPoints_) v = int32_t(refs.U32());
        if (!refs.ok) refPoints_.clear();
    };
    // Current tables read REL: before the cels; old ones keep it after the records and read it at
    // the end.
    if (!old) readRefs();
    if (!directoryOnly) {
        // Old tables need no search: their records follow the directory inside the BMP: chunk
        // already found.
        if (!old && !file->FindChunk("BMP:", 0)) return Fail(name, file->Tell(), "no BMP: chunk");
        bool all = true;
        for (GKBitmap& entry : entries_) {
            if (ReadBitmap(file, &entry)) {
                Remap(&entry);
            } else {
                all = false;
            }
        }
        // Cleared only when every record read; otherwise it keeps what the failed reads left.
        if (all) GKLastError = GKErrNone;
    } else {
        GKLastError = GKErrNone;
    }
    if (old) readRefs();
    return true;
}

bool GKBitmapTable::ReadBitmap(GKBFile* file, GKBitmap* entry) {
    FreePixels(entry);
    FieldReader in{file};
    const uint16_t w = in.U16(), h = in.U16();
    // version_ was set by the directory reader, so only old tables accept the old block form.
    const bool oldForm = version_ <= kOldVersion;
    auto refuse = [&](const char* why) {
        GKReportError("\"%s\": cel refused at byte %lld: %s", GetName(), static_cast<long long>(file->Tell()),
                      why);
        entry->width = entry->height = entry->stride = 0;
        return false;
    };
    if (!in.ok) return refuse("record cut short");
    if (!SizeFits(bytesPerPixel_, w, h)) return refuse("cel size out of range");
    const int32_t stride = StrideOf(bytesPerPixel_, w);
    const uint64_t rowBytes = uint64_t(bytesPerPixel_) * w;
    // The block must hold the rows at least unpadded: this also bounds the allocation by the file.
    if (BlockCapacity(file, oldForm) < rowBytes * h) return refuse("block too short for the cel");
    const size_t size = size_t(stride) * h;
    auto* pixels = static_cast<uint8_t*>(GKAlloc(size, GKAllocZero));
    if (!pixels) return refuse("no memory");
    const int64_t blockAt = file->Tell();
    size_t got = GKReadBlock(file, &pixels, size, oldForm);
    // An old-form block has no length of its own: a stream of unpadded rows is read as such.
    if (got == 0 && oldForm && rowBytes < size && file->Seek(blockAt, 0) == blockAt)
        got = GKReadBlock(file, &pixels, size_t(rowBytes * h), oldForm);
    // Padded rows, or (8-bit) unpadded ones: anything between is a cel cut short.
    if (got != size && (got != rowBytes * h || bytesPerPixel_ != 1)) {
        GKFree(pixels);
        return refuse(got ? "block holds part of a row" : "unreadable block");
    }
    if (got < size && bytesPerPixel_ == 1 && stride != w) {
        // Rows stored unpadded: widen in place from the last row back.
        for (int32_t y = h - 1; y > 0; --y) {
            std::memmove(pixels + size_t(y) * size_t(stride), pixels + size_t(y) * w, w);
            std::memset(pixels + size_t(y) * size_t(stride) + w, 0, size_t(stride - w));
        }
        std::memset(pixels + w, 0, size_t(stride - w));
    }
    entry->width = int16_t(w), entry->height = int16_t(h);
    entry->stride = int16_t(stride);
    entry->bytesPerPixel = int16_t(bytesPerPixel_);
    entry->pixels = pixels;
    entry->flags = 0;
    return true;
}

void GKBitmapTable::Remap(GKBitmap* entry) const {
    // Remap runs only right after a record is read, so no cel is mapped twice; only the width
    // bytes of each row pass through MAP:, padding is left as is.
    if (!(loadFlags_ & GKBitmapTableRemap) || remap_.empty() || !entry->pixels || entry->bytesPerPixel != 1)
        return;
    for (int32_t y = 0; y < entry->height; ++y) {
        uint8_t* row = entry->pixels + int64_t(entry->stride) * y;
        for (int32_t x = 0; x < entry->width; ++x) row[x] = remap_[row[x]];
    }
}

bool GKBitmapTable::SeekRecord(GKBFile* file, int32_t index) {
    int64_t at;
    if (!offsets_.empty()) {
        at = offsets_[size_t(index)];
    } else {
        // Example: cel 3 of a current table has its position at 14 + 12 = 26, of an old one at 12
        // + 12 = 24.
        const int64_t slot =
            (version_ <= kOldVersion ? kOldOffsetTablePos : kOffsetTablePos) + 4 * int64_t(index);
        FieldReader in{file};
        if (file->Seek(slot, 0) != slot) return false;
        at = in.U32();
        if (!in.ok) return false;
    }
    return at <= file->Size() && file->Seek(at, 0) == at;
}

bool GKBitmapTable::ReadOne(const char* name, int32_t index) {
    if (uint32_t(index) >= uint32_t(count_)) {
        GKLastError = GKErrBitmapIndex;
        return false;
    }
    GKBitmap* entry = &entries_[size_t(index)];
    if (entry->pixels) return true;
    std::unique_ptr<GKBFile> local;
    GKBFile* file = OpenFile(name, local);
    // An unopenable file still returns true; GetBitmap ignores the result and the entry keeps null
    // pixels.
    if (!file) return true;
    if (SeekRecord(file, index)) {
        const bool read = format_ == Compiled ? ReadCompiledRecord(file, entry) : ReadBitmap(file, entry);
        if (read) {
            GKLastError = GKErrNone;
            if (format_ == Chunked) Remap(entry);
        }
    }
    if (format_ == Chunked) entry->colorTable = palette_ ? palette_->colorTable : nullptr;
    return true;
}

bool GKBitmapTable::ReadCompiled(const char* name, bool directoryOnly) {
    std::unique_ptr<GKBFile> local;
    GKBFile* file = OpenFile(name, local);
    if (!file) return false;
    if (!file->FindChunk("CPL:", 1) && !file->FindChunk("CPA:", 1)) return NotThisFormat();
    FieldReader in{file};
    const uint16_t version = in.U16();
    const uint16_t count = in.U16();
    const uint16_t bits = in.U16();
    if (!in.ok || version != kCompiledVersion) return Fail(name, file->Tell(), "not a known version");
    if (count == 0) return false;
    if (int64_t(count) * 4 > Remaining(file)) return Fail(name, file->Tell(), "directory cut short");
    if (!StartEntries(file, count, bits)) return false;
    version_ = version;
    offsets_.clear();
    if (loadFlags_ & GKBitmapTableNoOffsets) {
        in.Skip(int64_t(count) * 4);
    } else {
        offsets_.resize(count);
        for (uint32_t& offset : offsets_) offset = in.U32();
    }
    refPoints_.clear();
    if ((loadFlags_ & GKBitmapTableReadRefs) && file->FindChunk("REL:", 0)) {
        refPoints_.resize(size_t(count) * 2);
        FieldReader refs{file};
        for (int32_t& v : refPoints_) v = int32_t(refs.U32());
        if (!refs.ok) refPoints_.clear();
    }
    if (!directoryOnly) {
        if (!file->FindChunk("CPA:", 0)) return Fail(name, file->Tell(), "no CPA: chunk");
        bool all = true;
        // The read comes first so a failed record does not stop the later ones being read, as a
        // short-circuit would.
        for (GKBitmap& entry : entries_) all = ReadCompiledRecord(file, &entry) && all;
        if (all) GKLastError = GKErrNone;
    } else {
        GKLastError = GKErrNone;
    }
    return true;
}

bool GKBitmapTable::ReadCompiledRecord(GKBFile* file, GKBitmap* entry) {
    FreePixels(entry);
    // A refused record clears the whole entry, colour table included, keeping only bytesPerPixel
    // from StartEntries.
    auto refuse = [&](const char* why) {
        GKReportError("\"%s\": compiled cel refused at byte %lld: %s", GetName(),
                      static_cast<long long>(file->Tell()), why);
        const int16_t bytesPerPixel = entry->bytesPerPixel;
        *entry = GKBitmap{};
        entry->bytesPerPixel = bytesPerPixel;
        return false;
    };
    FieldReader in{file};
    const uint32_t size = in.U32();
    if (!in.ok || size < GKRunBitmap::kHeaderSize) return refuse("record cut short");
    if (BlockCapacity(file, false) < size) return refuse("block too short for the image");
    uint8_t* image = nullptr;
    // With a null buffer and size 0, GKReadBlock fills image itself; the block must unpack to
    // exactly the stated size or the image is freed.
    const size_t got = GKReadBlock(file, &image, 0, false);
    if (got != size) {
        GKFree(image);
        return refuse("unreadable block");
    }
    // The image's first 4 bytes are set to the record's size before validation and header reading
    // look at them.
    GKPutU32(image, size);
    GKRunBitmap header;
    if (!GKRunBitmapValidate(image, size) || !GKRunBitmap::ReadHeader(image, size, &header) ||
        (header.kind != GKRunBitmap::kKindImage && header.kind != GKRunBitmap::kKindShape)) {
        GKFree(image);
        return refuse("invalid run-encoded image");
    }
    GKPutU32(image + 20, 0);  // the mark of a drawn image is never taken from a file
    // Width, height and flags come from the image itself; stride 0 since pixels holds the whole
    // run-encoded image, not rows.
    entry->width = int16_t(GKGetU16(image + 12));
    entry->height = int16_t(GKGetU16(image + 16));
    entry->flags = GKGetU16(image + 24);
    entry->stride = 0;
    entry->pixels = image;
    return true;
}

void GKBitmapTable::ReadBmp(const char* name) {
    std::unique_ptr<GKBFile> local;
    GKBFile* file = OpenFile(name, local);
    if (!file) return;
    GKWinBitmap picture;
    if (!GKReadWinBitmap(file, &picture)) return;
    // Copied into a GKAlloc buffer so FreePixels can release it with GKFree like any other cel.
    auto* pixels = static_cast<uint8_t*>(GKAlloc(picture.pixels.size(), 0));
    if (!pixels) return;
    std::memcpy(pixels, picture.pixels.data(), picture.pixels.size());
    // The table's state is replaced only after the bitmap and its copy succeed, so a failed read
    // leaves count_ at 0.
    Unload(kAll);
    count_ = 1;
    bytesPerPixel_ = picture.bytesPerPixel;
    version_ = 0;
    entries_.assign(1, GKBitmap{});
    KeepRuns();
    palette_.reset();
    if (bytesPerPixel_ == 1 && !(loadFlags_ & GKBitmapTableNoPalette)) {
        palette_ = std::make_unique<GKPalette>();
        std::memcpy(palette_->entries, picture.colours, sizeof picture.colours);
        palette_->BuildColorTable();
    }
    GKBitmap& entry = entries_[0];
    entry.width = int16_t(picture.width);
    entry.height = int16_t(picture.height);
    entry.bytesPerPixel = int16_t(picture.bytesPerPixel);
    entry.stride = int16_t(picture.stride);
    entry.pixels = pixels;
    entry.colorTable = palette_ ? palette_->colorTable : nullptr;
    GKLastError = GKErrNone;
}
