#include "src/sysBrisel/world/creature_ref.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/sysBrisel/stream_fixtures.h"
#include "tests/sysBrisel/world_fixtures.h"

namespace {

using ambrel::test::CapturedLog;
using ambrel::test::RecordingCreature;
using ambrel::test::RecordingMgr;

class CreatureRefTest : public ambrel::test::WorldTest {};

TEST_F(CreatureRefTest, SetCountsAndReleases) {
    RecordingCreature a, b;
    CreatureRef ref;
    EXPECT_EQ(ref.get(), nullptr);
    ref.set(&a);
    EXPECT_EQ(ref.get(), &a);
    EXPECT_EQ(a.refCount, 1);
    ref.set(&a);  // down one and up one
    EXPECT_EQ(a.refCount, 1);
    ref.set(&b);
    EXPECT_EQ(a.refCount, 0);
    EXPECT_EQ(b.refCount, 1);
    b.refCount = 0;  // someone else dropped a count it never took
    ref.reset();
    EXPECT_EQ(b.refCount, 0);  // never below 0
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(CreatureRefTest, MoveFromCarriesTheCount) {
    RecordingCreature a;
    CreatureRef from, to;
    from.set(&a);
    to.moveFrom(from);
    EXPECT_EQ(to.get(), &a);
    EXPECT_EQ(from.get(), nullptr);
    EXPECT_EQ(a.refCount, 1);
}

// A referenced creature that dies stays dying until the reference goes; one whose reference is
// never released is forced free, and its reused slot is not touched by the stale reference.
TEST_F(CreatureRefTest, KilledReferencedCreatureDiesOnlyWhenReleased) {
    RecordingMgr pool(1);
    RecordingCreature* creature = pool.spawn();
    CreatureRef ref;
    ref.set(creature);
    creature->kill(false);
    EXPECT_EQ(pool.status[0], MonoObjectMgr::kDying);
    ref.reset();
    EXPECT_EQ(pool.status[0], MonoObjectMgr::kDying);
    pool.update();
    EXPECT_EQ(pool.status[0], MonoObjectMgr::kFree);
    EXPECT_EQ(pool.getSize(), 0);
}

TEST_F(CreatureRefTest, StaleReferenceLeavesTheSlotsNewOccupantAlone) {
    CapturedLog log;
    RecordingMgr pool(1);
    RecordingCreature* first = pool.spawn();
    CreatureRef stale;
    stale.set(first);
    first->kill(false);
    pool.update();  // still referenced: logged and forced to 0
    EXPECT_EQ(pool.status[0], MonoObjectMgr::kDying);
    log.stream.flush();  // the line carries no line end of its own
    EXPECT_NE(log.take().find(" objetcts[0] : water cannot die ! 1 cnt"), std::string::npos);
    pool.update();
    ASSERT_EQ(pool.status[0], MonoObjectMgr::kFree);

    RecordingCreature* second = pool.spawn();
    ASSERT_EQ(second, first);  // the same entry, a new life
    CreatureRef fresh;
    fresh.set(second);
    EXPECT_EQ(stale.get(), nullptr);
    EXPECT_TRUE(stale.isStale());
    stale.reset();
    EXPECT_EQ(second->refCount, 1);
    second->kill(false);
    EXPECT_EQ(pool.status[0], MonoObjectMgr::kDying);  // the new reference still holds it
    fresh.reset();
    pool.update();
    EXPECT_EQ(pool.status[0], MonoObjectMgr::kFree);
}

}  // namespace
