#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/AudioWavSink.h"

namespace platform {

// Writes what an output mixes to a WAV file from a thread of its own. The rendering thread only
// copies its block into a queue, so a slow disk never holds up the audio callback.
class MixerCapture {
public:
    MixerCapture() = default;
    ~MixerCapture();
    MixerCapture(const MixerCapture&) = delete;
    MixerCapture& operator=(const MixerCapture&) = delete;

    // Starts a file of 16-bit samples (closing one that was open); false when it cannot be made.
    bool Open(const std::string& path, uint32_t rate, uint16_t channels);
    // Queues `frames` interleaved frames for the file; nothing while no file is open.
    void Push(const int16_t* samples, size_t frames);
    // Writes everything queued, then completes the file. False when nothing was open or the file
    // could not be completed.
    bool Close();

private:
    void Run();

    std::mutex lock_;  // guards the queue, the spare blocks and open_
    std::condition_variable wake_;
    std::vector<std::vector<int16_t>> queue_;
    std::vector<std::vector<int16_t>> spare_;  // written blocks kept for reuse
    bool open_ = false;
    uint16_t channels_ = 0;
    std::thread writer_;
    AudioWavSink sink_;  // used by the writer thread only while it runs
};

}  // namespace platform
