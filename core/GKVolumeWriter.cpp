/*
 * Lays out a data volume in memory and can write it to a file. GKBuildVolume runs in a fixed
 * order: it checks the members, then takes or searches a hash key, then fills a header, an entry
 * table and the member records. The key search draws candidates from a seeded xorshift generator
 * and tests each one with GKFindVolumeCollision. GKWriteVolume adds an atomic file write to
 * GKBuildVolume.
 */
#include "core/GKVolumeWriter.h"

#include <cstring>
#include <unordered_map>

#include "core/GKError.h"
#include "core/GKFileBytes.h"
#include "core/GKString.h"
#include "platform/Files.h"

namespace {

// The hash is taken over the name's GKVolumeLookupName form, so the writer hashes names the same
// way the lookup does.
uint32_t HashOf(const GKVolumeKey& key, const std::string& name) {
    char upper[kVolumeNameBuffer];
    GKVolumeLookupName(name.c_str(), upper);
    return GKVolumeHash(key, upper);
}

// xorshift32: a small generator private to the key search, so a seed always gives one volume.
uint32_t Next(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

bool GKCheckVolumeMembers(const std::vector<GKVolumeMember>& members, int16_t version) {
    if (members.empty() || members.size() > 65535) {
        return GKFail(GKErrBadFormat,
                      "a volume holds 1 to 65535 members, not " + std::to_string(members.size()));
    }
    if (version > kVolumeVersion) {
        return GKFail(GKErrBadFormat, "volume version " + std::to_string(version) + " is above 2000");
    }
    // One byte of the name field is kept for the zero that follows the name in the zero-filled
    // output.
    size_t limit = static_cast<size_t>(GKVolumeNameField(version)) - 1;
    std::unordered_map<std::string, std::string> seen;
    for (const GKVolumeMember& member : members) {
        const std::string& name = member.name;
        if (name.empty() || name.find_first_of("\\/:|") != std::string::npos ||
            name.find('\0') != std::string::npos) {
            return GKFail(GKErrBadFormat, "member name \"" + name + "\" must be a plain file name");
        }
        if (name.size() > limit) {
            return GKFail(GKErrBadFormat, "member name \"" + name + "\" has " + std::to_string(name.size()) +
                                              " characters; at most " + std::to_string(limit) + " fit");
        }
        char upper[kVolumeNameBuffer];
        GKVolumeLookupName(name.c_str(), upper);
        // The map is keyed by lookup form, so two spellings with the same form are refused. It
        // keeps the first spelling so that the message can name both members.
        auto [at, added] = seen.emplace(upper, name);
        if (!added) {
            return GKFail(GKErrBadFormat,
                          "members \"" + at->second + "\" and \"" + name + "\" differ only in case");
        }
        if (member.data.size() > 0xFFFFFFFFu) {
            return GKFail(GKErrBadFormat, "member \"" + name + "\" is larger than 4 GB");
        }
    }
    return true;
}

bool GKFindVolumeCollision(const std::vector<std::string>& names, const GKVolumeKey& key, std::string& first,
                           std::string& second) {
    std::unordered_map<uint32_t, const std::string*> byHash;
    for (const std::string& name : names) {
        // The first name with a given hash stays in the map, so `first` is the earlier name in
        // list order.
        auto [at, added] = byHash.emplace(HashOf(key, name), &name);
        if (!added) {
            first = *at->second;
            second = name;
            return true;
        }
    }
    return false;
}

bool GKChooseVolumeKey(const std::vector<std::string>& names, uint32_t seed, GKVolumeKey& key) {
    // A zero state would make xorshift return zero forever, so seed 0 is replaced by a fixed
    // nonzero start.
    uint32_t state = seed ? seed : 0x9E3779B9u;
    std::string a, b;
    // The search is bounded at 10000 candidates, and the same seed and names always give the same
    // key.
    for (int attempt = 0; attempt < 10000; ++attempt) {
        GKVolumeKey candidate;
        // Positions fall in 0..23 and weights in 1..127, so no weight is ever zero.
        for (uint8_t& position : candidate.positions) position = static_cast<uint8_t>(Next(state) % 24);
        for (uint8_t& weight : candidate.weights) weight = static_cast<uint8_t>(1 + Next(state) % 127);
        if (!GKFindVolumeCollision(names, candidate, a, b)) {
            key = candidate;
            return true;
        }
    }
    return false;
}

bool GKBuildVolume(const std::vector<GKVolumeMember>& members, const GKVolumeWriteOptions& options,
                   std::vector<uint8_t>& out) {
    out.clear();
    if (!GKCheckVolumeMembers(members, options.version)) return false;
    std::vector<std::string> names;
    for (const GKVolumeMember& member : members) names.push_back(member.name);
    GKVolumeKey key = options.key;
    // Only a given key needs this range check, because searched positions are already below 24 by
    // the modulus.
    for (uint8_t position : key.positions)
        if (options.useGivenKey && position >= kVolumeNameBuffer) {
            return GKFail(GKErrBadFormat, "key positions must be below 24");
        }
    std::string first, second;
    if (options.useGivenKey) {
        if (GKFindVolumeCollision(names, key, first, second)) {
            return GKFail(GKErrBadFormat, "members \"" + first + "\" and \"" + second +
                                              "\" have the same hash under the given key");
        }
    } else if (!GKChooseVolumeKey(names, options.seed, key)) {
        return GKFail(GKErrBadFormat, "no key keeps the member hashes apart");
    }

    size_t width = static_cast<size_t>(GKVolumeNameField(options.version));
    // The size is the header, plus 8 entry bytes per member (hash and offset), plus for each
    // record the name field, a 4-byte length and the data. For example, two members of 10 and 0
    // bytes come to header + 16 + 2·(width + 4) + 10.
    uint64_t total = kVolumeHeaderSize + 8ull * members.size();
    for (const GKVolumeMember& member : members) total += width + 4 + member.data.size();
    // Only record offsets must fit in 32 bits. The last record has the largest offset, so the
    // bytes after that offset may run beyond 4 GB. The member check guarantees that back() exists.
    uint64_t lastRecord = total - (members.back().data.size() + width + 4);
    if (lastRecord > 0xFFFFFFFFu) {
        return GKFail(GKErrBadFormat, "the volume would be larger than its 32-bit offsets allow");
    }
    // Zero-filling pads each name field and the header bytes that are not written.
    out.assign(static_cast<size_t>(total), 0);
    std::memcpy(out.data(), kVolumeMagic, sizeof kVolumeMagic);
    // Version, member count, the 4 key positions and the weights go at fixed byte offsets 9, 11,
    // 13 and 17.
    GKPutU16(out.data() + 9, static_cast<uint16_t>(options.version));
    GKPutU16(out.data() + 11, static_cast<uint16_t>(members.size()));
    std::memcpy(out.data() + 13, key.positions, 4);
    std::memcpy(out.data() + 17, key.weights, kVolumeNameBuffer);
    size_t record = kVolumeHeaderSize + 8 * members.size();
    for (size_t i = 0; i < members.size(); ++i) {
        const GKVolumeMember& member = members[i];
        GKPutU32(out.data() + kVolumeHeaderSize + 8 * i, HashOf(key, member.name));
        GKPutU32(out.data() + kVolumeHeaderSize + 8 * i + 4, static_cast<uint32_t>(record));
        std::memcpy(out.data() + record, member.name.data(), member.name.size());
        GKPutU32(out.data() + record + width, static_cast<uint32_t>(member.data.size()));
        // Empty data is skipped because its data() pointer may be null, which memcpy must not
        // receive.
        if (!member.data.empty())
            std::memcpy(out.data() + record + width + 4, member.data.data(), member.data.size());
        record += width + 4 + member.data.size();
    }
    return true;
}

bool GKWriteVolume(const char* path, const std::vector<GKVolumeMember>& members,
                   const GKVolumeWriteOptions& options) {
    std::vector<uint8_t> bytes;
    if (!GKBuildVolume(members, options, bytes)) return false;
    // A null path fails as a write error only after the volume has been built.
    if (!path || !platform::WriteFileAtomic(path, bytes.data(), bytes.size())) {
        return GKFail(GKErrWrite, std::string("cannot write ") + (path ? path : "(null)"));
    }
    return true;
}
