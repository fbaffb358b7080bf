/*
 * Reads, checks, writes and converts wave images. ReadWave and ReadWaveImage both pass bytes to
 * ImageFrom, which reads the fixed header, classifies the magic, checks the canonical RIFF layout
 * and runs HeaderSound. It then copies the header alone or the header plus PCM, or expands a GKW1
 * image through Decompress. Compress and Decompress convert between PCM and GKW1 images through
 * the ADPCM state. A GKW1 header keeps the PCM data size, from which the code size is derived.
 */
#include "sound/GKSoundWave.h"

#include <climits>
#include <cstring>

#include "core/GKError.h"
#include "core/GKFile.h"
#include "core/GKFileBytes.h"
#include "core/GKMemory.h"
#include "sound/GKAdpcm.h"

namespace {

// Compares exactly four bytes, so no terminator is needed.
bool SameTag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// Copies n bytes into a new image, or null.
uint8_t* CopyImage(const uint8_t* bytes, size_t n) {
    auto* image = static_cast<uint8_t*>(GKAlloc(n, 0));
    if (image) std::memcpy(image, bytes, n);
    return image;
}

// Returns false so a check can end with return Refuse(...); ImageFrom uses the comma operator to
// return null instead.
bool Refuse(const char* why) {
    GKReportError("wave: %s", why);
    return false;
}

// The checks every header passes before anything is sized or divided by it.
bool HeaderSound(const GKWaveHeader& h, GKWaveKind kind, bool headerOnly, size_t fileSize) {
    if (h.channels == 0 || h.samplesPerSecond == 0) return Refuse("no channels or a rate of 0");
    // fileSize is at least 44 here, since both readers pass a header-sized buffer, so this cannot
    // wrap.
    const size_t after = fileSize - kWaveHeaderSize;
    if (kind == GKWaveKind::Compressed) {
        if (h.bitsPerSample != 8 && h.bitsPerSample != 16) return Refuse("compressed wave of odd bits");
        if (!headerOnly && !GKWavePlayable(h)) return Refuse("compressed wave of an unplayable format");
        // Example: 16-bit PCM of 4000 bytes needs 4000 / 4 = 1000 code bytes after the header;
        // 8-bit needs 2000.
        if (GKWaveCompressedSize(h) > after) return Refuse("compressed data past the end of the file");
        return true;
    }
    if (h.formatTag != kWaveFormatPcm) {
        // Other formats are only described here; the stream reader's converter checks them.
        return headerOnly || Refuse("not PCM");
    }
    if (!headerOnly && !GKWavePlayable(h)) return Refuse("unplayable PCM format");
    if (h.bitsPerSample != 8 && h.bitsPerSample != 16) return Refuse("bits per sample not 8 or 16");
    // Header-only RIFF reads without the data tag skip the size check.
    if (h.hasDataTag && h.dataSize > after) return Refuse("data size past the end of the file");
    return true;
}

}  // namespace

GKWaveKind GKWaveKindOf(const uint8_t* bytes, size_t size) {
    if (!bytes || size < 4) return GKWaveKind::None;
    if (SameTag(bytes, "RIFF")) return GKWaveKind::Riff;
    if (SameTag(bytes, "GKW1")) return GKWaveKind::Compressed;
    return GKWaveKind::None;
}

bool GKWaveReadHeader(const uint8_t* b, size_t size, GKWaveHeader& h) {
    if (!b || size < kWaveHeaderSize) return false;
    std::memcpy(h.magic, b, 4);
    h.formatTag = GKGetU16(b + 20);
    h.channels = GKGetU16(b + 22);
    h.samplesPerSecond = GKGetU32(b + 24);
    h.avgBytesPerSecond = GKGetU32(b + 28);
    h.blockAlign = GKGetU16(b + 32);
    h.bitsPerSample = GKGetU16(b + 34);
    h.hasDataTag = SameTag(b + 36, "data");
    h.dataSize = GKGetU32(b + 40);
    return true;
}

void GKWaveWriteHeader(uint8_t* out, bool compressed, uint16_t channels, uint32_t samplesPerSecond,
                       uint16_t bitsPerSample, uint32_t dataSize) {
    // Example: 2 channels of 16 bits give a block of 4 bytes, and at 44100 Hz a byte rate of
    // 176400.
    const uint32_t blockAlign = uint32_t(channels) * bitsPerSample / 8;
    std::memcpy(out, compressed ? "GKW1" : "RIFF", 4);
    // The RIFF size counts everything after its first 8 bytes: 36 header bytes plus the data.
    GKPutU32(out + 4, 36 + dataSize);
    std::memcpy(out + 8, "WAVEfmt ", 8);
    GKPutU32(out + 16, 16);
    // A GKW1 header also says PCM, since it describes the samples it decodes to.
    GKPutU16(out + 20, kWaveFormatPcm);
    GKPutU16(out + 22, channels);
    GKPutU32(out + 24, samplesPerSecond);
    GKPutU32(out + 28, samplesPerSecond * blockAlign);
    GKPutU16(out + 32, static_cast<uint16_t>(blockAlign));
    GKPutU16(out + 34, bitsPerSample);
    std::memcpy(out + 36, "data", 4);
    GKPutU32(out + 40, dataSize);
}

bool GKWavePlayable(const GKWaveHeader& h) {
    return h.formatTag == kWaveFormatPcm && (h.channels == 1 || h.channels == 2) && h.samplesPerSecond != 0 &&
           h.avgBytesPerSecond != 0 && (h.bitsPerSample == 8 || h.bitsPerSample == 16) && h.hasDataTag;
}

uint32_t GKWaveCompressedSize(const GKWaveHeader& h) {
    // Below 4 bits, bits / 4 would be 0, so 0 is returned instead of dividing.
    if (h.bitsPerSample < 4) return 0;
    return h.dataSize / (h.bitsPerSample / 4);
}

namespace GKSound {

namespace {

// `size` bytes of a file of `fileSize` bytes (all of it, or its header only).
uint8_t* ImageFrom(const uint8_t* bytes, size_t size, size_t fileSize, bool headerOnly) {
    GKWaveHeader h;
    if (!GKWaveReadHeader(bytes, size, h)) return Refuse("shorter than its header"), nullptr;
    const GKWaveKind kind = GKWaveKindOf(bytes, size);
    if (kind == GKWaveKind::None) return Refuse("neither RIFF nor GKW1"), nullptr;
    if (kind == GKWaveKind::Riff) {
        if (!SameTag(bytes + 8, "WAVE") || !SameTag(bytes + 12, "fmt "))
            return Refuse("not canonical"), nullptr;
        if (!headerOnly && !h.hasDataTag) return Refuse("no data chunk at byte 36"), nullptr;
    }
    if (!HeaderSound(h, kind, headerOnly, fileSize)) return nullptr;
    // Header-only returns a 44-byte copy; a GKW1 header stays unexpanded.
    if (headerOnly) return CopyImage(bytes, kWaveHeaderSize);
    if (kind == GKWaveKind::Compressed) {
        uint8_t* image = CopyImage(bytes, size);
        // Decompress takes the copy and frees it on every path.
        return image ? Decompress(image, size) : nullptr;
    }
    // RIFF bytes after the data are dropped; HeaderSound checked that header plus data fits in the
    // file.
    return CopyImage(bytes, kWaveHeaderSize + size_t(h.dataSize));
}

}  // namespace

uint8_t* ReadWave(const char* name, bool headerOnly) {
    GKFile file;
    if (!name || !file.Open(name, "rb")) return nullptr;
    const int64_t fileSize = file.Size();
    // Shorter than a header, or beyond 32-bit sizes, is refused before anything is allocated.
    if (fileSize < kWaveHeaderSize || fileSize > INT32_MAX) {
        GKReportError("wave %s: %lld bytes", name, static_cast<long long>(fileSize));
        return nullptr;
    }
    const size_t want = headerOnly ? kWaveHeaderSize : static_cast<size_t>(fileSize);
    auto* bytes = static_cast<uint8_t*>(GKAlloc(want, 0));
    if (!bytes) return nullptr;
    uint8_t* image = nullptr;
    // A short read returns null without a report; the read buffer is freed on every path.
    if (file.Read(bytes, want) == want) {
        image = ImageFrom(bytes, want, static_cast<size_t>(fileSize), headerOnly);
        if (!image) GKReportError("wave %s refused", name);
    }
    GKFree(bytes);
    return image;
}

uint8_t* ReadWaveImage(const uint8_t* bytes, size_t size, bool headerOnly) {
    return ImageFrom(bytes, size, size, headerOnly);
}

uint8_t* Decompress(uint8_t* image, size_t imageSize) {
    GKWaveHeader h;
    if (!GKWaveReadHeader(image, imageSize, h) || (h.bitsPerSample != 8 && h.bitsPerSample != 16) ||
        GKWaveCompressedSize(h) > imageSize - kWaveHeaderSize) {
        GKFree(image);
        return nullptr;
    }
    auto* out = static_cast<uint8_t*>(GKAlloc(kWaveHeaderSize + size_t(h.dataSize), 0));
    if (!out) {
        GKFree(image);
        return nullptr;
    }
    std::memcpy(out, image, kWaveHeaderSize);
    GKAdpcmState state;
    GKAdpcmReset(state, h.bitsPerSample);
    state.source = image + kWaveHeaderSize;
    state.destination = out + kWaveHeaderSize;
    // All bytes after the header are offered, even when there are more than the codes need.
    state.compressedBytes = static_cast<uint32_t>(imageSize - kWaveHeaderSize);
    state.pcmBytes = h.dataSize;
    GKAdpcmDecode(state, h.dataSize);
    GKFree(image);
    return out;
}

uint8_t* Compress(const uint8_t* pcm, size_t imageSize, size_t* compressedSize) {
    GKWaveHeader h;
    if (!GKWaveReadHeader(pcm, imageSize, h) || !GKWavePlayable(h) ||
        h.dataSize > imageSize - kWaveHeaderSize)
        return nullptr;
    // Example: 1001 8-bit samples give (1001 + 1) / 2 = 501 code bytes, two 4-bit codes per byte;
    // the zeroed allocation leaves the unused half of the last byte 0.
    const uint32_t samples = h.bitsPerSample == 16 ? h.dataSize / 2 : h.dataSize;
    const size_t codes = (size_t(samples) + 1) / 2;
    auto* out = static_cast<uint8_t*>(GKAlloc(kWaveHeaderSize + codes, GKAllocZero));
    if (!out) return nullptr;
    // The header keeps the PCM data size, from which Decompress sizes its output.
    GKWaveWriteHeader(out, true, h.channels, h.samplesPerSecond, h.bitsPerSample, h.dataSize);
    GKAdpcmState state;
    GKAdpcmReset(state, h.bitsPerSample);
    state.source = pcm + kWaveHeaderSize;
    state.destination = out + kWaveHeaderSize;
    GKAdpcmEncode(state, h.dataSize);
    GKAdpcmEncodeFlush(state);
    if (compressedSize) *compressedSize = kWaveHeaderSize + codes;
    return out;
}

}  // namespace GKSound
