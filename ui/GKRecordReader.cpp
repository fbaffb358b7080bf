/*
 * Carries out GKRecordReader's reads. Each read checks Remaining first. A short read marks the
 * reader failed and jumps to the end, so every later read also fails and gives 0.
 */
#include "ui/GKRecordReader.h"

uint64_t GKRecordReader::Take(size_t n) {
    if (Remaining() < n) {
        failed_ = true;
        pos_ = bytes_.size();
        return 0;
    }
    uint64_t v = 0;
    // Byte i fills bits 8i and up: bytes 34 12 give 0x1234.
    for (size_t i = 0; i < n; ++i) v |= uint64_t(bytes_[pos_ + i]) << (8 * i);
    pos_ += n;
    return v;
}

void GKRecordReader::Skip(size_t n) {
    if (Remaining() < n) {
        failed_ = true;
        pos_ = bytes_.size();
        return;
    }
    pos_ += n;
}

std::string GKRecordReader::String(size_t limit) {
    std::string text;
    for (size_t i = 0; i < limit; ++i) {
        if (!Remaining()) {
            failed_ = true;
            break;
        }
        char c = char(bytes_[pos_++]);
        // The NUL is consumed but not kept.
        if (c == '\0') break;
        text.push_back(c);
    }
    return text;
}
