#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The bytes of a player's save file, little-endian: the signature and its NUL, 0x1A, the version,
// the two names (each NUL-ended), the settings, the category table, one status byte per level and
// a check byte. Reading is bounded: every field is checked against what remains.

constexpr uint8_t kSaveVersion = 5;
constexpr size_t kSaveNameLength = 20;  // characters kept of a name; the record holds 21 bytes
constexpr uint8_t kSaveCheckSum = 0xAB;
constexpr uint8_t kSaveCheckSumOld = 0x4D;

struct SaveFields {
    uint8_t version = kSaveVersion;
    std::string displayName;
    std::string copiedName;
    uint32_t reserved = 0;
    uint16_t levelCount = 0;
    uint16_t level = 0;
    uint8_t soundVolume = 0;
    uint8_t musicVolume = 0;
    uint8_t musicDevice = 0;
    bool soundOn = false;
    bool goalFlag = false;
    uint16_t options = 0;
    uint32_t progressBits = 0;      // read when the version is above 3
    uint16_t twoPlayerCounter = 0;  // read when the version is above 4
    uint16_t categoryStart[7] = {};
    std::vector<uint8_t> statuses;  // levelCount bytes as stored
};

// True when the file starts with `signature` and its NUL (compared without case) and either its last
// byte or the 8-bit sum of every byte after the signature is one of the two check sums. `after`,
// when given, receives the offset just past the signature.
bool CheckSaveFile(const std::vector<uint8_t>& bytes, std::string_view signature, size_t* after = nullptr);

// Reads the fields that follow the signature, from `at`. A byte above 10 where the version stands
// is the first byte of the name of an older file without a version byte (read as version 3). Names
// keep their first kSaveNameLength characters and are read on to their NUL. False when the file
// ends inside a field.
[[nodiscard]] bool ReadSaveFields(const std::vector<uint8_t>& bytes, size_t at, SaveFields& out);

// Only the two names, as ReadSaveFields reads them.
[[nodiscard]] bool ReadSaveNames(const std::vector<uint8_t>& bytes, size_t at, SaveFields& out);

// The whole file. `shared` saves end in kSaveCheckSum; others in the byte that makes every byte
// after the signature sum to it. Fields a version does not hold are not written.
std::vector<uint8_t> WriteSaveFile(std::string_view signature, const SaveFields& fields, bool shared);
