#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// Writes 16-bit PCM frames to a canonical 44-byte-header WAV file; the sizes in the header are
// patched by Close (and by the destructor).
class AudioWavSink {
public:
    AudioWavSink() = default;
    ~AudioWavSink();
    AudioWavSink(const AudioWavSink&) = delete;
    AudioWavSink& operator=(const AudioWavSink&) = delete;

    [[nodiscard]] bool Open(const std::string& path, uint32_t rate, uint16_t channels);
    // Appends `frames` frames of interleaved samples.
    [[nodiscard]] bool Write(const int16_t* samples, size_t frames);
    bool Close();
    bool IsOpen() const { return file_ != nullptr; }
    uint32_t FramesWritten() const { return frames_; }

private:
    std::FILE* file_ = nullptr;
    uint32_t rate_ = 0;
    uint16_t channels_ = 0;
    uint32_t frames_ = 0;
};

}  // namespace platform
