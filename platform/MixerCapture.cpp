/*
 * Records mixed output to a WAV file off the rendering thread. Push copies each block into queue_
 * under lock_. The writer thread started by Open swaps the whole queue out, writes it outside the
 * lock and returns the emptied vectors to spare_ for reuse. Close wakes the writer, joins it and
 * then completes the file.
 */
#include "platform/MixerCapture.h"

namespace platform {

MixerCapture::~MixerCapture() { Close(); }

bool MixerCapture::Open(const std::string& path, uint32_t rate, uint16_t channels) {
    Close();
    if (!sink_.Open(path, rate, channels)) return false;
    std::lock_guard guard(lock_);
    open_ = true;
    channels_ = channels;
    queued_ = dropped_ = 0;
    // The cap in frames: 44100 Hz gives 88200.
    maxQueued_ = size_t(rate) * kMaxQueuedSeconds;
    writer_ = std::thread([this] { Run(); });
    return true;
}

void MixerCapture::Push(const int16_t* samples, size_t frames) {
    std::lock_guard guard(lock_);
    if (!open_ || frames == 0) return;
    // queued_ never exceeds maxQueued_, so this difference is the room left; a block that does not
    // fit is dropped whole.
    if (frames > maxQueued_ - queued_) {
        dropped_ += frames;
        return;
    }
    queued_ += frames;
    std::vector<int16_t> block;
    if (!spare_.empty()) {
        block = std::move(spare_.back());
        spare_.pop_back();
    }
    block.assign(samples, samples + frames * channels_);
    queue_.push_back(std::move(block));
    wake_.notify_one();
}

bool MixerCapture::Close() {
    {
        std::lock_guard guard(lock_);
        if (!open_) return false;
        open_ = false;
        wake_.notify_one();
    }
    writer_.join();
    const bool completed = sink_.Close();
    std::lock_guard guard(lock_);
    return completed && dropped_ == 0;
}

size_t MixerCapture::QueuedFrames() {
    std::lock_guard guard(lock_);
    return queued_;
}

size_t MixerCapture::DroppedFrames() {
    std::lock_guard guard(lock_);
    return dropped_;
}

void MixerCapture::Run() {
    std::vector<std::vector<int16_t>> blocks;
    std::unique_lock guard(lock_);
    for (;;) {
        wake_.wait(guard, [&] { return !queue_.empty() || !open_; });
        // After Close clears open_, the writer keeps looping until the queue is empty, so every
        // block pushed before Close is written or counted as dropped.
        if (queue_.empty()) return;  // closed, and everything queued is written
        blocks.swap(queue_);
        guard.unlock();
        size_t unwritten = 0;  // frames of a block the file refused: lost, as a dropped block is
        for (const auto& block : blocks)
            if (!sink_.Write(block.data(), block.size() / channels_)) unwritten += block.size() / channels_;
        guard.lock();
        dropped_ += unwritten;
        for (auto& block : blocks) {
            queued_ -= block.size() / channels_;
            spare_.push_back(std::move(block));
        }
        blocks.clear();
    }
}

}  // namespace platform
