#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/GKAnim.h"
#include "graphics/GKMemoryBuffer.h"
#include "tests/simulation/SimTestFixture.h"

// A simulation over a 16-bit 565 screen whose playfield is attached, a palette of distinct
// colours (index i is (i * 37, i * 91, i * 53) mod 256) and a plain background.
class DrawTest : public SimTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A new screen of that size with the playfield placed on it; the drawing buffer becomes it.
    void MakeScreen(int32_t width, int32_t height, GKRect field);
    // The type's animation: one frame per box, each a rectangle filled in palette index `colour`
    // (the next index per frame), with the sequences given.
    void Paint(int32_t type, std::vector<GKRect> boxes, uint16_t colour,
               std::vector<GKAnimSequence> sequences = {});
    // Pixels of the playfield that differ between the screen and `other`.
    int64_t FieldDifferences(const GKMemoryBuffer& other) const;

    static constexpr uint16_t kBackgroundIndex = 200;
    std::unique_ptr<GKMemoryBuffer> screen;
    GKRect field{};
};
