// The share-pack inflater beside zlib on the same raw Deflate streams, in MB/s of output.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "maplib/pack/inflate.h"

#if __has_include(<zlib.h>)
#include <zlib.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// 16 MiB, which also fits the 32-bit length fields of z_stream used below.
constexpr std::size_t kDataSize = 16u << 20;

// Text-like data: words from a small vocabulary with some noise, as map.json and model files give.
Bytes sampleData(bool noisy) {
    std::mt19937 rng(4503);
    static const char* const kWords[] = {"\"pos\": [",  "\"id\": \"", "0.5, ",       "1200, ",
                                         "\"enemies\"", "{\n    ",    "}, ",         "\"asset\": \"objects/plants/",
                                         "true",        "false",      "\"face\": 90"};
    Bytes data;
    data.reserve(kDataSize);
    while (data.size() < kDataSize) {
        // One draw in three adds a single random byte instead of a word. Words are longer, so well
        // under a third of the bytes are noise.
        if (noisy && rng() % 3 == 0) {
            data.push_back(static_cast<std::uint8_t>(rng()));
            continue;
        }
        // The copy below also stops at the size limit, cutting the last word if needed, so the
        // result is exactly kDataSize bytes.
        const char* word = kWords[rng() % std::size(kWords)];
        while (*word && data.size() < kDataSize) data.push_back(static_cast<std::uint8_t>(*word++));
    }
    return data;
}

Bytes rawDeflate(const Bytes& data, int level, int strategy) {
    z_stream z{};
    // Negative window bits ask zlib for a raw stream without header or checksum, with a 32 KiB
    // window. The inflate side has to use -15 too.
    deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy);
    // The bound is the worst case for these settings, so one deflate call with Z_FINISH can write
    // the whole stream. It needs the initialised z.
    Bytes out(deflateBound(&z, data.size()));
    z.next_in = const_cast<std::uint8_t*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // Trims the buffer to the bytes really written; total_out is read before the state is
    // released.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

struct Sample {
    Bytes data;
    Bytes stream;
};

// The first call builds all three samples, so callers fetch theirs before the timed loop. The
// reference stays valid for the rest of the program.
const Sample& sample(int which) {
    static const std::vector<Sample> samples = [] {
        std::vector<Sample> list;
        constexpr int kLevel = 6;  // zlib's default, what ordinary ZIP tools use
        // The order must match the names in label(). Z_FIXED keeps the encoder to the predefined
        // Huffman codes, so the third sample exercises that path without code tables in the
        // stream.
        for (const auto& [noisy, strategy] :
             {std::pair{false, Z_DEFAULT_STRATEGY}, std::pair{true, Z_DEFAULT_STRATEGY}, std::pair{false, Z_FIXED}}) {
            Sample s{sampleData(noisy), {}};
            s.stream = rawDeflate(s.data, kLevel, strategy);
            list.push_back(std::move(s));
        }
        return list;
    }();
    return samples[which];
}

void label(benchmark::State& state) {
    static const char* const kNames[] = {"dynamic, text", "dynamic, noisy", "fixed, text"};
    state.SetLabel(kNames[state.range(0)]);
}

void BM_InflateAmbrel(benchmark::State& state) {
    const Sample& s = sample(static_cast<int>(state.range(0)));
    // Declared outside the loop, so its storage can be reused from one pass to the next.
    Bytes out;
    for (auto _ : state) {
        const bool ok = ambrel::inflateRaw(s.stream.data(), s.stream.size(), out, s.data.size());
        benchmark::DoNotOptimize(ok);
        if (!ok || out != s.data) state.SkipWithError("the inflater disagrees with the data");
    }
    // Counts decompressed bytes, not stream bytes, so the samples compare directly despite
    // different compression ratios.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.data.size()));
    label(state);
}

void BM_InflateZlib(benchmark::State& state) {
    const Sample& s = sample(static_cast<int>(state.range(0)));
    // Already the full output size, so a single inflate call can reach the end of the stream.
    Bytes out(s.data.size());
    for (auto _ : state) {
        z_stream z{};
        inflateInit2(&z, -15);
        z.next_in = const_cast<std::uint8_t*>(s.stream.data());
        z.avail_in = static_cast<uInt>(s.stream.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        const int status = inflate(&z, Z_FINISH);
        // Released before the status is tested, so a failed pass leaks nothing.
        inflateEnd(&z);
        if (status != Z_STREAM_END) state.SkipWithError("zlib refused the stream");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.data.size()));
    label(state);
}

BENCHMARK(BM_InflateAmbrel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateZlib)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

#else

// Built where zlib is missing (the Windows cross-build): nothing to compare with.
void BM_InflateNeedsZlib(benchmark::State& state) {
    for (auto _ : state) {
    }
    // Reports the benchmark as skipped with a reason, instead of leaving the run empty.
    state.SkipWithError("built without zlib");
}
BENCHMARK(BM_InflateNeedsZlib);

#endif

BENCHMARK_MAIN();
