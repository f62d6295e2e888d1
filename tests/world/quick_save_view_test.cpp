// The quick-save view block: its sizes for one and two players, what makes a restore fail, and
// that the camera managers and cameras come back as they were.
#include "game/world/quick_save_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "src/sysBrisel/camera/camera.h"

namespace {

// Owns everything the view block reads and writes. The sources hold pointers into it, so it has to
// stay in place while they are used.
struct Day {
    QuickSaveCameraManager main;
    QuickSaveCameraManager second;
    Camera mainCamera;
    Camera secondCamera;
    Camera views[2];
    float merge = 0.0f;
    std::int32_t side = 0;
    bool twoPlayers = false;

    // The camera pointers are set again on every call, because assigning a fresh Day to the
    // fixture's one wipes them.
    QuickSaveViewSources sources() {
        main.camera = &mainCamera;
        second.camera = &secondCamera;
        QuickSaveViewSources s;
        s.gameCore = true;
        s.captainManager = true;
        s.first = &main;
        // A null second manager is how a one-player day appears to the block, and its presence
        // word records that.
        s.second = twoPlayers ? &second : nullptr;
        s.splitViews = twoPlayers;
        s.mergeWeight = &merge;
        s.splitSide = &side;
        s.views[0] = &views[0];
        s.views[1] = &views[1];
        return s;
    }
};

// The hook's lambda captures nothing, so it finds the running test's Day through this pointer.
Day* gDay = nullptr;

class QuickSaveViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        gDay = &day_;
        quickSaveViewHooks().sources = [] { return gDay->sources(); };
    }
    void TearDown() override {
        quickSaveViewHooks() = {};
        gDay = nullptr;
    }
    Day day_;
};

TEST_F(QuickSaveViewTest, BlockSizesAndRoundTrip) {
    day_.main.vibrationEvent = 3;
    day_.main.zoomEnabled = true;
    day_.main.toPreset[5] = 110.0f;
    day_.main.thirdTimer = 0.25f;
    day_.mainCamera.fov = 45.0f;
    day_.mainCamera.inverseView.m[2][3] = -7.0f;
    std::vector<std::uint8_t> one;
    ASSERT_TRUE(writeQuickSaveView(one));
    EXPECT_EQ(one.size(), 484u);

    day_.twoPlayers = true;
    day_.merge = 0.5f;
    day_.side = 1;
    day_.views[1].angles.y = 1.25f;
    std::vector<std::uint8_t> two;
    ASSERT_TRUE(writeQuickSaveView(two));
    // The two-player block is 1496 - 484 = 1012 bytes longer than the one-player block.
    EXPECT_EQ(two.size(), 1496u);

    Day saved = day_;
    // Wipes the day so the values checked below can only come from the block. This also clears
    // twoPlayers, which must be set again or the block would not match the day.
    day_ = Day{};
    day_.twoPlayers = true;
    ASSERT_TRUE(readQuickSaveView(two.data(), two.size()));
    EXPECT_EQ(day_.main.vibrationEvent, 3);
    EXPECT_TRUE(day_.main.zoomEnabled);
    EXPECT_FLOAT_EQ(day_.main.toPreset[5], 110.0f);
    EXPECT_FLOAT_EQ(day_.main.thirdTimer, 0.25f);
    EXPECT_FLOAT_EQ(day_.mainCamera.fov, 45.0f);
    EXPECT_FLOAT_EQ(day_.mainCamera.inverseView.m[2][3], -7.0f);
    EXPECT_FLOAT_EQ(day_.merge, saved.merge);
    EXPECT_EQ(day_.side, 1);
    EXPECT_FLOAT_EQ(day_.views[1].angles.y, 1.25f);
}

TEST_F(QuickSaveViewTest, MismatchesAndDamageReportFailure) {
    day_.twoPlayers = true;
    std::vector<std::uint8_t> two;
    ASSERT_TRUE(writeQuickSaveView(two));
    day_.twoPlayers = false;
    std::vector<std::uint8_t> one;
    ASSERT_TRUE(writeQuickSaveView(one));

    EXPECT_FALSE(readQuickSaveView(two.data(), two.size()));  // a one-player day: the second presence word
    std::vector<std::uint8_t> longer = one;
    longer.push_back(0);
    // The block was written while roll was 0, so a 9 that turns back into 0 proves the fields were
    // read although the call fails.
    day_.main.roll = 9.0f;
    EXPECT_FALSE(readQuickSaveView(longer.data(), longer.size()));
    EXPECT_FLOAT_EQ(day_.main.roll, 0.0f);  // everything was restored before the leftover byte
    std::vector<std::uint8_t> wrongVersion = one;
    wrongVersion[0] = 2;
    EXPECT_FALSE(readQuickSaveView(wrongVersion.data(), wrongVersion.size()));
    EXPECT_FALSE(readQuickSaveView(one.data(), 3));
    // 300 of the 484 bytes are given, and this field lies past the cut. Its 5 becomes 0, so a
    // failed read does change the day and callers can't count on the old view surviving.
    day_.mainCamera.vFar = 5.0f;
    EXPECT_FALSE(readQuickSaveView(one.data(), 300));  // short: the fields past the break are zeroed
    EXPECT_FLOAT_EQ(day_.mainCamera.vFar, 0.0f);
    // The whole block still loads after all those failures, so none of them blocks a later
    // restore.
    EXPECT_TRUE(readQuickSaveView(one.data(), one.size()));

    // Without a sources hook there is no day to view: writing fails and leaves the buffer empty,
    // and reading refuses even the block accepted just above.
    quickSaveViewHooks() = {};
    std::vector<std::uint8_t> none;
    EXPECT_FALSE(writeQuickSaveView(none));
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(readQuickSaveView(one.data(), one.size()));
}

}  // namespace
