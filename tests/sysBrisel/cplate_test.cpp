/*
 * Checks how a plate turns a member count into rows of slots, places that layout relative to an
 * anchor, and closes the gap when a slot is given up. The tests read the plate's fields directly,
 * so each calls arrange() first to set the slot count, depth and width. place() then builds on
 * that depth, and releaseSlot() works on the slots that arrange() counted. The release test fills
 * owners, listeners and counters by hand, since nothing else in it assigns members.
 */
#include "src/sysBrisel/world/cplate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "src/sysBrisel/maths/angles.h"
#include "tests/support/recording_graphics.h"
#include "tests/sysBrisel/stream_fixtures.h"
#include "tests/sysBrisel/world_fixtures.h"

namespace {

using ambrel::test::CapturedLog;
using ambrel::test::RecordingCreature;

class CPlateTest : public ambrel::test::WorldTest {};

struct Listener : SlotChangeListener {};

TEST_F(CPlateTest, ArrangeLaysOutRowsFromTheFront) {
    CPlate plate(100);
    EXPECT_EQ(plate.capacity, 110);
    plate.arrange(0, 0.0f);
    EXPECT_EQ(plate.slotCount, 0);
    plate.arrange(1, 0.0f);
    ASSERT_EQ(plate.slotCount, 1);
    EXPECT_FLOAT_EQ(plate.slots[0].localOffset.x, 0.0f);
    EXPECT_FLOAT_EQ(plate.slots[0].localOffset.z, -plate.depth);
    // One (2s)^2 square per member: depth x width x pi = 4 n s^2.
    plate.arrange(20, 0.0f);
    // For 20 members the width is 2.1 * 2.523, about 5.30 spacings, and the area rule then gives a
    // depth of about 4.81 spacings.
    const float s = plate.parms.spacing.value;
    EXPECT_NEAR(plate.depth * plate.width * ambrel::maths::kPi, 4.0f * 20.0f * s * s, 1e-2f);
    EXPECT_NEAR(plate.width, 2.1f * s * std::sqrt(20.0f / ambrel::maths::kPi), 1e-3f);
    // Rows 2s apart, each starting on the other side of the previous one.
    std::vector<int> rowStarts{0};
    for (int i = 1; i < plate.slotCount; ++i) {
        if (plate.slots[i].localOffset.z != plate.slots[i - 1].localOffset.z) rowStarts.push_back(i);
    }
    // The side checks below read rowStarts[2], so fewer than three rows must end the test here.
    ASSERT_GE(rowStarts.size(), 3u);
    for (std::size_t r = 1; r < rowStarts.size(); ++r) {
        EXPECT_NEAR(plate.slots[rowStarts[r]].localOffset.z - plate.slots[rowStarts[r - 1]].localOffset.z, 2.0f * s,
                    1e-4f);
    }
    EXPECT_LT(plate.slots[rowStarts[1]].localOffset.x, 0.0f);
    EXPECT_GT(plate.slots[rowStarts[2]].localOffset.x, 0.0f);
}

TEST_F(CPlateTest, DepthLimitFollowsTheCreatureLimit) {
    for (int limit : {100, 200}) {
        CPlate plate(limit);
        plate.arrange(100, 1.0f);  // a long column
        EXPECT_FLOAT_EQ(plate.depth, limit > 100 ? 400.0f : 150.0f) << limit;
    }
    CPlate small(5);
    small.arrange(50, 0.0f);  // more members than slots were made
    EXPECT_EQ(small.slotCount, small.capacity);
}

TEST_F(CPlateTest, PlaceKeepsItsDistanceOnlyWhileSlow) {
    CPlate plate(100);
    plate.arrange(10, 0.0f);
    Vector3f anchor{0.0f, 0.0f, 0.0f};
    Vector3f slow{3.0f, 0.0f, 4.0f};  // exactly 5
    plate.place(anchor, 0.0f, slow);
    // The length of (3, 0, 4) still counts as slow, so a gap of 30 is added to the depth. At speed
    // 6 the gap is gone and the depth alone remains.
    EXPECT_NEAR(plate.centre.z, 30.0f + plate.depth, 1e-4f);
    Vector3f fast{6.0f, 0.0f, 0.0f};
    plate.place(anchor, 0.0f, fast);
    EXPECT_NEAR(plate.centre.z, plate.depth, 1e-4f);
    EXPECT_NEAR(plate.roundCentre.z, plate.roundRadius, 1e-4f);
}

TEST_F(CPlateTest, ReleasingASlotMovesLaterOwnersDown) {
    CPlate plate(100);
    plate.arrange(3, 0.0f);
    RecordingCreature budl[3];
    Listener listeners[3];
    for (int i = 0; i < 3; ++i) {
        plate.slots[i].owner.set(&budl[i]);
        plate.slots[i].listener = &listeners[i];
    }
    // The slots were filled directly, so both counters have to be set to match. The release must
    // take one off each.
    plate.assignedCount = 3;
    plate.colourCount[1] = 3;
    auto log = std::make_unique<CapturedLog>();
    plate.releaseSlot(&budl[0], 1, 0);
    EXPECT_EQ(plate.slotCount, 2);
    EXPECT_EQ(plate.assignedCount, 2);
    EXPECT_EQ(plate.colourCount[1], 2);
    EXPECT_EQ(plate.getObject(0), &budl[1]);
    EXPECT_EQ(plate.getObject(1), &budl[2]);
    EXPECT_EQ(listeners[1].slotIndex, 0);
    EXPECT_EQ(listeners[2].slotIndex, 1);
    EXPECT_EQ(budl[0].refCount, 0);
    EXPECT_EQ(budl[1].refCount, 1);
    EXPECT_EQ(log->take().find("try to release"), std::string::npos);

    // Assignment alone would build the new capture while the old one still existed and destroy the
    // old one afterwards. The reset makes one end before the other begins.
    log.reset();
    log = std::make_unique<CapturedLog>();
    plate.releaseSlot(&budl[0], 1, 0);  // not its slot: logged, released anyway
    const std::string text = log->take();
    EXPECT_NE(text.find("cPlate:  "), std::string::npos);
    EXPECT_NE(text.find(" try to release slot (0) but owner is "), std::string::npos);
    EXPECT_NE(text.find(" sorry ..."), std::string::npos);
    EXPECT_EQ(plate.getObject(0), &budl[2]);
}

TEST_F(CPlateTest, DebugDrawingOnlyWhileSwitchedOn) {
    ambrel::test::RecordingGraphics gfx;
    CPlate plate(100);
    plate.arrange(2, 0.0f);
    plate.assignedCount = 2;
    plate.draw(gfx);
    EXPECT_TRUE(gfx.lines.empty());
    CPlate::drawDebug = true;
    plate.draw(gfx);
    // The flag is static and would stay on for later plates too, so it is switched back before the
    // result is checked.
    CPlate::drawDebug = false;
    EXPECT_FALSE(gfx.lines.empty());
}

}  // namespace
