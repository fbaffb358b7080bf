/*
 * Turns a GKAnimSource into the bytes of an "ANM:" chunk and writes them, with an optional "TAG:"
 * string list, to a chunked file. GKEncodeAnim builds the command data first, noting each record's
 * word offset, then lays out the header, index, records, sequences and data little-endian.
 * GKWriteAnim runs the two steps in order, so nothing is opened when encoding fails.
 */
#include "graphics/GKAnimWriter.h"

#include "core/GKBFile.h"
#include "core/GKStringList.h"

namespace {

constexpr int32_t kOldestVersion = 1000;
constexpr int32_t kMaxCount = 32767;
// Record offsets are stored modulo this many words; the reader adds 65536 whenever an offset drops
// below the one before it.
constexpr size_t kOffsetWrap = 65536;

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, uint16_t(v));
    Put16(out, uint16_t(v >> 16));
}

}  // namespace

bool GKEncodeAnim(const GKAnimSource& source, std::vector<uint8_t>* out) {
    const int32_t version = source.version;
    if (version < kOldestVersion || version > kAnimMaxVersion) return false;
    if (source.frameIndex.size() > size_t(kMaxCount) || source.frames.size() > size_t(kMaxCount) ||
        source.sequences.size() > size_t(kMaxCount))
        return false;

    std::vector<uint16_t> data;
    std::vector<size_t> offsets;
    for (const GKAnimSource::Frame& frame : source.frames) {
        // The reader follows offsets across the 16-bit wrap only while each list is shorter
        // than 65536 words.
        if (!offsets.empty() && data.size() - offsets.back() >= kOffsetWrap) return false;
        offsets.push_back(data.size());
        data.insert(data.end(), frame.commands.begin(), frame.commands.end());
        data.push_back(GKAnimEndFrame);
    }
    data.push_back(GKAnimEndData);
    const uint64_t dataBytes = uint64_t(data.size()) * 2;
    // Below version 1005 the field is 16 bits, so 32768 words (65536 bytes) are already refused.
    if (dataBytes > (version >= 1005 ? 0xFFFFFFFFull : 0xFFFFull)) return false;

    std::vector<uint8_t> b = {'G', 'K'};
    Put16(b, uint16_t(version));
    Put16(b, uint16_t(source.frameIndex.size()));
    Put16(b, uint16_t(source.frames.size()));
    Put16(b, uint16_t(source.sequences.size()));
    if (version >= 1005) {
        Put32(b, uint32_t(dataBytes));
    } else {
        Put16(b, uint16_t(dataBytes));
    }
    Put16(b, source.width);
    Put16(b, source.height);
    const bool reserved = version >= 1002;
    if (reserved) b.insert(b.end(), 6, 0);
    for (uint16_t record : source.frameIndex) Put16(b, record);
    for (size_t i = 0; i < source.frames.size(); ++i) {
        const GKAnimSource::Frame& f = source.frames[i];
        // Negative coordinates go out as their 16-bit two's-complement pattern, which reads back
        // as the same i16.
        Put16(b, uint16_t(f.x)), Put16(b, uint16_t(f.y)), Put16(b, uint16_t(f.w)), Put16(b, uint16_t(f.h));
        Put16(b, uint16_t(offsets[i] % kOffsetWrap));
        if (reserved) Put16(b, 0);
    }
    for (const GKAnimSequence& s : source.sequences) Put16(b, s.startFrame), Put16(b, s.id);
    for (uint16_t word : data) Put16(b, word);
    *out = std::move(b);
    return true;
}

bool GKWriteAnimChunks(const char* fileName, const std::vector<uint8_t>& anm,
                       const std::vector<GKAnimSource::Tag>& tags) {
    GKBFile file(fileName, "wb");
    if (!file.IsOpen()) return false;
    bool ok = file.BeginChunk("ANM:") && file.Write(anm.data(), anm.size()) == anm.size() && file.EndChunk();
    if (ok && !tags.empty()) {
        GKStringListClear(GKStringListAnimationTags);
        for (const GKAnimSource::Tag& tag : tags)
            ok = ok && tag.id != 0 &&
                 GKStringListAdd(GKStringListAnimationTags, tag.id, tag.table.c_str()) == tag.id;
        ok = ok && GKStringListSave(GKStringListAnimationTags, &file, "TAG:") == int(tags.size());
        GKStringListClear(GKStringListAnimationTags);
    }
    // Close is called before ok is tested, so the file is closed even after a failed chunk.
    return file.Close() == 0 && ok;
}

bool GKWriteAnim(const char* fileName, const GKAnimSource& source) {
    std::vector<uint8_t> anm;
    return GKEncodeAnim(source, &anm) && GKWriteAnimChunks(fileName, anm, source.tags);
}
