/*
 * The one wave voice. Each Play drops the previous buffer and opens the audio output on first
 * need, keeping it until Close. It then creates a static buffer of the header's data size, copies
 * the image's PCM in through a lock that may come in two regions, and starts it. The image is read
 * only during Play.
 */
#include "sound/GKSoundDeviceWaveVoice.h"

#include <cstring>

#include "platform/AudioOutput.h"
#include "platform/Mixer.h"
#include "sound/GKSoundWave.h"

GKSoundDeviceWaveVoice::GKSoundDeviceWaveVoice() = default;
GKSoundDeviceWaveVoice::~GKSoundDeviceWaveVoice() { Close(); }

bool GKSoundDeviceWaveVoice::Play(const uint8_t* image, bool loop) {
    Stop();
    GKWaveHeader h;
    if (!GKWaveReadHeader(image, kWaveHeaderSize, h) || !GKWavePlayable(h) || h.dataSize == 0) return false;
    if (!mixer_) mixer_ = platform::OpenAudioOutput();
    if (!mixer_) return false;
    platform::AudioFormat format;
    format.channels = h.channels;
    format.samplesPerSecond = h.samplesPerSecond;
    format.bitsPerSample = h.bitsPerSample;
    buffer_ = mixer_->CreateBuffer(format, h.dataSize, platform::kAudioStatic);
    if (!buffer_) return false;
    platform::AudioLock lock;
    // From here on, any failure drops the buffer, so IsPlaying then reports false.
    if (!buffer_->Lock(0, h.dataSize, &lock)) {
        buffer_.reset();
        return false;
    }
    std::memcpy(lock.first, GKWaveSamples(image), lock.firstBytes);
    // The second region, when there is one, continues where the first copy ended.
    if (lock.second) std::memcpy(lock.second, GKWaveSamples(image) + lock.firstBytes, lock.secondBytes);
    if (!buffer_->Unlock(lock) || !buffer_->Play(loop)) {
        buffer_.reset();
        return false;
    }
    return true;
}

void GKSoundDeviceWaveVoice::Stop() {
    if (buffer_) buffer_->Stop();
    buffer_.reset();
}

bool GKSoundDeviceWaveVoice::IsPlaying() const { return buffer_ && buffer_->IsPlaying(); }

void GKSoundDeviceWaveVoice::Close() {
    Stop();
    mixer_.reset();
}
