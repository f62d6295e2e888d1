// Reading map.json texts that hold long lists of objects, as shared maps may bring: the terrain
// palette at 7,000 and 70,000 entries side by side (the time should grow with the size, not its
// square) and 200,000 empty objects under a key the reader does not know.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "maplib/document/map_json.h"
#include "maplib/document/starter_map.h"

namespace {

using nlohmann::json;

json starterFile() { return json::parse(ambrel::writeMapJson(ambrel::starterMap())); }

// The starter map with a palette of that many materials; the reader refuses it for its palette
// only after the whole text is parsed, which is the time measured.
std::string paletteText(int entries) {
    json file = starterFile();
    json palette = json::array();
    for (int i = 0; i < entries; ++i) {
        palette.push_back({{"source", "courses/practice/practice.mod"}, {"index", i}, {"attribute", 2}});
    }
    file["terrain"]["palette"] = std::move(palette);
    return file.dump();
}

std::string emptyObjectsText(int count) {
    json file = starterFile();
    json junk = json::array();
    for (int i = 0; i < count; ++i) junk.push_back(json::object());
    file["junk"] = std::move(junk);
    return file.dump();
}

void readText(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        ambrel::MapDoc doc;
        std::string error;
        benchmark::DoNotOptimize(ambrel::parseMapJson(text.data(), text.size(), doc, error));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_PaletteEntries(benchmark::State& state) {
    const std::string text = paletteText(static_cast<int>(state.range(0)));
    readText(state, text);
    // The time of one entry: equal at both sizes when the read is linear.
    state.counters["per_entry"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PaletteEntries)->Arg(7'000)->Arg(70'000)->Unit(benchmark::kMillisecond);

void BM_EmptyObjectsUnderUnknownKey(benchmark::State& state) {
    readText(state, emptyObjectsText(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_EmptyObjectsUnderUnknownKey)->Arg(200'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
