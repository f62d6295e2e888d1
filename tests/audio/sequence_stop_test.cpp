// The reset combination's stop of every playing sequence: asked for from the retrace watcher's thread,
// served once on the main thread, where it frees every root slot.
#include "game/audio/sequence_stop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "game/audio/seq_track.h"
#include "tests/support/output_capture.h"

namespace vaudio {
namespace {

class SequenceStopTest : public ::testing::Test {
protected:
    static constexpr int kRoots = 3;
    void SetUp() override {
        resetSequencer(nullptr);
        tracks = std::make_unique<SeqTrack[]>(kRoots);
        for (int i = 0; i < kRoots; ++i) {
            initRootTrack(tracks[i], kData, sizeof kData, 0);
            tracks[i].status = SeqTrack::kRunning;
            sequencer().roots[2 * i] = &tracks[i];  // slots need not be packed
        }
    }
    void TearDown() override { resetSequencer(nullptr); }
    static int rootsInUse() {
        int n = 0;
        for (const SeqTrack* root : sequencer().roots) n += root != nullptr ? 1 : 0;
        return n;
    }
    static constexpr std::uint8_t kData[4] = {};
    std::unique_ptr<SeqTrack[]> tracks;
};

TEST_F(SequenceStopTest, ARequestIsServedOnceAndFreesEveryRoot) {
    ambrel::test::StderrCapture err;
    EXPECT_FALSE(serveStopAllSequences()) << "nothing was asked for";
    EXPECT_EQ(rootsInUse(), kRoots);

    requestStopAllSequences();
    EXPECT_EQ(rootsInUse(), kRoots) << "the request alone touches no track";
    EXPECT_TRUE(serveStopAllSequences());
    EXPECT_EQ(rootsInUse(), 0);
    for (int i = 0; i < kRoots; ++i) EXPECT_EQ(tracks[i].status, SeqTrack::kFree) << i;
    EXPECT_FALSE(serveStopAllSequences()) << "served once";
    EXPECT_EQ(err.take(), "[vaudio] reset: stopped 3 playing sequences\n");
}

}  // namespace
}  // namespace vaudio
