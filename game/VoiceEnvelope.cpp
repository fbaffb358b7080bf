/*
 * Turns a wave image into a per-millisecond loudness table: it reads the byte rate and data size
 * from fixed header offsets, picks one sample byte for each millisecond, and then rescales all
 * picks so the quietest becomes 0.
 */
#include "game/VoiceEnvelope.h"

#include <algorithm>

namespace {

constexpr size_t kHeaderSize = 44;
constexpr size_t kByteRateOffset = 28;
constexpr size_t kDataSizeOffset = 40;
constexpr uint32_t kMinByteRate = 1000;

// Little-endian 32-bit read from four bytes, as the wave header stores its fields.
uint32_t ReadLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

std::vector<uint8_t> MakeVoiceEnvelope(const uint8_t* image, size_t imageSize, std::vector<uint8_t>* raw) {
    std::vector<uint8_t> envelope;
    if (!image || imageSize < kHeaderSize) return envelope;
    const uint64_t byteRate = ReadLe32(image + kByteRateOffset);
    // Below 1000 bytes per second perMs would be 0, and the index below would step before the
    // sample start.
    if (byteRate < kMinByteRate) return envelope;
    // The data size is cut to the bytes that follow the header, so a header claiming more than the
    // image holds only shortens the envelope.
    const uint64_t size = std::min<uint64_t>(ReadLe32(image + kDataSizeOffset), imageSize - kHeaderSize);
    // Example: 22050 data bytes at 11025 bytes per second give 22050 * 1000 / 11025 = 2000
    // milliseconds, so 2000 entries.
    const uint64_t length = size * 1000 / byteRate;
    if (length == 0) return envelope;
    envelope.resize(size_t(length));
    const uint64_t perMs = byteRate / 1000;
    const uint8_t* data = image + kHeaderSize;
    uint8_t low = 255;
    uint8_t high = 0;
    for (uint64_t i = 0; i < length; ++i) {
        // The byte read is the last of each millisecond's slice: with the numbers above, perMs is
        // 11, entry 0 reads byte 10 and entry 1999 reads min(22038 + 11, 22050) - 1 = 22048. The
        // min keeps the last read inside the data.
        const uint64_t at = std::min(size * i / length + perMs, size) - 1;
        const uint8_t v = data[at];
        envelope[size_t(i)] = v;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    if (raw) *raw = envelope;
    // The span is at least 1, so a line whose bytes are all equal rescales to all zeros rather
    // than dividing by zero.
    const uint32_t span = uint32_t(high - low) + 1;
    // Example: with low 100 and high 155 the span is 56, so 155 maps to 55 * 256 / 56 = 251 and
    // 100 maps to 0.
    for (uint8_t& v : envelope) v = uint8_t(uint32_t(v - low) * 256 / span);
    return envelope;
}
