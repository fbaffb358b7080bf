// gk sim: runs a machine headless, frame by frame, and prints its state.
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>

#include "simulation/Goals.h"
#include "simulation/MachineRun.h"
#include "simulation/SimHash.h"
#include "simulation/SimWorld.h"
#include "tools/gk/Command.h"
#include "tools/gk/SimMachine.h"

namespace {
constexpr const char* kSource =
    R"(A machine is a JSON file: the environment, the parts with their places and starting speeds,
and the goals. Part types come from the part volume (--parts, by default Parts.gkv on the search
path) or from fixture types written in the machine itself, in the form gk part build reads:

    { "air": 67, "gravity": 272, "seed": 0, "frames": 300,
      "types": [ { "fixed": true, "part": { "type": 103, "image": [80, 10],
                   "frames": [[[0, 0], [79, 0], [79, 9], [0, 9]]] } } ],
      "parts": [ { "type": 103, "at": [0, 300] }, { "type": 0, "at": [30, 100], "v": [512, 0] } ],
      "goals": [ { "part": 1, "rect": [0, 250, 200, 60] } ] }

run prints a hash of every part per frame (--hash) or a line per part per frame (--trace: type,
x, y, vx, vy, frame, activation, contact), then the solved test's answer:

    gk sim run tests/scenarios/ramp.json --frames 300 --hash
)";

struct RunOptions {
    std::string machine;
    std::string parts;
    int32_t frames = -1;
    bool hash = false, trace = false;
};

int Run(const RunOptions& o) {
    gk::Machine m;
    if (!gk::LoadMachine(o.machine, o.parts, m)) return 1;
    int32_t frames = o.frames >= 0 ? o.frames : m.frames;
    auto show = [&o](int32_t frame) {
        if (o.hash) std::printf("%d %016" PRIx64 "\n", frame, HashMachine());
        if (o.trace) std::printf("frame %d\n%s", frame, TraceMachine().c_str());
    };
    BeginMachineRun(m.settings);
    show(0);
    MachineRunResult r = MachineRun(m.settings, frames, [&](int32_t frame, int32_t) { show(frame); });
    static const char* const kAnswers[] = {"no goals", "not solved", "solved"};
    std::printf("%s", kAnswers[r.answer]);
    if (r.solvedFrame >= 0) std::printf(" at frame %d", r.solvedFrame);
    std::printf(" (%d frames)\n", r.frames);
    SimHooks hooks = Sim().hooks;
    ResetSimWorld();
    Sim().hooks = hooks;
    return 0;
}

void Register(CLI::App& root) {
    CLI::App* sim = gk::AddFormat(root, "sim", "Machines run headless (.json)", kSource);
    CLI::App* run = sim->add_subcommand("run", "Run a machine and print its frames");
    auto o = std::make_shared<RunOptions>();
    run->add_option("MACHINE", o->machine, "Machine file")->required();
    run->add_option("--frames", o->frames, "Frames to run (default: the machine's)");
    run->add_option("--parts", o->parts, "Part volume or folder");
    run->add_flag("--hash", o->hash, "Print each frame's hash");
    run->add_flag("--trace", o->trace, "Print each part of each frame");
    gk::SetAction(*run, [o] { return Run(*o); });
}

gk::FormatRegistrar registrar(Register);

}  // namespace
