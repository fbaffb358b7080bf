#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Mixer.h"

namespace platform {

// The process's one audio output and the mixer it plays. The SDL back-end plays the mixer from
// the SDL audio callback (44,100 Hz stereo 16-bit); the test back-end, or pulled mode, renders
// only when PullAudio asks. Every sound device that opens the output shares the same mixer; the
// output closes when the last holder lets go (buffers keep the mixer itself alive).
// Null when no output can be opened (no audio device): the caller goes on silently.
std::shared_ptr<AudioMixer> OpenAudioOutput();

// True while some holder keeps the output open.
bool AudioOutputOpen();

// Pulled mode: OpenAudioOutput gives an output that renders only on PullAudio, at `rate`, on
// any back-end (tests, and offline rendering where no device exists). Off on the SDL back-end
// by default; the test back-end is always pulled. Takes effect at the next open.
void UsePulledAudio(bool on, uint32_t rate = 44100);
bool PulledAudioOn();

// Test control: whether a pulled output can be opened at all (false stands for a machine with
// no audio device). Starts true.
void SetPulledAudioAvailable(bool available);

// Renders `frames` stereo frames of the open pulled output into `out` (2 × frames samples).
// False (and silence) when no pulled output is open.
bool PullAudio(int16_t* out, size_t frames);

// Writes everything the output mixes from now on to a 16-bit stereo WAV file at `path`
// (SDL callback and PullAudio alike) until StopAudioCapture. False when the file cannot be made.
bool StartAudioCapture(const std::string& path);
void StopAudioCapture();

}  // namespace platform
