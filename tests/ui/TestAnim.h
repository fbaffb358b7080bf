#pragma once
#include <string>
#include <vector>

#include "graphics/GKAnimWriter.h"

// An animation of `frames` frames, each a filled w x h rectangle of its own 16-bit colour, with
// the given sequences (id, first frame). Written to `path`; false when it cannot be.
inline bool WriteBoxAnim(const std::string& path, int frames, int w, int h,
                         const std::vector<GKAnimSequence>& sequences) {
    GKAnimSource s;
    s.width = uint16_t(w);
    s.height = uint16_t(h);
    for (int i = 0; i < frames; ++i) {
        GKAnimSource::Frame f;
        f.w = int16_t(w);
        f.h = int16_t(h);
        uint16_t colour = uint16_t((i * 0x0841 + 0x1000) & 0x7FFF);
        f.commands = {GKAnimRectangle, 0, 0, uint16_t(w), uint16_t(h), colour, uint16_t(0x8000 | colour)};
        s.frames.push_back(f);
    }
    s.sequences = sequences;
    return GKWriteAnim(path.c_str(), s);
}
