#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/sdl/SdlParts.h"

namespace platform {
namespace {

constexpr int kRate = 44100;

void Report(const char* what) {
    if (std::getenv("FANGLERATORS_DEBUG")) std::fprintf(stderr, "audio: %s: %s\n", what, SDL_GetError());
}

// Owns the SDL audio device that plays one mixer. Closing the device waits for a running
// callback, so the mixer is never rendered after the holder is gone.
struct SdlOutput {
    std::shared_ptr<AudioMixer> mixer;
    SDL_AudioDeviceID device = 0;
    ~SdlOutput() {
        if (device) SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

// The callback takes the mixer's lock (inside Render), renders, and returns.
void Callback(void* user, Uint8* stream, int bytes) {
    auto* output = static_cast<SdlOutput*>(user);
    auto* samples = reinterpret_cast<int16_t*>(stream);
    const size_t frames = size_t(bytes) / 4;
    output->mixer->Render(samples, frames);
    CaptureAudio(samples, frames);
}

}  // namespace

std::shared_ptr<AudioMixer> OpenSdlOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Report("no audio subsystem");
        return nullptr;
    }
    auto output = std::make_shared<SdlOutput>();
    output->mixer = AudioMixer::Create(kRate);
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    want.userdata = output.get();
    SDL_AudioSpec have{};
    output->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (output->device == 0) {
        Report("no audio device");
        return nullptr;
    }
    SDL_PauseAudioDevice(output->device, 0);
    return std::shared_ptr<AudioMixer>(output, output->mixer.get());
}

}  // namespace platform
