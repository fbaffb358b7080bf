/*
 * Points the simulation's playfield at an 800 x 600 RGB565 memory screen and saves the level's
 * part of that screen as numbered PNG frames. The constructor keeps a copy of the global palette,
 * tries to load the game's palette, and attaches the screen and scroll origin to the simulation.
 * The destructor detaches the screen and restores the palette. Callers call Open once, Start once
 * before the first frame, then Write after each frame has been drawn.
 */
#include "tools/gk/FrameWriter.h"

#include <algorithm>
#include <utility>

#include "core/GKFileSource.h"
#include "core/GKFormat.h"
#include "platform/Files.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/world/SimWorld.h"
#include "tools/gk/Command.h"
#include "tools/gk/Image.h"

namespace gk {

FrameWriter::FrameWriter(std::string folder) : folder_(std::move(folder)), saved_(GKGlobalPalette) {
    GKAddSourceFile("System.gkv", 0);  // the game's palette, when the search path has it
    if (GKGlobalPalette.Load("kog.pal")) GKGlobalPalette.AddSystemColors();
    GKGlobalPalette.BuildColorTable();
    const LevelHeader& level = Sim().context.levelHeader;
    // The field is the level's size, clamped to the screen. For example, a 1000 x 480 level gives
    // {0, 0, 800, 480}, and a width of 0 becomes 1.
    field_ = {0, 0, std::clamp(level.width, 1, kScreenW), std::clamp(level.height, 1, kScreenH)};
    Sim().draw.playfield.Set(&screen_, field_);
    // The origin is the negated field corner, so world (0, 0) lands on the field's top-left pixel.
    // With the field at (0, 0) this is (0, 0).
    Sim().context.SetScrollOrigin(-field_.x, -field_.y);
}

FrameWriter::~FrameWriter() {
    // The playfield is detached in the destructor body, which runs before the member screen_ is
    // destroyed, so the simulation never holds a pointer to a freed buffer.
    Sim().draw.playfield.Set(nullptr, {});
    GKGlobalPalette.CopyFrom(&saved_);
}

bool FrameWriter::Open() const {
    return platform::MakeDirectories(folder_) || ToolError(folder_, "cannot make the folder") == 0;
}

void FrameWriter::Start() {
    ClearEraseList(Sim());
    DrawPlayfieldWhole(Sim());
}

bool FrameWriter::Write(int32_t frame) const {
    // Frame 7 becomes "DIR/frame0007.png".
    std::string path = GKFormat("%s/frame%04d.png", folder_.c_str(), frame);
    // Each RGB565 pixel is 2 bytes. For a field at (10, 5) with a stride of 1600, the start is
    // Pixels() + 8000 + 20.
    const uint8_t* at = screen_.Pixels() + int64_t(screen_.Stride()) * field_.y + 2 * field_.x;
    gkimage::Image image =
        gkimage::FromPixels({at, field_.w, field_.h, screen_.Stride(), gkimage::PixelLayout::Rgb565});
    return gkimage::WritePng(path, image) || ToolError(path, "cannot write the picture") == 0;
}

}  // namespace gk
