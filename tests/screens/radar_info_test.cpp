// The radar's list of ship-part holders: each holder once in the alive list, moved to the dead list
// when it lets its part go.
#include "game/screens/radar_info.h"

#include <gtest/gtest.h>

#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

int count(const CoreNode& list) {
    int n = 0;
    for (const CoreNode* c = list.child; c != nullptr; c = c->next) ++n;
    return n;
}

TEST(RadarInfo, HoldersAreAttachedOnceAndMoveToTheDeadList) {
    ScopedTestSystem system;
    RadarInfo radar;
    EXPECT_STREQ(radar.alive.name, "alive");
    EXPECT_STREQ(radar.dead.name, "dead ");
    // Only the holders' addresses are kept.
    int holders[2] = {};
    auto* first = reinterpret_cast<Creature*>(&holders[0]);
    auto* second = reinterpret_cast<Creature*>(&holders[1]);
    radar.attach(first);
    radar.attach(first);  // the second attempt is refused
    radar.attach(second);
    EXPECT_EQ(count(radar.alive), 2);
    EXPECT_TRUE(radar.detach(first));
    EXPECT_FALSE(radar.detach(first));
    EXPECT_FALSE(radar.isAttached(first));
    EXPECT_TRUE(radar.isAttached(second));
    EXPECT_EQ(count(radar.alive), 1);
    ASSERT_EQ(count(radar.dead), 1);
    EXPECT_EQ(static_cast<RadarInfo::PartsInfo*>(radar.dead.child)->holder, first);
}

}  // namespace
}  // namespace ambrel::test
