#pragma once
#include <cstdint>
#include <functional>

// The headless stepper: runs a machine frame by frame as the game's run loop does, without
// drawing. Tests, the gk tool and the benchmarks drive machines through it.

// What a run is pinned to, so that it goes the same way every time.
struct MachineSettings {
    int32_t air = 67;
    int32_t gravity = 272;
    uint32_t gameOptions = 0;
    uint32_t seed = 0;             // values the global random generator drops after its reset
    std::function<void()> launch;  // after the reset: gives parts their starting speeds
};

struct MachineRunResult {
    int32_t frames = 0;        // frames run
    int32_t solvedFrame = -1;  // the first frame the goals held on, -1 when never
    int32_t answer = 0;        // the last solved test's answer
};

constexpr int32_t kSettleFrames = 60;  // a solved machine runs on this long

// Pins the settings, empties the push queue, resets the machine, snapshots it twice, restarts the
// goal test count and sets the run state to running.
void BeginMachineRun(const MachineSettings& settings);
// One frame: loop sounds, SimulateFrame, the snapshot, the solved test (its answer).
int32_t StepMachine();
// Begins, then steps up to `frames` frames, stopping kSettleFrames after the first solved frame;
// onFrame (when given) sees each frame's number from 1 and its answer. The machine stays as the
// last frame left it, with the run state solved or stopped.
MachineRunResult MachineRun(const MachineSettings& settings, int32_t frames,
                            const std::function<void(int32_t frame, int32_t answer)>& onFrame = {});
