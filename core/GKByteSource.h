#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/GKFile.h"

// A file read whole into memory and handed out field by field, never past its end. It is a
// GKFile, so readers written against GKFile::Read (goal sections) read from it as from a file.
// A read that does not fit reads nothing and marks the source failed at its offset; every read
// after that fails too.
class GKByteSource : public GKFile {
public:
    GKByteSource() = default;
    GKByteSource(const uint8_t* data, size_t size) : bytes_(data, data + size) {}

    // Reads the named file through GKFile (at most maxSize bytes). False when it does not open,
    // is larger or cannot be read.
    [[nodiscard]] bool Load(const char* name, size_t maxSize);

    size_t Read(void* buffer, size_t n) override;
    size_t Write(const void*, size_t) override { return 0; }

    bool U8(uint8_t& out);
    bool U16(uint16_t& out);
    bool S16(int16_t& out);
    bool U32(uint32_t& out);
    // Skips n bytes.
    bool Skip(size_t n);
    // Consumes bytes up to and including a NUL, at most `maxRead` of them (0: to the end), and
    // keeps at most capacity - 1 characters with a NUL in `field`. Fails when no NUL comes within
    // the bytes it may read, unless maxRead bytes were read (a full-length text without a NUL).
    bool String(char* field, size_t capacity, size_t maxRead);

    size_t Offset() const { return at_; }
    size_t Remaining() const { return bytes_.size() - at_; }
    bool Failed() const { return failed_; }
    // Where the first failed read began.
    size_t FailOffset() const { return failOffset_; }
    // Moves to an offset inside the bytes; false (and nothing moves) past the end.
    bool SeekTo(size_t offset);

private:
    bool Fail();
    std::vector<uint8_t> bytes_;
    size_t at_ = 0;
    bool failed_ = false;
    size_t failOffset_ = 0;
};

// A file built in memory: writers written against GKFile::Write append to it. Bytes() is what a
// save hands to platform::WriteFileAtomic, so that a failed save never leaves half a file.
class GKByteSink : public GKFile {
public:
    size_t Write(const void* buffer, size_t n) override;
    size_t Read(void*, size_t) override { return 0; }

    void U8(uint8_t v) { bytes_.push_back(v); }
    void U16(uint16_t v);
    void S16(int32_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v);
    // The text and its NUL.
    void String(const char* text);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};
