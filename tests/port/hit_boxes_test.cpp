#include "game/port/card/hit_boxes.h"

#include <gtest/gtest.h>

namespace ambrel::input {
namespace {

// Three slots 100 units wide with centres 200 apart, as the file-select screen lays them out.
const HitBox kSlots[] = {{0, 50, 200, 150, 300}, {1, 250, 200, 350, 300}, {2, 450, 200, 550, 300}};

int pick(int x, int y, int current) {
    int id = -1;
    return pickHitBoxIn(kSlots, 3, x, y, current, &id) ? id : -1;
}

TEST(HitBoxes, WidenedBoxesSplitTheGaps) {
    EXPECT_EQ(pick(100, 250, -1), 0);
    EXPECT_EQ(pick(199, 250, -1), 0);  // the gap up to the midpoint is slot 0's
    EXPECT_EQ(pick(201, 250, -1), 1);
    EXPECT_EQ(pick(0, 250, -1), 0);    // the first box widens by half the distance to its neighbour
    EXPECT_EQ(pick(100, 160, -1), 0);  // half height grows to the half width
    EXPECT_EQ(pick(100, 100, -1), -1);
}

TEST(HitBoxes, TheCurrentBoxKeepsAMargin) {
    // 10 units past the midpoint toward slot 1 keep slot 0 while it is highlighted.
    EXPECT_EQ(pick(210, 250, 0), 0);
    EXPECT_EQ(pick(210, 250, 2), 1);
    EXPECT_EQ(pick(230, 250, 0), 1);
}

TEST(HitBoxes, FrameListMergesIdsAndRecordsHits) {
    beginHitBoxes();
    int id = -1;
    EXPECT_FALSE(pickHitBox(10, 10, -1, &id));
    EXPECT_TRUE(pointerUsedThisFrame());
    addHitBox({4, 0, 0, 10, 10});
    addHitBox({4, 20, 0, 30, 10});  // one box from 0 to 30
    EXPECT_TRUE(pickHitBox(15, 5, -1, &id));
    EXPECT_EQ(id, 4);
    EXPECT_TRUE(hitBoxHit());
}

}  // namespace
}  // namespace ambrel::input
