/*
 * Mixes sound buffers and added sources into 16-bit stereo output at one fixed output rate. Each
 * AudioBuffer's constructor registers its AudioBufferState with the mixer and its destructor
 * removes it; its play-state methods work under the mixer's lock_, and its shared_ptr keeps the
 * mixer alive. Render holds renderLock_, mixes every playing buffer into a float stereo
 * accumulator under lock_ in MixBuffers, then releases lock_ before the sources add their frames.
 * Where both locks are taken, renderLock_ comes first.
 */
#include "platform/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/MixerLoop.h"

namespace platform {

// Everything the mixer reads of a buffer. Guarded by the owning mixer's lock.
struct AudioBufferState {
    AudioFormat format;
    uint32_t flags = 0;
    uint32_t size = 0;
    std::shared_ptr<std::vector<uint8_t>> data;  // shared by duplicates
    uint64_t position = 0;                       // frames, 32 fractional bits
    bool playing = false;
    bool looping = false;
    int32_t volume = kAudioVolumeFull;
    int32_t pan = 0;
    uint32_t frequency = 0;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    bool locked = false;
    uint32_t lockOffset = 0;
    std::vector<uint8_t> staging;

    uint32_t Frames() const { return size / format.BlockAlign(); }
    // Pan attenuates only the far side: pan 1000 keeps the right at the volume's gain and scales
    // the left by a further 10^(-1000/2000), about 0.32.
    void UpdateGains() {
        const float g = AudioGainFromHundredthsDb(volume);
        gainLeft = g * (pan > 0 ? AudioGainFromHundredthsDb(-pan) : 1.0f);
        gainRight = g * (pan < 0 ? AudioGainFromHundredthsDb(pan) : 1.0f);
    }
};

// Converts hundredths of a decibel to a linear factor, 10^(h/2000): -600 gives about 0.50 and
// -2000 gives 0.1; at or below kAudioVolumeSilent is exact silence, and zero or more is clamped to
// 1.
float AudioGainFromHundredthsDb(int32_t hundredthsDb) {
    if (hundredthsDb <= kAudioVolumeSilent) return 0.0f;
    if (hundredthsDb >= 0) return 1.0f;
    return float(std::pow(10.0, double(hundredthsDb) / 2000.0));
}

AudioBuffer::AudioBuffer(std::shared_ptr<AudioMixer> mixer, std::unique_ptr<AudioBufferState> state)
    : mixer_(std::move(mixer)), state_(std::move(state)) {
    // Registers the state so MixBuffers sees it; the destructor removes it under the same lock
    // before the unique_ptr member frees it.
    mixer_->Attach(state_.get());
}

AudioBuffer::~AudioBuffer() { mixer_->Detach(state_.get()); }

const AudioFormat& AudioBuffer::Format() const { return state_->format; }
uint32_t AudioBuffer::Size() const { return state_->size; }
uint32_t AudioBuffer::Flags() const { return state_->flags; }

// Hands out a copy, so the mixer keeps reading the old bytes until Unlock; a region past the end
// wraps: size 1000, offset 900, bytes 300 give 100 bytes from 900 and 200 from 0. A second Lock
// before Unlock fails.
bool AudioBuffer::Lock(uint32_t offset, uint32_t bytes, AudioLock* lock) {
    std::lock_guard guard(mixer_->lock_);
    AudioBufferState& s = *state_;
    if (s.locked || bytes == 0 || bytes > s.size || offset >= s.size || lock == nullptr) return false;
    s.locked = true;
    s.lockOffset = offset;
    s.staging.resize(bytes);
    const uint32_t first = std::min(bytes, s.size - offset);
    const uint8_t* data = s.data->data();
    std::memcpy(s.staging.data(), data + offset, first);
    std::memcpy(s.staging.data() + first, data, bytes - first);
    lock->first = s.staging.data();
    lock->firstBytes = first;
    lock->second = bytes > first ? s.staging.data() + first : nullptr;
    lock->secondBytes = bytes - first;
    return true;
}

// Accepts only the pending lock (its first pointer must be the staging area) and writes back each
// part clamped to what was staged; the bytes are shared with duplicates, so they play the change
// too.
bool AudioBuffer::Unlock(const AudioLock& lock) {
    std::lock_guard guard(mixer_->lock_);
    AudioBufferState& s = *state_;
    if (!s.locked || lock.first != s.staging.data()) return false;
    s.locked = false;
    uint8_t* data = s.data->data();
    const uint32_t first = std::min(lock.firstBytes, s.size - s.lockOffset);
    std::memcpy(data + s.lockOffset, s.staging.data(), first);
    const uint32_t second = std::min<uint32_t>(lock.secondBytes, uint32_t(s.staging.size()) - first);
    std::memcpy(data, s.staging.data() + first, second);
    return true;
}

bool AudioBuffer::Play(bool loop) {
    std::lock_guard guard(mixer_->lock_);
    state_->playing = true;
    state_->looping = loop;
    return true;
}

void AudioBuffer::Stop() {
    std::lock_guard guard(mixer_->lock_);
    state_->playing = false;
}

bool AudioBuffer::IsPlaying() const {
    std::lock_guard guard(mixer_->lock_);
    return state_->playing;
}

bool AudioBuffer::IsLooping() const {
    std::lock_guard guard(mixer_->lock_);
    return state_->playing && state_->looping;
}

uint32_t AudioBuffer::PlayPosition() const {
    std::lock_guard guard(mixer_->lock_);
    // position is frames in 32.32 fixed point; whole frames times BlockAlign give bytes, e.g.
    // frame 100 with 4-byte frames is offset 400.
    return uint32_t(state_->position >> 32) * state_->format.BlockAlign();
}

bool AudioBuffer::SetPlayPosition(uint32_t offset) {
    std::lock_guard guard(mixer_->lock_);
    if (offset >= state_->size) return false;
    // Rounds down to a whole frame and clears the fraction: offset 402 with 4-byte frames becomes
    // frame 100.
    state_->position = uint64_t(offset / state_->format.BlockAlign()) << 32;
    return true;
}

bool AudioBuffer::SetVolume(int32_t hundredthsDb) {
    std::lock_guard guard(mixer_->lock_);
    if (!(state_->flags & kAudioCtrlVolume)) return false;
    if (hundredthsDb < kAudioVolumeSilent || hundredthsDb > kAudioVolumeFull) return false;
    state_->volume = hundredthsDb;
    state_->UpdateGains();
    return true;
}

bool AudioBuffer::SetPan(int32_t hundredthsDb) {
    std::lock_guard guard(mixer_->lock_);
    if (!(state_->flags & kAudioCtrlPan)) return false;
    if (hundredthsDb < kAudioPanLeft || hundredthsDb > kAudioPanRight) return false;
    state_->pan = hundredthsDb;
    state_->UpdateGains();
    return true;
}

bool AudioBuffer::SetFrequency(uint32_t hz) {
    std::lock_guard guard(mixer_->lock_);
    if (!(state_->flags & kAudioCtrlFrequency)) return false;
    // Zero is accepted; MixBuffers then plays at the format's own rate.
    if (hz != 0 && (hz < kAudioFrequencyMin || hz > kAudioFrequencyMax)) return false;
    state_->frequency = hz;
    return true;
}

int32_t AudioBuffer::Volume() const {
    std::lock_guard guard(mixer_->lock_);
    return state_->volume;
}

int32_t AudioBuffer::Pan() const {
    std::lock_guard guard(mixer_->lock_);
    return state_->pan;
}

uint32_t AudioBuffer::Frequency() const {
    std::lock_guard guard(mixer_->lock_);
    return state_->frequency;
}

std::unique_ptr<AudioBuffer> AudioBuffer::Duplicate() {
    // The copy shares the sample bytes and takes format, flags, volume, pan and frequency, but
    // starts stopped, unlocked and at position 0.
    auto copy = std::make_unique<AudioBufferState>();
    {
        std::lock_guard guard(mixer_->lock_);
        const AudioBufferState& s = *state_;
        copy->format = s.format;
        copy->flags = s.flags;
        copy->size = s.size;
        copy->data = s.data;
        copy->volume = s.volume;
        copy->pan = s.pan;
        copy->frequency = s.frequency;
        copy->UpdateGains();
    }
    return std::unique_ptr<AudioBuffer>(new AudioBuffer(mixer_, std::move(copy)));
}

std::shared_ptr<AudioMixer> AudioMixer::Create(uint32_t outputRate) {
    // A shared_ptr is handed out because CreateBuffer gives each buffer shared_from_this().
    if (outputRate < 1000 || outputRate > 200000) return nullptr;
    return std::shared_ptr<AudioMixer>(new AudioMixer(outputRate));
}

AudioMixer::AudioMixer(uint32_t outputRate) : outputRate_(outputRate) {}
AudioMixer::~AudioMixer() = default;

std::unique_ptr<AudioBuffer> AudioMixer::CreateBuffer(const AudioFormat& format, uint32_t bytes,
                                                      uint32_t flags) {
    // Rejects less than one frame or more than 1 GiB, then rounds down to whole frames: 1001 bytes
    // with 4-byte frames keeps 1000.
    if (!format.Valid() || bytes < format.BlockAlign() || bytes > (1u << 30)) return nullptr;
    auto state = std::make_unique<AudioBufferState>();
    state->format = format;
    state->flags = flags;
    state->size = bytes - bytes % format.BlockAlign();
    // 8-bit PCM is unsigned, centred at 0x80; every other width fills with 0.
    const uint8_t silence = format.bitsPerSample == 8 ? 0x80 : 0;
    state->data = std::make_shared<std::vector<uint8_t>>(state->size, silence);
    return std::unique_ptr<AudioBuffer>(new AudioBuffer(shared_from_this(), std::move(state)));
}

void AudioMixer::Attach(AudioBufferState* state) {
    std::lock_guard guard(lock_);
    buffers_.push_back(state);
}

void AudioMixer::Detach(AudioBufferState* state) {
    std::lock_guard guard(lock_);
    buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), state), buffers_.end());
}

void AudioMixer::AddSource(AudioSource* source) {
    std::lock_guard guard(lock_);
    // Adding a source twice leaves one entry, so it is mixed once per render.
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioMixer::RemoveSource(AudioSource* source) {
    // Taken before lock_ so a render in progress finishes first: once this returns, no Render
    // still calls the removed source's Mix.
    std::lock_guard render(renderLock_);
    std::lock_guard guard(lock_);
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

size_t AudioMixer::PlayingCount() const {
    std::lock_guard guard(lock_);
    return size_t(std::count_if(buffers_.begin(), buffers_.end(),
                                [](const AudioBufferState* s) { return s->playing; }));
}

void AudioMixer::Render(int16_t* out, size_t frames) {
    std::lock_guard render(renderLock_);
    MixBuffers(frames);
    // Sources mix from the mixing_ copy without lock_ held, so buffer calls are not held up
    // meanwhile.
    for (AudioSource* source : mixing_) source->Mix(accumulator_.data(), frames);
    MixClipToS16(accumulator_.data(), out, frames);
}

void AudioMixer::MixBuffers(size_t frames) {
    std::lock_guard guard(lock_);
    mixing_ = sources_;
    accumulator_.assign(frames * 2, 0.0f);
    for (AudioBufferState* s : buffers_) {
        if (!s->playing) continue;
        MixVoice v;
        v.data = s->data->data();
        v.frames = s->Frames();
        v.channels = s->format.channels;
        v.bitsPerSample = s->format.bitsPerSample;
        v.loop = s->looping;
        v.position = s->position;
        const uint64_t rate = s->frequency ? s->frequency : s->format.samplesPerSecond;
        // Source frames per output frame in 32.32 fixed point: a 22050 Hz buffer into 44100 Hz
        // output steps 0x80000000, half a frame; frequency 0 falls back to the format's rate.
        v.step = (rate << 32) / outputRate_;
        v.gainLeft = s->gainLeft;
        v.gainRight = s->gainRight;
        // A false return stops the buffer and rewinds it, so the next Play starts from frame 0.
        if (MixVoiceInto(v, accumulator_.data(), frames)) {
            s->position = v.position;
        } else {
            s->playing = false;
            s->position = 0;
        }
    }
}

}  // namespace platform
