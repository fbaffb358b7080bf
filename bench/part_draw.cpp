// The composed playfield frame: 172 balls of the shipped types falling onto a walled floor (175
// parts) in an 800 x 600 565 screen. Each frame is the step, the erase passes, DrawRunFrame and the
// dirty-list flush into a second buffer, as the run loop does, over 300 frames. Per frame, in
// process CPU time, it reports the whole frame ("frame_us"), the step alone ("step_us": the same
// run again without a playfield buffer, which draws nothing) and, after each frame, the same frame
// drawn whole ("whole_us": background, every part, presented whole, the parts' redraw marks kept),
// so that "draw_over_whole" compares erase, draw and flush with a whole redraw on the same frames.
// The erase passes, the drawing and the flush are also timed as they run ("erase_us", "draw_us",
// "flush_us") and set against the same run again with every frame drawn and presented whole in
// their place ("whole_in_place_us"): "edf_over_in_place". The two runs must end in the same
// machine.
// With "piecewise" 1 no frame is drawn whole, whatever it restores, and the run also reports the
// restored area above which piecewise frames cost more than whole ones ("crossover_area"). Beside
// it: a frame where one part moves (a ball carried over the stopped playfield) against the whole
// redraw after it; frames where 1 to 128 balls move, drawn both ways (the measure of the threshold
// below the running machine's areas); a whole redraw of the playfield and a memcpy of the whole
// screen.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "bench/BallsPlayfield.h"
#include "bench/BenchBuffers.h"
#include "bench/CarriedBall.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "simulation/draw/Attachments.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/parts/Walls.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/run/MachineRun.h"
#include "simulation/run/SimHash.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr int32_t kFrames = 300;

// Process CPU time: on a busy machine the wall clock also counts the time other programs ran.
struct Clock {
    using time_point = std::clock_t;
    static time_point now() { return std::clock(); }
};

double Micros(Clock::time_point from, Clock::time_point to) {
    return double(to - from) * 1e6 / double(CLOCKS_PER_SEC);
}

// The shared playfield, run from its start.
class Playfield : public bench::BallsPlayfield {
public:
    // A run begun, its walls joined and the whole playfield drawn and shown.
    void Begin() {
        BeginMachineRun(Sim(), machine.settings);
        JoinWalls(Sim(), nullptr);
        ClearEraseList(Sim());
        DrawPlayfieldWhole(Sim());
        GKBuffer::PresentWhole(&screen);
        screen.ClearDirty();
    }
    // The frame drawn whole and presented whole, silently, the parts' redraw marks kept: the
    // picture is the one the frame just drew, so the run goes on unchanged. Returns microseconds.
    double TimeWholeRedraw() {
        codes.clear();
        for (Part* p : Parts(Sim(), kListFixed | kListMoving)) codes.emplace_back(p, p->redrawCode);
        Sim().draw.muteFrameSounds = true;
        Clock::time_point t0 = Clock::now();
        DrawPlayfieldWhole(Sim());
        GKBuffer::PresentWhole(&screen);
        screen.ClearDirty();
        Clock::time_point t1 = Clock::now();
        Sim().draw.muteFrameSounds = false;
        for (auto [p, code] : codes) p->redrawCode = code;
        return Micros(t0, t1);
    }

    std::vector<std::pair<Part*, int32_t>> codes;
};

void PerFrame(benchmark::State& state, int64_t framesPerIteration) {
    state.counters["per_frame"] =
        benchmark::Counter(double(framesPerIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Per bucket of restored area: frames, and the piecewise and whole microseconds summed.
struct AreaBuckets {
    static constexpr int64_t kBucket = 10000;
    std::vector<double> frames, piecewise, whole;
    void Add(int64_t area, double drawn, double redrawn) {
        size_t b = size_t(area / kBucket);
        if (b >= frames.size()) frames.resize(b + 1), piecewise.resize(b + 1), whole.resize(b + 1);
        frames[b] += 1;
        piecewise[b] += drawn;
        whole[b] += redrawn;
    }
    // The lowest area from which every bucket with frames costs more piecewise than whole.
    double Crossover() const {
        size_t from = frames.size();
        for (size_t b = frames.size(); b-- > 0;) {
            if (frames[b] == 0) continue;
            if (piecewise[b] <= whole[b]) break;
            from = b;
        }
        return double(from) * double(kBucket);
    }
};

// The parts of a run frame after the step, timed as they run, in microseconds.
struct FrameParts {
    double erase = 0, draw = 0, flush = 0;
};

// One run frame as the run loop makes it, its erase passes and DrawRunFrame given the
// threshold; adds the time of its erase passes, drawing and flush and counts a frame drawn
// whole. Returns the microseconds of the drawing and the flush.
double RunFrame(GKBuffer& screen, int64_t threshold, int64_t& area, int64_t& wholeFrames, FrameParts& parts) {
    MachineFrameStep(Sim());
    Clock::time_point t0 = Clock::now();
    MachineFrameErase(Sim(), threshold);
    Clock::time_point t1 = Clock::now();
    area = RestoredArea(Sim());
    Clock::time_point t2 = Clock::now();
    GKBuffer* previous = GKBuffer::SelectBuffer(&screen);
    Sim().draw.playfield.Clip(true);
    wholeFrames += DrawRunFrame(Sim(), threshold);
    Sim().draw.playfield.PopClip();
    GKBuffer::SelectBuffer(previous);
    ClearScreenCopyList(Sim());
    Clock::time_point t3 = Clock::now();
    screen.FlushDirty(true);
    Clock::time_point t4 = Clock::now();
    MachineFramePresent(Sim());
    parts.erase += Micros(t0, t1);
    parts.draw += Micros(t2, t3);
    parts.flush += Micros(t3, t4);
    return Micros(t2, t4);
}

// One run frame with the whole playfield drawn and presented whole in the place of the erase
// passes, the drawing and the flush; returns the microseconds of that redraw. The erase list the
// step filled is emptied after it: nothing the step reads depends on the drawing.
double WholeRunFrame(GKBuffer& screen) {
    MachineFrameStep(Sim());
    Clock::time_point t0 = Clock::now();
    DrawPlayfieldWhole(Sim());
    GKBuffer::PresentWhole(&screen);
    screen.ClearDirty();
    Clock::time_point t1 = Clock::now();
    ClearEraseList(Sim());
    MachineFramePresent(Sim());
    return Micros(t0, t1);
}

void BM_ComposedFrame(benchmark::State& state) {
    Playfield field;
    if (!field.LoadFor(state)) return;
    const bool piecewise = state.range(0) != 0;
    const int64_t threshold = piecewise ? INT64_MAX : kWholeFrameArea;
    int64_t merges = 0, frames = 0, moved = 0, wholeFrames = 0, unequalMachines = 0;
    double frame = 0, step = 0, whole = 0, wholeInPlace = 0;
    FrameParts parts;
    AreaBuckets buckets;
    const GKRect rect = Sim().draw.playfield.Rect();
    for (auto _ : state) {
        state.PauseTiming();
        field.Begin();
        int64_t mergesBefore = Sim().draw.merges;
        state.ResumeTiming();
        for (int32_t f = 0; f < kFrames; ++f) {
            int64_t area = 0;
            Clock::time_point t0 = Clock::now();
            double drawn = RunFrame(field.screen, threshold, area, wholeFrames, parts);
            Clock::time_point t1 = Clock::now();
            state.PauseTiming();
            for (Part* p : Parts(Sim(), kListMoving)) moved += p->vx != 0 || p->vy != 0;
            double redrawn = field.TimeWholeRedraw();
            state.ResumeTiming();
            frame += Micros(t0, t1);
            whole += redrawn;
            if (piecewise) buckets.Add(area, drawn, redrawn);
        }
        merges += Sim().draw.merges - mergesBefore;
        frames += kFrames;
        state.PauseTiming();
        const uint64_t machine = HashMachine(Sim());
        // The same run with every frame drawn whole in the run loop's place.
        field.Begin();
        for (int32_t f = 0; f < kFrames; ++f) wholeInPlace += WholeRunFrame(field.screen);
        unequalMachines += HashMachine(Sim()) != machine;
        // The same run without a buffer: the step alone.
        field.Begin();
        Sim().draw.playfield.Set(nullptr, rect);
        for (int32_t f = 0; f < kFrames; ++f) {
            Clock::time_point t0 = Clock::now();
            StepMachine(Sim());
            step += Micros(t0, Clock::now());
        }
        Sim().draw.playfield.Set(&field.screen, rect);
        state.ResumeTiming();
    }
    PerFrame(state, kFrames);
    const double n = double(frames ? frames : 1);
    state.counters["merges_per_frame"] = double(merges) / n;
    state.counters["moving_per_frame"] = double(moved) / n;
    state.counters["whole_frames_pct"] = 100.0 * double(wholeFrames) / n;
    state.counters["frame_us"] = frame / n;
    state.counters["step_us"] = step / n;
    state.counters["whole_us"] = whole / n;
    state.counters["draw_over_whole"] = whole > 0 ? (frame - step) / whole : 0;
    state.counters["erase_us"] = parts.erase / n;
    state.counters["draw_us"] = parts.draw / n;
    state.counters["flush_us"] = parts.flush / n;
    state.counters["whole_in_place_us"] = wholeInPlace / n;
    const double edf = parts.erase + parts.draw + parts.flush;
    state.counters["edf_over_in_place"] = wholeInPlace > 0 ? edf / wholeInPlace : 0;
    if (piecewise) state.counters["crossover_area"] = buckets.Crossover();
    if (moved == 0) state.SkipWithError("no part moved: the machine did not run");
    if (unequalMachines) state.SkipWithError("the run drawn whole ended in another machine");
}

// One part moves a frame: a ball carried over the stopped playfield, against the whole redraw of
// the same playfield timed after each frame.
void BM_OneMovingPart(benchmark::State& state) {
    bench::CarriedBall field;
    if (!field.LoadFor(state)) return;
    int32_t f = 0;
    int64_t frames = 0;
    double draw = 0, whole = 0;
    std::vector<std::pair<Part*, int32_t>> codes;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        field.Frame(f++);
        Clock::time_point t1 = Clock::now();
        state.PauseTiming();
        codes.clear();
        for (Part* p : Parts(Sim(), kListFixed | kListMoving)) codes.emplace_back(p, p->redrawCode);
        Clock::time_point t2 = Clock::now();
        DrawPlayfieldWhole(Sim());
        GKBuffer::PresentWhole(&field.screen);
        field.screen.ClearDirty();
        Clock::time_point t3 = Clock::now();
        for (auto [p, code] : codes) p->redrawCode = code;
        state.ResumeTiming();
        draw += Micros(t0, t1);
        whole += Micros(t2, t3);
        ++frames;
    }
    const double n = double(frames ? frames : 1);
    state.counters["draw_us"] = draw / n;
    state.counters["whole_us"] = whole / n;
    state.counters["draw_over_whole"] = whole > 0 ? draw / whole : 0;
    state.counters["parts"] = double(field.Count());
    if (field.Count() != bench::kBalls + 3) state.SkipWithError("the playfield lost parts");
}

// The first n balls of the stopped playfield moved 3 pixels a frame, each frame marked and erased
// as the run frame is and drawn one way and the next frame the other (piecewise, then whole):
// the restored area a frame and what each way costs, so that the area where drawing whole becomes
// the cheaper way can be read off the rows (kWholeFrameArea).
void BM_MovedBalls(benchmark::State& state) {
    Playfield field;
    if (!field.LoadFor(state)) return;
    field.Begin();
    std::vector<Part*> moved;
    for (Part* p : Parts(Sim(), kListMoving))
        if (int64_t(moved.size()) < state.range(0)) moved.push_back(p);
    int64_t area = 0, frames = 0;
    double cost[2] = {};
    int32_t f = 0;
    for (auto _ : state) {
        for (int32_t way = 0; way < 2; ++way, ++f) {
            SnapshotParts(Sim());
            for (Part* p : moved) {
                p->x += f % 2 ? 3 : -3;
                UpdateBounds(Sim(), p);
                MarkPartMoved(Sim(), p);
            }
            const int64_t threshold = way == 0 ? INT64_MAX : -1;
            Clock::time_point t0 = Clock::now();
            GKBuffer* previous = GKBuffer::SelectBuffer(&field.screen);
            MarkPartsBehindFront(Sim());
            MarkPartsUnderErase(Sim());
            EraseBackground(Sim(), threshold);
            area += RestoredArea(Sim());
            Sim().draw.playfield.Clip(true);
            DrawRunFrame(Sim(), threshold);
            Sim().draw.playfield.PopClip();
            GKBuffer::SelectBuffer(previous);
            ClearScreenCopyList(Sim());
            field.screen.FlushDirty(true);
            cost[way] += Micros(t0, Clock::now());
        }
        ++frames;
    }
    const double n = double(frames ? frames : 1);
    state.counters["moved"] = double(moved.size());
    state.counters["area_px"] = double(area) / (2 * n);
    state.counters["piecewise_us"] = cost[0] / n;
    state.counters["whole_us"] = cost[1] / n;
    state.counters["piecewise_over_whole"] = cost[1] > 0 ? cost[0] / cost[1] : 0;
    if (area == 0 || int64_t(moved.size()) != state.range(0)) state.SkipWithError("no area was restored");
}

void BM_WholeRedraw(benchmark::State& state) {
    Playfield field;
    if (!field.LoadFor(state)) return;
    field.Begin();
    for (auto _ : state) {
        DrawPlayfieldWhole(Sim());
        GKBuffer::PresentWhole(&field.screen);
        field.screen.ClearDirty();
        benchmark::ClobberMemory();
    }
    PerFrame(state, 1);
}

void BM_MemcpyScreen(benchmark::State& state) {
    GKBuffer from(bench::kW, bench::kH, 16, true), to(bench::kW, bench::kH, 16, true);
    bench::MemcpyBuffer(state, to, from);
}

}  // namespace

BENCHMARK(BM_ComposedFrame)->Arg(0)->Arg(1)->ArgName("piecewise")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneMovingPart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MovedBalls)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Arg(80)
    ->Arg(96)
    ->Arg(112)
    ->Arg(128)
    ->ArgName("balls")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyScreen)->Unit(benchmark::kMicrosecond);
