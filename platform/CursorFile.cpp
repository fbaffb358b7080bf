/*
 * Parses and writes the little-endian cursor picture format: an 8-byte header (magic, version,
 * count), then a 10-byte header and the pixels of each picture. Reader and writer share Check, so
 * both refuse the same numbers, sizes and hot spots, and a set of numbers seen catches a duplicate
 * within one file. Every failure clears the output and reports through GKFail with the reason, the
 * reader adding the byte offset where it stopped.
 */
#include "platform/CursorFile.h"

#include <set>
#include <utility>

#include "platform/Files.h"
#include "platform/LastError.h"

namespace platform {
namespace {

constexpr char kMagic[4] = {'G', 'K', 'C', 'R'};
constexpr size_t kHeaderSize = 8;
constexpr size_t kEntryHeaderSize = 10;

// Least significant byte first: bytes 0x34 0x12 read as 0x1234.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
void Put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The rules a picture keeps, in the file and in the writer alike; empty when it keeps them.
std::string Check(const CursorArt& a, std::set<int>& numbers) {
    if (a.number < 1 || a.number > 0xFFFF)
        return "picture number " + std::to_string(a.number) + " is not 1 to 65535";
    // The number is recorded as it is checked, so a second picture with the same number fails
    // here.
    if (!numbers.insert(a.number).second)
        return "picture number " + std::to_string(a.number) + " comes twice";
    if (a.width < 1 || a.height < 1 || a.width > kCursorArtMaxSide || a.height > kCursorArtMaxSide)
        return "picture " + std::to_string(a.number) + " is not 1 to 256 pixels a side";
    if (a.hotX < 0 || a.hotY < 0 || a.hotX >= a.width || a.hotY >= a.height)
        return "the hot spot of picture " + std::to_string(a.number) + " lies outside it";
    return {};
}

}  // namespace

bool ReadCursorFile(const uint8_t* data, size_t size, std::vector<CursorArt>& out) {
    out.clear();
    auto fail = [&](size_t offset, const std::string& why) {
        out.clear();
        return GKFail(GKErrBadFormat, "cursor file at offset " + std::to_string(offset) + ": " + why);
    };
    if (!data || size < kHeaderSize) return fail(0, "too short for its header");
    for (size_t i = 0; i < 4; ++i)
        if (data[i] != static_cast<uint8_t>(kMagic[i])) return fail(0, "not a cursor file");
    // Version at offset 4, picture count at offset 6; a count of 0 followed by nothing is a valid
    // empty file.
    if (Get16(data + 4) != kCursorFileVersion) return fail(4, "unknown version");
    const size_t count = Get16(data + 6);
    size_t at = kHeaderSize;
    std::set<int> numbers;
    for (size_t n = 0; n < count; ++n) {
        // at never exceeds size, so the subtraction cannot wrap.
        if (size - at < kEntryHeaderSize) return fail(at, "picture header cut short");
        CursorArt a;
        a.number = Get16(data + at);
        a.width = Get16(data + at + 2);
        a.height = Get16(data + at + 4);
        a.hotX = Get16(data + at + 6);
        a.hotY = Get16(data + at + 8);
        // Sides are checked before the pixel count is worked out, so it is at most 256*256 =
        // 65536.
        if (std::string why = Check(a, numbers); !why.empty()) return fail(at, why);
        at += kEntryHeaderSize;
        const size_t pixels = static_cast<size_t>(a.width) * static_cast<size_t>(a.height);
        // Dividing the bytes left rather than multiplying the pixels keeps the test from
        // overflowing; a 16 by 16 picture needs 1024 bytes.
        if ((size - at) / 4 < pixels) return fail(at, "pixels cut short");
        a.argb.resize(pixels);
        for (size_t i = 0; i < pixels; ++i) a.argb[i] = Get32(data + at + 4 * i);
        at += 4 * pixels;
        out.push_back(std::move(a));
    }
    // Any trailing bytes make the whole file fail.
    if (at != size) return fail(at, "bytes after the last picture");
    return true;
}

bool LoadCursorFile(const std::string& path, std::vector<CursorArt>& out) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        out.clear();
        return GKFail(GKErrNotFound, "cannot read " + path);
    }
    // The parse failure is reported again with the path put before its text.
    if (!ReadCursorFile(bytes.data(), bytes.size(), out))
        return GKFail(GKLastError, path + ": " + GKLastErrorText());
    return true;
}

bool WriteCursorFile(const std::vector<CursorArt>& art, std::vector<uint8_t>& out) {
    auto fail = [&](std::string why) {
        out.clear();
        return GKFail(GKErrBadFormat, std::move(why));
    };
    if (art.size() > 0xFFFF) return fail("more than 65535 pictures");
    out.assign(kMagic, kMagic + 4);
    Put16(out, kCursorFileVersion);
    // The count goes in before any picture is checked; a later failure clears the whole buffer.
    Put16(out, static_cast<int>(art.size()));
    std::set<int> numbers;
    for (const CursorArt& a : art) {
        if (std::string why = Check(a, numbers); !why.empty()) return fail(std::move(why));
        if (a.argb.size() != static_cast<size_t>(a.width) * static_cast<size_t>(a.height))
            return fail("picture " + std::to_string(a.number) + " has the wrong number of pixels");
        // Each value fits 16 bits after Check; one 2 by 2 picture makes 8 + 10 + 16 = 34 bytes in
        // all.
        for (int v : {a.number, a.width, a.height, a.hotX, a.hotY}) Put16(out, v);
        for (uint32_t p : a.argb) Put32(out, p);
    }
    return true;
}

}  // namespace platform
