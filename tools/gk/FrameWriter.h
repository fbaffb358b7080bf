#pragma once
#include <cstdint>
#include <string>

#include "graphics/GKMemoryBuffer.h"
#include "graphics/GKPalette.h"
#include "graphics/GKRect.h"

namespace gk {

// The playfield drawn into a screen of the game's size, written frame by frame as
// DIR/frame0000.png, DIR/frame0001.png, ... in the level's size (gk sim run and gk level run,
// --png). While it lives it is the playfield's buffer and the game's palette is the global one.
class FrameWriter {
public:
    explicit FrameWriter(std::string folder);
    ~FrameWriter();
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // Makes the folder; false after a complaint naming it.
    [[nodiscard]] bool Open() const;
    // Before the first frame: the whole field drawn, no erase rectangle pending.
    static void Start();
    // The picture of `frame`; false after a complaint naming the file.
    [[nodiscard]] bool Write(int32_t frame) const;

    GKBuffer* Screen() { return &screen_; }
    const GKRect& Field() const { return field_; }

private:
    static constexpr int32_t kScreenW = 800, kScreenH = 600;
    std::string folder_;
    GKPalette saved_;
    GKMemoryBuffer screen_{kScreenW, kScreenH, 16, GKPixelFormat565};
    GKRect field_{};
};

}  // namespace gk
