#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads little-endian fields from the bytes of one record. Reading past the end gives 0 and
// marks the reader failed, so a record too short for its fields is caught once, after it is read.
class GKRecordReader {
public:
    explicit GKRecordReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    uint8_t U8() { return uint8_t(Take(1)); }
    uint16_t U16() { return uint16_t(Take(2)); }
    int16_t I16() { return int16_t(Take(2)); }
    uint32_t U32() { return uint32_t(Take(4)); }
    void Skip(size_t n);
    // Bytes up to and including a NUL, at most `limit` of them; the text without the NUL.
    std::string String(size_t limit);

    bool Failed() const { return failed_; }
    // Marks the record refused by the class that reads it.
    void Fail() { failed_ = true; }
    size_t Offset() const { return pos_; }
    size_t Remaining() const { return bytes_.size() - pos_; }

private:
    uint64_t Take(size_t n);

    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
    bool failed_ = false;
};
