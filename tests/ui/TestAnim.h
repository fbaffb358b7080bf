#pragma once
#include <string>
#include <vector>

#include "graphics/GKAnimWriter.h"
#include "graphics/GKRect.h"

// An animation whose frame i is the box boxes[i] filled with its own 16-bit colour, with the
// given sequences (first frame, id). Written to `path`; false when it cannot be.
inline bool WriteBoxesAnim(const std::string& path, int w, int h, const std::vector<GKRect>& boxes,
                           const std::vector<GKAnimSequence>& sequences) {
    GKAnimSource s;
    s.width = uint16_t(w);
    s.height = uint16_t(h);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const GKRect& b = boxes[i];
        GKAnimSource::Frame f;
        f.x = int16_t(b.x);
        f.y = int16_t(b.y);
        f.w = int16_t(b.w);
        f.h = int16_t(b.h);
        uint16_t colour = uint16_t((int(i) * 0x0841 + 0x1000) & 0x7FFF);
        f.commands = {GKAnimRectangle, 0, 0, uint16_t(b.w), uint16_t(b.h), colour, uint16_t(0x8000 | colour)};
        s.frames.push_back(f);
    }
    s.sequences = sequences;
    return GKWriteAnim(path.c_str(), s);
}

// `frames` frames, each a filled w x h rectangle at the origin.
inline bool WriteBoxAnim(const std::string& path, int frames, int w, int h,
                         const std::vector<GKAnimSequence>& sequences) {
    return WriteBoxesAnim(path, w, h, std::vector<GKRect>(size_t(frames), GKRect{0, 0, w, h}), sequences);
}
