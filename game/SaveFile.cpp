/*
 * Turns a player's save between bytes and SaveFields. A Reader walks the bytes low byte first from
 * a start offset and latches a failure, so each reading function runs all its field reads in turn
 * and checks Ok once at the end. ReadHead shares the marker, version and name steps between
 * ReadSaveNames and ReadSaveFields, which take the `after` offset that CheckSaveFile gives.
 * WriteSaveFile lays the fields out in the same order the reader takes them and appends the check
 * byte.
 */
#include "game/SaveFile.h"

#include <algorithm>
#include <numeric>

#include "core/GKString.h"

namespace {

constexpr uint8_t kSaveMarker = 0x1A;
// A byte above this where the version stands is read as the start of a name instead, and the file
// is taken as kVersionWithoutByte.
constexpr uint8_t kNoVersionAbove = 10;
constexpr uint8_t kVersionWithoutByte = 3;

class Reader {
public:
    Reader(const std::vector<uint8_t>& bytes, size_t at) : bytes_(bytes), at_(at) {}
    bool Ok() const { return ok_; }
    size_t At() const { return at_; }
    void StepBack() { --at_; }

    // Assembles size bytes low byte first: 0x34 then 0x12 give 0x1234. Once a read runs past the
    // end, ok_ stays false and this and every later read return 0 without moving.
    uint32_t Take(int size) {
        if (!ok_ || bytes_.size() - at_ < static_cast<size_t>(size)) {
            ok_ = false;
            return 0;
        }
        uint32_t value = 0;
        for (int i = 0; i < size; ++i) value |= static_cast<uint32_t>(bytes_[at_ + i]) << (8 * i);
        at_ += static_cast<size_t>(size);
        return value;
    }
    uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
    uint32_t U32() { return Take(4); }

    // A NUL-ended text: the first kSaveNameLength characters are kept, the rest is passed over.
    std::string Name() {
        std::string name;
        for (;;) {
            uint8_t c = U8();
            // At the end of the data the name read so far is returned, with ok_ false.
            if (!ok_ || c == 0) return name;
            if (name.size() < kSaveNameLength) name.push_back(static_cast<char>(c));
        }
    }

    // On a short read `out` is left as it was.
    void Bytes(size_t count, std::vector<uint8_t>& out) {
        if (!ok_ || bytes_.size() - at_ < count) {
            ok_ = false;
            return;
        }
        out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                   bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + count));
        at_ += count;
    }

private:
    const std::vector<uint8_t>& bytes_;
    size_t at_;
    bool ok_ = true;
};

// Low byte first, the mirror of Reader::Take; bits above size bytes are dropped.
void Put(std::vector<uint8_t>& out, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A longer name loses its tail on writing, matching what Name keeps on reading.
void PutName(std::vector<uint8_t>& out, const std::string& name) {
    out.insert(out.end(), name.begin(),
               name.begin() + static_cast<std::ptrdiff_t>(std::min(name.size(), kSaveNameLength)));
    out.push_back(0);
}

bool IsCheckSum(uint8_t value) { return value == kSaveCheckSum || value == kSaveCheckSumOld; }

// The sum wraps at 8 bits: 0xF0 plus 0x20 gives 0x10.
uint8_t ByteSum(std::vector<uint8_t>::const_iterator from, std::vector<uint8_t>::const_iterator to) {
    return std::accumulate(from, to, uint8_t{0},
                           [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + b); });
}

// Reads the marker, the version and the names.
void ReadHead(Reader& in, SaveFields& out) {
    // The marker's value is read but not compared.
    in.U8();
    out.version = in.U8();
    // An older file whose name starts with 'J' (74) has no version byte here, so that byte is put
    // back to be read as the name's first.
    if (in.Ok() && out.version > kNoVersionAbove) {
        in.StepBack();
        out.version = kVersionWithoutByte;
    }
    out.displayName = in.Name();
    out.copiedName = in.Name();
}

}  // namespace

bool CheckSaveFile(const std::vector<uint8_t>& bytes, std::string_view signature, size_t* after) {
    // The signature's NUL is compared too, so length is one past the signature.
    size_t length = signature.size() + 1;
    if (bytes.size() < length) return false;
    for (size_t i = 0; i < length; ++i) {
        char want = i < signature.size() ? signature[i] : '\0';
        if (GKLowerChar(static_cast<char>(bytes[i])) != GKLowerChar(want)) return false;
    }
    // `after` is written before the check below, so it is set even when a file holding only the
    // signature returns false.
    if (after) *after = length;
    if (bytes.size() == length) return false;
    // The sum runs over every byte after the signature, check byte included: a written body
    // summing to 0x30 gets 0x7B, bringing the total to 0xAB. A shared file passes by its last byte
    // alone.
    return IsCheckSum(bytes.back()) ||
           IsCheckSum(ByteSum(bytes.begin() + static_cast<std::ptrdiff_t>(length), bytes.end()));
}

// Stops after the names, so a file cut short past them still reads here.
bool ReadSaveNames(const std::vector<uint8_t>& bytes, size_t at, SaveFields& out) {
    Reader in(bytes, at);
    ReadHead(in, out);
    return in.Ok();
}

bool ReadSaveFields(const std::vector<uint8_t>& bytes, size_t at, SaveFields& out) {
    Reader in(bytes, at);
    ReadHead(in, out);
    out.reserved = in.U32();
    out.levelCount = in.U16();
    out.level = in.U16();
    out.soundVolume = in.U8();
    out.musicVolume = in.U8();
    out.musicDevice = in.U8();
    out.soundOn = in.U8() != 0;
    out.goalFlag = in.U16() != 0;
    out.options = in.U16();
    // Version 3 files have no progress bits; version 4 files have them but no counter.
    out.progressBits = out.version > 3 ? in.U32() : 0;
    bool hasCounter = out.version > 4;
    if (hasCounter) out.twoPlayerCounter = in.U16();
    for (uint16_t& start : out.categoryStart) start = in.U16();
    // Files below version 5 take the counter from categoryStart[5].
    if (!hasCounter) out.twoPlayerCounter = out.categoryStart[5];
    // levelCount as read from the file sets how many status bytes must remain.
    in.Bytes(out.levelCount, out.statuses);
    return in.Ok();
}

std::vector<uint8_t> WriteSaveFile(std::string_view signature, const SaveFields& fields, bool shared) {
    // The signature is written in the case given; CheckSaveFile accepts any case.
    std::vector<uint8_t> out(signature.begin(), signature.end());
    out.push_back(0);
    size_t body = out.size();
    out.push_back(kSaveMarker);
    out.push_back(fields.version);
    PutName(out, fields.displayName);
    PutName(out, fields.copiedName);
    Put(out, fields.reserved, 4);
    Put(out, fields.levelCount, 2);
    Put(out, fields.level, 2);
    Put(out, fields.soundVolume, 1);
    Put(out, fields.musicVolume, 1);
    Put(out, fields.musicDevice, 1);
    // soundOn takes one byte and goalFlag two, as the reader reads them.
    Put(out, fields.soundOn, 1);
    Put(out, fields.goalFlag, 2);
    Put(out, fields.options, 2);
    if (fields.version > 3) Put(out, fields.progressBits, 4);
    if (fields.version > 4) Put(out, fields.twoPlayerCounter, 2);
    for (uint16_t start : fields.categoryStart) Put(out, start, 2);
    // A statuses vector shorter than levelCount is padded with 0, a longer one cut.
    for (size_t i = 0; i < fields.levelCount; ++i)
        out.push_back(i < fields.statuses.size() ? fields.statuses[i] : 0);
    uint8_t sum = ByteSum(out.begin() + static_cast<std::ptrdiff_t>(body), out.end());
    out.push_back(shared ? kSaveCheckSum : static_cast<uint8_t>(kSaveCheckSum - sum));
    return out;
}
