/*
 * Holds a whole file in memory and reads it field by field, or builds one in memory by appending.
 * Each read goes through Read or Skip, which check the remaining bytes first; the first shortfall
 * records its offset and sets a failure flag that every later read honours until Load resets it.
 * The sink's Write only appends.
 */
#include "core/GKByteSource.h"

#include <cstring>

#include "core/GKFileBytes.h"

bool GKByteSource::Load(const char* name, size_t maxSize) {
    GKFile file;
    if (!file.Open(name, "rb")) return false;
    int64_t size = file.Size();
    bool ok = size >= 0 && static_cast<uint64_t>(size) <= maxSize;
    if (ok) {
        bytes_.assign(static_cast<size_t>(size), 0);
        ok = file.Read(bytes_.data(), bytes_.size()) == bytes_.size();
    }
    file.Close();
    if (!ok) bytes_.clear();
    // A new load reads from the start and clears any earlier failure.
    at_ = 0;
    failed_ = false;
    return ok;
}

bool GKByteSource::Fail() {
    // Only the first failure's offset is kept; later failed reads leave it.
    if (!failed_) failOffset_ = at_;
    failed_ = true;
    return false;
}

size_t GKByteSource::Read(void* buffer, size_t n) {
    // A read that does not fit copies nothing and returns 0.
    if (failed_ || !buffer || n > Remaining()) return Fail();
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return n;
}

bool GKByteSource::U8(uint8_t& out) { return Read(&out, 1) == 1; }

bool GKByteSource::U16(uint16_t& out) {
    uint8_t b[2];
    if (Read(b, 2) != 2) return false;
    out = GKGetU16(b);
    return true;
}

bool GKByteSource::S16(int16_t& out) {
    uint16_t v = 0;
    if (!U16(v)) return false;
    out = static_cast<int16_t>(v);
    return true;
}

bool GKByteSource::U32(uint32_t& out) {
    uint8_t b[4];
    if (Read(b, 4) != 4) return false;
    out = GKGetU32(b);
    return true;
}

bool GKByteSource::Skip(size_t n) {
    if (failed_ || n > Remaining()) return Fail();
    at_ += n;
    return true;
}

bool GKByteSource::String(char* field, size_t capacity, size_t maxRead) {
    if (failed_) return false;
    size_t limit = maxRead == 0 || maxRead > Remaining() ? Remaining() : maxRead;
    const uint8_t* start = bytes_.data() + at_;
    const void* nul = limit ? std::memchr(start, 0, limit) : nullptr;
    size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - start) : limit;
    // Without a NUL only a full maxRead succeeds: with maxRead 4 and bytes "ABCD" all four are
    // taken, but with only 3 bytes left it fails.
    if (!nul && (maxRead == 0 || limit != maxRead)) return Fail();
    if (capacity > 0) {
        size_t keep = length < capacity - 1 ? length : capacity - 1;
        std::memcpy(field, start, keep);
        field[keep] = 0;
    }
    // The NUL is consumed but not counted in the kept text.
    at_ += nul ? length + 1 : length;
    return true;
}

bool GKByteSource::SeekTo(size_t offset) {
    if (offset > bytes_.size()) return false;
    at_ = offset;
    return true;
}

size_t GKByteSink::Write(const void* buffer, size_t n) {
    if (!buffer) return 0;
    const uint8_t* p = static_cast<const uint8_t*>(buffer);
    bytes_.insert(bytes_.end(), p, p + n);
    return n;
}

void GKByteSink::U16(uint16_t v) {
    uint8_t b[2];
    GKPutU16(b, v);
    Write(b, 2);
}

void GKByteSink::U32(uint32_t v) {
    uint8_t b[4];
    GKPutU32(b, v);
    Write(b, 4);
}

void GKByteSink::String(const char* text) {
    // A null text is written as a single NUL byte.
    if (!text) text = "";
    Write(text, std::strlen(text) + 1);
}
