#include "platform/AudioOutputBackends.h"

namespace platform::audio_backend {

// The pulled output is the mixer alone: it advances only when PullAudio renders it.
std::shared_ptr<AudioMixer> OpenPulledOutput(uint32_t rate, bool available) {
    if (!available) return nullptr;
    return AudioMixer::Create(rate);
}

}  // namespace platform::audio_backend
