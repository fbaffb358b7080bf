#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/GKAnimWriter.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/SimWorld.h"
#include "tests/support/TestEnv.h"

// Gives a part type an animation that draws: one frame per box, each a rectangle filled in palette
// index `colour` (the next index per frame), with the sequences given.
inline void PaintPartType(int32_t type, const std::vector<GKRect>& boxes, uint16_t colour,
                          std::vector<GKAnimSequence> sequences = {}) {
    static int32_t painted = 0;
    GKAnimSource anim;
    for (const GKRect& b : boxes) {
        GKAnimSource::Frame f;
        f.x = int16_t(b.x), f.y = int16_t(b.y), f.w = int16_t(b.w), f.h = int16_t(b.h);
        f.commands = {
            GKAnimRectangle, 0, 0, uint16_t(b.w), uint16_t(b.h), colour, uint16_t(kAnimFillBit | colour)};
        anim.frames.push_back(f);
        anim.width = std::max<uint16_t>(anim.width, uint16_t(b.x + b.w));
        anim.height = std::max<uint16_t>(anim.height, uint16_t(b.y + b.h));
        ++colour;
    }
    anim.sequences = std::move(sequences);
    static const std::string dir = testenv::MakeTempDir("paint");
    std::string name = dir + "/PAINT" + std::to_string(type) + "-" + std::to_string(++painted) + ".gka";
    ASSERT_TRUE(GKWriteAnim(name.c_str(), anim));
    KogAnim*& slot = Sim().partAnims[type];
    if (slot) slot->Remove();
    slot = LoadKogAnim(name.c_str());
    ASSERT_NE(slot, nullptr);
    PartTypeState::Invalidate(Sim(), type);
}
