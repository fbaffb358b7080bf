// gk sim: runs a machine headless, frame by frame, and prints its state.
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>

#include "simulation/run/Goals.h"
#include "simulation/run/MachineRun.h"
#include "simulation/run/SimHash.h"
#include "simulation/world/SimWorld.h"
#include "tools/gk/Command.h"
#include "tools/gk/FrameWriter.h"
#include "tools/gk/SimMachine.h"

namespace {
constexpr const char* kSimSource =
    R"(A machine is a JSON file: the environment, the parts with their places and starting speeds,
and the goals. Part types come from the part volume (--parts, by default Parts.gkv on the search
path) or from fixture types written in the machine itself, in the form gk part build reads:

    { "air": 67, "gravity": 272, "seed": 0, "frames": 300,
      "types": [ { "fixed": true, "part": { "type": 103, "image": [80, 10],
                   "frames": [[[0, 0], [79, 0], [79, 9], [0, 9]]] } } ],
      "parts": [ { "type": 103, "at": [0, 300] }, { "type": 0, "at": [30, 100], "v": [512, 0] } ],
      "goals": [ { "part": 1, "rect": [0, 250, 200, 60] } ] }

Parts may be named ("name") and referred to by name. A level's source (gk level) runs as it
stands, every part placed, its locked and spare parts marked as placed by the puzzle.

run prints a hash of every part per frame (--hash) or a line per part per frame (--trace: type,
x, y, vx, vy, frame, activation, contact), then the solved test's answer. --png DIR draws the
playfield as the game's run loop does (all of it before the first frame, then only what changed:
erase rectangles, background, the parts under them, layer by layer) and writes each frame as
DIR/frame0000.png, DIR/frame0001.png, ... in the playfield's size. Palette colours come from
"kog.pal" in System.gkv when the search path has it:

    gk sim run tests/scenarios/ramp.json --frames 300 --hash
    gk sim run tests/scenarios/ramp.json --png out/
)";

struct RunOptions {
    std::string machine;
    std::string parts;
    // A cache shared through the command tree, so machines run one after another lend part types
    // instead of reading them again.
    gk::PartTypeCache* partTypes = nullptr;
    std::string png;
    // -1 means the machine's own frame count is used.
    int32_t frames = -1;
    bool hash = false, trace = false;
};

int Run(const RunOptions& o) {
    gk::Machine m;
    if (!gk::LoadMachine(Sim(), o.machine, o.parts, m, gk::MachineUse::Run, o.partTypes)) return 1;
    int32_t frames = o.frames >= 0 ? o.frames : m.frames;
    std::unique_ptr<gk::FrameWriter> pictures;
    if (!o.png.empty()) {
        pictures = std::make_unique<gk::FrameWriter>(o.png);
        if (!pictures->Open()) return 1;
        // The launch hook is wrapped so the machine's own launch runs first and the frame writer
        // starts after it.
        m.settings.launch = [launch = m.settings.launch] {
            if (launch) launch();
            gk::FrameWriter::Start();
        };
    }
    bool written = true;
    // Called for frame 0 before the run and then once for each frame the run reports.
    auto show = [&](int32_t frame) {
        if (o.hash) std::printf("%d %016" PRIx64 "\n", frame, HashMachine(Sim()));
        if (o.trace) std::printf("frame %d\n%s", frame, TraceMachine(Sim()).c_str());
        // After the first failed write no further pictures are written, and `written` stays false
        // to the end.
        if (pictures && written) written = pictures->Write(frame);
    };
    BeginMachineRun(Sim(), m.settings);
    show(0);
    MachineRunResult r = MachineRun(Sim(), m.settings, frames, [&](int32_t frame, int32_t) { show(frame); });
    pictures.reset();
    if (written) {
        // r.answer indexes these three texts in order.
        static const char* const kAnswers[] = {"no goals", "not solved", "solved"};
        std::printf("%s", kAnswers[r.answer]);
        if (r.solvedFrame >= 0) std::printf(" at frame %d", r.solvedFrame);
        std::printf(" (%d frames)\n", r.frames);
    }
    // The hooks are saved across ResetSimWorld so the shared world keeps them for the next run.
    SimHooks hooks = Sim().hooks;
    ResetSimWorld(Sim());
    Sim().hooks = hooks;
    return written ? 0 : 1;
}

void RegisterSim(gk::Command root) {
    gk::Command sim = gk::AddFormat(root, "sim", "Machines run headless (.json)", kSimSource);
    gk::Command run = sim.Sub("run", "Run a machine and print its frames");
    auto o = std::make_shared<RunOptions>();
    o->partTypes = sim.PartTypes();
    run.Option("MACHINE", o->machine, "Machine file").Required();
    run.Option("--frames", o->frames, "Frames to run (default: the machine's)");
    run.Option("--parts", o->parts, "Part volume or folder");
    run.Flag("--hash", o->hash, "Print each frame's hash");
    run.Flag("--trace", o->trace, "Print each part of each frame");
    run.Option("--png", o->png, "Write each frame's playfield as a picture into this folder");
    run.Action([o] { return Run(*o); });
}

// A static registrar adds the sim commands when the program starts.
gk::FormatRegistrar simRegistrar(RegisterSim);

}  // namespace
