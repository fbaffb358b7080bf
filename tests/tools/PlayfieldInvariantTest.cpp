#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GKFileSource.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKMemoryBuffer.h"
#include "graphics/GKPalette.h"
#include "simulation/Attachments.h"
#include "simulation/EraseRects.h"
#include "simulation/KogAnim.h"
#include "simulation/MachineRun.h"
#include "simulation/PartBounds.h"
#include "simulation/PartDraw.h"
#include "simulation/PartLists.h"
#include "simulation/PartTypes.h"
#include "simulation/SimWorld.h"
#include "simulation/parts/Walls.h"
#include "tests/graphics/GraphicsTestFixture.h"
#include "tests/simulation/PaintAnim.h"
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
        ResetSimWorld();
        GKResetFileSources();
        screen.reset();
        whole.reset();
        GraphicsTest::TearDown();
    }

    // Whether the type's frame 0 puts any pixel on a cleared buffer (fixture types come with
    // sized animations that draw nothing).
    static bool DrawsSomething(int32_t type) {
        KogAnim* anim = PartAnim(type);
        if (!anim) return false;
        GKMemoryBuffer scratch(128, 128, 16, GKPixelFormat565);
        scratch.FillRaw(0);
        GKBuffer* previous = GKBuffer::SelectBuffer(&scratch);
        Sim().draw.muteFrameSounds = true;
        anim->Draw(0, 0, 0, 0);
        Sim().draw.muteFrameSounds = false;
        GKBuffer::SelectBuffer(previous);
        for (int32_t y = 0; y < 128; ++y)
            for (int32_t x = 0; x < 128; ++x)
                if (scratch.At(x, y)) return true;
        return false;
    }

    // Loads the machine, attaches the playfield and gives every type without art a painted box.
    void Load(const std::string& name, gk::Machine& m) {
        ASSERT_TRUE(
            gk::LoadMachine(testenv::SourcePath("tests/scenarios/" + name + ".json"), GK_PARTS_VOLUME, m));
        SimWorld& w = Sim();
        w.draw.playfield.Set(screen.get(), kField);
        w.context.scrollX = -kField.x;
        w.context.scrollY = -kField.y;
        w.context.levelHeader.background = 200;
        uint16_t colour = 40;
        for (Part* p : Parts(kListFixed | kListMoving)) {
            if (DrawsSomething(p->type) || p->type == 8 || p->type == 10 || p->type == 76 || p->type == 49)
                continue;
            PaintPartType(p->type, {{0, 0, std::max(p->imageW, 1), std::max(p->imageH, 1)}}, colour);
            colour += 17;
        }
        GKBuffer::SelectBuffer(screen.get());
    }

    // The whole redraw into the second buffer, the parts' redraw marks kept and no sound made.
    int64_t DifferencesFromWhole() {
        SimWorld& w = Sim();
        std::vector<std::pair<Part*, int32_t>> codes;
        for (Part* p : Parts(kListFixed | kListMoving)) codes.push_back({p, p->redrawCode});
        w.draw.playfield.Set(whole.get(), kField);
        w.draw.muteFrameSounds = true;
        DrawPlayfieldWhole();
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

    // Runs the machine and returns the first frame that differs (-1: none); `between` may change
    // the machine between frames as the editor would, `check` sees every frame's differences.
    int32_t RunAndCompare(const std::string& name, const std::function<void(int32_t frame)>& between = {},
                          const std::function<void()>& check = {}) {
        gk::Machine m;
        Load(name, m);
        MachineSettings settings = m.settings;
        auto launch = settings.launch;
        settings.launch = [launch] {
            if (launch) launch();
            JoinWalls(nullptr);  // as a run's preparation joins them, so their corners draw too
            ClearEraseList();
            DrawPlayfieldWhole();
        };
        int32_t firstBad = -1;
        int64_t worst = 0;
        MachineRun(settings, m.frames, [&](int32_t frame, int32_t) {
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
    const PartTypeRecord& type = PartType(ramp->type);
    for (int32_t width : {16, 32, 48, 64}) {
        int64_t drawn[2] = {0, 0};
        for (bool mirrored : {false, true}) {
            SCOPED_TRACE(testing::Message() << width << (mirrored ? " mirrored" : ""));
            ramp->shapeFlags = (ramp->shapeFlags & ~kShapeFlipBits) | (mirrored ? kShapeMirrorX : 0);
            ramp->width = width;
            type.Resized(ramp);
            UpdateBounds(ramp);
            DrawPlayfieldWhole();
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
        for (Part* p : Parts(kListMoving)) top = p;
        if (!top) return;
        top->x += 23;
        top->fixX = top->x << kFix9Shift;
        UpdateBounds(top);
        MarkPartMoved(top);
    });
}

}  // namespace
