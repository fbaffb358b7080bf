/*
 * Reads and checks a data volume's header and entry table, and computes the name hash and name
 * match that member lookup works with. Lookup names, hashes and stored-name matches all use the
 * same 24-byte upper-cased buffer. GKCheckVolumeWhole reuses the header reader, then checks member
 * records against the file size.
 */
#include "core/GKVolume.h"

#include <cstring>

#include "core/GKFileBytes.h"
#include "core/GKString.h"

const char kVolumeMagic[9] = {'G', 'K', 'V', 'o', 'l', 'u', 'm', 'e', '\0'};

void GKVolumeLookupName(const char* name, char out[kVolumeNameBuffer]) {
    std::memset(out, 0, kVolumeNameBuffer);
    if (!name) return;
    const char* part = name;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':' || *p == '|') part = p + 1;
    for (int i = 0; i < kVolumeMaxName && part[i]; ++i) {
        char c = part[i];
        out[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
}

uint32_t GKVolumeHash(const GKVolumeKey& key, const char upper[kVolumeNameBuffer]) {
    if (!upper[0]) return 0;
    // sum and mix are kept in 16 bits, so both wrap modulo 65536.
    uint16_t sum = 0, mix = 0;
    for (int i = 0; i < kVolumeMaxName && upper[i]; ++i) {
        auto c = static_cast<uint8_t>(upper[i]);
        sum = static_cast<uint16_t>(sum + key.weights[i] * c);
        mix = static_cast<uint16_t>(mix ^ c);
    }
    uint32_t k = 0;
    // The name bytes at the four key positions form k, with the first position in the top byte.
    for (uint8_t position : key.positions)
        k = (k << 8) | static_cast<uint8_t>(upper[position % kVolumeNameBuffer]);
    // The 16-bit product is read as signed and sign-extended before k is added. A product with its
    // top bit set therefore adds 0xFFFF0000, and the sum wraps in 32 bits.
    auto product = static_cast<int16_t>(static_cast<uint16_t>(mix * sum));
    return static_cast<uint32_t>(static_cast<int32_t>(product)) + k;
}

bool GKVolumeNameMatches(const uint8_t* field, int width, const char upper[kVolumeNameBuffer]) {
    char stored[kVolumeNameBuffer + 1] = {};
    // The copy is cut to the buffer width, and stored keeps one extra zero byte, so an
    // unterminated field still reads as a string.
    std::memcpy(stored, field, static_cast<size_t>(width < kVolumeNameBuffer ? width : kVolumeNameBuffer));
    return GKStringCompareNoCase(stored, upper) == 0;
}

bool GKCheckVolumeWhole(std::FILE* stream, GKVolumeRefusal* why) {
    GKVolumeHeader header;
    if (!GKReadVolumeHeader(stream, header, why)) return false;
    auto refuse = [&](int64_t offset, const char* reason) {
        if (why) *why = {offset, reason};
        return false;
    };
    if (std::fseek(stream, 0, SEEK_END) != 0) return refuse(0, "size unknown");
    const int64_t size = std::ftell(stream);
    // The entry table takes 8 bytes per entry; a record starting before its end would overlap the
    // header or the table.
    const int64_t tableEnd = kVolumeHeaderSize + 8 * int64_t(header.entries.size());
    const int64_t field = GKVolumeNameField(header.version);
    // Every record must start after the table and fit its name and size in the file; then only
    // the last one's data is read to its end: a copy cut short loses at least that.
    size_t last = 0;
    for (size_t i = 0; i < header.entries.size(); ++i) {
        const int64_t at = header.entries[i].offset, entry = kVolumeHeaderSize + 8 * int64_t(i) + 4;
        if (at < tableEnd) return refuse(entry, "a member lies inside the entry table");
        if (at + field + 4 > size) return refuse(entry, "a member lies past the end of the file");
        // Only the record at the highest offset has its data size checked against the file.
        if (header.entries[i].offset > header.entries[last].offset) last = i;
    }
    const int64_t at = header.entries[last].offset;
    uint8_t length[4];
    // The u32 size after the name field gives where that record's data ends, which must lie inside
    // the file.
    if (std::fseek(stream, long(at + field), SEEK_SET) != 0 ||
        std::fread(length, 1, sizeof length, stream) != 4 ||
        at + field + 4 + int64_t(GKGetU32(length)) > size)
        return refuse(at + field, "a member is cut short");
    return true;
}

bool GKReadVolumeHeader(std::FILE* stream, GKVolumeHeader& header, GKVolumeRefusal* why) {
    auto refuse = [&](int64_t offset, const char* reason) {
        if (why) *why = {offset, reason};
        return false;
    };
    uint8_t head[kVolumeHeaderSize];
    if (!stream || std::fseek(stream, 0, SEEK_SET) != 0 ||
        std::fread(head, 1, sizeof head, stream) != sizeof head)
        return refuse(0, "header cut short");
    char magic[sizeof kVolumeMagic];
    std::memcpy(magic, head, sizeof magic);
    // The ninth byte must be NUL before the magic is compared as a C string.
    if (magic[8] != '\0') return refuse(8, "no NUL after the name");
    if (GKStringCompareNoCase(magic, kVolumeMagic) != 0) return refuse(0, "not a data volume");
    header.version = static_cast<int16_t>(GKGetU16(head + 9));
    // Any version up to 2000 is accepted; a version below 2000 selects the 13-byte name field.
    if (header.version > 2000) return refuse(9, "version above 2000");
    uint16_t count = GKGetU16(head + 11);
    if (count == 0) return refuse(11, "no entries");
    for (int i = 0; i < 4; ++i) {
        header.key.positions[i] = head[13 + i];
        if (header.key.positions[i] >= kVolumeNameBuffer) return refuse(13 + i, "key position past the name");
    }
    std::memcpy(header.key.weights, head + 17, kVolumeNameBuffer);
    // count is at most 65535, so the table read here stays under 512 KiB.
    std::vector<uint8_t> table(static_cast<size_t>(count) * 8);
    if (std::fread(table.data(), 1, table.size(), stream) != table.size())
        return refuse(kVolumeHeaderSize, "entry table cut short");
    header.entries.resize(count);
    for (size_t i = 0; i < count; ++i) {
        header.entries[i].hash = GKGetU32(table.data() + 8 * i);
        header.entries[i].offset = GKGetU32(table.data() + 8 * i + 4);
    }
    return true;
}
