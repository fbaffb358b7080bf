#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/GKFileSource.h"
#include "simulation/run/MachineRun.h"
#include "simulation/run/SimHash.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"
#include "tests/support/Png.h"
#include "tests/support/TestEnv.h"
#include "tests/tools/GkToolTest.h"
#include "tools/gk/SimMachine.h"

namespace {

class SimCommand : public GkToolTest {
protected:
    SimCommand() : GkToolTest("sim") {}
    void TearDown() override {
        ResetSimWorld(Sim());
        GKResetFileSources();
    }
    // The machine's per-frame hashes, the start state first; its types loaded through `cache`
    // when one is given.
    static std::vector<std::string> Hashes(const std::string& path, gk::PartTypeCache* cache = nullptr) {
        gk::Machine m;
        EXPECT_TRUE(gk::LoadMachine(Sim(), path, GK_PARTS_VOLUME, m, gk::MachineUse::Run, cache)) << path;
        std::vector<std::string> lines;
        auto line = [&lines](int32_t frame) {
            char text[64];
            std::snprintf(text, sizeof text, "%d %016" PRIx64, frame, HashMachine(Sim()));
            lines.push_back(text);
        };
        BeginMachineRun(Sim(), m.settings);
        line(0);
        MachineRun(Sim(), m.settings, m.frames, [&](int32_t frame, int32_t) { line(frame); });
        return lines;
    }
    // The scenario's golden trace, a line a frame.
    static std::vector<std::string> Golden(const std::string& base) {
        std::ifstream in(base + ".hashes");
        EXPECT_TRUE(in.good()) << "no golden trace " << base << ".hashes";
        std::vector<std::string> want;
        for (std::string l; std::getline(in, l);) want.push_back(l);
        return want;
    }
};

// A machine in a world of its own, stepped a frame at a time as MachineRun steps it, its hashes
// kept as SimCommand::Hashes keeps them.
class SteppedMachine {
public:
    SteppedMachine(SimWorld& world, const std::string& path) : world_(world) {
        EXPECT_TRUE(gk::LoadMachine(world_, path, GK_PARTS_VOLUME, machine_)) << path;
        BeginMachineRun(world_, machine_.settings);
        Line();
        BeginMachineRun(world_, machine_.settings);
        world_.context.SetRunFrameLimit(static_cast<uint32_t>(machine_.frames - 1));
    }
    ~SteppedMachine() { ResetSimWorld(world_); }
    SteppedMachine(const SteppedMachine&) = delete;
    SteppedMachine& operator=(const SteppedMachine&) = delete;

    bool Running() const { return world_.runState == kRunStateRunning; }
    void Step() {
        StepMachine(world_);
        ++frames_;
        Line();
    }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    void Line() {
        char text[64];
        std::snprintf(text, sizeof text, "%d %016" PRIx64, frames_, HashMachine(world_));
        lines_.push_back(text);
    }

    SimWorld& world_;
    gk::Machine machine_;
    int32_t frames_ = 0;
    std::vector<std::string> lines_;
};

// Each scenario's hashes are a golden trace beside it (GK_REGENERATE_GOLDEN=1 rewrites them). The
// second run of each loads its types through the cache the runs before filled, so that the
// machines' own types take the place of the shipped ones it holds, and those come back after.
TEST_F(SimCommand, ScenariosRunAsTheirGoldenTraces) {
    for (const char* name :
         {"freefall", "ramp", "stack", "bounce", "pulley", "ropeend", "carrier", "belt", "pile"}) {
        std::string base = testenv::SourcePath(std::string("tests/scenarios/") + name);
        std::vector<std::string> got = Hashes(base + ".json");
        EXPECT_EQ(Hashes(base + ".json", &partTypes), got) << name << ": a second run differs";
        std::string golden = base + ".hashes";
        if (testenv::RegenerateGolden()) {
            std::ofstream out(golden);
            for (const std::string& l : got) out << l << "\n";
            continue;
        }
        std::vector<std::string> want = Golden(base);
        ASSERT_FALSE(want.empty()) << "no golden trace " << golden;
        size_t n = std::min(got.size(), want.size());
        size_t first = n;
        for (size_t i = 0; i < n && first == n; ++i)
            if (got[i] != want[i]) first = i;
        EXPECT_EQ(first, n) << name << ": first differing frame " << first << ": " << got[first]
                            << " against " << want[first];
        EXPECT_EQ(got.size(), want.size()) << name << ": frame counts differ";
    }
    EXPECT_GT(partTypes.Lends(), 0) << "the second runs take the types the first ones read";
}

// Two worlds in one process, the game's and another, stepped a frame each in turn: each machine
// still runs as its golden trace, the same machine in both worlds as well as two different ones.
TEST_F(SimCommand, TwoWorldsSteppedInTurnEachRunAsTheirGoldenTraces) {
    const std::pair<const char*, const char*> pairs[] = {
        {"belt", "carrier"}, {"pulley", "pulley"}, {"ropeend", "bounce"}};
    for (const auto& [first, second] : pairs) {
        std::string a = testenv::SourcePath(std::string("tests/scenarios/") + first);
        std::string b = testenv::SourcePath(std::string("tests/scenarios/") + second);
        SimWorld other;
        SteppedMachine inGame(Sim(), a + ".json");
        SteppedMachine inOther(other, b + ".json");
        while (inGame.Running() || inOther.Running()) {
            if (inGame.Running()) inGame.Step();
            if (inOther.Running()) inOther.Step();
        }
        EXPECT_EQ(inGame.Lines(), Golden(a)) << first << " beside " << second;
        EXPECT_EQ(inOther.Lines(), Golden(b)) << second << " beside " << first;
    }
}

TEST_F(SimCommand, RunPrintsHashesTraceAndTheAnswer) {
    std::string machine = testenv::SourcePath("tests/scenarios/freefall.json");
    ASSERT_EQ(Run({"sim", "run", machine, "--frames", "2", "--hash", "--trace"}), 0) << errors;
    std::istringstream lines(output);
    std::vector<std::string> all;
    for (std::string l; std::getline(lines, l);) all.push_back(l);
    ASSERT_EQ(all.size(), 10u) << output;
    EXPECT_EQ(all[1], "frame 0");
    EXPECT_EQ(all[2], "52 100 0 0 0 0 0 -1");
    EXPECT_EQ(all.back(), "not solved (2 frames)");
}

// A run makes parts of types no part of the machine has: the impact charge's explosion plays
// through its shipped frames instead of vanishing at once for want of its animation.
TEST_F(SimCommand, APartTheRunMakesHasItsTypesData) {
    std::string machine = Write("charge.json", R"({ "frames": 30, "parts": [
        { "type": 1, "at": [0, 300], "size": [200, 16] }, { "type": 74, "at": [80, 276] },
        { "type": 0, "at": [84, 200] } ] })");
    ASSERT_EQ(Run({"sim", "run", machine, "--trace", "--parts", GK_PARTS_VOLUME}), 0) << errors;
    std::istringstream lines(output);
    int32_t explosionFrames = 0, lastFrame = -1;
    for (std::string l; std::getline(lines, l);) {
        int32_t type = -1, x = 0, y = 0, vx = 0, vy = 0, frame = -1;
        if (std::sscanf(l.c_str(), "%d %d %d %d %d %d", &type, &x, &y, &vx, &vy, &frame) == 6 &&
            type == kExplosion)
            ++explosionFrames, lastFrame = frame;
    }
    EXPECT_GT(explosionFrames, 3) << output;
    EXPECT_EQ(lastFrame, 4) << "its fifth frame, the last, is where it ends";
}

// The pictures come from the drawing the run loop does; drawing changes nothing in the machine.
TEST_F(SimCommand, PngWritesEveryFrameOfThePlayfield) {
    std::string machine = testenv::SourcePath("tests/scenarios/ramp.json");
    ASSERT_EQ(Run({"sim", "run", machine, "--frames", "40", "--hash", "--parts", GK_PARTS_VOLUME}), 0)
        << errors;
    std::string plain = output;
    std::string folder = dir + "/frames";
    ASSERT_EQ(
        Run({"sim", "run", machine, "--frames", "40", "--hash", "--parts", GK_PARTS_VOLUME, "--png", folder}),
        0)
        << errors;
    EXPECT_EQ(output, plain);
    png::Image first, last;
    ASSERT_TRUE(png::Read(folder + "/frame0000.png", &first));
    ASSERT_TRUE(png::Read(folder + "/frame0040.png", &last));
    EXPECT_FALSE(png::Read(folder + "/frame0041.png", &last) && last.width) << "one picture per frame";
    ASSERT_TRUE(png::Read(folder + "/frame0040.png", &last));
    EXPECT_EQ(last.width, 568);
    EXPECT_EQ(last.height, 378);
    EXPECT_NE(first.rgba, last.rgba) << "the ball has moved";

    Write("file", "x");
    EXPECT_EQ(Run({"sim", "run", machine, "--frames", "1", "--png", dir + "/file/sub"}), 1);
    EXPECT_NE(errors.find("cannot make the folder"), std::string::npos) << errors;
}

TEST_F(SimCommand, ABadMachineIsRefusedWithItsFileAndLine) {
    struct Row {
        const char* text;
        const char* message;
    };
    // clang-format off
    const Row rows[] = {
        {"{\n \"parts\": [ { \"type\": 999, \"at\": [0, 0] } ] }", ":2: expected a whole number from 0 to 280"},
        {"{\n \"parts\": [ { \"at\": [0, 0] } ] }", ":2: a part needs \"type\""},
        {"{ \"parts\": [],\n \"gravty\": 3 }", ":2: unknown key \"gravty\""},
        {"{ \"parts\": [ { \"type\": 40, \"at\": [0, 0] } ],\n \"ropes\": [ { \"rope\": 0, \"a\": [0, 0], \"b\": [0, 1] } ] }",
         "cannot take this rope"},
        {"{ \"parts\": [],\n \"goals\": [ { \"part\": 0 } ] }", ":2: expected a whole number"},
    };
    // clang-format on
    for (const Row& r : rows) {
        std::string path = Write("bad.json", r.text);
        EXPECT_EQ(Run({"sim", "run", path}), 1) << r.text;
        EXPECT_NE(errors.find(r.message), std::string::npos) << errors;
        EXPECT_NE(errors.find("bad.json"), std::string::npos) << errors;
    }
}

}  // namespace
