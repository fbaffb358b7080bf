#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/GKAnim.h"
#include "graphics/GKRect.h"
#include "simulation/world/Part.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/SimWorld.h"
#include "tests/graphics/GraphicsTestFixture.h"

// Records the calls the simulation makes up into the game.
struct SimHooksDouble {
    static inline std::vector<std::string> calls;
    static void Install();
};

// A part of the type placed at (x, y) as its start, in the list its type belongs to; null when
// the pool is used up.
Part* PlaceTestPart(int32_t type, int32_t x, int32_t y);
// Moves the part by (dx, dy) from where it stands, as the motion step does: its previous place is
// where it stood, and its bounds follow.
void MoveTestPart(Part* part, int32_t dx, int32_t dy);

// A fresh world with a pool of 175 parts and the hook double, over fresh graphics, sound, core and
// platform layers.
class SimTest : public GraphicsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A part of the type placed at (x, y) as its start, in the list its type belongs to.
    Part* Place(int32_t type, int32_t x, int32_t y);
};

// The part types of the shipped data set, loaded as the loading screen does (unload, load, then
// the type-wide set-ups), with the type gravity a level load computes.
class ShippedPartSet : public SimTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Builds a part type in code: its property file content, applied to the record as a load would.
class TypeBuilder {
public:
    explicit TypeBuilder(int32_t type);
    TypeBuilder& Box(int32_t w, int32_t h);                // a clockwise rectangle filling the image
    TypeBuilder& Wedge(int32_t w, int32_t h);              // a right triangle rising to the right
    TypeBuilder& Round(int32_t diameter, int32_t points);  // a convex polygon round the image centre
    TypeBuilder& Points(int32_t w, int32_t h, std::vector<std::pair<int32_t, int32_t>> points);
    TypeBuilder& Image(int32_t w, int32_t h);  // the image size of a type without outlines
    TypeBuilder& Frames(int32_t count);        // repeats the outline in that many frames
    TypeBuilder& Variants(uint16_t flags);
    TypeBuilder& Mass(int32_t mass);
    TypeBuilder& Density(int32_t density);
    TypeBuilder& Elasticity(int32_t elasticity);
    TypeBuilder& Friction(int32_t friction);
    // The animation's frame boxes (each frame draws nothing); by default one box over the image
    // per outline frame, and (unless AnimFrames gives the count) as many as the type's contract asks.
    TypeBuilder& Boxes(std::vector<GKRect> boxes);
    // The animation's sequence list ({startFrame, id} each; the closing entry is added) and a frame count
    // larger than the outline frames (each extra frame repeats the first box).
    TypeBuilder& Sequences(std::vector<GKAnimSequence> sequences);
    TypeBuilder& AnimFrames(int32_t count);
    TypeBuilder& NoAnimation();
    TypeBuilder& Fixed();   // belongs in the fixed list
    TypeBuilder& Moving();  // belongs in the moving list
    PartFileContent Content() const;
    // Applies the content to the type's record and returns the type id.
    int32_t Build();

private:
    int32_t type_;
    PartFileContent c_;
    std::vector<PartFilePoint> outline_;
    int32_t frames_ = 1;
    int32_t fixed_ = -1;
    std::vector<GKRect> boxes_;
    std::vector<GKAnimSequence> sequences_;
    int32_t animFrames_ = 0;
    bool animation_ = true;
};
