// The launcher's window shape: tracing the outline of the shipped picture's non-zero pixels and
// filling it into a mask, against one plain pass over the same pixels (counting the non-zero
// ones). Items are pixels; the counters give the outline's points and the pixels inside, and a run
// whose outline or mask collapsed fails.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/GKFileSource.h"
#include "game/Autorun.h"
#include "graphics/GKBitmapTable.h"
#include "platform/WindowShape.h"

namespace {

struct Picture {
    std::vector<uint8_t> pixels;
    platform::Size size;
    int32_t stride = 0;
};

// The launcher's background, as the data set ships it.
const Picture* Shipped() {
    static const Picture* picture = []() -> const Picture* {
        if (!GKAddSource(GK_AUTOPLAY_VOLUME, 0)) return nullptr;
        GKBitmapTable* table = GKBitmapTable::Load("AutoPlay.gkb", 0);
        GKBitmap* bm = table ? table->GetBitmap(0) : nullptr;
        if (!bm || bm->bytesPerPixel != 1) return nullptr;
        auto* p = new Picture;
        p->size = {bm->width, bm->height};
        p->stride = bm->stride;
        p->pixels.assign(bm->pixels, bm->pixels + size_t(bm->stride) * size_t(bm->height));
        return p;
    }();
    return picture;
}

size_t CountInside(const Picture& p) {
    size_t inside = 0;
    for (int32_t y = 0; y < p.size.h; ++y) {
        const uint8_t* row = p.pixels.data() + size_t(y) * size_t(p.stride);
        for (int32_t x = 0; x < p.size.w; ++x) inside += row[x] != 0;
    }
    return inside;
}

void BM_OnePassOverThePixels(benchmark::State& state) {
    const Picture* p = Shipped();
    if (!p) return state.SkipWithError("the shipped AutoPlay.gkv is missing: build fang_data");
    size_t inside = 0;
    for (auto _ : state) {
        inside = CountInside(*p);
        benchmark::DoNotOptimize(inside);
    }
    if (inside == 0) state.SkipWithError("the picture has no pixel inside its shape");
    state.SetItemsProcessed(state.iterations() * p->size.w * p->size.h);
    state.counters["inside"] = double(inside);
}
BENCHMARK(BM_OnePassOverThePixels);

void BM_TraceAndMask(benchmark::State& state) {
    const Picture* p = Shipped();
    if (!p) return state.SkipWithError("the shipped AutoPlay.gkv is missing: build fang_data");
    size_t points = 0;
    platform::WindowShape shape;
    for (auto _ : state) {
        const std::vector<platform::Point> outline =
            TracePictureOutline(p->pixels.data(), p->stride, p->size);
        shape = platform::PolygonShape(outline, p->size);
        points = outline.size();
        benchmark::DoNotOptimize(shape.inside.data());
    }
    size_t inside = 0;
    for (uint8_t b : shape.inside) inside += b;
    if (points < 4 || inside != CountInside(*p)) state.SkipWithError("the mask is not the picture's shape");
    state.SetItemsProcessed(state.iterations() * p->size.w * p->size.h);
    state.counters["points"] = double(points);
    state.counters["inside"] = double(inside);
}
BENCHMARK(BM_TraceAndMask);

}  // namespace
