#include "platform/AudioOutput.h"

#include <atomic>
#include <mutex>

#include "platform/AudioOutputBackends.h"
#include "platform/AudioWavSink.h"
#include "platform/Backend.h"

namespace platform {
namespace {

std::mutex outputLock;
std::weak_ptr<AudioMixer> current;
bool currentPulled = false;
std::atomic<bool> pulledOn{false};
std::atomic<uint32_t> pulledRate{44100};
std::atomic<bool> pulledAvailable{true};

std::mutex captureLock;
AudioWavSink captureSink;

bool WantPulled() { return pulledOn || ActiveBackend() == BackendKind::Test; }

}  // namespace

std::shared_ptr<AudioMixer> OpenAudioOutput() {
    std::lock_guard guard(outputLock);
    if (auto open = current.lock()) return open;
    const bool pulled = WantPulled();
    std::shared_ptr<AudioMixer> mixer = pulled ? audio_backend::OpenPulledOutput(pulledRate, pulledAvailable)
                                               : audio_backend::OpenSdlOutput();
    current = mixer;
    currentPulled = pulled;
    return mixer;
}

bool AudioOutputOpen() {
    std::lock_guard guard(outputLock);
    return !current.expired();
}

void UsePulledAudio(bool on, uint32_t rate) {
    pulledOn = on;
    pulledRate = rate;
}

bool PulledAudioOn() { return WantPulled(); }

void SetPulledAudioAvailable(bool available) { pulledAvailable = available; }

bool PullAudio(int16_t* out, size_t frames) {
    std::shared_ptr<AudioMixer> mixer;
    {
        std::lock_guard guard(outputLock);
        if (currentPulled) mixer = current.lock();
    }
    if (!mixer) {
        std::fill(out, out + frames * 2, int16_t(0));
        return false;
    }
    mixer->Render(out, frames);
    audio_backend::Capture(out, frames);
    return true;
}

bool StartAudioCapture(const std::string& path) {
    std::lock_guard guard(captureLock);
    uint32_t rate = 44100;
    {
        std::lock_guard outputGuard(outputLock);
        if (auto open = current.lock())
            rate = open->OutputRate();
        else if (WantPulled())
            rate = pulledRate;
    }
    return captureSink.Open(path, rate, 2);
}

void StopAudioCapture() {
    std::lock_guard guard(captureLock);
    captureSink.Close();
}

namespace audio_backend {
void Capture(const int16_t* samples, size_t frames) {
    std::lock_guard guard(captureLock);
    if (captureSink.IsOpen()) captureSink.Write(samples, frames);
}
}  // namespace audio_backend

}  // namespace platform
