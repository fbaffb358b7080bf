/*
 * Converts wave bytes to PcmWave and back. ParseAnyWave decodes GKW1 through the sound library;
 * any other input has its RIFF chunks walked to find fmt and data, and the format is checked. 8-
 * and 16-bit integer data is kept as it is, while 24-bit, 32-bit and float samples are narrowed to
 * 16 bits. ReadAnyWave adds a file read in front of it. CanonicalImage puts the library's header
 * before the data, and WriteBytes writes atomically. Every failure goes through GKFail with a
 * message.
 */
#include "tools/gk/WaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/GKError.h"
#include "core/GKFileBytes.h"
#include "core/GKMemory.h"
#include "platform/Files.h"
#include "sound/GKSoundWave.h"

namespace gk {
namespace {

// WAVE format tags: 3 is IEEE float and 0xFFFE is the extensible form, whose real tag sits further
// into the fmt chunk.
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// One sample of `bits` bits (integer) or 32-bit float, as 16-bit.
int16_t To16(const uint8_t* p, uint16_t bits, bool isFloat) {
    // A non-finite float becomes silence, and the range is clamped to ±1 before scaling; 0.5
    // becomes lround(16383.5), which is 16384.
    if (isFloat) {
        float f;
        std::memcpy(&f, p, 4);
        if (!std::isfinite(f)) f = 0;
        return static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
    }
    // For little-endian integer samples, this keeps the two most significant bytes and drops the
    // rest: 24-bit bytes 00 80 7F give 0x7F80.
    switch (bits) {
        case 24:
            return static_cast<int16_t>(GKGetU16(p + 1));
        case 32:
            return static_cast<int16_t>(GKGetU16(p + 2));
        default:
            return static_cast<int16_t>(GKGetU16(p));
    }
}

}  // namespace

bool ParseAnyWave(const std::vector<uint8_t>& bytes, PcmWave& wave) {
    // For GKW1, the library decodes into a canonical image and the header fields are read back
    // from that image.
    if (GKWaveKindOf(bytes.data(), bytes.size()) == GKWaveKind::Compressed) {
        uint8_t* image = GKSound::ReadWaveImage(bytes.data(), bytes.size(), false);
        if (!image) return GKFail(GKErrBadFormat, "not a valid GKW1 compressed wave");
        GKWaveHeader h;
        GKWaveReadHeader(image, kWaveHeaderSize, h);
        wave.channels = h.channels;
        wave.rate = h.samplesPerSecond;
        wave.bits = h.bitsPerSample;
        wave.data.assign(image + kWaveHeaderSize, image + kWaveHeaderSize + h.dataSize);
        GKFree(image);
        return true;
    }
    // The RIFF size field at bytes 4..7 is not used; the chunk walk is bounded by the real byte
    // count instead.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return GKFail(GKErrBadFormat, "not a RIFF/WAVE file");
    const uint8_t* fmt = nullptr;
    uint32_t fmtSize = 0;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    // Each chunk is an 8-byte id and size followed by a body padded to an even length; a 16-byte
    // fmt chunk at 12 puts the next chunk at 36, and a 17-byte one puts it at 38.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = GKGetU32(&bytes[at + 4]);
        const size_t room = bytes.size() - at - 8;
        const uint8_t* body = &bytes[at + 8];
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
            // The format chunk must be complete, whereas the data chunk may be cut short.
            if (size > room) return GKFail(GKErrBadFormat, "format chunk past the end of the file");
            fmt = body;
            fmtSize = size;
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            data = body;
            dataSize = static_cast<uint32_t>(std::min<size_t>(size, room));  // a cut file keeps what it has
            // Chunks after data are never looked at, so a fmt chunk placed after data gives "no
            // format chunk".
            break;
        }
        // An unknown chunk that runs past the end stops the walk rather than failing it.
        if (size > room) break;
        at += 8 + size_t(size) + (size & 1);
    }
    // 16 bytes is the smallest fmt body that holds the tag, channels, rate and bits read below.
    if (!fmt || fmtSize < 16) return GKFail(GKErrBadFormat, "no format chunk");
    if (!data) return GKFail(GKErrBadFormat, "no data chunk");
    uint16_t tag = GKGetU16(fmt);
    const uint16_t channels = GKGetU16(fmt + 2);
    const uint32_t rate = GKGetU32(fmt + 4);
    const uint16_t bits = GKGetU16(fmt + 14);
    // In the extensible form, the first two bytes of the subformat at offset 24 give the real tag.
    if (tag == kFormatExtensible && fmtSize >= 26) tag = GKGetU16(fmt + 24);
    const bool isFloat = tag == kFormatFloat;
    if (tag != kWaveFormatPcm && !isFloat)
        return GKFail(GKErrBadFormat, "not PCM (format " + std::to_string(tag) + ")");
    if (channels != 1 && channels != 2)
        return GKFail(GKErrBadFormat, "only mono and stereo waves are handled");
    if (rate == 0 || rate > 200000) return GKFail(GKErrBadFormat, "bad sample rate");
    if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return GKFail(GKErrBadFormat, "unsupported bits per sample " + std::to_string(bits));
    wave.channels = channels;
    wave.rate = rate;
    const uint32_t frameBytes = uint32_t(channels) * bits / 8;
    // A trailing partial frame is dropped: 10 bytes of stereo 16-bit make 2 frames, so 8 bytes are
    // kept.
    const uint32_t frames = dataSize / frameBytes;
    if (bits == 8 || (bits == 16 && !isFloat)) {
        wave.bits = bits;
        wave.data.assign(data, data + size_t(frames) * frameBytes);
        return true;
    }
    // Wider samples become 16-bit: 100 stereo 24-bit frames give 200 samples, or 400 bytes, with
    // source sample i read at i × 3.
    wave.bits = 16;
    wave.data.resize(size_t(frames) * channels * 2);
    for (size_t i = 0; i < size_t(frames) * channels; ++i)
        GKPutU16(&wave.data[2 * i], static_cast<uint16_t>(To16(data + i * (bits / 8), bits, isFloat)));
    return true;
}

bool ReadAnyWave(const std::string& path, PcmWave& wave) {
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(path, bytes)) return GKFail(GKErrNotFound, "cannot read the file");
    return ParseAnyWave(bytes, wave);
}

std::vector<uint8_t> CanonicalImage(const PcmWave& wave) {
    // The header size field holds the data length as 32 bits.
    std::vector<uint8_t> out(kWaveHeaderSize + wave.data.size());
    GKWaveWriteHeader(out.data(), false, wave.channels, wave.rate, wave.bits,
                      static_cast<uint32_t>(wave.data.size()));
    std::copy(wave.data.begin(), wave.data.end(), out.begin() + kWaveHeaderSize);
    return out;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (platform::WriteFileAtomic(path, bytes.data(), bytes.size())) return true;
    return GKFail(GKErrWrite, "cannot write the file");
}

}  // namespace gk
