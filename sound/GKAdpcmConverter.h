#pragma once
#include <cstdint>
#include <vector>

// Converter of standard IMA ADPCM waves (format tag 0x11: blocks with a per-channel header) to
// 16-bit PCM with the same channels and rate, for the stream reader. Functions over memory.
struct GKImaAdpcmFormat {
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint32_t samplesPerBlock = 0;  // per channel, from the block alignment
};

// Reads the body of a "fmt " chunk (at least 16 bytes). False unless it is format 0x11 with 4 bits
// per sample, 1 or 2 channels, a non-zero rate and a block alignment that holds the block headers
// and a whole number of 4-byte groups per channel.
bool GKImaAdpcmReadFormat(const uint8_t* formatChunk, uint32_t size, GKImaAdpcmFormat& format);

// PCM bytes of one whole block.
uint32_t GKImaAdpcmBlockPcmBytes(const GKImaAdpcmFormat& format);
// PCM bytes that sourceBytes of blocks decode to (a short final block counts by its 4-byte groups).
uint32_t GKImaAdpcmPcmSize(const GKImaAdpcmFormat& format, uint32_t sourceBytes);
// Decodes whole blocks (and a short final block) of src into dst; never writes past dstCapacity:
// blocks that do not fit are left. Returns the PCM bytes written.
uint32_t GKImaAdpcmDecode(const GKImaAdpcmFormat& format, const uint8_t* src, uint32_t srcBytes, uint8_t* dst,
                          uint32_t dstCapacity);

// The stream's converter record: the format and a pending-output buffer for what one conversion
// gave beyond the bytes asked. The buffer holds two blocks of the format (at least 18,432 bytes),
// so a large block alignment can never overrun it.
class GKAdpcmConverter {
public:
    static constexpr uint32_t kMinBuffer = 18432;

    [[nodiscard]] bool Open(const uint8_t* formatChunk, uint32_t size);
    const GKImaAdpcmFormat& Format() const { return format_; }
    uint32_t BlockAlign() const { return format_.blockAlign; }
    uint32_t PcmSize(uint32_t sourceBytes) const { return GKImaAdpcmPcmSize(format_, sourceBytes); }
    // Whole source blocks whose PCM fits in pcmBytes (0 when not even one block fits).
    uint32_t SourceFor(uint32_t pcmBytes) const;
    // Converts src straight into dst (bounded by dstCapacity); returns the PCM bytes written.
    uint32_t Convert(const uint8_t* src, uint32_t srcBytes, uint8_t* dst, uint32_t dstCapacity) const {
        return GKImaAdpcmDecode(format_, src, srcBytes, dst, dstCapacity);
    }
    // Converts at most two blocks of src into the pending buffer (replacing what was pending);
    // returns the bytes now pending.
    uint32_t ConvertToPending(const uint8_t* src, uint32_t srcBytes);
    // Hands out up to n pending bytes; returns how many.
    uint32_t TakePending(uint8_t* dst, uint32_t n);
    uint32_t Pending() const { return pendingCount_; }

private:
    GKImaAdpcmFormat format_;
    std::vector<uint8_t> buffer_;
    uint32_t pendingStart_ = 0;
    uint32_t pendingCount_ = 0;
};
