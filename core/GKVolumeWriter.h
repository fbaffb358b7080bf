#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/GKVolume.h"

// Writes data volumes in the layout core/GKVolume.h describes. The reader finds a member by its
// name hash and gives up on a volume at the first entry whose hash matches, so no two members of
// a volume may share a hash: the writer chooses key positions and weights until every hash is
// distinct, or refuses a given key under which two collide.
struct GKVolumeMember {
    std::string name;  // flat, at most 23 characters (12 for old volumes)
    std::vector<uint8_t> data;
};

struct GKVolumeWriteOptions {
    int16_t version = kVolumeVersion;
    uint32_t seed = 1;         // the key search is deterministic for one seed
    bool useGivenKey = false;  // take `key` as it is instead of searching
    GKVolumeKey key;
};

// Checks the member names: present, flat (no '\', '/', ':' or '|'), short enough for the version's
// name field, unique ignoring case, and between 1 and 65535 of them. False otherwise, with
// GKErrBadFormat and a text naming the member (GKLastErrorText).
[[nodiscard]] bool GKCheckVolumeMembers(const std::vector<GKVolumeMember>& members, int16_t version);
// A key under which every name hashes differently, searched from `seed`. False when none is found.
bool GKChooseVolumeKey(const std::vector<std::string>& names, uint32_t seed, GKVolumeKey& key);
// True when two of the names share a hash under `key`; `first` and `second` name them.
bool GKFindVolumeCollision(const std::vector<std::string>& names, const GKVolumeKey& key, std::string& first,
                           std::string& second);
// The whole volume in memory: header, entry table in member order, then the member records. False,
// with GKErrBadFormat and its reason, for members or a key it cannot take.
[[nodiscard]] bool GKBuildVolume(const std::vector<GKVolumeMember>& members,
                                 const GKVolumeWriteOptions& options, std::vector<uint8_t>& out);
// GKBuildVolume, then an atomic write to `path` (GKErrWrite when it fails).
[[nodiscard]] bool GKWriteVolume(const char* path, const std::vector<GKVolumeMember>& members,
                                 const GKVolumeWriteOptions& options);
