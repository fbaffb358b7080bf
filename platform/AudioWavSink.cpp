/*
 * Writes PCM audio to a WAV file. Open writes a header with zero sizes, Write appends samples
 * little-endian and counts the frames, and Close seeks back and rewrites the header with the final
 * sizes. A sink holds one file at a time.
 */
#include "platform/AudioWavSink.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

void PutU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Fills the 44-byte header. For 44,100 Hz stereo the byte rate is 176,400 and the block size 4;
// 1,000 frames give 4,000 data bytes and a RIFF size of 4,036.
void MakeHeader(uint8_t* h, uint32_t rate, uint16_t channels, uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    PutU32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutU32(h + 16, 16);
    PutU16(h + 20, 1);
    PutU16(h + 22, channels);
    PutU32(h + 24, rate);
    PutU32(h + 28, rate * channels * 2);
    PutU16(h + 32, uint16_t(channels * 2));
    PutU16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    PutU32(h + 40, dataBytes);
}

}  // namespace

AudioWavSink::~AudioWavSink() { Close(); }

bool AudioWavSink::Open(const std::string& path, uint32_t rate, uint16_t channels) {
    // Closing first finishes the earlier file's header before a new file is opened.
    Close();
    if (rate == 0 || (channels != 1 && channels != 2)) return false;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    rate_ = rate;
    channels_ = channels;
    frames_ = 0;
    uint8_t header[44];
    MakeHeader(header, rate_, channels_, 0);
    if (std::fwrite(header, 1, 44, file_) != 44) {
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    return true;
}

bool AudioWavSink::Write(const int16_t* samples, size_t frames) {
    if (!file_) return false;
    const size_t count = frames * channels_;
    uint8_t chunk[4096];
    size_t done = 0;
    while (done < count) {
        // The 4,096-byte chunk holds 2,048 samples, so 3,000 stereo frames go out as 2,048, 2,048
        // and 1,904 samples.
        const size_t n = std::min(count - done, sizeof(chunk) / 2);
        for (size_t i = 0; i < n; ++i) PutU16(chunk + 2 * i, uint16_t(samples[done + i]));
        if (std::fwrite(chunk, 2, n, file_) != n) return false;
        done += n;
    }
    // Frames are counted only after every chunk is written; a failed write adds none.
    frames_ += uint32_t(frames);
    return true;
}

bool AudioWavSink::Close() {
    if (!file_) return false;
    uint8_t header[44];
    MakeHeader(header, rate_, channels_, frames_ * channels_ * 2);
    bool ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header, 1, 44, file_) == 44;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

}  // namespace platform
