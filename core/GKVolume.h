#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

// The data volume: a read-only container of flat-named members.
//   0  9       magic "GKVolume" and a NUL, compared ignoring case
//   9  s16     version: below 2000 member names take 13 bytes, 2000 takes 24; above is refused
//   11 u16     entry count N (at least 1)
//   13 4       key positions, each 0..23, into the upper-cased name buffer
//   17 24      weights, one per name character position
//   41 8 x N   entries: u32 name hash, u32 offset of the member record
// Member record: the name field (NUL-terminated), u32 size, the data.
constexpr int kVolumeHeaderSize = 41;
constexpr int kVolumeNameBuffer = 24;     // the lookup name buffer, NUL included
constexpr int kVolumeMaxName = 23;        // characters of a name that count
constexpr int16_t kVolumeVersion = 2000;  // the current layout
constexpr int16_t kVolumeOldVersion = 1000;
extern const char kVolumeMagic[9];

struct GKVolumeKey {
    uint8_t positions[4] = {};
    uint8_t weights[kVolumeNameBuffer] = {};
};

struct GKVolumeEntry {
    uint32_t hash = 0;
    uint32_t offset = 0;
};

struct GKVolumeHeader {
    int16_t version = 0;
    GKVolumeKey key;
    std::vector<GKVolumeEntry> entries;
};

// Width of a member's name field for a volume version.
inline int GKVolumeNameField(int16_t version) { return version < 2000 ? 13 : 24; }

// The lookup form of a requested name: its part after the last '\', '/', ':' or '|', at most 23
// characters, a-z upper-cased, zero-padded to 24 bytes.
void GKVolumeLookupName(const char* name, char out[kVolumeNameBuffer]);
// The hash of a lookup name under a volume's key; 0 for an empty name.
uint32_t GKVolumeHash(const GKVolumeKey& key, const char upper[kVolumeNameBuffer]);
// True when a stored name field (at most `width` bytes, NUL-terminated or not) equals the lookup
// name ignoring case.
bool GKVolumeNameMatches(const uint8_t* field, int width, const char upper[kVolumeNameBuffer]);

// Why a header was refused: the byte offset of the field at fault and a short reason.
struct GKVolumeRefusal {
    int64_t offset = 0;
    const char* reason = "";
};

// Reads and checks the header and the entry table from the start of `stream`. False for a wrong
// magic, a version above 2000, no entries, a key position outside the name buffer, or a short read;
// `why` (when given) then says where and why.
bool GKReadVolumeHeader(std::FILE* stream, GKVolumeHeader& header, GKVolumeRefusal* why = nullptr);
// Checks a volume whole: its header, every member record the entry table points at starting
// after the table with its name and size inside the file, and the last member's data inside it
// too. A volume cut short passes the header checks, but its members past the cut cannot be read.
// False with `why` for the first fault.
bool GKCheckVolumeWhole(std::FILE* stream, GKVolumeRefusal* why = nullptr);
