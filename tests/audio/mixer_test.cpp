// The software mixer: generators, sampled sources, sends, stop fades, buses and effect units.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "game/audio/voice_render.h"

namespace vaudio {
namespace {

constexpr std::int16_t kFullLevel = 0x7FFF;

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        state = std::make_unique<MixerState>();
        resetMixer(*state);
        std::memset(channels, 0, sizeof(channels));
        memory.assign(0x10000, 0);
        // The state keeps a bare pointer into memory, so a test may change bytes but must not
        // resize the vector afterwards.
        state->audioMemory = memory.data();
        state->audioMemorySize = static_cast<std::uint32_t>(memory.size());
    }

    // Sets just these four fields; position, fraction and sends keep what they had. It expects a
    // channel cleared by SetUp, or by the test itself when it uses one twice.
    DspChannel& voice(int index, std::uint16_t kind, std::uint16_t ratio) {
        DspChannel& ch = channels[index];
        ch.running = 1;
        ch.newVoice = 1;
        ch.kind = kind;
        ch.ratio = ratio;
        return ch;
    }

    void frame() { mixAudioFrame(*state, channels, out); }
    std::int32_t* bus(std::uint16_t code) { return busByCode(*state, code); }

    std::unique_ptr<MixerState> state;
    DspChannel channels[kDspChannelCount];
    std::vector<std::uint8_t> memory;
    std::int16_t out[2 * kFrameSamples];
};

TEST_F(MixerTest, SquareWaveAtUnityRatioGivesSixteenHighAndSixteenLowSamplesOnTheLeftOnly) {
    DspChannel& ch = voice(0, kSourceSquare, 4096);
    ch.sends[0] = {kBusFrontL, kFullLevel, kFullLevel, 0};
    for (int f = 0; f < 3; ++f) {
        frame();
        for (int i = 0; i < kFrameSamples; ++i) {
            const int n = f * kFrameSamples + i;
            // A high sample: 16384 * 32767 / 65536 gives 8191 and the output doubles it to 16382.
            // A low one rounds down to -8192 and gives -16384. The phase runs on between frames:
            // 80 samples are five half-waves, so the second frame starts low.
            EXPECT_EQ(out[2 * i], (n / 16) % 2 == 0 ? 16382 : -16384) << "sample " << n;
            EXPECT_EQ(out[2 * i + 1], 0) << "sample " << n;
        }
    }
}

TEST_F(MixerTest, StopRequestHalvesTheLevelsAndFinishesAfterFifteenAudioFrames) {
    DspChannel& ch = voice(3, kSourceSquare, 4096);
    ch.sends[0] = {kBusFrontL, kFullLevel, kFullLevel, 0};
    ch.sends[1] = {kBusFrontR, kFullLevel, kFullLevel, 0};
    ch.stopRequest = 1;
    // 32767 needs 15 halvings to reach zero: after 14 frames the level is 1, so the voice is still
    // not finished, and the fifteenth brings it to 0.
    for (int f = 1; f <= 14; ++f) {
        frame();
        EXPECT_EQ(ch.finished, 0) << "frame " << f;
    }
    frame();
    EXPECT_EQ(ch.finished, 1);
    EXPECT_EQ(ch.sends[0].current, 0);
    frame();
    for (std::int16_t s : out) EXPECT_EQ(s, 0);
}

TEST_F(MixerTest, SendRampsLinearlyFromZeroToTarget) {
    DspChannel& ch = voice(0, kSourceSquare, 0);  // ratio 0: a steady +16384
    ch.sends[0] = {kBusFrontL, kFullLevel, 0, 0};
    beginAudioFrame(*state);
    renderVoices(*state, channels);
    // The step is 32767 * 65536 / 80 = 26842726, rounded down. The first sample gets gain 0 and
    // sample 40 gets 4095, half way up. Eighty such steps would end at 32766, so the level has to
    // be set to the target when the frame is done.
    const std::int64_t step = (std::int64_t{kFullLevel} * 65536) / kFrameSamples;
    for (int i = 0; i < kFrameSamples; ++i) EXPECT_EQ(bus(kBusFrontL)[i], (16384 * (i * step)) >> 32);
    EXPECT_EQ(ch.sends[0].current, kFullLevel);
}

TEST_F(MixerTest, SendWithoutBusAddsNothingAndKeepsItsLevel) {
    DspChannel& ch = voice(0, 99, 4096);  // an unlisted kind: silence
    ch.sends[0] = {0x1234, kFullLevel, 5, 0};
    ch.sends[1] = {kBusFrontL, 100, 7, 0};
    frame();
    // A code without a bus leaves the level at 5. The second send has a bus, so its level moves
    // from 7 to 100 although the source is silent.
    EXPECT_EQ(ch.sends[0].current, 5);
    EXPECT_EQ(ch.sends[1].current, 100);
    for (std::int16_t s : out) EXPECT_EQ(s, 0);
}

TEST_F(MixerTest, PanWordZeroSendsEverythingToFrontLeft) {
    DspChannel& ch = voice(0, kSourceSquare, 0);
    ch.panMode = 1;
    ch.pan = 0;
    ch.panCurrent = ch.panTarget = kFullLevel;
    beginAudioFrame(*state);
    renderVoices(*state, channels);
    const std::int64_t gain = (32767 * 32767) >> 16;
    EXPECT_EQ(gain, 16383);
    // Two curve values of 32767 give 16383, the pan level then makes it 8191, and 16384 at that
    // gain leaves 2047 in the bus.
    EXPECT_EQ(bus(kBusFrontL)[0], (16384 * ((gain * kFullLevel >> 16) * 65536)) >> 32);
    EXPECT_EQ(bus(kBusFrontR)[0], 0);
    EXPECT_EQ(bus(kBusBackL)[0], 0);
    EXPECT_EQ(bus(kBusBackR)[0], 0);
}

TEST_F(MixerTest, PhaseModulatedSineWithSilentModulatorEqualsPlainSine) {
    voice(0, kSourceSinePm, 700).sends[0] = {kBusFrontL, kFullLevel, kFullLevel, 0};
    voice(1, kSourceSine, 700).sends[0] = {kBusFrontR, kFullLevel, kFullLevel, 0};
    for (int f = 0; f < 4; ++f) {
        frame();
        for (int i = 0; i < kFrameSamples; ++i) ASSERT_EQ(out[2 * i], out[2 * i + 1]);
    }
}

TEST_F(MixerTest, Pcm16AtUnityConsumesEightySamplesPerFrameAndFinishesInsideTheFrameOfItsEnd) {
    DspChannel& ch = voice(0, kSourcePcm16, 4096);
    ch.start = 0x100;
    ch.end = 200;
    for (int i = 0; i < 200; ++i) {
        // Samples are stored high byte first: sample i is 0x1000 + i.
        memory[0x100 + 2 * i] = 0x10;
        memory[0x100 + 2 * i + 1] = static_cast<std::uint8_t>(i);
    }
    ch.sends[0] = {kBusFrontL, kFullLevel, kFullLevel, 0};
    frame();
    // start and address count bytes, end and samplesLeft count samples: 80 samples move the
    // address by 160. After two frames 40 samples are left, so the third runs out halfway through
    // its 80.
    EXPECT_EQ(ch.address, 0x100u + 160);
    EXPECT_EQ(ch.samplesLeft, 120u);
    frame();
    EXPECT_EQ(ch.finished, 0);
    frame();
    EXPECT_EQ(ch.finished, 1);
    EXPECT_EQ(ch.samplesLeft, 0u);
}

TEST_F(MixerTest, HighestRatioConsumes1279Or1280SamplesByFraction) {
    // The whole samples consumed are (fraction + 80 * 65535) >> 12. With fraction 79 that is
    // 5242879 >> 12 = 1279, and one more reaches 5242880, exactly 1280 * 4096.
    for (const auto& [fraction, consumed] : {std::pair{79, 1279u}, {80, 1280u}}) {
        std::memset(channels, 0, sizeof(channels));
        DspChannel& ch = voice(0, kSourcePcm16, 0xFFFF);
        ch.fraction = static_cast<std::uint16_t>(fraction);
        ch.end = 30000;
        frame();
        EXPECT_EQ(ch.address, 2 * consumed) << "fraction " << fraction;
    }
}

TEST_F(MixerTest, InterpolationMatchesTheFourTapFormulaBitForBit) {
    std::mt19937 random(110);
    std::vector<std::int16_t> source(kHistorySamples + kMaxSourceSamples + 16);
    for (int round = 0; round < 300; ++round) {
        // About one sample in three is an extreme value, to push filter sums towards and past the
        // 16-bit limits that clamp16 enforces.
        for (auto& v : source)
            v = static_cast<std::int16_t>(random() % 3 == 0 ? (random() % 2 ? 32767 : -32768) : random());
        DspChannel ch{};
        ch.ratio = static_cast<std::uint16_t>(random() % 0x4000);
        ch.fraction = static_cast<std::uint16_t>(random() & 0xFFF);
        const std::uint64_t f = ch.fraction, r = ch.ratio;
        std::int32_t got[kFrameSamples];
        resample(ch, state->tables.table, source.data(), got);
        for (int i = 0; i < kFrameSamples; ++i) {
            // The position has 12 fraction bits, whose upper six choose one of 64 rows of four
            // taps. For p = 6720 the base is sample 1 and the row 41.
            const std::uint64_t p = f + i * r;
            const std::uint64_t base = std::min<std::uint64_t>(p >> 12, kMaxSourceSamples);
            const std::int16_t* taps = state->tables.table + 4 * ((p >> 6) & 63);
            std::int64_t sum = 0;
            for (int k = 0; k < 4; ++k) sum += static_cast<std::int64_t>(source[base + k]) * taps[k];
            ASSERT_EQ(got[i], clamp16(sum >> 15)) << "ratio " << r << " fraction " << f << " output " << i;
        }
        EXPECT_EQ(ch.fraction, (f + 80 * r) & 0xFFF);
    }
}

TEST_F(MixerTest, PcmOutsideAudioMemoryIsSilentAndFinished) {
    DspChannel& ch = voice(0, kSourcePcm8, 4096);
    // Only 16 bytes are left from 0xFFF0 to the end of the 64 KB, for 1000 one-byte samples, so
    // the voice must end in its first frame.
    ch.start = 0xFFF0;
    ch.end = 1000;
    ch.sends[0] = {kBusFrontL, kFullLevel, kFullLevel, 0};
    frame();
    EXPECT_EQ(ch.finished, 1);
    for (std::int16_t s : out) EXPECT_EQ(s, 0);
}

TEST_F(MixerTest, LoopedAdpcmResumesAtTheLoopStartSampleOfItsFrame) {
    // Two 4-bit frames with predictor 0 and scale 2^8: each sample is its nibble times 256.
    constexpr std::uint32_t kStart = 0x200;
    // The first frame counts 0 to 7 twice, the second -1 to -8 twice, so a sample from the wrong
    // frame is noticed by its sign.
    auto nibble = [](int k) { return k < 16 ? k % 8 : -1 - k % 8; };
    for (int f = 0; f < 2; ++f) {
        std::uint8_t* frameBytes = memory.data() + kStart + 9 * f;
        frameBytes[0] = 0x80;
        for (int i = 0; i < 16; i += 2) {
            frameBytes[1 + i / 2] =
                static_cast<std::uint8_t>(((nibble(16 * f + i) & 15) << 4) | (nibble(16 * f + i + 1) & 15));
        }
    }
    DspChannel& ch = voice(0, kSourceAdpcm4, 0x4000);  // picks every fourth source sample
    ch.start = kStart;
    ch.end = 32;
    ch.loop = 1;
    ch.loopStart = 5;
    beginAudioFrame(*state);
    ch.sends[0] = {kBusFrontL, 0x4000, 0x4000, 0};
    std::vector<int> fresh;
    for (int k = 0; k < 32; ++k) fresh.push_back(nibble(k));
    // After the first pass of 32 samples each loop repeats 5 to 31. Output 8 is the first beyond
    // the end: fresh[32] is sample 5, worth 1280, and a quarter of it, 320, reaches the bus. The
    // last index read is 4 * 79 = 316.
    while (fresh.size() < 400) {
        for (int k = 5; k < 32; ++k) fresh.push_back(nibble(k));
    }
    renderVoices(*state, channels);
    for (int i = 0; i < kFrameSamples; ++i) {
        const std::int64_t sample = fresh[4 * static_cast<std::size_t>(i)] * 256;
        EXPECT_EQ(bus(kBusFrontL)[i], (sample * (std::int64_t{0x4000} << 16)) >> 32) << "output " << i;
    }
    EXPECT_EQ(ch.finished, 0);
}

TEST_F(MixerTest, StreamRingWrapsRepeatsItsLastSampleAndReportsItsIndex) {
    std::vector<std::int16_t> ring(4096);
    for (int i = 0; i < 4096; ++i) ring[i] = static_cast<std::int16_t>(i);
    state->streams[5] = {ring.data(), 4096};
    DspChannel& ch = voice(5, kSourceStreamRing, 4096);
    ch.position = 4090u << 16;
    ch.end = 4096u << 16;
    ch.samplesLeft = 300;
    for (int f = 0; f < 3; ++f) {
        frame();
        EXPECT_EQ(ch.finished, 0);
    }
    // Three frames use 240 of the 300 samples, and the fourth runs out. The index, held in the
    // upper 16 bits of position, goes from 4090 past 4096 to 294, which leaves 4096 - 294 = 3802
    // in the ring.
    frame();
    EXPECT_EQ(ch.finished, 1);
    EXPECT_EQ(ch.position >> 16, 294u);
    EXPECT_EQ(ch.ringLeft, 3802);
    EXPECT_EQ(ch.samplesLeft, 0u);
}

TEST_F(MixerTest, IirWithUnityCoefficientIsSkippedWithoutDelay) {
    DspChannel& plain = voice(0, kSourceSquare, 4096);
    plain.sends[0] = {kBusFrontL, kFullLevel, kFullLevel, 0};
    DspChannel& filtered = voice(1, kSourceSquare, 4096);
    filtered.sends[0] = {kBusFrontR, kFullLevel, kFullLevel, 0};
    filtered.filters = 0x20;
    filtered.iirCoef[0] = 32767;
    frame();
    for (int i = 0; i < kFrameSamples; ++i) EXPECT_EQ(out[2 * i], out[2 * i + 1]);
}

TEST_F(MixerTest, SilentFrameGivesZerosAndCentreBusesMeetHalfway) {
    frame();
    for (std::int16_t s : out) EXPECT_EQ(s, 0);
    beginAudioFrame(*state);
    bus(kBusCentre0)[0] = 3;
    bus(kBusCentre0)[1] = -3;
    bus(kBusFrontL)[2] = 20000;
    outputStage(*state, out);
    // The halving rounds towards zero, so 3 and -3 give 2 and -2; a shift would turn -3 into -4.
    // The 20000 on the left doubles to 40000 and is clamped.
    EXPECT_EQ(out[0], 2);   // mid 1, doubled
    EXPECT_EQ(out[2], -2);  // mid -1
    EXPECT_EQ(out[4], 32767);
    EXPECT_EQ(out[5], 0);
}

TEST_F(MixerTest, BackLeftDecaysEveryFrameAndReachesTheLeftOutput) {
    beginAudioFrame(*state);
    bus(kBusBackL)[7] = 10000;
    outputStage(*state, out);
    EXPECT_EQ(out[14], 2 * ((10000 * 26500) >> 15));
    std::int64_t v = 10000;
    for (int f = 0; f < 5; ++f) {
        beginAudioFrame(*state);
        // The decayed value carries over to the next frame: 10000 leaves 8087 on the bus, and that
        // frame's output is twice the next decay, 2 * 6540 = 13080.
        v = (v * 26500) >> 15;
        EXPECT_EQ(bus(kBusBackL)[7], v);
        outputStage(*state, out);
        EXPECT_EQ(out[14], 2 * ((v * 26500) >> 15));
    }
}

TEST_F(MixerTest, ImpulseIntoTheFirstEffectUnitReturnsFiftyFramesLater) {
    configureDefaultEffects(*state);
    constexpr std::int32_t kImpulse = 10000;
    beginAudioFrame(*state);
    bus(kBusEffect0In)[0] = kImpulse;
    outputStage(*state, out);
    captureEffects(*state);
    for (int f = 1; f < 50; ++f) {
        frame();
        for (int i = 0; i < kFrameSamples; ++i) ASSERT_EQ(bus(kBusCentre0)[i], 0) << "frame " << f;
    }
    frame();
    const std::int16_t* c = state->units[0].coef;
    EXPECT_EQ(bus(kBusCentre0)[0], 0);
    for (int n = 1; n <= 8; ++n) {
        // The eight taps are applied in reverse, one sample late: output 1 takes c[7], output 8
        // takes c[0]. Three quarters of the result (24576 / 32768) go to the centre bus, and all
        // of it goes back into the unit's input bus.
        const std::int64_t filtered = (static_cast<std::int64_t>(c[8 - n]) * kImpulse) >> 15;
        EXPECT_EQ(bus(kBusCentre0)[n], (filtered * 24576) >> 15) << "sample " << n;
        EXPECT_EQ(bus(kBusEffect0In)[n], filtered) << "sample " << n;
        EXPECT_EQ(out[2 * n], 2 * (((filtered * 24576) >> 15) / 2));
    }
    for (int n = 9; n < kFrameSamples; ++n) EXPECT_EQ(bus(kBusCentre0)[n], 0);
}

TEST_F(MixerTest, RearRightAuxReachesTheMatrixOnlyFromSampleForty) {
    beginAudioFrame(*state);
    bus(kBusRearAuxR)[10] = 1000;
    bus(kBusRearAuxR)[50] = 1000;
    beginAudioFrame(*state);
    // The value at sample 10 is carried on by the second beginAudioFrame, the one at sample 50 is
    // not. Both products are rounded down, to -562 and 999.
    for (int i = 0; i < kFrameSamples; ++i) {
        EXPECT_EQ(bus(kBusEffect2In)[i], i == 10 ? (1000 * -18400) >> 15 : 0) << i;
        EXPECT_EQ(bus(kBusEffect3In)[i], i == 10 ? (1000 * 32767) >> 15 : 0) << i;
    }
}

TEST_F(MixerTest, TablesHoldTheFixedData) {
    const std::int16_t* t = state->tables.table;
    EXPECT_EQ(t[0], 3129);
    EXPECT_EQ(t[4 * 63], -33);  // row 63 is row 0 reversed
    EXPECT_EQ(t[4 * 63 + 3], 3129);
    EXPECT_EQ(t[kWaveBase + 16], 32767);
    EXPECT_EQ(t[kWaveBase + 48], -32767);
    EXPECT_EQ(t[kWaveBase + 64 + 48], -32767);
    EXPECT_EQ(t[kWaveBase + 64 + 63], -2048);
    EXPECT_EQ(state->tables.panCurve[127], 32767);
    EXPECT_EQ(state->tables.adpcmCoef[8][0], 4200);
    EXPECT_EQ(state->tables.adpcmCoef[8][1], -2248);
}

}  // namespace
}  // namespace vaudio
