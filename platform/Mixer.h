#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// PCM layout of a buffer: 1 or 2 channels of 8-bit unsigned or 16-bit signed samples.
struct AudioFormat {
    uint16_t channels = 2;
    uint32_t samplesPerSecond = 44100;
    uint16_t bitsPerSample = 16;

    uint32_t BlockAlign() const { return uint32_t(channels) * bitsPerSample / 8; }
    uint32_t BytesPerSecond() const { return BlockAlign() * samplesPerSecond; }
    bool Valid() const {
        return (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
               samplesPerSecond >= 1 && samplesPerSecond <= 200000;
    }
};

// Capabilities chosen when a buffer is created. A control that was not asked for is refused later.
enum AudioBufferFlags : uint32_t {
    kAudioStatic = 0x2,
    kAudioCtrlFrequency = 0x20,
    kAudioCtrlPan = 0x40,
    kAudioCtrlVolume = 0x80,
};

// Volume and pan are in hundredths of a decibel of attenuation; -10000 is silence.
constexpr int32_t kAudioVolumeSilent = -10000;
constexpr int32_t kAudioVolumeFull = 0;
constexpr int32_t kAudioPanLeft = -10000;  // right channel silent
constexpr int32_t kAudioPanRight = 10000;  // left channel silent
constexpr uint32_t kAudioFrequencyMin = 100;
constexpr uint32_t kAudioFrequencyMax = 100000;

// A locked region of a buffer in at most two pieces (the second when the region wraps to the
// start). The pieces are the caller's to write until Unlock, which stores them into the buffer.
struct AudioLock {
    uint8_t* first = nullptr;
    uint32_t firstBytes = 0;
    uint8_t* second = nullptr;
    uint32_t secondBytes = 0;
};

class AudioMixer;
struct AudioBufferState;

// A secondary sound buffer: PCM bytes that the mixer plays once or in a loop, at its own volume,
// pan and frequency. Every member is safe to call while the mixer renders on another thread.
// Destroying the buffer takes it out of the mix.
class AudioBuffer {
public:
    ~AudioBuffer();
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    const AudioFormat& Format() const;
    uint32_t Size() const;  // bytes
    uint32_t Flags() const;

    // Locks `bytes` bytes from `offset` (wrapping at the end); the pieces hold the current
    // contents. One lock at a time; false for an empty or oversized region or a second lock.
    bool Lock(uint32_t offset, uint32_t bytes, AudioLock* lock);
    // Stores what was written into the locked pieces.
    bool Unlock(const AudioLock& lock);

    // Starts playing from the current position; a looping buffer wraps at its end, any other
    // stops there (and its position returns to 0).
    bool Play(bool loop);
    void Stop();  // keeps the position
    bool IsPlaying() const;
    bool IsLooping() const;
    // The byte offset of the next frame the mixer reads.
    uint32_t PlayPosition() const;
    bool SetPlayPosition(uint32_t offset);

    // Each is refused (false) when the buffer was created without the control.
    bool SetVolume(int32_t hundredthsDb);  // -10000 .. 0
    bool SetPan(int32_t hundredthsDb);     // -10000 .. 10000
    bool SetFrequency(uint32_t hz);        // 0 = the format's rate, else 100 .. 100000
    int32_t Volume() const;
    int32_t Pan() const;
    uint32_t Frequency() const;  // 0 when playing at the format's rate

    // A new buffer over the same PCM bytes, with its own position, volume, pan and frequency.
    std::unique_ptr<AudioBuffer> Duplicate();

private:
    friend class AudioMixer;
    AudioBuffer(std::shared_ptr<AudioMixer> mixer, std::unique_ptr<AudioBufferState> state);
    std::shared_ptr<AudioMixer> mixer_;
    std::unique_ptr<AudioBufferState> state_;
};

// Something else mixed into the output after the buffers (a synthesiser). Mix adds `frames`
// stereo frames to `stereo` (left, right, ... as floats on the 16-bit scale, +-32768). It runs on
// the rendering thread outside the mixer's buffer lock, so however long a synthesiser takes, the
// buffers stay free for the game; it must not add or remove sources.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual void Mix(float* stereo, size_t frames) = 0;
};

// Mixes every playing buffer, resampled to one output rate, into interleaved stereo 16-bit
// samples. Rendering is a function over memory: no device or clock is involved; an output
// (platform/AudioOutput.h) or a test calls Render. Always owned through std::shared_ptr.
class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    static std::shared_ptr<AudioMixer> Create(uint32_t outputRate);
    ~AudioMixer();

    uint32_t OutputRate() const { return outputRate_; }

    // A new silent, stopped buffer of `bytes` bytes; null for an invalid format or size.
    std::unique_ptr<AudioBuffer> CreateBuffer(const AudioFormat& format, uint32_t bytes, uint32_t flags);

    // Renders `frames` stereo frames into `out` (2 × frames samples), advancing every playing
    // buffer. The buffers are mixed under the mixer's lock, the sources after it is released.
    void Render(int16_t* out, size_t frames);

    void AddSource(AudioSource* source);
    void RemoveSource(AudioSource* source);  // waits for a running Mix; after it, Mix is not called

    size_t PlayingCount() const;

private:
    explicit AudioMixer(uint32_t outputRate);
    friend class AudioBuffer;
    void Attach(AudioBufferState* state);
    void Detach(AudioBufferState* state);
    // Mixes every playing buffer into the accumulator and takes the list of sources, under lock_.
    void MixBuffers(size_t frames);

    const uint32_t outputRate_;
    // renderLock_ is held for a whole Render and by RemoveSource; lock_ (the buffer lock, taken
    // inside it) guards the buffers and the source list.
    std::mutex renderLock_;
    mutable std::mutex lock_;
    std::vector<AudioBufferState*> buffers_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioSource*> mixing_;  // the sources of the running Render
    std::vector<float> accumulator_;
};

// Amplitude factor of an attenuation in hundredths of a decibel (0 -> 1, -600 -> ~0.501,
// -10000 and below -> 0).
float AudioGainFromHundredthsDb(int32_t hundredthsDb);

}  // namespace platform
