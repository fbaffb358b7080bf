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
// copies its block into a queue, so a slow disk never holds up the audio callback. The queue holds
// at most kMaxQueuedSeconds of sound: while the file lags further behind, blocks are dropped (and
// counted) instead of growing the queue for as long as the disk stalls.
class MixerCapture {
public:
    static constexpr uint32_t kMaxQueuedSeconds = 2;

    MixerCapture() = default;
    ~MixerCapture();
    MixerCapture(const MixerCapture&) = delete;
    MixerCapture& operator=(const MixerCapture&) = delete;

    // Starts a file of 16-bit samples (closing one that was open); false when it cannot be made.
    [[nodiscard]] bool Open(const std::string& path, uint32_t rate, uint16_t channels);
    // Queues `frames` interleaved frames for the file; nothing while no file is open, and the block
    // is dropped while the queue holds its most.
    void Push(const int16_t* samples, size_t frames);
    // Writes everything queued, then completes the file. False when nothing was open, frames were
    // dropped or could not be written, or the file could not be completed.
    bool Close();
    // Frames queued or being written, and frames dropped or refused by the file since Open.
    size_t QueuedFrames();
    size_t DroppedFrames();

private:
    void Run();

    std::mutex lock_;  // guards the queue, the spare blocks, the counts and open_
    std::condition_variable wake_;
    std::vector<std::vector<int16_t>> queue_;
    std::vector<std::vector<int16_t>> spare_;  // written blocks kept for reuse
    bool open_ = false;
    uint16_t channels_ = 0;
    size_t queued_ = 0, dropped_ = 0, maxQueued_ = 0;  // in frames
    std::thread writer_;
    AudioWavSink sink_;  // used by the writer thread only while it runs
};

}  // namespace platform
