// The rumble manager: curves, the strongest entry per pad, the pulse generator and its motor
// commands, the entry limit and the captains' distances.
#include "game/world/flow/rumble_mgr.h"

#include <gtest/gtest.h>

#include <vector>

#include "src/sysBrisel/console/pad_motor.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::test {
namespace {

std::vector<int> gMotor;  // pad 0's on/off per command, 1 on

class RumbleMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        gMotor.clear();
        pad::setRumbleHandler([](int pad, bool on) {
            if (pad == 0) gMotor.push_back(on ? 1 : 0);
        });
        savedDt_ = gsys->frameDt;
        gsys->frameDt = 0.02f;
        rumble_.reset();
        gMotor.clear();
    }
    void TearDown() override {
        pad::setRumbleHandler(nullptr);
        gsys->frameDt = savedDt_;
        RumbleMgr::captainPosition = nullptr;
    }

    float savedDt_ = 0.0f;
    RumbleMgr rumble_;
};

TEST_F(RumbleMgrTest, EveryCurveStartsAtZeroAndStaysInRange) {
    const int counts[] = {11, 24, 5, 28, 6, 21, 20, 20, 10, 11, 6, 14, 25, 14, 8, 6, 27, 38, 15, 3};
    for (int kind = 0; kind < RumbleMgr::kCurveCount; ++kind) {
        SCOPED_TRACE(kind);
        const RumbleCurve& curve = RumbleMgr::curve(kind);
        ASSERT_EQ(curve.count, counts[kind]);
        EXPECT_EQ(curve.times[0], 0.0f);
        for (int i = 1; i < curve.count; ++i) EXPECT_GT(curve.times[i], curve.times[i - 1]);
        EXPECT_GE(curve.times[curve.count - 1], 0.1f - 1e-6f);
        EXPECT_LE(curve.times[curve.count - 1], 1.7f + 1e-6f);
        for (int i = 0; i < curve.count; ++i) {
            EXPECT_GE(curve.levels[i], 0.0f);
            EXPECT_LE(curve.levels[i], 1.0f);
        }
    }
}

TEST_F(RumbleMgrTest, CurvesPlayByTheirPoints) {
    struct Step {
        float at;     // seconds since the start, after this update
        float level;  // the pad's level
    };
    const struct {
        int kind;
        float dt;
        std::vector<Step> steps;
    } cases[] = {
        {19, 0.04f, {{0.04f, 0.95f}, {0.08f, 0.9f}, {0.12f, 0.0f}}},
        {2, 0.05f, {{0.05f, 0.7375f}, {0.1f, 0.3f}, {0.15f, 0.0833333f}, {0.25f, 0.0207143f}}},
        {4, 0.125f, {{0.125f, 0.5f}, {0.25f, 0.3f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        rumble_.reset();
        gsys->frameDt = c.dt;
        rumble_.startForPlayer(c.kind, 0);
        float t = 0.0f;
        for (const Step& step : c.steps) {
            while (t + c.dt <= step.at + 1e-4f) {
                rumble_.update();
                t += c.dt;
            }
            EXPECT_NEAR(rumble_.pads[0]->level, step.level, 1e-3f) << "at " << step.at;
        }
    }
    // Curve 19 ends after 0.1 s: the entry is free again in the first frame beyond it.
    rumble_.reset();
    gsys->frameDt = 0.05f;
    rumble_.startForPlayer(19, 0);
    rumble_.update();
    rumble_.update();
    EXPECT_NE(rumble_.channels[0]->entries[0].curve, nullptr);
    rumble_.update();
    EXPECT_EQ(rumble_.channels[0]->entries[0].curve, nullptr);
}

TEST_F(RumbleMgrTest, TheStrongestEntryDrivesTheMotorInPulses) {
    RumbleMgr::ChannelTable& table = *rumble_.channels[0];
    rumble_.startForPlayer(19, 0);
    rumble_.startForPlayer(4, 0);
    rumble_.update();
    EXPECT_NEAR(table.level, table.entries[0].value, 1e-6f);  // curve 19 is the larger: no sum
    EXPECT_GT(table.entries[0].value, table.entries[1].value);

    // A steady quarter level rumbles one frame in four (a fresh manager: the pulse accumulator
    // is not part of the reset).
    RumbleMgr fresh;
    fresh.reset();
    gMotor.clear();
    gsys->frameDt = 0.001f;  // curve 4 holds 0.9 for its first 0.1 s
    fresh.start(4, 0, 0.25f / 0.9f);
    constexpr int kFrames = 9;
    for (int i = 0; i < kFrames; ++i) fresh.update();
    ASSERT_EQ(gMotor.size(), std::size_t(kFrames));
    int rumbles = 0;
    for (int on : gMotor) rumbles += on;
    EXPECT_EQ(rumbles, 2);
}

TEST_F(RumbleMgrTest, RequestsBeyondTheTableOrWhileOffAreDropped) {
    for (int i = 0; i < RumbleMgr::kEntries + 1; ++i) rumble_.startForPlayer(17, 1);
    int used = 0;
    for (const auto& entry : rumble_.channels[1]->entries) used += entry.curve != nullptr ? 1 : 0;
    EXPECT_EQ(used, RumbleMgr::kEntries);
    rumble_.startForPlayer(17, 2);  // ports 2 and 3 have no table
    EXPECT_EQ(rumble_.channels[2], nullptr);

    rumble_.reset();
    rumble_.on = false;
    rumble_.startForPlayer(2, 0);
    EXPECT_EQ(rumble_.channels[0]->entries[0].curve, nullptr);
    rumble_.on = true;
    rumble_.paused = true;
    rumble_.startForPlayer(2, 0);
    EXPECT_EQ(rumble_.channels[0]->entries[0].curve, nullptr);
}

// Stopping one kind on one pad leaves the other kinds and the other pad playing.
TEST_F(RumbleMgrTest, StoppingAKindOnAPadLeavesTheOthersPlaying) {
    rumble_.startForPlayer(3, 0);
    rumble_.startForPlayer(2, 0);
    rumble_.startForPlayer(3, 0);
    rumble_.startForPlayer(3, 1);
    rumble_.stopForPlayer(3, 0);
    rumble_.stopForPlayer(3, 2);  // a pad without a table: nothing
    std::vector<int> kinds[2];
    for (int port = 0; port < 2; ++port) {
        for (const auto& entry : rumble_.channels[port]->entries) {
            if (entry.curve != nullptr) kinds[port].push_back(entry.kind);
        }
    }
    EXPECT_EQ(kinds[0], std::vector<int>{2});
    EXPECT_EQ(kinds[1], std::vector<int>{3});
}

TEST_F(RumbleMgrTest, CaptainsFeelRequestsByTheirDistance) {
    RumbleMgr::captainPosition = [](int player, Vector3f& at) {
        at = player == 0 ? Vector3f{250.0f, 0.0f, 0.0f} : Vector3f{0.0f, 0.0f, 1000.0f};
        return true;
    };
    rumble_.startForNavis(2, Vector3f{0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(rumble_.channels[0]->entries[0].strength, 0.75f);
    // 1000 units away: an entry of strength 0 that never rumbles.
    EXPECT_NE(rumble_.channels[1]->entries[0].curve, nullptr);
    EXPECT_FLOAT_EQ(rumble_.channels[1]->entries[0].strength, 0.0f);
}

}  // namespace
}  // namespace ambrel::test
