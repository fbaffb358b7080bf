/*
 * Mixes one buffer's PCM into a float stereo accumulator by linear interpolation at a 32.32
 * fixed-point step, and converts the accumulator to clipped 16-bit samples. MixVoiceInto picks one
 * of four loops specialised by bit depth and channel count.
 */
#include "platform/MixerLoop.h"

#include <cmath>
#include <cstring>

namespace platform {
namespace {

template <int Bits>
inline float Sample(const uint8_t* data, uint32_t index) {
    if constexpr (Bits == 8) {
        // Unsigned 8-bit samples are centred at 128 and scaled to the 16-bit range: 255 gives
        // 32512, 0 gives -32768.
        return float(int(data[index]) - 128) * 256.0f;
    } else {
        int16_t s;
        std::memcpy(&s, data + size_t(index) * 2, 2);
        return float(s);
    }
}

constexpr float kFraction = 1.0f / 4294967296.0f;

// The format is a template parameter so that the inner loop has no format tests.
template <int Bits, int Channels>
bool MixLoop(MixVoice& v, float* out, size_t frames) {
    const uint64_t end = uint64_t(v.frames) << 32;
    uint64_t pos = v.position;
    bool alive = true;
    for (size_t n = 0; n < frames; ++n) {
        if (pos >= end) {
            if (!v.loop) {
                alive = false;
                break;
            }
            // Modulo rather than subtraction, so a step longer than the whole buffer still lands
            // inside it.
            pos %= end;
        }
        const uint32_t i = uint32_t(pos >> 32);
        // The neighbour for interpolation. Past the last frame, a looping voice blends toward
        // frame 0 and any other repeats its last frame. For pos = 2.5 frames, i = 2, j = 3 and f =
        // 0.5.
        const uint32_t j = i + 1 < v.frames ? i + 1 : (v.loop ? 0 : i);
        const float f = float(uint32_t(pos)) * kFraction;
        const float l0 = Sample<Bits>(v.data, i * Channels);
        const float l1 = Sample<Bits>(v.data, j * Channels);
        const float left = l0 + (l1 - l0) * f;
        float right = left;
        if constexpr (Channels == 2) {
            const float r0 = Sample<Bits>(v.data, i * 2 + 1);
            const float r1 = Sample<Bits>(v.data, j * 2 + 1);
            right = r0 + (r1 - r0) * f;
        }
        out[2 * n] += left * v.gainLeft;
        out[2 * n + 1] += right * v.gainRight;
        pos += v.step;
    }
    // A voice that reached its end on the last output frame reports it now rather than on the next
    // call.
    if (alive && pos >= end) {
        if (v.loop) {
            pos %= end;
        } else {
            alive = false;
        }
    }
    v.position = pos;
    return alive;
}

using MixFn = bool (*)(MixVoice&, float*, size_t);
constexpr MixFn kLoops[2][2] = {{MixLoop<8, 1>, MixLoop<8, 2>}, {MixLoop<16, 1>, MixLoop<16, 2>}};

}  // namespace

bool MixVoiceInto(MixVoice& voice, float* stereo, size_t frames) {
    if (voice.frames == 0 || voice.data == nullptr) return false;
    return kLoops[voice.bitsPerSample == 16][voice.channels == 2](voice, stereo, frames);
}

void MixClipToS16(const float* stereo, int16_t* out, size_t frames) {
    for (size_t i = 0; i < frames * 2; ++i) {
        float s = std::nearbyint(stereo[i]);
        // Clamped before the cast, since converting a float outside the int16_t range is
        // undefined.
        out[i] = s >= 32767.0f ? int16_t(32767) : s <= -32768.0f ? int16_t(-32768) : int16_t(s);
    }
}

}  // namespace platform
