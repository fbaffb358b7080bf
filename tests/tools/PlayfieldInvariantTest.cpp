#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/GKFileSource.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKMemoryBuffer.h"
#include "graphics/GKPalette.h"
#include "simulation/draw/Attachments.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/parts/PartFamilies.h"
#include "simulation/parts/Walls.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/run/MachineRun.h"
#include "simulation/run/SimHash.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "tests/graphics/GraphicsTestFixture.h"
#include "tests/simulation/PaintAnim.h"
#include "tests/support/Png.h"
#include "tests/support/TestEnv.h"
#include "tools/gk/SimMachine.h"

namespace {

constexpr GKRect kField{16, 24, 568, 378};

// The scenario machines run with the drawing on: after every frame the playfield drawn piece by
// piece must equal a whole redraw (background, then every part) pixel for pixel.
class PlayfieldInvariant : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        for (int i = 0; i < 256; ++i)
            GKGlobalPalette.entries[i] = {uint8_t(i * 37), uint8_t(i * 91), uint8_t(i * 53), 0};
        GKGlobalPalette.BuildColorTable();
        screen = std::make_unique<GKMemoryBuffer>(800, 600, 16, GKPixelFormat565);
        whole = std::make_unique<GKMemoryBuffer>(800, 600, 16, GKPixelFormat565);
    }
    void TearDown() override {
        GKResetCurrentBuffer();
        ResetSimWorld(Sim());
        GKResetFileSources();
        screen.reset();
        whole.reset();
        GraphicsTest::TearDown();
    }

    // Whether the type's frame 0 puts any pixel on a cleared buffer (fixture types come with
    // sized animations that draw nothing).
    static bool DrawsSomething(int32_t type) {
        KogAnim* anim = PartAnim(Sim(), type);
        if (!anim) return false;
        GKMemoryBuffer scratch(128, 128, 16, GKPixelFormat565);
        scratch.FillRaw(0);
        GKBuffer* previous = GKBuffer::SelectBuffer(&scratch);
        Sim().draw.muteFrameSounds = true;
        anim->Draw(Sim(), 0, 0, 0, 0);
        Sim().draw.muteFrameSounds = false;
        GKBuffer::SelectBuffer(previous);
        for (int32_t y = 0; y < 128; ++y)
            for (int32_t x = 0; x < 128; ++x)
                if (scratch.At(x, y)) return true;
        return false;
    }

    // Loads the scenario machine, attaches the playfield and gives every type without art a
    // painted box.
    void Load(const std::string& name, gk::Machine& m) {
        LoadFile(testenv::SourcePath("tests/scenarios/" + name + ".json"), m);
    }
    void LoadFile(const std::string& path, gk::Machine& m) {
        ASSERT_TRUE(gk::LoadMachine(Sim(), path, GK_PARTS_VOLUME, m));
        SimWorld& w = Sim();
        w.draw.playfield.Set(screen.get(), kField);
        w.context.SetScrollOrigin(-kField.x, -kField.y);
        w.context.SetLevelBackground(200);
        uint16_t colour = 40;
        for (Part* p : Parts(w, kListFixed | kListMoving)) {
            if (DrawsSomething(p->type) || HasTrait(p->type, kTraitLink) || p->type == kRopeEnd) continue;
            PaintPartType(p->type, {{0, 0, std::max(p->imageW, 1), std::max(p->imageH, 1)}}, colour);
            colour += 17;
        }
        GKBuffer::SelectBuffer(screen.get());
    }

    // The whole redraw into the second buffer, the parts' redraw marks kept and no sound made.
    int64_t DifferencesFromWhole() {
        SimWorld& w = Sim();
        std::vector<std::pair<Part*, int32_t>> codes;
        for (Part* p : Parts(w, kListFixed | kListMoving)) codes.push_back({p, p->redrawCode});
        w.draw.playfield.Set(whole.get(), kField);
        w.draw.muteFrameSounds = true;
        DrawPlayfieldWhole(w);
        w.draw.muteFrameSounds = false;
        w.draw.playfield.Set(screen.get(), kField);
        for (auto [p, code] : codes) p->redrawCode = code;
        int64_t n = 0;
        diffs.clear();
        for (int32_t y = kField.y; y < kField.y + kField.h; ++y) {
            const auto* a =
                reinterpret_cast<const uint16_t*>(screen->Pixels() + int64_t(screen->Stride()) * y);
            const auto* b = reinterpret_cast<const uint16_t*>(whole->Pixels() + int64_t(whole->Stride()) * y);
            if (std::memcmp(a + kField.x, b + kField.x, sizeof(uint16_t) * kField.w) == 0) continue;
            for (int32_t x = kField.x; x < kField.x + kField.w; ++x)
                if (a[x] != b[x]) ++n, diffs.push_back({x, y});
        }
        return n;
    }

    // The machine's settings with a launch that joins the walls, as a run's preparation does (so
    // their corners draw too), and draws the playfield whole.
    static MachineSettings DrawnWholeAtLaunch(const gk::Machine& m) {
        MachineSettings settings = m.settings;
        settings.launch = [launch = m.settings.launch] {
            if (launch) launch();
            JoinWalls(Sim(), nullptr);
            ClearEraseList(Sim());
            DrawPlayfieldWhole(Sim());
        };
        return settings;
    }

    // Runs the machine and returns the first frame that differs (-1: none); `between` may change
    // the machine between frames as the editor would, `check` sees every frame's differences.
    int32_t RunAndCompare(const std::string& name, const std::function<void(int32_t frame)>& between = {},
                          const std::function<void()>& check = {}) {
        gk::Machine m;
        Load(name, m);
        MachineSettings settings = DrawnWholeAtLaunch(m);
        int32_t firstBad = -1;
        int64_t worst = 0;
        MachineRun(Sim(), settings, m.frames, [&](int32_t frame, int32_t) {
            int64_t d = DifferencesFromWhole();
            if (d && firstBad < 0) firstBad = frame;
            worst = std::max(worst, d);
            if (check) check();
            if (between) between(frame);
        });
        if (!check) {
            EXPECT_EQ(firstBad, -1) << name << ": " << worst << " pixels differ at worst";
        }
        return firstBad;
    }

    std::vector<IntPoint> diffs;  // the last comparison's differing pixels, in buffer pixels

    std::unique_ptr<GKMemoryBuffer> screen, whole;
};

TEST_F(PlayfieldInvariant, EveryScenarioFrameEqualsAWholeRedraw) {
    for (const char* name : {"freefall", "stack", "bounce", "ramp", "pulley", "ropeend", "carrier", "belt"}) {
        SCOPED_TRACE(name);
        RunAndCompare(name);
    }
}

// A frame of a run, hashed: the playfield's pixels, the parts, their redraw marks and the erase
// rectangles left for the next frame.
std::vector<uint64_t> FrameTrace(const GKMemoryBuffer& screen) {
    auto mix = [](uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ull; };
    uint64_t pixels = 0xcbf29ce484222325ull;
    for (int32_t y = kField.y; y < kField.y + kField.h; ++y) {
        const char* row = reinterpret_cast<const char*>(screen.Pixels()) + int64_t(screen.Stride()) * y;
        pixels =
            mix(pixels,
                std::hash<std::string_view>{}(std::string_view(row + kField.x * 2, size_t(kField.w) * 2)));
    }
    uint64_t parts = HashMachine(Sim());
    for (const Part* p : Parts(Sim(), kListFixed | kListMoving)) parts = mix(parts, uint32_t(p->redrawCode));
    uint64_t erase = 0;
    for (const EraseRect* n = Sim().draw.eraseList; n; n = n->next)
        for (int32_t v : {n->x1, n->y1, n->x2, n->y2, n->count}) erase = mix(erase, uint32_t(v));
    return {pixels, parts, erase};
}

// Each scenario run twice, its parts drawn every frame piece by piece, then every frame whole as
// the run loop draws a frame with much to restore, its due rectangles left unfilled: frame by
// frame the same pixels, parts, marks and erase rectangles.
TEST_F(PlayfieldInvariant, AFrameDrawnWholeEqualsTheSameFrameDrawnPieceByPiece) {
    for (const char* name : {"freefall", "stack", "bounce", "ramp", "pulley", "ropeend", "carrier", "belt"}) {
        SCOPED_TRACE(name);
        std::vector<std::vector<uint64_t>> traces[2];
        int32_t wholeFrames[2] = {};
        for (int32_t whole : {0, 1}) {
            gk::Machine m;
            Load(name, m);
            SimWorld& w = Sim();
            BeginMachineRun(w, DrawnWholeAtLaunch(m));
            for (int32_t f = 0; f < m.frames && w.runState == kRunStateRunning; ++f) {
                const int64_t wholeFrameArea = whole ? -1 : INT64_MAX;
                MachineFrameUpdate(w, nullptr, wholeFrameArea);
                w.draw.playfield.Clip(true);
                wholeFrames[whole] += DrawRunFrame(w, wholeFrameArea);
                w.draw.playfield.PopClip();
                ClearScreenCopyList(w);
                MachineFramePresent(w);
                traces[whole].push_back(FrameTrace(*screen));
            }
            ResetSimWorld(w);
            GKResetFileSources();
        }
        EXPECT_EQ(wholeFrames[0], 0);
        EXPECT_EQ(wholeFrames[1], int32_t(traces[1].size()));
        ASSERT_EQ(traces[0].size(), traces[1].size());
        for (size_t f = 0; f < traces[0].size(); ++f) {
            ASSERT_EQ(traces[0][f][0], traces[1][f][0]) << "pixels differ at frame " << f + 1;
            ASSERT_EQ(traces[0][f][1], traces[1][f][1]) << "parts differ at frame " << f + 1;
            ASSERT_EQ(traces[0][f][2], traces[1][f][2]) << "erase rectangles differ at frame " << f + 1;
        }
    }
}

// A four-length part mirrored left-right is moved by its image width less frame 0's width and
// flipped within its animation's box, which is frame 0's: each length draws inside its own box,
// the same number of pixels either way round.
TEST_F(PlayfieldInvariant, AMirroredFourLengthPartDrawsInsideItsBox) {
    gk::Machine m;
    Load("ramp", m);
    Part* ramp = m.parts[2];
    ASSERT_EQ(ramp->type, 2);
    for (Part* p : m.parts)
        if (p != ramp) p->shapeFlags |= kShapeHidden;
    const PartTypeRecord& type = PartType(Sim(), ramp->type);
    for (int32_t width : {16, 32, 48, 64}) {
        int64_t drawn[2] = {0, 0};
        for (bool mirrored : {false, true}) {
            SCOPED_TRACE(testing::Message() << width << (mirrored ? " mirrored" : ""));
            ramp->shapeFlags = (ramp->shapeFlags & ~kShapeFlipBits) | (mirrored ? kShapeMirrorX : 0);
            ramp->width = width;
            type.Resized(Sim(), ramp);
            UpdateBounds(Sim(), ramp);
            DrawPlayfieldWhole(Sim());
            uint32_t background = screen->At(kField.x, kField.y);
            int64_t outside = 0;
            for (int32_t y = kField.y; y < kField.y + kField.h; ++y)
                for (int32_t x = kField.x; x < kField.x + kField.w; ++x) {
                    if (screen->At(x, y) == background) continue;
                    int32_t px = x - kField.x, py = y - kField.y;
                    bool inBox = px >= ramp->boxX && px < ramp->boxX + ramp->boxW && py >= ramp->boxY &&
                                 py < ramp->boxY + ramp->boxH;
                    ++(inBox ? drawn[mirrored] : outside);
                }
            EXPECT_EQ(outside, 0);
            EXPECT_GT(drawn[mirrored], 0);
        }
        EXPECT_EQ(drawn[0], drawn[1]) << width;
    }
}

TEST_F(PlayfieldInvariant, APartMovedBetweenFramesLeavesNothingBehind) {
    RunAndCompare("stack", [](int32_t frame) {
        if (frame % 20 != 10) return;
        Part* top = nullptr;
        for (Part* p : Parts(Sim(), kListMoving)) top = p;
        if (!top) return;
        top->x += 23;
        top->fixX = top->x << kFix9Shift;
        UpdateBounds(Sim(), top);
        MarkPartMoved(Sim(), top);
    });
}

// The break of the layered drawing: a box falls behind a still part of a layer drawn later (in
// front) that it does not collide with, and is drawn whole at its new place while the still part
// is drawn again only where the box was. So the box shows over the still part where they overlap,
// until it moves on; everywhere else the playfield is exact.
TEST_F(PlayfieldInvariant, AMovingPartShowsOverAStillPartInFrontWhereTheyOverlap) {
    gk::Machine m;
    std::string path = testenv::MakeTempDir("behind") + "/machine.json";
    std::ofstream(path) << R"({ "frames": 60, "types": [
        { "fixed": false, "part": { "type": 52, "mass": 100, "density": 100, "image": [10, 10],
          "frames": [[[0, 0], [9, 0], [9, 9], [0, 9]]] } },
        { "fixed": true, "part": { "type": 103, "mass": 100, "image": [60, 20], "frames": [] } } ],
      "parts": [ { "type": 103, "at": [80, 60] }, { "type": 52, "at": [100, 0] } ] })";
    LoadFile(path, m);
    PartType(Sim(), 103).layer[0] = uint8_t(PartType(Sim(), 52).layer[0] - 1);
    const Part* still = m.parts[0];
    const Part* box = m.parts[1];
    auto inside = [](const Part* p, IntPoint d) {
        int32_t x = d.x - kField.x, y = d.y - kField.y;
        return x >= p->boxX && x < p->boxX + p->boxW && y >= p->boxY && y < p->boxY + p->boxH;
    };
    MachineSettings settings = m.settings;
    settings.launch = [] {
        ClearEraseList(Sim());
        DrawPlayfieldWhole(Sim());
    };
    int64_t overlapping = 0, elsewhere = 0;
    MachineRun(Sim(), settings, m.frames, [&](int32_t, int32_t) {
        DifferencesFromWhole();
        for (IntPoint d : diffs) ++(inside(still, d) && inside(box, d) ? overlapping : elsewhere);
    });
    EXPECT_GT(overlapping, 0) << "the box shows over the still part in front";
    EXPECT_EQ(elsewhere, 0);
    EXPECT_GT(box->y, 80) << "the box has fallen past the still part";
}

// Pictures of parts drawn whole from small machines, each an area of the playfield.
class PlayfieldPictures : public PlayfieldInvariant {
protected:
    void Machine(const std::string& json, gk::Machine& m) {
        std::string path = testenv::MakeTempDir("pictures") + "/machine.json";
        std::ofstream(path) << json;
        LoadFile(path, m);
    }
    // The area (playfield coordinates) drawn whole into `picture`, then compared with the golden.
    std::string Picture(GKRect area, const std::string& name) {
        DrawArea(area);
        return png::CompareWithGolden(*picture, name);
    }
    void DrawArea(GKRect area) {
        SimWorld& w = Sim();
        picture = std::make_unique<GKMemoryBuffer>(area.w, area.h, 16, GKPixelFormat565);
        w.draw.playfield.Set(picture.get(), {0, 0, area.w, area.h});
        w.context.SetScrollOrigin(area.x, area.y);
        DrawPlayfieldWhole(w);
        w.draw.playfield.Set(screen.get(), kField);
        w.context.SetScrollOrigin(-kField.x, -kField.y);
    }
    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> out;
        for (int y = 0; y < picture->Height(); ++y)
            for (int x = 0; x < picture->Width(); ++x) out.push_back(picture->At(x, y));
        return out;
    }
    std::unique_ptr<GKMemoryBuffer> picture;
};

// A box at each end (their knots), the rope over two pulleys. The end segments sag by the rope's
// slack: at 4 they are straight, as with none; at 5 they bend.
TEST_F(PlayfieldPictures, ARopeOverTwoPulleysStraightAtSlackFourAndSaggingAtFive) {
    gk::Machine m;
    Machine(R"({ "types": [ { "fixed": true, "part": { "type": 52, "mass": 100, "image": [10, 10],
        "frames": [[[0, 0], [9, 0], [9, 9], [0, 9]]] } } ],
      "parts": [ { "type": 10, "at": [0, 0] }, { "type": 52, "at": [20, 90], "anchors": [[5, 0]] },
                 { "type": 7, "at": [40, 20] }, { "type": 7, "at": [120, 20] },
                 { "type": 52, "at": [160, 70], "anchors": [[5, 0]] } ],
      "ropes": [ { "rope": 0, "a": [1, 0], "over": [2, 3], "b": [4, 0] } ] })",
            m);
    // The knot (the rope type's frame 0) and the pulleys painted, whatever art their types ship.
    PaintPartType(10, {{0, 0, 16, 14}}, 150);
    const GKRect pulley{0, 0, std::max(m.parts[2]->imageW, 8), std::max(m.parts[2]->imageH, 8)};
    PaintPartType(7, std::vector<GKRect>(m.parts[2]->frame + 1, pulley), 160);
    Part* rope = m.parts[0];
    const RopeLink* link = rope->rope[0];
    ASSERT_NE(link, nullptr);
    auto slacken = [&](int32_t slack) {
        rope->value += slack - RopeSlack(link->endA, link, 0);
        rope->value2 += slack - RopeSlack(m.parts[3], link, 0);
        ASSERT_EQ(RopeSlack(link->endA, link, 0), slack);
        ASSERT_EQ(RopeSlack(m.parts[3], link, 0), slack);
    };
    const GKRect area{0, 0, 200, 120};
    slacken(0);
    DrawArea(area);
    std::vector<uint32_t> taut = Pixels();
    slacken(4);
    EXPECT_EQ(Picture(area, "rope_slack_4"), "");
    EXPECT_EQ(Pixels(), taut) << "a slack of 4 draws straight";
    slacken(5);
    EXPECT_EQ(Picture(area, "rope_slack_5"), "");
    EXPECT_NE(Pixels(), taut) << "a slack of 5 sags";
}

TEST_F(PlayfieldPictures, BeltsOnWheelsSideBySideAndOneAboveTheOther) {
    gk::Machine m;
    Machine(R"({ "types": [ { "fixed": true, "part": { "type": 52, "mass": 100, "image": [16, 16],
        "frames": [[[4, 0], [11, 0], [15, 4], [15, 11], [11, 15], [4, 15], [0, 11], [0, 4]]] } } ],
      "parts": [ { "type": 8, "at": [0, 0] }, { "type": 52, "at": [16, 40], "wheel": [8, 8, 6] },
                 { "type": 52, "at": [100, 40], "wheel": [8, 8, 6] },
                 { "type": 8, "at": [0, 0] }, { "type": 52, "at": [150, 10], "wheel": [8, 8, 6] },
                 { "type": 52, "at": [150, 80], "wheel": [8, 8, 6] } ],
      "belts": [ { "belt": 0, "wheels": [1, 2] }, { "belt": 3, "wheels": [4, 5] } ] })",
            m);
    EXPECT_EQ(Picture({0, 0, 190, 110}, "belts"), "");
}

// A red lamp on an always-on host; its beam turns down at one mirror and right at the next, into
// the mixer's input face, which lights red and throws its own beam on.
TEST_F(PlayfieldPictures, ABeamViaTwoMirrorsIntoAMixer) {
    gk::Machine m;
    Machine(R"({ "parts": [ { "type": 120, "at": [0, 60] }, { "type": 91, "at": [0, 0] },
                 { "type": 94, "at": [100, 10], "frame": 2 }, { "type": 94, "at": [100, 100], "frame": 0 },
                 { "type": 95, "at": [200, 96] } ],
      "seats": [ { "guest": 1, "host": 0 } ] })",
            m);
    MachineRun(Sim(), m.settings, 3);
    const Part* mixer = m.parts[4];
    EXPECT_EQ(mixer->activation, 4) << "red reached its input face";
    EXPECT_EQ(Picture({0, 0, 300, 150}, "beam_mirrors_mixer"), "");
}

// A wall down and a wall across, each beside an explosion: each is left in two pieces with the
// hole between them; the explosions are over.
TEST_F(PlayfieldPictures, WallsAfterABlast) {
    gk::Machine m;
    Machine(R"({ "parts": [ { "type": 1, "at": [40, 8], "size": [16, 200] }, { "type": 41, "at": [20, 75] },
                 { "type": 1, "at": [100, 40], "size": [160, 16] }, { "type": 41, "at": [180, 20] } ] })",
            m);
    MachineRun(Sim(), m.settings, 6);
    for (const Part* blast : {m.parts[1], m.parts[3]}) EXPECT_TRUE(blast->shapeFlags & kShapeHidden);
    int32_t walls = 0;
    for (const Part* p : Parts(Sim(), kListFixed))
        walls += p->type == kWallA && !(p->shapeFlags & kShapeHidden);
    EXPECT_EQ(walls, 4) << "each wall is in two pieces";
    EXPECT_EQ(Picture({0, 0, 280, 216}, "blasted_walls"), "");
}

// Shipped walls: across and down, each also mirrored, and one shorter than a tile (nothing drawn).
TEST_F(PlayfieldPictures, WallsAcrossDownMirroredAndShorterThanATile) {
    gk::Machine m;
    Machine(R"({ "parts": [ { "type": 1, "at": [8, 8], "size": [96, 16] },
                 { "type": 1, "at": [8, 32], "size": [96, 16], "flip": ["y"] },
                 { "type": 1, "at": [116, 8], "size": [16, 80] },
                 { "type": 1, "at": [140, 8], "size": [16, 80], "flip": ["x"] },
                 { "type": 1, "at": [8, 64], "size": [12, 10] } ] })",
            m);
    EXPECT_EQ(Picture({0, 0, 164, 96}, "walls"), "");
    const Part* shortWall = m.parts[4];
    uint32_t background = picture->At(0, 0);
    for (int32_t y = shortWall->boxY; y < shortWall->boxY + shortWall->boxH; ++y)
        for (int32_t x = shortWall->boxX; x < shortWall->boxX + shortWall->boxW; ++x)
            ASSERT_EQ(picture->At(x, y), background) << "the short wall draws nothing at " << x << "," << y;
}

}  // namespace
