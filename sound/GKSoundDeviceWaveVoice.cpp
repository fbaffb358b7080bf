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
    if (!GKWaveReadHeader(image, GKWaveHeaderSize, h) || !GKWavePlayable(h) || h.dataSize == 0) return false;
    if (!mixer) mixer = platform::OpenAudioOutput();
    if (!mixer) return false;
    platform::AudioFormat format;
    format.channels = h.channels;
    format.samplesPerSecond = h.samplesPerSecond;
    format.bitsPerSample = h.bitsPerSample;
    buffer = mixer->CreateBuffer(format, h.dataSize, platform::kAudioStatic);
    if (!buffer) return false;
    platform::AudioLock lock;
    if (!buffer->Lock(0, h.dataSize, &lock)) {
        buffer.reset();
        return false;
    }
    std::memcpy(lock.first, GKWaveSamples(image), lock.firstBytes);
    if (lock.second) std::memcpy(lock.second, GKWaveSamples(image) + lock.firstBytes, lock.secondBytes);
    if (!buffer->Unlock(lock) || !buffer->Play(loop)) {
        buffer.reset();
        return false;
    }
    return true;
}

void GKSoundDeviceWaveVoice::Stop() {
    if (buffer) buffer->Stop();
    buffer.reset();
}

bool GKSoundDeviceWaveVoice::IsPlaying() const { return buffer && buffer->IsPlaying(); }

void GKSoundDeviceWaveVoice::Close() {
    Stop();
    mixer.reset();
}
