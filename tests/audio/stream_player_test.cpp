// The stream player: ADPCM frame pairs saturate like the voice decoder, a stream file plays through
// the mixer and ends, a stream without samples never starts, a missing file ends at once, pausing
// holds the channels; and the movie bytes of the chunked loader, with a failed read reported.
#include "game/audio/stream_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/audio/frame_callbacks.h"
#include "game/audio/mix_buses.h"
#include "game/audio/mixer_driver.h"
#include "game/audio/movie_sound.h"
#include "game/audio/sound_file_loader.h"
#include "game/audio/voice_render.h"
#include "tests/support/be_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/stream_file_writer.h"
#include "tests/support/temp_dir_test.h"

namespace vaudio {
namespace {

// Runs the stream player against the real mixer without an audio device: streams come from files
// in a temporary folder or from a ring in memory, and time advances only when a test calls frames.
// Each such frame runs the callbacks, services the channels and mixes one block, and the tests
// then compare the player's state with the DSP channels it holds. Player, mixer and channels are
// shared globals, so the fixture resets them before each test.
constexpr const char* kRoot = "/dataDir/SndData/";

TEST(StreamAdpcmTest, FramePairsSaturateInsteadOfWrapping) {
    const struct {
        const char* name;
        std::uint8_t predictor, scale;
        int nibble;
        std::int16_t h1, h2;
        std::int16_t expected;
    } cases[] = {
        {"positive overflow", 4, 12, 7, 32000, 0, 32767},  // 28672 + 64000 would wrap negative
        {"negative overflow", 4, 12, -8, -32000, 0, -32768},
        {"in range", 1, 4, 3, 100, 0, 148},             // (3 << 4) + (2048 x 100 >> 11)
        {"second history", 7, 0, 0, 1000, 1000, 1000},  // (4608 - 2560) x 1000 >> 11
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int nibbles[16];
        for (int& n : nibbles) n = 0;
        nibbles[0] = c.nibble;
        const std::vector<std::uint8_t> frame = ambrel::test::adpcmFrame(c.predictor, c.scale, nibbles);
        std::uint8_t pair[kAdpcmPairBytes];
        // A pair is nine bytes for the left channel followed by nine for the right. Both halves
        // get the same frame and the same history, so the two outputs must agree.
        for (int i = 0; i < 9; ++i) pair[i] = pair[9 + i] = frame[static_cast<std::size_t>(i)];
        // Two past samples per channel, left first and the newest at index 0 and 2. After
        // decoding, those two entries hold the last sample of each output, ready for the next
        // pair.
        std::int16_t history[4] = {c.h1, c.h2, c.h1, c.h2};
        std::int16_t left[16], right[16];
        decodeAdpcmPair(pair, left, right, history);
        EXPECT_EQ(left[0], c.expected);
        EXPECT_EQ(right[0], c.expected);
        EXPECT_EQ(history[0], left[15]);
        EXPECT_EQ(history[2], right[15]);
    }
}

class StreamPlayerTest : public ambrel::test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        setSoundDataRoot(kRoot);
        clearFrameCallbacks();
        resetVoiceSystem(dspChannels());
        resetMixer(mixerState());
        memory.assign(0x1000, 0);
        // Attached after resetMixer, so the reset cannot undo it. The vector is a member because
        // the mixer keeps a raw pointer into it for the whole test.
        mixerState().audioMemory = memory.data();
        mixerState().audioMemorySize = static_cast<std::uint32_t>(memory.size());
        resetStreamPlayer();
        setStreamVolumes(0x4000, 0x4000);
    }
    void TearDown() override {
        resetStreamPlayer();
        clearFrameCallbacks();
        setSoundDataRoot("");
        TempDirTest::TearDown();
    }
    // The root starts and ends with a slash, so names are given bare: opening.stx lands in
    // assets/dataDir/SndData/opening.stx below the temporary folder. A failed assertion here
    // leaves only this helper, and the test goes on.
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        ambrel::test::BeWriter file;
        file.bytes(bytes.data(), bytes.size());
        ASSERT_TRUE(file.saveTo(dir() + "/assets" + kRoot + name));
    }
    // Audio frames as the mixer runs them; the peak of the output.
    int frames(int n) {
        int peak = 0;
        for (int i = 0; i < n; ++i) {
            runFrameCallbacks(1);
            serviceChannels();
            std::int16_t out[2 * kFrameSamples];
            mixAudioFrame(mixerState(), dspChannels(), out);
            // Widened to int before abs, since -32768 has no positive counterpart in 16 bits.
            for (std::int16_t s : out) peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        return peak;
    }

    std::vector<std::uint8_t> memory;
};

TEST_F(StreamPlayerTest, AStreamFilePlaysThroughTheMixerAndEnds) {
    ambrel::test::StreamFileSpec spec;
    spec.pairs = 600;  // 9600 samples: 120 audio frames
    write("opening.stx", ambrel::test::streamFile(spec));
    openStream(8, "/opening.stx", nullptr);
    const StreamPlayer& p = streamPlayer();
    EXPECT_EQ(p.header.sampleCount, 9600u);
    EXPECT_EQ(p.header.format, 4);
    frames(8);
    EXPECT_EQ(p.state, kStreamPlaying);
    EXPECT_GT(frames(40), 100) << "the square wave is heard";
    // Now 248 frames have run, about twice the 120 the file lasts, so the end has certainly been
    // reached.
    frames(200);
    EXPECT_EQ(p.state, kStreamStopped);
    EXPECT_EQ(p.number, -1);
    EXPECT_EQ(p.channels[0], nullptr);
    // The mixer has to let go of the ring as well, or it would go on reading a stream that has
    // ended.
    EXPECT_EQ(mixerState().streams[0].ring, nullptr);
}

TEST_F(StreamPlayerTest, PausingHoldsTheChannelsAndResumingPlaysOn) {
    write("opening.stx", ambrel::test::streamFile({}));
    openStream(8, "/opening.stx", nullptr);
    frames(8);
    ASSERT_EQ(streamPlayer().state, kStreamPlaying);
    pauseStream(true);
    frames(2);
    EXPECT_EQ(streamPlayer().state, kStreamPaused);
    // Checked on the DSP channel too, because the player's own state alone would not show that the
    // sound is held.
    EXPECT_EQ(dspChannels()[streamPlayer().channels[0]->index].paused, 1);
    pauseStream(false);
    frames(2);
    EXPECT_EQ(streamPlayer().state, kStreamPlaying);
    EXPECT_EQ(dspChannels()[streamPlayer().channels[0]->index].paused, 0);
}

TEST_F(StreamPlayerTest, StreamsWithoutSamplesOrWithoutAFileNeverStart) {
    ambrel::test::StreamFileSpec noSamples;
    noSamples.format = 3;
    write("gyoku.stx", ambrel::test::streamFile(noSamples));
    openStream(3, "/gyoku.stx", nullptr);
    bool started = false;
    for (int i = 0; i < 100 && streamPlayer().state != kStreamStopped; ++i) {
        frames(1);
        // Latched on each frame, so a start that is cleared again when the stream ends is still
        // noticed.
        started = started || streamPlayer().started != 0;
    }
    EXPECT_FALSE(started);
    EXPECT_EQ(streamPlayer().state, kStreamStopped);

    // Capturing begins before the open, so the message is caught whether it is printed by the call
    // itself or by a later frame.
    ambrel::test::StderrCapture log;
    openStream(1, "/o_dead.stx", nullptr);
    frames(2);
    const std::string text = log.take();
    EXPECT_EQ(streamPlayer().state, kStreamStopped);
    EXPECT_NE(text.find("cannot read /o_dead.stx"), std::string::npos) << text;
}

TEST_F(StreamPlayerTest, AMovieStreamHoldsWhenItRunsDryAndResumesWithEnoughBuffered) {
    constexpr std::uint32_t kBlock = 9216;  // 512 frame pairs: 8192 samples per channel
    ambrel::test::StreamFileSpec spec;
    spec.pairs = 4 * 512;
    const std::vector<std::uint8_t> file = ambrel::test::streamFile(spec);
    const StreamHeader header = parseStreamHeader(file.data());
    std::vector<std::uint8_t> ring(4 * kBlock);
    MemorySource source;
    source.data = ring.data();
    source.capacity = static_cast<std::uint32_t>(ring.size());
    // Appends one block of the file to the ring, skipping the 32 header bytes. The written count
    // is a running total that is never wrapped; only the index into the ring is. It is stored
    // after the bytes are copied, so the player is never told of data that is not there yet.
    const auto feed = [&](std::uint32_t block) {
        const std::uint32_t at = source.written.load();
        for (std::uint32_t i = 0; i < kBlock; ++i) ring[(at + i) % ring.size()] = file[32 + block * kBlock + i];
        source.written.store(at + kBlock);
    };
    // One block of the four announced by the header is supplied, so the player runs out of data
    // long before the stream's end.
    feed(0);
    openStream(-1, nullptr, &header, &source);
    const StreamPlayer& p = streamPlayer();
    frames(8);
    ASSERT_EQ(p.state, kStreamPlaying);
    bool starved = false;
    // At 80 samples a frame, 8192 samples last a little over 102 frames; the bound of 200 leaves
    // room and keeps a failure from looping for ever.
    for (int i = 0; i < 200 && !starved; ++i) {
        frames(1);
        starved = p.state == kStreamStarved;
    }
    ASSERT_TRUE(starved) << "8192 samples run dry";
    EXPECT_EQ(dspChannels()[p.channels[0]->index].paused, 1);
    feed(1);
    // Thirty frames use 2400 of the 8192 new samples, so the stream cannot run dry a second time
    // before the check.
    frames(30);
    EXPECT_EQ(p.state, kStreamPlaying) << "more than 3072 samples buffered again";
    EXPECT_EQ(dspChannels()[p.channels[0]->index].paused, 0);
}

TEST_F(StreamPlayerTest, MovieBytesComeFromTheChunksAndAFailedReadIsReportedNotFilled) {
    std::vector<std::uint8_t> movie(kChunkSize + 100);
    // Seven is odd, so 256 consecutive bytes are all different and a read that is off by a few
    // bytes shows.
    for (std::size_t i = 0; i < movie.size(); ++i) movie[i] = static_cast<std::uint8_t>(i * 7);
    write("movie.thp", movie);
    beginChunkedRead("movie.thp", static_cast<std::uint32_t>(movie.size()));
    loadChunkStart();
    std::uint8_t got[64];
    ASSERT_EQ(readMovieBytes(kChunkSize - 32, 64, got), 64);  // across the two chunks
    for (int i = 0; i < 64; ++i) EXPECT_EQ(got[i], movie[kChunkSize - 32 + i]) << i;

    // The file is shorter than the reader was told: the second chunk cannot be read.
    write("short.thp", std::vector<std::uint8_t>(kChunkSize + 10));
    ambrel::test::StderrCapture log;
    beginChunkedRead("short.thp", 2 * kChunkSize);
    loadChunkStart();
    const std::string text = log.take();
    const ChunkReader& r = chunkReader();
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.state[1], ChunkReader::kFree) << "never marked filled";
    EXPECT_NE(text.find("reading short.thp failed at chunk 1"), std::string::npos) << text;
    // Eight of these bytes lie in the chunk that was read and eight in the failed one. The whole
    // request is refused instead of returning a short count.
    EXPECT_EQ(readMovieBytes(kChunkSize - 8, 16, got), -1);
    EXPECT_EQ(readMovieBytes(16, 16, got), 16) << "what was read stays readable";
}

}  // namespace
}  // namespace vaudio
