#pragma once
// Running a machine for the simulation benchmarks, and the work its frames did beside their time.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "simulation/physics/CollisionGrid.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/physics/SimChecker.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/SimWorld.h"

namespace bench {

// The parts placed on the playfield: the fixed and the moving list.
inline int32_t PlacedParts() {
    int32_t n = 0;
    for (const Part* list : {&Sim().fixedList, &Sim().movingList})
        for (const Part* p = list->next; p; p = p->next) ++n;
    return n;
}

// "per_frame": the time of one of the `frames` frames each iteration runs.
inline void PerFrame(benchmark::State& state, int32_t frames) {
    state.counters["per_frame"] = benchmark::Counter(
        frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Runs the machine from its start for `frames` frames an iteration, timed ("per_frame" is the time
// of one frame). Then one more run, untimed, counts the work its frames did: "in_play" parts at the
// end out of "parts" ("out_of_play" the ones passing through pipes), "in_play_avg" and
// "in_contact" (parts with a contact) per frame, "edge_tests" per frame, "kept_collisions" per
// frame (first collisions of movers put back for their contacts, taken again) and "refiles" per
// frame (moved parts filed again in the collision grid). A machine that lost
// its parts measures nothing: under 95% in play or passing through at the end fails the benchmark.
inline void RunMachineFrames(benchmark::State& state, const MachineSettings& settings, int32_t frames) {
    for (auto _ : state) {
        state.PauseTiming();
        BeginMachineRun(Sim(), settings);
        state.ResumeTiming();
        for (int32_t f = 0; f < frames; ++f) {
            SimulateFrame(Sim());
            SnapshotParts(Sim());
        }
    }
    PerFrame(state, frames);
    BeginMachineRun(Sim(), settings);
    Sim().segmentTests = 0;
    Sim().keptCollisions = 0;
    const int64_t refiles = CollisionGridOf(Sim()).refiles;
    PartsInPlay end;
    int64_t inPlay = 0, inContact = 0;
    for (int32_t f = 0; f < frames; ++f) {
        SimulateFrame(Sim());
        SnapshotParts(Sim());
        end = CountPartsInPlay(Sim());
        inPlay += end.inPlay;
        inContact += end.inContact;
    }
    const double n = frames > 0 ? frames : 1;
    state.counters["parts"] = end.parts;
    state.counters["in_play"] = end.inPlay;
    state.counters["in_play_avg"] = double(inPlay) / n;
    state.counters["in_contact"] = double(inContact) / n;
    state.counters["edge_tests"] = double(Sim().segmentTests) / n;
    state.counters["kept_collisions"] = double(Sim().keptCollisions) / n;
    state.counters["refiles"] = double(CollisionGridOf(Sim()).refiles - refiles) / n;
    state.counters["out_of_play"] = end.outOfPlay;
    if (end.parts == 0 || int64_t(end.inPlay + end.outOfPlay) * 100 < int64_t(end.parts) * 95)
        state.SkipWithError("fewer than 95% of the parts are in play at the end");
}

}  // namespace bench
