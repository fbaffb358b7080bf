#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// One playing buffer as the mix loop sees it. `position` and `step` are in frames with 32
// fractional bits; `step` is the source rate over the output rate.
struct MixVoice {
    const uint8_t* data = nullptr;
    uint32_t frames = 0;
    uint16_t channels = 1;
    uint16_t bitsPerSample = 16;
    bool loop = false;
    uint64_t position = 0;
    uint64_t step = uint64_t(1) << 32;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
};

// Adds `frames` output frames of the voice, linearly interpolated, to the interleaved stereo
// accumulator and advances its position. A looping voice wraps at its end; any other stops
// there: the result is false once it has run off its end.
bool MixVoiceInto(MixVoice& voice, float* stereo, size_t frames);

// Converts the accumulator to 16-bit samples, clipping at the 16-bit range.
void MixClipToS16(const float* stereo, int16_t* out, size_t frames);

}  // namespace platform
