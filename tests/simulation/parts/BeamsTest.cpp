/*
 * Tests for beams: how lamps lay out their paths, how light is traced along a path, and how
 * mirrors, colour mixers, filters, sensors and glow parts respond. A lamp's path is laid out from
 * where it stands. It is stored as points read through BeamPoints, with the segment count in
 * value2. BeamTick traces the light along the path and records where it stops in value, vx and vy.
 * Mixers and filters collect light in one call and act on it at their own next tick. The Beams
 * fixture builds small test types for each part in SetUp; Outlines gives a type one outline per
 * frame.
 */
#include "simulation/parts/Beams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulation/parts/Explosives.h"
#include "simulation/parts/HostParts.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/PartTypes.h"
#include "tests/simulation/SimTestFixture.h"
#include "tests/support/RecordingSoundDevice.h"

namespace {

// Type id of the thin wall used as an obstacle.
constexpr int32_t kWall = 1;

// A type whose outline frame k has the points of row k.
void Outlines(int32_t type, int32_t w, int32_t h,
              const std::vector<std::vector<std::pair<int32_t, int32_t>>>& rows) {
    // The first row supplies the type's points. Its frames are then replaced by one frame per row.
    // Each row must have at least one point, because the last point is flagged through back().
    PartFileContent c = TypeBuilder(type).Points(w, h, rows[0]).Content();
    c.frames.clear();
    c.pointCount = 0;
    for (const auto& row : rows) {
        PartFileFrame f;
        // Each frame stores its own point count; the type's pointCount is the sum over all frames.
        f.ignored[0] = static_cast<uint16_t>(row.size());
        for (auto [x, y] : row) f.points.push_back({0, static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
        f.points.back().flags = kPartFileLastPoint;
        c.pointCount = static_cast<uint16_t>(c.pointCount + row.size());
        c.frames.push_back(f);
    }
    c.frameCount = static_cast<uint16_t>(rows.size());
    ApplyPartFile(Sim(), type, c);
    // Marks the type as belonging to the fixed parts.
    PartType(Sim(), type).initRunFlags |= kRunBelongsFixed;
}

class Beams : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // The three lamp colours share one shape: 52 x 52, four directions and 28 animation
        // frames.
        for (int32_t lamp : {kRedLamp, kGreenLamp, kBlueLamp})
            TypeBuilder(lamp)
                .Box(52, 52)
                .Frames(4)
                .AnimFrames(28)
                .Sequences({{0, 1}, {4, 9}, {10, 4}, {16, 3}, {22, 2}})
                .Build();
        LightSetUp(Sim(), nullptr);
        // Four directions of a still frame and seven lit runs of four frames; edge 0 the input face.
        std::vector<GKAnimSequence> blocks;
        for (uint16_t d = 0; d < 4; ++d)
            for (uint16_t b = 0; b < 8; ++b)
                blocks.push_back({uint16_t(29 * d + (b ? 1 + 4 * (b - 1) : 0)), uint16_t(blocks.size() + 1)});
        TypeBuilder(kColourMixer).Box(40, 40).AnimFrames(116).Sequences(blocks).Build();
        // Mixer frame k's outline starts on the edge that is the input face in that direction.
        Outlines(kColourMixer, 40, 40,
                 {{{0, 39}, {0, 0}, {39, 0}, {39, 39}},
                  {{0, 0}, {39, 0}, {39, 39}, {0, 39}},
                  {{39, 0}, {39, 39}, {0, 39}, {0, 0}},
                  {{39, 39}, {0, 39}, {0, 0}, {39, 0}}});
        TypeBuilder(kMirror).Box(32, 32).Frames(4).Build();
        // Each mirror frame is a triangle whose long side is the reflecting face.
        Outlines(kMirror, 32, 32,
                 {{{0, 0}, {31, 31}, {0, 31}},
                  {{31, 0}, {0, 31}, {0, 0}},
                  {{31, 31}, {0, 0}, {31, 0}},
                  {{0, 31}, {31, 0}, {31, 31}}});
        TypeBuilder(kColourFilter).Box(40, 24).AnimFrames(28).Build();
        TypeBuilder(kGlowPart).Box(32, 32).AnimFrames(12).Sequences({{0, 1}, {3, 3}, {6, 4}, {9, 5}}).Build();
        TypeBuilder(kWall).Image(16, 16).Fixed().Build();
        // Its outline lies below its sensor, out of the beams the sensor is held beside.
        TypeBuilder(kFusedCharge)
            .Points(54, 16, {{10, 12}, {20, 12}, {20, 15}, {10, 15}})
            .Variants(kPartVariantX)
            .AnimFrames(4)
            .Build();
    }
    Part* Lamp(int32_t type, int32_t x, int32_t y, int32_t direction) {
        Part* p = Place(type, x, y);
        // The path is laid out facing direction 0, then turned once per step with kFlipTurn.
        PartType(Sim(), type).RefreshShape(Sim(), p);  // its path from where it stands
        for (int32_t k = 0; k < direction; ++k) LightFlip(Sim(), p, kFlipTurn);
        p->activation = 1;
        return p;
    }
    Part* MirrorAt(int32_t x, int32_t y, int32_t frame) {
        Part* p = Place(kMirror, x, y);
        // startFrame is set as well, so the mirror's direction is also its starting one.
        p->frame = p->startFrame = frame;
        TurnablePieceShape(Sim(), p);
        return p;
    }
    // A filter of the colour code at (300, 200) with a dark blue lamp seated in it.
    Part* FilterWithSeatedLamp(int32_t code) {
        Part* filter = Place(kColourFilter, 300, 200);
        // Placed away from the filter's beams, dark, and seated in the filter; the two seat links
        // point at each other.
        Part* seated = Lamp(kBlueLamp, 300, 300, 0);
        seated->activation = 0;
        filter->seat[0] = seated;
        seated->seat[0] = filter;
        filter->frame = code;
        FilterShape(Sim(), filter);
        return filter;
    }
    static IntPoint Point(const Part* emitter, int32_t k) { return BeamPoints(emitter)->points[k]; }
    static std::pair<int32_t, int32_t> At(const Part* emitter, int32_t k) {
        IntPoint p = Point(emitter, k);
        return {p.x, p.y};
    }
};

// The lamp at (100, 200) is 52 x 52. Direction 0 starts at (100 + 51, 200 + 26), its right edge at
// mid-height, and runs 592 pixels. Turning it gives start points of (126, 251) below, (99, 226)
// one pixel left of the lamp, and (126, 199) one pixel above.
TEST_F(Beams, ALampFacingRightThrowsOne592PixelSegmentFromItsRightSide) {
    Part* lamp = Lamp(kRedLamp, 100, 200, 0);
    EXPECT_EQ(lamp->value2, 1);
    EXPECT_EQ(At(lamp, 0), std::pair(151, 226));
    EXPECT_EQ(At(lamp, 1), std::pair(151 + 592, 226));
    BeamTick(Sim(), lamp);
    EXPECT_EQ(std::pair(lamp->value, lamp->vx), std::pair(1, kBeamFullLength)) << "drawn to its full end";
    struct Row {
        int32_t direction;
        std::pair<int32_t, int32_t> from;
    };
    for (Row r : {Row{1, {126, 251}}, {2, {99, 226}}, {3, {126, 199}}}) {
        LightFlip(Sim(), lamp, kFlipTurn);
        EXPECT_EQ(lamp->frame, r.direction);
        EXPECT_EQ(At(lamp, 0), r.from) << r.direction;
    }
}

// The mirror at (200, 210) covers x 200-231 and y 210-241. A right-facing lamp at y 200 shines
// along y 226. A down-facing lamp at x 190 shines along x 216. Two segments mean the mirror's face
// turned the beam; one means the beam ran on past it.
TEST_F(Beams, ABeamTurnsAtAMirrorOnlyOnItsFaceAndAsTheTableSays) {
    struct Row {
        int32_t direction;  // of the lamp
        int32_t frame;      // of the mirror
        int32_t segments;
    };
    // The lamp's beam meets the mirror at (216, 226) from the left, or from above when it faces down.
    for (Row r :
         {Row{0, 0, 1}, {0, 1, 1}, {0, 2, 2}, {0, 3, 2}, {1, 0, 2}, {1, 1, 1}, {1, 2, 1}, {1, 3, 2}}) {
        FreeAllParts(Sim());
        Part* lamp = r.direction == 0 ? Lamp(kRedLamp, 0, 200, 0) : Lamp(kRedLamp, 190, 0, 1);
        Part* mirror = MirrorAt(200, 210, r.frame);
        // Laid out again, because the lamp's path was laid before the mirror was placed.
        PartType(Sim(), kRedLamp).RefreshShape(Sim(), lamp);
        ASSERT_EQ(lamp->value2, r.segments) << r.direction << " " << r.frame;
        int32_t turned = kMirrorTurnTable[r.direction][r.frame];
        if (r.segments == 2) {
            IntPoint hit = Point(lamp, 1), next = Point(lamp, 2);
            // After a turn, the third point lies one kBeamDirections step from the hit point in
            // the direction that kMirrorTurnTable gives.
            EXPECT_EQ(next.x - hit.x, kBeamDirections[turned].x);
            EXPECT_EQ(next.y - hit.y, kBeamDirections[turned].y);
        }
        EXPECT_NE(mirror, nullptr);
    }
}

// The wall spans y 190-269, across the beam at y 226. The path keeps its single full segment to x
// 743, but the light stops at the wall's left edge, x 400.
TEST_F(Beams, SkippedTypesDoNotEndTheLaidOutPathButStopTheLight) {
    Part* wall = Place(kWall, 400, 190);
    wall->width = 16, wall->height = 80;
    PartType(Sim(), kWall).Resized(Sim(), wall);
    UpdateBounds(Sim(), wall);
    Part* lamp = Lamp(kRedLamp, 100, 200, 0);
    EXPECT_EQ(lamp->value2, 1);
    EXPECT_EQ(Point(lamp, 1).x, 151 + 592);
    BeamTick(Sim(), lamp);
    EXPECT_EQ(lamp->value, 1);
    EXPECT_EQ(std::pair(lamp->vx, lamp->vy), std::pair(400, 226)) << "the light stops at the wall";
}

// The mixer spans y 110-149. Red (y 126) and green (y 136) reach its left input face, but blue
// reaches the right side. The colour bits are red 4, green 2 and blue 1, so wheelRadius 6 holds
// red and green only. CombinerTick copies it into activation at the mixer's next tick. With
// nothing in between, the next tick clears it again.
TEST_F(Beams, RedAndGreenOnTheMixersInputFaceShineYellowTheFrameAfter) {
    Part* mixer = Place(kColourMixer, 300, 110);
    Part* red = Lamp(kRedLamp, 0, 100, 0);      // meets the input face at y 126
    Part* green = Lamp(kGreenLamp, 0, 110, 0);  // at y 136
    Part* blue = Lamp(kBlueLamp, 500, 110, 2);  // meets the mixer's right side
    for (Part* lamp : {red, green, blue}) BeamTick(Sim(), lamp);
    EXPECT_EQ(mixer->wheelRadius, 6);
    EXPECT_EQ(mixer->activation, 0) << "it lights at its next tick";
    CombinerTick(Sim(), mixer);
    EXPECT_EQ(mixer->activation, 6);
    EXPECT_EQ(BeamColour(mixer), 0x0100FFFFu);
    // Yellow is block 6, so the mixer shows the last frame of frames 21-24.
    EXPECT_EQ(mixer->frame, 24) << "direction 0's yellow run (block 6, frames 21-24), its last frame";
    CombinerTick(Sim(), mixer);
    EXPECT_EQ(mixer->activation, 0) << "no light reached it since";
}

// The lamp at y 190 shines along y 216, across the filter (y 200-223). FilterShape sets the frame
// to code + 7. A lamp whose colour matches the code lights the seated lamp at the filter's tick. A
// tick with no new light darkens it again.
TEST_F(Beams, AFilterPassesOnlyItsColourToTheLampSeatedInIt) {
    struct Row {
        int32_t lampType;
        int32_t code;
        bool passes;
    };
    for (Row r : {Row{kRedLamp, 1, true}, {kGreenLamp, 1, false}, {kBlueLamp, 3, true}}) {
        FreeAllParts(Sim());
        Part* filter = FilterWithSeatedLamp(r.code);
        Part* seated = filter->seat[0];
        EXPECT_EQ(filter->frame, r.code + 7);
        Part* lamp = Lamp(r.lampType, 0, 190, 0);
        BeamTick(Sim(), lamp);
        FilterTick(Sim(), filter);
        EXPECT_EQ(seated->activation, r.passes ? 1 : 0) << r.lampType;
        FilterTick(Sim(), filter);
        EXPECT_EQ(seated->activation, 0) << "dark a frame after the light stops";
    }
    // A mixer's yellow has code 5.
    Part* mixer = Place(kColourMixer, 0, 400);
    mixer->activation = 6;
    Part* filter = Place(kColourFilter, 300, 400);
    filter->frame = 5;
    FilterShape(Sim(), filter);
    // A mixer with activation 6 (yellow) passes a code 5 filter. The call returns 0 and marks the
    // filter lit.
    EXPECT_EQ(BeamHitFilter(mixer, filter, 0), 0);
    EXPECT_EQ(filter->activation, 1);
}

// Of all these emitters, only a mixer with colour bits 6 lights the lamp seated in a code 5
// filter. BeamHitFilter alone leaves the seated lamp dark; the light reaches it at FilterTick.
TEST_F(Beams, AYellowFilterPassesOnlyTheMixersYellowAndItsSeatedLampLightsAtItsNextTick) {
    struct Row {
        const char* name;
        int32_t type;
        int32_t activation;  // a mixer's colour bits
        bool passes;
    };
    // clang-format off
    const Row rows[] = {
        {"red lamp",      kRedLamp,     1, false}, {"green lamp",    kGreenLamp,   1, false},
        {"blue lamp",     kBlueLamp,    1, false}, {"mixer's red",   kColourMixer, 4, false},
        {"mixer's cyan",  kColourMixer, 3, false}, {"mixer's white", kColourMixer, 7, false},
        {"mixer's yellow", kColourMixer, 6, true},
    };
    // clang-format on
    for (const Row& r : rows) {
        FreeAllParts(Sim());
        Part* filter = FilterWithSeatedLamp(5);
        Part* seated = filter->seat[0];
        Part* emitter = Place(r.type, 0, 400);
        emitter->activation = r.activation;
        EXPECT_EQ(BeamHitFilter(emitter, filter, 0), 0) << r.name;
        EXPECT_EQ(seated->activation, 0) << r.name << ": not before the filter's tick";
        FilterTick(Sim(), filter);
        EXPECT_EQ(seated->activation, r.passes ? 1 : 0) << r.name;
    }
}

// A charge's sensor is at its position plus (1, 5). For the beam along y 226, the sensor at y 222
// (4 above) and the one at y 230 (4 below) count a hit on each of the three ticks. The one at y
// 221 (5 above) counts none.
TEST_F(Beams, ASensorFourPixelsFromTheBeamCountsAndOneFiveAwayDoesNot) {
    Part* lamp = Lamp(kRedLamp, 0, 200, 0);       // the beam runs along y 226
    Part* near = Place(kFusedCharge, 300, 217);   // sensor (301, 222)
    Part* far = Place(kFusedCharge, 400, 216);    // sensor (401, 221)
    Part* below = Place(kFusedCharge, 500, 225);  // sensor (501, 230)
    for (int32_t n = 0; n < 3; ++n) BeamTick(Sim(), lamp);
    EXPECT_EQ(near->value2, 3);
    EXPECT_EQ(far->value2, 0);
    EXPECT_EQ(below->value2, 3);
}

TEST_F(Beams, AStaircaseOfMirrorsIsCappedAtSixteenSegments) {
    Part* lamp = Lamp(kRedLamp, 100, 100, 0);  // along y 126
    // Mirrors alternately turning right -> down (frame 2) and down -> right (frame 0).
    for (int32_t i = 0; i < 20; ++i) MirrorAt(200 + 40 * (i / 2), 110 + 40 * ((i + 1) / 2), i % 2 ? 0 : 2);
    PartType(Sim(), kRedLamp).RefreshShape(Sim(), lamp);
    // The twenty mirrors would give more turns, but the path stops at kBeamSegments segments.
    ASSERT_EQ(lamp->value2, kBeamSegments);
    IntPoint last = Point(lamp, kBeamSegments), before = Point(lamp, kBeamSegments - 1);
    EXPECT_EQ(std::abs(last.x - before.x) + std::abs(last.y - before.y), 592) << "the last segment runs on";
    BeamTick(Sim(), lamp);
    EXPECT_EQ(lamp->value, kBeamSegments) << "the light follows the path";
    // Mirror 15 (zero-based) is at x 480. The vertical segment reaches it at x 480 + 16 = 496, and
    // the light stops there even though the capped path's last segment runs on.
    EXPECT_EQ(lamp->vx, 200 + 40 * 7 + 16)
        << "the path runs past the sixteenth mirror; the light stops there";
}

// The glow part's sequences start at frames 0, 3, 6 and 9. Lit on every tick, it plays 1-5 and
// then loops from 3. Left dark, it plays 6-8 and loops. Lit again, it plays 9-11 and loops.
TEST_F(Beams, TheGlowPartPlaysItsFirstLightThenItsLitAndDarkLoops) {
    Part* glow = Place(kGlowPart, 100, 100);
    std::vector<int32_t> frames;
    for (int32_t n = 0; n < 6; ++n)
        glow->activation = 1, GlowTick(Sim(), glow), frames.push_back(glow->frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 4, 5, 3}));
    frames.clear();
    for (int32_t n = 0; n < 4; ++n) GlowTick(Sim(), glow), frames.push_back(glow->frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{6, 7, 8, 6}));
    frames.clear();
    for (int32_t n = 0; n < 4; ++n)
        glow->activation = 1, GlowTick(Sim(), glow), frames.push_back(glow->frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{9, 10, 11, 9}));
}

TEST_F(Beams, ALampFrameOutsideItsFourDirectionsCountsAsDirectionZero) {
    Part* lamp = Place(kRedLamp, 100, 200);
    // A frame below 0 or above 3 lays out the path and picks the outline as direction 0 would.
    for (int32_t frame : {4, -1, 27, 1000}) {
        lamp->frame = frame;
        LightShape(Sim(), lamp);
        EXPECT_EQ(At(lamp, 0), std::pair(151, 226)) << frame;
        EXPECT_EQ(lamp->outline, PartType(Sim(), kRedLamp).outlines->Frame(0));
    }
}

TEST_F(Beams, ALitLampAlternatesTwoFramesWithoutFullAnimationsAndGoesDarkToItsStillFrame) {
    // Facing down and lit. Going dark with the last two lit frames recorded returns the lamp to
    // frame 1.
    Part* lamp = Lamp(kRedLamp, 100, 200, 1);
    std::vector<int32_t> frames;
    for (int32_t n = 0; n < 4; ++n) LightTick(Sim(), lamp), frames.push_back(lamp->frame);
    EXPECT_EQ(frames, (std::vector<int32_t>{15, 10, 15, 10}));
    lamp->olderFrame = 10, lamp->prevFrame = 15;
    lamp->activation = 0;
    LightTick(Sim(), lamp);
    EXPECT_EQ(lamp->frame, 1);
}

TEST_F(Beams, ALitEmitterKeepsItsLoopSoundAliveAndItStopsTheFrameAfterItGoesDark) {
    // Records each play and stop request the sounds make; GKSoundDestroyAll at the end tears the
    // sounds down.
    auto* sounds = new RecordingSoundDevice(3000, 999);
    struct Row {
        int32_t type;
        void (*tick)(SimWorld&, Part*);
    };
    for (Row r : {Row{kRedLamp, LightTick}, {kColourMixer, CombinerTick}}) {
        FreeAllParts(Sim());
        sounds->calls.clear();
        Part* p = Place(r.type, 100, 200);
        PartType(Sim(), r.type).RefreshShape(Sim(), p);
        // A lamp is lit by its host, a mixer by the light that reaches its input face.
        auto light = [&](bool on) { (r.type == kColourMixer ? p->wheelRadius : p->activation) = on ? 6 : 0; };
        // Each lit frame asks for the loop sound again, and StopStaleLoopSounds keeps a sound that
        // was asked for.
        for (int32_t f = 0; f < 3; ++f) light(true), r.tick(Sim(), p), StopStaleLoopSounds(Sim());
        const std::vector<std::string> lit(3, "play 3891");
        EXPECT_EQ(sounds->Ops(), lit) << r.type << ": asked for again each frame, kept alive";
        for (int32_t f = 0; f < 3; ++f) light(false), r.tick(Sim(), p), StopStaleLoopSounds(Sim());
        std::vector<std::string> dark = lit;
        // Three dark frames add exactly one stop, after the first of them.
        dark.push_back("stop 3891");
        EXPECT_EQ(sounds->Ops(), dark) << r.type;
    }
    GKSoundDestroyAll();
}

// One full frame: the always-on host lights its seated lamp. The lamp's light runs along y 226 and
// stops at x 300, where the glow part (y 210-241) stands. The glow part is left lit for its next
// tick.
TEST_F(Beams, PassThirteenTracesEveryLitEmitterAfterTheMoves) {
    Part* lamp = Lamp(kRedLamp, 100, 200, 0);
    Part* host = Place(kAlwaysOnHost, 100, 260);
    host->seat[0] = lamp;
    lamp->seat[0] = host;
    Part* glow = Place(kGlowPart, 300, 210);
    lamp->activation = 0;
    SimulateFrame(Sim());
    EXPECT_EQ(lamp->activation, 1);
    EXPECT_EQ(std::pair(lamp->vx, lamp->vy), std::pair(300, 226));
    EXPECT_EQ(glow->activation, 1) << "lit for its next tick";
}

}  // namespace
