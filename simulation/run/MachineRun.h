#pragma once
#include <cstdint>
#include <functional>

#include "simulation/draw/PartDraw.h"

struct SimWorld;

// A running machine's frame, in the three halves the game's run loop and the headless stepper
// share: Update (the frame step and the erase passes), Draw (the parts) and Present (the snapshot
// and the end-of-run tests). Tests, the gk tool and the benchmarks step machines with the same
// frame as the Run button.

// What a run is pinned to, so that it goes the same way every time.
struct MachineSettings {
    int32_t air = 67;
    int32_t gravity = 272;
    uint32_t gameOptions = 0;
    uint32_t seed = 0;             // values the world's random generator drops after its reset
    std::function<void()> launch;  // after the reset: gives parts their starting speeds
};

struct MachineRunResult {
    int32_t frames = 0;        // frames run
    int32_t solvedFrame = -1;  // the first frame the goals held on, -1 when never
    int32_t answer = 0;        // the last solved test's answer
};

constexpr int32_t kSettleFrames = 60;  // a solved machine runs on this long

// Frame count and settle count back to 0: a run starts.
void ResetRunCounters(SimWorld& world);

// One frame of a running machine: the parts' step (StepParts: the tick passes in their fixed order,
// gravity, motion, carriers, contacts), then the light beams' pass, then the redraw marks of what
// moved, with the belts and ropes that follow it. The snapshot of the previous positions is the caller's,
// after the frame.
void SimulateFrame(SimWorld& world);
// Loop sounds no frame asked for stop; `tick` (when given) runs next; then SimulateFrame and, with
// a playfield buffer, the erase passes. Rectangles falling due over more than `wholeFrameArea`
// pixels are left unfilled: the frame's DrawRunFrame, given the same area, draws it whole.
void MachineFrameUpdate(SimWorld& world, void (*tick)() = nullptr, int64_t wholeFrameArea = kWholeFrameArea);
// The update's two halves, in its order: the step (the loop sounds, `tick`, SimulateFrame), then,
// with a playfield buffer, the erase passes.
void MachineFrameStep(SimWorld& world, void (*tick)() = nullptr);
void MachineFrameErase(SimWorld& world, int64_t wholeFrameArea = kWholeFrameArea);
// With a playfield buffer the parts are drawn clipped to the playfield; without one the pending
// redraw marks count down as the drawing would count them. Then `drawInterface` (when given) and
// the screen-copy list emptied.
void MachineFrameDraw(SimWorld& world, void (*drawInterface)() = nullptr);
// The snapshot, then the end-of-run tests in their order, each overwriting the run state: the
// solved test (once it passed the run goes on kSettleFrames frames, then ends solved), then
// `inputTests` (when given), then the frame count against the context's frame limit. Returns the
// solved test's answer.
int32_t MachineFramePresent(SimWorld& world, void (*inputTests)() = nullptr);

// Pins the settings, empties the push queue, resets the machine, joins the walls (as opening a
// level and the Run button do), snapshots it twice, restarts the goal test count and the run
// counters and sets the run state to running.
void BeginMachineRun(SimWorld& world, const MachineSettings& settings);
// One frame, Update, Draw and Present without the game's steps; the solved test's answer.
int32_t StepMachine(SimWorld& world);
// Begins, then steps until the run state is no longer running, at most `frames` frames (the
// frame limit is restored afterwards); onFrame (when given) sees each frame's number from 1 and
// its answer. The machine stays as the last frame left it, the run state solved or stopped.
MachineRunResult MachineRun(SimWorld& world, const MachineSettings& settings, int32_t frames,
                            const std::function<void(int32_t frame, int32_t answer)>& onFrame = {});
