#pragma once
// Between the audio output and its back-ends; nothing outside platform/ includes this.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Mixer.h"

namespace platform::audio_backend {

// Opens the SDL audio device and plays a new mixer from its callback; null when SDL has no
// audio device. The returned pointer owns the device: the device closes when it goes.
std::shared_ptr<AudioMixer> OpenSdlOutput();

// A mixer that renders only when pulled; null when pulled audio is marked unavailable.
std::shared_ptr<AudioMixer> OpenPulledOutput(uint32_t rate, bool available);

// Hands what an output mixed to the capture file, if one is open.
void Capture(const int16_t* samples, size_t frames);

}  // namespace platform::audio_backend
