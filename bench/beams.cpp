// The beam trace of a frame (the frame step's pass over the light emitters) for 8 lit lamps with
// 16-segment paths over a field of 175 parts, from the shipped part data, beside a plain loop of
// as many segment intersections (one per segment and part) in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/GKFileSource.h"
#include "simulation/parts/Beams.h"
#include "simulation/world/FixMath.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/SimWorld.h"

#include "bench/ShippedMachine.h"
#include "simulation/world/PartTypeIds.h"

namespace {

constexpr int32_t kParts = 175;
constexpr int32_t kLamps = 8;

// Eight lamps, each with a staircase path of 16 segments of 24 pixels, and balls below them up to
// 175 parts; the balls lie off every path, so the whole path is traced each frame.
bool BuildField() {
    if (!bench::LoadShippedParts(kParts)) return false;
    static constexpr int32_t kLampTypes[3] = {kRedLamp, kGreenLamp, kBlueLamp};
    for (int32_t i = 0; i < kLamps; ++i) {
        Part* lamp = bench::Put(kLampTypes[i % 3], 4 + 90 * i, 0);
        LightPointBlock* b = lamp ? BeamPoints(lamp) : nullptr;
        if (!b) return false;
        IntPoint at = b->points[0];
        for (int32_t k = 1; k <= kBeamSegments; ++k) {
            at = k % 2 ? IntPoint{at.x + 24, at.y} : IntPoint{at.x, at.y + 24};
            b->points[k] = at;
        }
        lamp->value2 = kBeamSegments;
        lamp->activation = 1;
    }
    for (int32_t n = kLamps; n < kParts; ++n)
        if (!bench::Put(0, 8 + (n % 30) * 26, 300 + (n / 30) * 26)) return false;
    return true;
}

void BeamPass(benchmark::State& state) {
    if (!BuildField()) {
        state.SkipWithError("the shipped part data did not load");
        return;
    }
    for (auto _ : state)
        for (Part* p : Parts(Sim(), kListFixed))
            if (IsBeamEmitter(p->type)) BeamTick(Sim(), p);
    ResetSimWorld(Sim());
    GKResetFileSources();
}

// One intersection of each traced segment with one edge of each part.
void PlainIntersections(benchmark::State& state) {
    if (!BuildField()) {
        state.SkipWithError("the shipped part data did not load");
        return;
    }
    std::vector<IntSegment> segments, edges;
    for (Part* p : Parts(Sim(), kListFixed | kListMoving)) {
        if (LightPointBlock* b = IsBeamEmitter(p->type) ? BeamPoints(p) : nullptr) {
            for (int32_t k = 0; k < kBeamSegments; ++k)
                segments.push_back({b->points[k].x, b->points[k].y, b->points[k + 1].x, b->points[k + 1].y});
        }
        const OutlinePoint* o = p->outline;
        edges.push_back(o && p->pointsPerFrame > 1
                            ? IntSegment{p->x + o[0].x, p->y + o[0].y, p->x + o[1].x, p->y + o[1].y}
                            : IntSegment{p->x, p->y, p->x + p->width, p->y});
    }
    for (auto _ : state)
        for (const IntSegment& s : segments)
            for (const IntSegment& e : edges) {
                IntPoint at{};
                benchmark::DoNotOptimize(SegmentIntersection(e, s, at));
                benchmark::DoNotOptimize(at);
            }
    ResetSimWorld(Sim());
    GKResetFileSources();
}

}  // namespace

BENCHMARK(BeamPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainIntersections)->Unit(benchmark::kMicrosecond);
