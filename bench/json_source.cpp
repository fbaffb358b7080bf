// The data tool's JSON reader, which keeps every value's line for its complaints, against a plain
// nlohmann::json::parse of the same text: a level source with many hints, in bytes per second.
// Each run counts the hints it read and fails when it read none or not all.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

#include "tools/gk/JsonSource.h"

namespace {

std::string HintSource(int64_t hints) {
    std::string text = "{ \"name\": \"Many hints\", \"size\": [568, 378],\n  \"hints\": [\n";
    for (int64_t i = 0; i < hints; ++i) {
        text += "    { \"at\": [" + std::to_string(i % 568) + ", " + std::to_string(i % 378) +
                "], \"orientation\": " + std::to_string(i % 4) + ", \"text\": \"Try the ramp " +
                std::to_string(i) + "\" }" + (i + 1 < hints ? ",\n" : "\n");
    }
    return text + "  ] }\n";
}

const std::string& Source(int64_t hints) {
    static int64_t made = -1;
    static std::string text;
    if (made != hints) text = HintSource(hints), made = hints;
    return text;
}

void Report(benchmark::State& state, size_t read, const std::string& text) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["hints"] = double(read);
    if (read != size_t(state.range(0))) state.SkipWithError("the hints were not all read");
}

void BM_JsonSourceParse(benchmark::State& state) {
    const std::string& text = Source(state.range(0));
    size_t read = 0;
    for (auto _ : state) {
        gk::JsonSource source;
        if (!source.Parse("hints.json", text)) return state.SkipWithError("the source did not parse");
        read = source.Root()["hints"].size();
        benchmark::DoNotOptimize(read);
    }
    Report(state, read, text);
}

void BM_PlainJsonParse(benchmark::State& state) {
    const std::string& text = Source(state.range(0));
    size_t read = 0;
    for (auto _ : state) {
        nlohmann::json root = nlohmann::json::parse(text, nullptr, false, true);
        if (root.is_discarded()) return state.SkipWithError("the text did not parse");
        read = root["hints"].size();
        benchmark::DoNotOptimize(read);
    }
    Report(state, read, text);
}

}  // namespace

BENCHMARK(BM_JsonSourceParse)->Arg(1000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainJsonParse)->Arg(1000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);
