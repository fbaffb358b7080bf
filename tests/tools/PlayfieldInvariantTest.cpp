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
#include "simulation/SimWorld.h"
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
    for (const char* name : {"freefall", "stack", "bounce", "pulley", "ropeend", "carrier", "belt"}) {
        SCOPED_TRACE(name);
        RunAndCompare(name);
    }
}

// The one break: a part mirrored left-right is drawn shifted by its image width less frame 0's
// width, so a stretch part longer than its first frame (the ramp, 64 wide against 16) puts its art
// past its box, where nothing marks it for drawing again once a ball has rolled by (the ball's own
// box shows it through its round corners). Inside the boxes of the still parts the playfield is
// exact.
TEST_F(PlayfieldInvariant, AMirroredStretchPartDrawsPastItsBox) {
    int64_t outside = 0, inside = 0;
    int32_t first = RunAndCompare("ramp", {}, [&] {
        for (IntPoint d : diffs) {
            bool inBox = false;
            for (Part* p : Parts(kListFixed)) {
                int32_t x = d.x - kField.x, y = d.y - kField.y;
                inBox |= x >= p->boxX && x < p->boxX + p->boxW && y >= p->boxY && y < p->boxY + p->boxH;
            }
            (inBox ? inside : outside) += 1;
        }
    });
    EXPECT_EQ(inside, 0);
    if (first >= 0) {
        EXPECT_GT(outside, 0);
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
