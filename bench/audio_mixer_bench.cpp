// CPU time of the software mixer per second of sound (400 audio frames) with 64 voices playing:
// looped 4-bit ADPCM voices (assorted pitches, or all at their own rate), 16-bit PCM or sine voices, three
// sends each, the start-up effect units on.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/audio/voice_render.h"

namespace {

constexpr int kFramesPerSecond = 400;
constexpr std::uint32_t kWaveSamples = 16 * 2000;
constexpr std::uint32_t kWaveBytes = kWaveSamples / 16 * 9;

void mixOneSecond(benchmark::State& bench, std::uint16_t kind, bool spreadPitches = true) {
    auto state = std::make_unique<vaudio::MixerState>();
    vaudio::resetMixer(*state);
    vaudio::configureDefaultEffects(*state);
    std::vector<std::uint8_t> memory(2 * kWaveSamples + 64);  // room for the 16-bit PCM case
    std::uint32_t seed = 12345;
    for (std::uint32_t i = 0; i < kWaveBytes; ++i) {
        seed = seed * 1664525u + 1013904223u;
        memory[i] = static_cast<std::uint8_t>(i % 9 == 0 ? (seed >> 24) & 0x7F : seed >> 24);
    }
    state->audioMemory = memory.data();
    state->audioMemorySize = static_cast<std::uint32_t>(memory.size());
    vaudio::DspChannel channels[vaudio::kDspChannelCount]{};
    for (int i = 0; i < vaudio::kDspChannelCount; ++i) {
        vaudio::DspChannel& ch = channels[i];
        ch.running = 1;
        ch.newVoice = 1;
        ch.kind = kind;
        // Half to twice the rate, or every voice a 32000 Hz wave at its own pitch.
        ch.ratio = static_cast<std::uint16_t>(spreadPitches ? 2048 + 97 * i : 4092);
        ch.end = kWaveSamples;
        ch.loop = 1;
        ch.loopStart = 16 * (i + 1);
        ch.sends[0] = {vaudio::kBusFrontL, 0x3000, 0x3000, 0};
        ch.sends[1] = {vaudio::kBusFrontR, 0x2000, 0x2000, 0};
        ch.sends[2] = {vaudio::kBusEffect0In, 0x0800, 0x0800, 0};
    }
    std::int16_t out[2 * vaudio::kFrameSamples];
    for (auto _ : bench) {
        for (int f = 0; f < kFramesPerSecond; ++f) vaudio::mixAudioFrame(*state, channels, out);
        benchmark::DoNotOptimize(out);
    }
    bench.SetLabel("one iteration = one second of sound");
}

void BM_MixSecondAdpcm64(benchmark::State& bench) { mixOneSecond(bench, vaudio::kSourceAdpcm4); }
void BM_MixSecondAdpcm64OwnPitch(benchmark::State& bench) { mixOneSecond(bench, vaudio::kSourceAdpcm4, false); }
void BM_MixSecondPcm16x64(benchmark::State& bench) { mixOneSecond(bench, vaudio::kSourcePcm16); }
void BM_MixSecondSine64(benchmark::State& bench) { mixOneSecond(bench, vaudio::kSourceSine); }

}  // namespace

BENCHMARK(BM_MixSecondAdpcm64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixSecondAdpcm64OwnPitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixSecondPcm16x64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixSecondSine64)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
