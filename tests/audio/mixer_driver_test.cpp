// The mixer driver: device output against the PCM dump, silent pacing without a device, the frame
// callback table and the diagnostics settings.
#include "game/audio/mixer_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/audio/audio_diagnostics.h"
#include "game/audio/audio_stats.h"
#include "game/audio/dsp_channel.h"
#include "game/audio/frame_callbacks.h"
#include "game/audio/sound_system.h"
#include "game/audio/voice_render.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"

namespace vaudio {
namespace {

// The largest positive 16-bit level. The mixer takes a level as a fraction of 65536, so this is
// just under one half: a sample of 16384 adds 8191 to the bus.
constexpr std::int16_t kFullLevel = 0x7FFF;
constexpr std::size_t kCompareBytes = 64 * 1024;
constexpr std::size_t kDeviceBufferBytes = 1024 * 4;  // 1024 stereo frames of 16 bits

std::vector<char> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MixerDriverTest : public ambrel::test::TempDirTest {
protected:
    void TearDown() override {
        // Output stops before the base class tears down the directory of the device and dump
        // files. The first test has already shut it down itself, so there this is a second call.
        shutdownOutput();
        TempDirTest::TearDown();
    }
    // A square wave on the front left, straight on a DSP channel (no voice owns it).
    static void playTone() {
        // At ratio 4096 the wave has 32 samples to a period, so 1000 stretches it to about 131
        // output samples (32 * 4096 / 1000).
        DspChannel& ch = dspChannels()[0];
        ch.running = 1;
        ch.newVoice = 1;
        ch.kind = kSourceSquare;
        ch.ratio = 1000;
        ch.sends[0] = {kBusFrontL, kFullLevel, kFullLevel, 0};
    }
    // Calls mixAndQueue with pauses of at least 2 ms, short against a 17.5 ms block, so the
    // driver's own pacing and not this loop sets the number of blocks.
    static void pumpFor(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            mixAndQueue();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Members are destroyed after TearDown, so the variables set through this still hold while the
    // output shuts down.
    ambrel::test::ScopedEnv env;
};

TEST_F(MixerDriverTest, TheDeviceReceivesWhatThePcmDumpRecords) {
    env.set("SDL_AUDIODRIVER", "disk");
    env.set("SDL_DISKAUDIOFILE", path("device.raw"));
    env.set("BUDLET_VAUDIO_DUMP", path("dump.raw"));
    env.set("BUDLET_VAUDIO_DUMP_DELAY_SEC", std::nullopt);
    {
        ambrel::test::StderrCapture quiet;
        initHeaps(nullptr, 0, 0x1000000);
        playTone();
        pumpFor(std::chrono::milliseconds(1500));
        shutdownOutput();
    }
    const std::vector<char> device = readAll(path("device.raw"));
    const std::vector<char> dump = readAll(path("dump.raw"));
    // An assertion that ends the test, because the silence check further down reads this many
    // bytes of the dump without testing its size.
    ASSERT_GE(dump.size(), kCompareBytes);
    // The paused device writes silence buffer by buffer until playback starts, so the stream begins
    // at the start of one of its buffers; the dump also holds the blocks mixed before the device
    // was open, so it is searched from each block on.
    constexpr std::size_t kSearchedBlocks = 16;
    bool found = false;
    // A device file shorter than 64 KB never enters the loop, so found stays false and the
    // expectation below fails with its message.
    for (std::size_t at = 0; at + kCompareBytes <= device.size() && !found; at += kDeviceBufferBytes) {
        for (std::size_t b = 0; b < kSearchedBlocks && !found; ++b) {
            const std::size_t from = b * kBlockBytes;
            found = from + kCompareBytes <= dump.size() &&
                    std::memcmp(device.data() + at, dump.data() + from, kCompareBytes) == 0;
        }
    }
    EXPECT_TRUE(found) << "the dump's first 64 KB are not in the device file";
    // Two silent streams would match as well, so one byte other than zero is required in the
    // dump's first 64 KB.
    bool sound = false;
    for (std::size_t i = 0; i < kCompareBytes && !sound; ++i) sound = dump[i] != 0;
    EXPECT_TRUE(sound) << "the tone was not mixed";
}

TEST_F(MixerDriverTest, WithoutADeviceOneMessageAndSoundTimeAtRealTimePace) {
    env.set("SDL_AUDIODRIVER", "no-such-audio-driver");
    env.set("BUDLET_VAUDIO_DUMP", std::nullopt);
    ambrel::test::StderrCapture captured;
    initHeaps(nullptr, 0, 0x1000000);
    const std::int32_t before = blockCounter();
    const auto start = std::chrono::steady_clock::now();
    pumpFor(std::chrono::milliseconds(1200));  // two retries of the device
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::int32_t blocks = blockCounter() - before;
    const std::string text = captured.take();
    const std::string line = "[vaudio] no audio device yet; playing silently and retrying\n";
    const std::size_t first = text.find(line);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << text;
    // One block of sound time per 17.5 ms of real time, never ahead of it.
    EXPECT_LE(blocks, static_cast<int>(seconds / 0.0175) + 1);
    EXPECT_GE(blocks, static_cast<int>(seconds / 0.0175 / 2));
}

TEST_F(MixerDriverTest, FrameCallbacksLeaveTheirSlotOnMinusOneAndRefuseDuplicates) {
    clearFrameCallbacks();
    // Static because the lambdas below capture nothing and can still reach it; reset by hand for
    // repeated runs.
    static int calls[2];
    calls[0] = calls[1] = 0;
    const FrameCallback once = [](void*) { return ++calls[0], kFrameCallbackRemove; };
    const FrameCallback always = [](void*) { return ++calls[1], 0; };
    EXPECT_EQ(registerFrameCallback(once, nullptr), 0);
    // The same function with the same user pointer counts as a duplicate. Further down, always is
    // accepted again and again because each call brings another user pointer.
    EXPECT_EQ(registerFrameCallback(once, nullptr), -1);
    EXPECT_EQ(registerFrameCallback(always, nullptr), 1);
    runFrameCallbacks(0);
    // The first run calls both and frees slot 0, the second finds only always, which gives the
    // counts 1 and 2.
    runFrameCallbacks(0);
    runFrameCallbacks(1);  // no slot of mode 1
    EXPECT_EQ(calls[0], 1);
    EXPECT_EQ(calls[1], 2);
    static int users[kFrameCallbackSlots];
    // always with a null user still holds one slot, so kFrameCallbackSlots - 1 more fill the
    // table. The user pointer tried after that is new, so its refusal comes from the full table.
    for (int i = 0; i < kFrameCallbackSlots - 1; ++i) EXPECT_GE(registerFrameCallback(always, &users[i]), 0);
    EXPECT_EQ(registerFrameCallback(always, &users[kFrameCallbackSlots - 1]), -1) << "a full table takes nothing";
    clearFrameCallbacks();
}

TEST(AudioDiagnosticsSettings, EnableAndDelayTexts) {
    for (const char* off : {"", "0", "off", "false"}) EXPECT_FALSE(diagnosticsEnabledBy(off)) << off;
    EXPECT_FALSE(diagnosticsEnabledBy(nullptr));
    for (const char* on : {"1", "log", "/tmp/x.raw", "yes"}) EXPECT_TRUE(diagnosticsEnabledBy(on)) << on;
    // Text that is not a plain whole number means no delay: "1.5" gives 0, not 1. Values above 600
    // are cut to 600, including one too large for 32 bits.
    const struct {
        const char* text;
        std::uint32_t seconds;
    } delays[] = {{"5", 5}, {"700", 600}, {"-1", 0}, {"1.5", 0}, {"", 0}, {"99999999999999999999", 600}};
    for (const auto& d : delays) EXPECT_EQ(dumpDelaySeconds(d.text), d.seconds) << d.text;
}

TEST(AudioDiagnosticsMessages, RenderedNewVoicesArePrintedAndALoudSendNamesItsBus) {
    ambrel::test::ScopedEnv env;
    env.set("BUDLET_VAUDIO_DUMP", "log");
    env.set("BUDLET_VAUDIO_DUMP_DELAY_SEC", std::nullopt);
    auto state = std::make_unique<MixerState>();
    resetMixer(*state);
    static DspChannel channels[kDspChannelCount];
    std::memset(channels, 0, sizeof(channels));
    // Eight steady square waves at ratio 0 (+16384 each, 8191 in the bus at full level): the bus
    // passes 60000 only with the eighth.
    constexpr int kLoudVoices = 8;
    // Seven voices bring the bus to 7 * 8191 = 57337, the eighth to 65528, which is the busAfter
    // in the expected lines.
    for (int i = 0; i < kLoudVoices; ++i) {
        DspChannel& ch = channels[i];
        ch.running = 1;
        ch.newVoice = 1;
        ch.kind = kSourceSquare;
        ch.sends[0] = {kBusFrontL, kFullLevel, kFullLevel, 0x1234};
    }
    // If the copy were rendered, it would add a voice line for v=9 and a ninth send to the loud
    // bus.
    channels[9] = channels[0];
    channels[9].finished = 1;  // not rendered, so not printed
    std::int16_t out[2 * kFrameSamples];
    ambrel::test::StderrCapture captured;
    startDiagnostics();
    mixAudioFrame(*state, channels, out);
    mixAudioFrame(*state, channels, out);  // no voice is new any more
    finishDiagnostics();
    const std::string text = captured.take();
    std::string expected = "[vaudio-diag] metrics enabled (2s intervals)\n";
    for (int i = 0; i < kLoudVoices; ++i) {
        expected += "[vaudio-diag-voice] v=" + std::to_string(i) +
                    " src=0 ratio=0000 dolby=0 mix: {id=0d00 cur=7fff tgt=7fff lvl=1234}";
        for (int k = 1; k < 6; ++k) expected += " {id=0000 cur=0000 tgt=0000 lvl=0000}";
        expected += "\n";
    }
    expected += "[vaudio-diag-mix] id=0d00 cur=32767 tgt=32767 step=0 in=16384 busAfter=65528 src=0\n";
    // The loud-send line comes once per frame, so two frames give two, while the voice lines
    // belong to the first frame.
    expected += "[vaudio-diag-mix] id=0d00 cur=32767 tgt=32767 step=0 in=16384 busAfter=65528 src=0\n";
    EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace vaudio

namespace vaudio {
namespace {

TEST(AudioStatsReport, OnlyRealDropsPrintTheDroppedBlock) {
    EXPECT_TRUE(audioStatsEnabledBy("10"));
    for (const char* off : {"0", ""}) EXPECT_FALSE(audioStatsEnabledBy(off)) << off;
    EXPECT_FALSE(audioStatsEnabledBy(nullptr));

    printAudioStatsNow();  // starts from zero
    noteVoiceSteal();
    notePeak(PeakBus::Output, 1234);
    ambrel::test::StderrCapture steals;
    printAudioStatsNow();
    const std::string quiet = steals.take();
    EXPECT_NE(quiet.find("[PC Audio] peak  stream=    0  bgm=    0  se=    0  dma= 1234   (of 32767)\n"),
              std::string::npos)
        << quiet;
    EXPECT_EQ(quiet.find("DROPPED"), std::string::npos) << quiet;
    EXPECT_NE(quiet.find("[PC Audio] gains bus: stream=1.000 bgm=1.000 se=1.000 | sequence track=1.000 | "
                         "streamVol=1.000\n"),
              std::string::npos);

    noteDrop(DropReason::NoWave);
    // Two notes with the same values share one line ending in x2. The no-wave count stays 1,
    // because it follows noteDrop, which ran once.
    noteDroppedWave({3, 7, 1, false, 5, false, 12});
    noteDroppedWave({3, 7, 1, false, 5, false, 12});
    ambrel::test::StderrCapture drops;
    // The steal noted earlier shows as steals=0 here, because the report before this one set the
    // counts back to zero.
    printAudioStatsNow();
    const std::string text = drops.take();
    EXPECT_NE(text.find("[PC Audio] DROPPED  no-instrument=0  no-wavesystem=0  no-wave=1 (of which 0 exist in "
                        "another scene)  no-voice=0   (steals=0)\n"
                        "    wsys=3 wave=7 scene=1 prog=12 melodic  x2  (PRESENT IN WSYS 5)\n"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace vaudio
