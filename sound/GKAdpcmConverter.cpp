/*
 * Decodes block-structured IMA ADPCM into interleaved 16-bit PCM. Each block starts with a 4-byte
 * header per channel: a 16-bit predictor, then a step index in the third byte; the fourth byte is
 * not read. The free functions size blocks by their 4-byte code groups and decode whole blocks.
 * The converter opens a format and sizes its pending buffer from it, then either decodes straight
 * into the caller's memory or into the pending buffer, which TakePending drains from the front.
 * ConvertToPending discards anything still pending.
 */
#include "sound/GKAdpcmConverter.h"

#include <algorithm>
#include <cstring>

#include "core/GKFileBytes.h"
#include "sound/GKAdpcm.h"
#include "sound/GKSoundWave.h"

namespace {

// Stores the low 16 bits of the value.
void PutSample(uint8_t* p, int32_t v) { GKPutU16(p, static_cast<uint16_t>(v)); }

// 4-byte groups of codes per channel in a block of `bytes` bytes (8 samples each).
uint32_t Groups(const GKImaAdpcmFormat& f, uint32_t bytes) {
    // Headers and code groups are both 4 bytes per channel. Example: mono, 256 bytes: (256 - 4) /
    // 4 = 63 groups.
    const uint32_t header = 4u * f.channels;
    return bytes < header ? 0 : (bytes - header) / header;
}

// Frames (samples per channel) a block of `bytes` bytes decodes to; 0 when it lacks its headers.
uint32_t Frames(const GKImaAdpcmFormat& f, uint32_t bytes) {
    // The 1 is the header's own sample, so a mono 256-byte block gives 1 + 63 * 8 = 505 frames.
    return bytes < 4u * f.channels ? 0 : 1 + Groups(f, bytes) * 8;
}

// Decodes one block of `bytes` bytes (a whole or short block) into 16-bit interleaved PCM.
void DecodeBlock(const GKImaAdpcmFormat& f, const uint8_t* block, uint32_t bytes, uint8_t* out) {
    // Each channel is decoded on its own into every ch-th sample; its groups interleave with the
    // other channels' groups after the headers.
    const uint32_t ch = f.channels;
    const uint32_t stride = 2 * ch;
    const uint32_t groups = Groups(f, bytes);
    for (uint32_t c = 0; c < ch; ++c) {
        const uint8_t* h = block + 4 * c;
        int32_t predictor = static_cast<int16_t>(GKGetU16(h));
        // The header byte can hold up to 255, so it is clamped to the table's last entry.
        int32_t index = std::min<int32_t>(h[2], 88);
        uint8_t* o = out + 2 * c;
        // The header predictor is output as the first sample, before any code.
        PutSample(o, predictor);
        o += stride;
        for (uint32_t g = 0; g < groups; ++g) {
            const uint8_t* codes = block + 4 * ch + (g * ch + c) * 4;
            for (uint32_t k = 0; k < 4; ++k) {
                GKAdpcmApply(predictor, index, codes[k] & 0xF);
                PutSample(o, predictor);
                o += stride;
                GKAdpcmApply(predictor, index, codes[k] >> 4);
                PutSample(o, predictor);
                o += stride;
            }
        }
    }
}

}  // namespace

bool GKImaAdpcmReadFormat(const uint8_t* chunk, uint32_t size, GKImaAdpcmFormat& format) {
    if (!chunk || size < 16) return false;
    // Offset 14 of the WAVE fmt body is the bits per sample.
    if (GKGetU16(chunk) != kWaveFormatImaAdpcm || GKGetU16(chunk + 14) != 4) return false;
    GKImaAdpcmFormat f;
    f.channels = GKGetU16(chunk + 2);
    f.samplesPerSecond = GKGetU32(chunk + 4);
    f.blockAlign = GKGetU16(chunk + 12);
    if ((f.channels != 1 && f.channels != 2) || f.samplesPerSecond == 0) return false;
    const uint32_t header = 4u * f.channels;
    // A whole multiple of the header size makes Groups divide evenly: for stereo, a multiple of 8.
    if (f.blockAlign < header || f.blockAlign % header != 0) return false;
    f.samplesPerBlock = Frames(f, f.blockAlign);
    format = f;
    return true;
}

uint32_t GKImaAdpcmBlockPcmBytes(const GKImaAdpcmFormat& f) {
    return Frames(f, f.blockAlign) * 2u * f.channels;
}

uint32_t GKImaAdpcmPcmSize(const GKImaAdpcmFormat& f, uint32_t sourceBytes) {
    if (f.blockAlign == 0) return 0;
    // The product is taken in 64 bits and the sum is clamped to UINT32_MAX.
    const uint64_t whole = uint64_t(sourceBytes / f.blockAlign) * GKImaAdpcmBlockPcmBytes(f);
    // A remainder counts only whole groups, and one shorter than the headers counts nothing.
    const uint64_t rest = uint64_t(Frames(f, sourceBytes % f.blockAlign)) * 2u * f.channels;
    return static_cast<uint32_t>(std::min<uint64_t>(whole + rest, UINT32_MAX));
}

uint32_t GKImaAdpcmDecode(const GKImaAdpcmFormat& f, const uint8_t* src, uint32_t srcBytes, uint8_t* dst,
                          uint32_t dstCapacity) {
    if (f.blockAlign == 0) return 0;
    uint32_t written = 0;
    while (srcBytes > 0) {
        const uint32_t bytes = std::min<uint32_t>(srcBytes, f.blockAlign);
        const uint32_t pcm = Frames(f, bytes) * 2u * f.channels;
        // Stops at the first block that does not fit, or at a trailing piece too short for its
        // headers. The subtraction cannot go below zero because written only grows by amounts
        // checked against it.
        if (pcm == 0 || pcm > dstCapacity - written) break;
        DecodeBlock(f, src, bytes, dst + written);
        written += pcm;
        src += bytes;
        srcBytes -= bytes;
    }
    return written;
}

bool GKAdpcmConverter::Open(const uint8_t* formatChunk, uint32_t size) {
    GKImaAdpcmFormat f;
    if (!GKImaAdpcmReadFormat(formatChunk, size, f)) return false;
    format_ = f;
    // Two blocks of PCM match ConvertToPending's two-block source limit. Example: mono, blockAlign
    // 256: 2 * 1010 = 2020 bytes, which is raised to kMinBuffer.
    buffer_.assign(std::max<uint32_t>(kMinBuffer, 2 * GKImaAdpcmBlockPcmBytes(f)), 0);
    pendingStart_ = pendingCount_ = 0;
    return true;
}

uint32_t GKAdpcmConverter::SourceFor(uint32_t pcmBytes) const {
    const uint32_t block = GKImaAdpcmBlockPcmBytes(format_);
    // Integer division rounds down to whole blocks.
    return block ? pcmBytes / block * format_.blockAlign : 0;
}

uint32_t GKAdpcmConverter::ConvertToPending(const uint8_t* src, uint32_t srcBytes) {
    // At most two blocks of source decode to at most two blocks of PCM, which fits the buffer Open
    // sized.
    srcBytes = std::min<uint32_t>(srcBytes, 2u * format_.blockAlign);
    pendingStart_ = 0;
    pendingCount_ =
        GKImaAdpcmDecode(format_, src, srcBytes, buffer_.data(), static_cast<uint32_t>(buffer_.size()));
    return pendingCount_;
}

// Each take moves the start forward, so successive calls hand out the pending bytes in order.
uint32_t GKAdpcmConverter::TakePending(uint8_t* dst, uint32_t n) {
    n = std::min(n, pendingCount_);
    if (n) std::memcpy(dst, buffer_.data() + pendingStart_, n);
    pendingStart_ += n;
    pendingCount_ -= n;
    return n;
}
