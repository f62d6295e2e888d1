// Playback of H4M files made by the test writer with a fake audio clock: the first wait with every
// slot full, dropped and repeated pictures, frames 0-2 never shown, the audio ring and its
// refusals, the alignment diagnostic, the decode thread against the presentation, and mutated
// files that must play inside their buffers.
#include "game/screens/h4m_playback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "tests/support/h4m_writer.h"
#include "tests/support/output_capture.h"

namespace ambrel::test {
namespace {

// The fake outside: the file in memory, an audio stream whose state and frame clock the test sets.
std::vector<std::uint8_t> gFile;
std::atomic<std::int32_t> gAudioState{0};
std::atomic<std::int32_t> gClock{0};
std::atomic<int> gStops{0};

std::int32_t readFile(std::uint32_t position, std::uint32_t length, std::uint8_t* destination) {
    if (position > gFile.size() || gFile.size() - position < length) return -1;
    std::memcpy(destination, gFile.data() + position, length);
    return static_cast<std::int32_t>(length);
}

H4mPlaybackHooks fakeHooks() {
    H4mPlaybackHooks h;
    h.read = readFile;
    h.audioState = [] { return gAudioState.load(); };
    h.frameClock = [] { return gClock.load(); };
    h.stopAudio = [] {
        ++gStops;
        gAudioState = H4mPlayback::kAudioStopping;
    };
    return h;
}

constexpr int kW = 16, kH = 16;

// A video of flat pictures whose luma value tells the frame: value = 4 + frame, groups of 10.
std::vector<std::uint8_t> flatVideo(int pictures, int perGroup = 10, std::size_t audioBytes = 64,
                                    std::uint32_t firstNumber = 0) {
    H4mFile f;
    f.width = kW;
    f.height = kH;
    f.audioSize = 1000;
    for (int start = 0; start < pictures; start += perGroup) {
        H4mGroup g;
        g.pictures = static_cast<std::uint32_t>(std::min(perGroup, pictures - start));
        g.records.push_back(h4mAudioRecord(std::vector<std::uint8_t>(audioBytes, 0x11)));
        for (std::uint32_t i = 0; i < g.pictures; ++i) {
            const int frame = start + static_cast<int>(i);
            std::vector<std::uint8_t> values(16 + 2 * 4, static_cast<std::uint8_t>(4 + frame));
            g.records.push_back(
                h4mVideoRecord(H4mDecoder::kIntra, firstNumber + i, encodeH4mIntra(h4mFlatPicture(kW, kH, values))));
        }
        f.groups.push_back(g);
    }
    return writeH4mFile(f);
}

struct Playback {
    H4mPlayback p;
    explicit Playback(std::vector<std::uint8_t> file) {
        gFile = std::move(file);
        gAudioState = 0;
        gClock = 0;
        gStops = 0;
        EXPECT_TRUE(p.start(H4mFileHeader::parse(gFile.data()), fakeHooks()));
    }
    void passes(int n) {
        for (int i = 0; i < n; ++i) p.decodePass();
    }
    int shownFrame() {  // the frame of the picture shown, -1 for none
        const auto r = p.present();
        return r.picture ? r.picture[0] - 4 : -1;
    }
};

TEST(H4mPlaybackTest, FirstWaitThenDropsAndRepeatsByTheAudioClock) {
    Playback pb(flatVideo(40));
    EXPECT_EQ(pb.p.header().groups, 4u);
    EXPECT_EQ(pb.p.header().sampleCount(), 500u);
    EXPECT_EQ(pb.p.slotCount(), H4mPlayback::kMaxSlots);
    pb.passes(200);
    // Every slot filled and the audio not playing: nothing more is decoded.
    EXPECT_EQ(pb.p.picturesDecoded(), 24u);
    EXPECT_TRUE(pb.p.firstWait());
    EXPECT_EQ(pb.p.present().status, 1);

    gAudioState = H4mPlayback::kAudioPlaying;
    pb.passes(4);
    EXPECT_FALSE(pb.p.firstWait());
    EXPECT_GT(pb.p.pictureStalls(), 0u);  // the next picture's slot is still taken

    // Frames 0-2 are never shown, even when due.
    for (int d : {0, 1, 2}) {
        gClock = d;
        const auto r = pb.p.present();
        EXPECT_EQ(r.status, d + 1);
        EXPECT_EQ(r.picture, nullptr);
    }
    gClock = 3;
    EXPECT_EQ(pb.shownFrame(), 3);
    EXPECT_EQ(pb.shownFrame(), 3);  // the same frame again: the picture repeats
    gClock = 8;                     // 4-7 are dropped
    EXPECT_EQ(pb.shownFrame(), 8);
    for (int i = 0; i < H4mPlayback::kMaxSlots; ++i) {
        if (pb.p.slotState(i) != H4mPlayback::kFree) {
            EXPECT_GE(pb.p.slotFrame(i), 8u);
        }
    }
    pb.passes(20);
    EXPECT_EQ(pb.p.picturesDecoded(), 32u);  // the freed slots took frames 24-31

    // A due frame without a picture of its own shows the newest earlier one and frees the rest.
    gClock = 35;
    const auto r = pb.p.present();
    EXPECT_EQ(r.status, 32);
    ASSERT_NE(r.picture, nullptr);
    EXPECT_EQ(r.picture[0], 4 + 31);
    int held = 0;
    for (int i = 0; i < H4mPlayback::kMaxSlots; ++i) held += pb.p.slotState(i) != H4mPlayback::kFree;
    EXPECT_EQ(held, 1);

    // The rest decoded, nothing due any more: the audio is told to stop, once.
    pb.passes(40);
    EXPECT_EQ(pb.p.groupNumber(), 4u);
    gClock = 100;
    EXPECT_EQ(pb.shownFrame(), 39);
    EXPECT_EQ(pb.p.present().picture, pb.p.present().picture);
    gClock = -1;
    EXPECT_EQ(pb.p.present().status, -1);
}

TEST(H4mPlaybackTest, AFinishedStreamWithNothingDueStopsTheAudioOnce) {
    // The last picture shown stays held while it is due; a stream that leaves nothing due at all
    // once every group is decoded has its audio told to stop. A video shorter than the slot ring
    // still leaves its first wait when the audio plays.
    Playback pb(flatVideo(3, 10, 64, 10));
    pb.passes(6);
    EXPECT_TRUE(pb.p.firstWait());
    gAudioState = H4mPlayback::kAudioPlaying;
    pb.passes(1);
    EXPECT_FALSE(pb.p.firstWait());
    gClock = 5;
    EXPECT_EQ(pb.shownFrame(), -1);
    EXPECT_EQ(gStops.load(), 1);
    pb.p.present();
    EXPECT_EQ(gStops.load(), 1);  // stopping already: not told again
}

TEST(H4mPlaybackTest, ATruncatedOrDamagedStreamEndsTheVideoOnceTheSoundStandsStill) {
    // Cut inside the second group's records, and a record type no video has: the thread finishes
    // the stream there instead of asking for the same record for ever, and the video ends once
    // the starved movie sound's clock stands still, in the first wait too.
    const std::vector<std::uint8_t> whole = flatVideo(30);
    std::vector<std::uint8_t> unknownType = whole;
    const std::size_t firstRecord = H4mFileHeader::kSize + 20;
    unknownType[firstRecord + 1] = 7;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        bool audioPlays;
    };
    const Case cases[] = {
        {"cut, playing", std::vector<std::uint8_t>(whole.begin(), whole.begin() + whole.size() / 2), true},
        {"cut, sound never started", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 300), false},
        {"unknown record", unknownType, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StdoutCapture quiet;
        Playback pb(c.file);
        if (c.audioPlays) gAudioState = H4mPlayback::kAudioPlaying;
        pb.passes(100);
        EXPECT_TRUE(pb.p.dataEnded());
        EXPECT_EQ(pb.p.groupNumber(), pb.p.header().groups);
        const std::uint32_t decoded = pb.p.picturesDecoded();
        pb.passes(10);
        EXPECT_EQ(pb.p.picturesDecoded(), decoded);
        gClock = c.audioPlays ? 12 : 0;
        int frames = 0;
        while (pb.p.present().status != -1 && frames < 1000) ++frames;
        EXPECT_GE(frames, static_cast<int>(H4mPlayback::kEndedStillFrames) - 1);
        EXPECT_LE(frames, static_cast<int>(H4mPlayback::kEndedStillFrames));
    }
    // A whole file is never cut short: its clock may stand still while the sound plays out.
    Playback pb(flatVideo(3, 10, 64, 10));
    gAudioState = H4mPlayback::kAudioPlaying;
    pb.passes(10);
    EXPECT_FALSE(pb.p.dataEnded());
    gClock = 20;
    for (int i = 0; i < 100; ++i) EXPECT_NE(pb.p.present().status, -1);
}

TEST(H4mPlaybackTest, APlaybackTornDownWithItsThreadRunningJoinsIt) {
    // The program closing during a video destroys the player with its decode thread still running.
    // A fresh process for the child: forked beside the threads earlier tests leave, its exit check
    // finds their thread-exit records as leaks.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            gFile = flatVideo(40);
            auto* p = new H4mPlayback;
            p->start(H4mFileHeader::parse(gFile.data()), fakeHooks());
            p->startThread();
            delete p;
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(H4mPlaybackTest, AudioRingHasOneWriterPerTotalAndRefusesRecordsThatCannotFit) {
    H4mFile f;
    f.width = kW;
    f.height = kH;
    H4mGroup g;
    g.pictures = 1;
    g.records.push_back(h4mAudioRecord(std::vector<std::uint8_t>(0x30000, 0x22)));
    g.records.push_back(h4mAudioRecord(std::vector<std::uint8_t>(0x30000, 0x33)));  // does not fit yet
    g.records.push_back(h4mAudioRecord(std::vector<std::uint8_t>(H4mPlayback::kAudioRingSize + 4, 0)));
    std::vector<std::uint8_t> values(24, 50);
    g.records.push_back(h4mVideoRecord(H4mDecoder::kIntra, 0, encodeH4mIntra(h4mFlatPicture(kW, kH, values))));
    f.groups.push_back(g);
    StdoutCapture out;
    Playback pb(writeH4mFile(f));
    pb.passes(5);
    vaudio::MemorySource& ring = pb.p.audioSource();
    EXPECT_EQ(ring.written.load(), 0x30000u);
    EXPECT_GT(pb.p.audioStalls(), 0u);
    EXPECT_EQ(pb.p.picturesDecoded(), 0u);
    // The sound side consumes: the waiting record goes in, wrapping round the ring.
    ring.consumed.store(0x20000);
    pb.passes(5);
    EXPECT_EQ(ring.written.load(), 0x60000u);
    EXPECT_EQ(ring.data[0x60000 % H4mPlayback::kAudioRingSize - 1], 0x33);
    // The oversize record is skipped and the picture after it still decodes.
    ring.consumed.store(0x60000);
    pb.passes(5);
    EXPECT_EQ(pb.p.refusedRecords(), 1u);
    EXPECT_EQ(pb.p.picturesDecoded(), 1u);
    EXPECT_NE(out.take().find("does not fit its buffer"), std::string::npos);
}

TEST(H4mPlaybackTest, MisalignedRecordHeaderPrintsTheDriftBlockOnce) {
    std::vector<std::uint8_t> file = flatVideo(3);
    // Make the first audio record 2 bytes shorter than its padding: every later header is off by 2.
    const std::size_t sizeAt = H4mFileHeader::kSize + 20 + 4;
    file[sizeAt + 3] = static_cast<std::uint8_t>(file[sizeAt + 3] - 2);
    StdoutCapture out;
    Playback pb(std::move(file));
    gAudioState = H4mPlayback::kAudioPlaying;
    pb.passes(10);
    const std::string text = out.take();
    const auto first = text.find("DRIFT -- header read at 158, not 4-byte aligned");
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("DRIFT", first + 1), std::string::npos);
    EXPECT_NE(text.find("previous: offset=88 type=0 size=62"), std::string::npos) << text;
}

// A record size that would wrap the read position back into the file ends the movie at once.
TEST(H4mPlaybackTest, ARecordSizeThatWrapsThePositionEndsTheMovieAsDamaged) {
    const std::size_t audioSize = H4mFileHeader::kSize + 20 + 4;  // the first record, audio
    const std::size_t videoSize = audioSize + 8 + 64;             // the picture after it
    const std::pair<std::size_t, std::uint32_t> cases[] = {
        {audioSize, 0xFFFFFFF8u}, {videoSize, 0xFFFFFFF8u}, {videoSize, 0xFFFFFF60u}, {audioSize, 0xFFFFFFFFu}};
    for (const auto& [at, size] : cases) {
        SCOPED_TRACE(std::to_string(at) + " " + std::to_string(size));
        std::vector<std::uint8_t> file = flatVideo(3);
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
        StdoutCapture out;
        Playback pb(std::move(file));
        gAudioState = H4mPlayback::kAudioPlaying;
        pb.passes(20);
        EXPECT_EQ(pb.p.groupNumber(), 1u);  // the stream's end
        EXPECT_EQ(pb.p.picturesDecoded(), 0u);
        const std::string text = out.take();
        const auto first = text.find("the movie is damaged");
        EXPECT_NE(first, std::string::npos) << text;
        EXPECT_EQ(text.find("the movie is damaged", first + 1), std::string::npos) << text;
        EXPECT_EQ(text.find("does not fit its buffer"), std::string::npos) << text;
    }
}

TEST(H4mPlaybackTest, TheStartWaitsForTheSoundCounterWithoutBlocking) {
    static std::atomic<std::uint32_t> counter{5};
    gFile = flatVideo(1);
    H4mPlaybackHooks hooks = fakeHooks();
    hooks.audioCounter = [] { return counter.load(); };
    H4mPlayback p;
    ASSERT_TRUE(p.start(H4mFileHeader::parse(gFile.data()), hooks));
    EXPECT_EQ(p.present().status, 0);  // loading: returns at once, the caller's thread goes on
    counter = 6;
    EXPECT_EQ(p.present().status, 1);
}

TEST(H4mPlaybackTest, DecodeThreadAgainstThePresentation) {
    // The thread decodes while the main thread follows a moving audio clock: every picture shown
    // is the one due or an earlier one, and frames only move forward.
    Playback pb(flatVideo(90, 15, 256));
    gAudioState = H4mPlayback::kAudioPlaying;
    pb.p.startThread();
    int last = -1;
    // The clock follows wall time (a picture every 20 ms), so a loaded machine that starves the
    // decode thread drops pictures instead of running the whole clock out before the first one.
    const auto begin = std::chrono::steady_clock::now();
    constexpr auto kLimit = std::chrono::seconds(20);
    for (auto now = begin; now - begin < kLimit && pb.p.groupNumber() < 6; now = std::chrono::steady_clock::now()) {
        gClock = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now - begin).count() / 20);
        const auto r = pb.p.present();
        if (r.picture != nullptr) {
            const int frame = r.picture[0] - 4;
            EXPECT_EQ(frame, static_cast<int>(r.frame));
            EXPECT_LE(frame, gClock.load());
            EXPECT_GE(frame, last);
            last = frame;
        }
        pb.p.audioSource().consumed.store(pb.p.audioSource().written.load());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    pb.p.stopThread();
    EXPECT_FALSE(pb.p.threadRunning());
    EXPECT_GT(last, 2);
}

TEST(H4mPlaybackTest, MutatedFilesPlayInsideTheirBuffers) {
    const std::vector<std::uint8_t> seed = flatVideo(12, 4);
    std::mt19937 rng(38);
    for (int n = 0; n < 60; ++n) {  // each case takes a fresh 14 MB arena
        std::vector<std::uint8_t> file = seed;
        for (int e = 0; e < 1 + static_cast<int>(rng() % 6); ++e) {
            const std::size_t at = H4mFileHeader::kSize + rng() % (file.size() - H4mFileHeader::kSize);
            file[at] = rng() % 2 ? static_cast<std::uint8_t>(rng()) : static_cast<std::uint8_t>(file[at] ^ 0x80);
        }
        if (rng() % 4 == 0) file.resize(H4mFileHeader::kSize + rng() % (file.size() - H4mFileHeader::kSize));
        if (rng() % 8 == 0) file[0x34 + rng() % 6] = static_cast<std::uint8_t>(rng());  // size and sampling
        gFile = file;
        gAudioState = H4mPlayback::kAudioPlaying;
        H4mPlayback p;
        if (!p.start(H4mFileHeader::parse(gFile.data()), fakeHooks())) continue;
        for (int i = 0; i < 40; ++i) {
            p.decodePass();
            gClock = i;
            p.present();
            p.audioSource().consumed.store(p.audioSource().written.load());
        }
    }
    SUCCEED();
}

}  // namespace
}  // namespace ambrel::test
