// Water for the Budlets: a falling drop that lands leaves a puddle; the puddle splashes for a
// captain and not for a Budlet, and vanishes once drunk.
#include "game/world/items/water_item.h"

#include <gtest/gtest.h>

#include <optional>

#include "src/sysBrisel/collision/coll_event.h"
#include "tests/support/output_capture.h"
#include "tests/world/budlet_world_test.h"

namespace {

namespace t = ambrel::test;

// Steps water items through their states by hand, on an item manager that belongs to the fixture
// and is published through the global itemMgr. Tests make an item with born(), start it with
// startAI(), then feed it updates, callbacks and events, checking aiState after each step. Removal
// shows as a falling item count, so the order of calls within a test matters.
class WaterItemTest : public t::BudletWorldTest {
protected:
    WaterItemTest() : BudletWorldTest(2, true) {}
    void SetUp() override {
        BudletWorldTest::SetUp();
        items_.emplace();
        itemMgr = &*items_;
    }
    // The global is cleared before the manager is destroyed, so itemMgr never points at a dead
    // object.
    void releaseOthers() override {
        itemMgr = nullptr;
        items_.reset();
    }
    // A wrong or missing item records a failure but still returns null, so a caller has to check
    // before relying on it. Every item starts at x = 10, the value the position checks compare
    // with.
    MizuItem* born(int type) {
        auto* item = dynamic_cast<MizuItem*>(items_->birth(type));
        EXPECT_NE(item, nullptr);
        Vector3f at{10.0f, 0.0f, 0.0f};
        if (item != nullptr) item->init(at);
        return item;
    }
    // Drops and puddles share one class, so the cast alone cannot tell them apart; objType does.
    // Gives null when there is no puddle.
    MizuItem* puddle() {
        for (int i = items_->getFirst(); !items_->isDone(i); i = items_->getNext(i)) {
            auto* water = dynamic_cast<MizuItem*>(items_->getObject(i));
            if (water != nullptr && water->objType == MizuItem::kPuddleType) return water;
        }
        return nullptr;
    }

    std::optional<ItemMgr> items_;
};

TEST_F(WaterItemTest, ALandedDropLeavesAPuddleAndGoes) {
    t::StdoutCapture out;
    MizuItem* drop = born(MizuItem::kFallWaterType);
    drop->startAI(0);
    EXPECT_EQ(drop->aiState, MizuItem::kStart);
    drop->doAI();
    EXPECT_EQ(drop->aiState, MizuItem::kFalling);
    // The landing is reported by hand and only changes the state; the next update goes on to
    // kEmit.
    drop->bounceCallback();
    EXPECT_EQ(drop->aiState, MizuItem::kLanded);
    drop->update();
    EXPECT_EQ(drop->aiState, MizuItem::kEmit);
    MizuItem* water = puddle();
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->aiState, MizuItem::kAppear);
    EXPECT_FLOAT_EQ(water->position.x, 10.0f);
    // This update removes the drop, so the pointer is not used afterwards.
    drop->update();
    EXPECT_EQ(items_->getSize(), 1) << "the drop is gone, the puddle stays";
    water->update();
    EXPECT_EQ(water->aiState, MizuItem::kIdle);
}

TEST_F(WaterItemTest, APuddleSplashesForACaptainAndVanishesOnceDrunk) {
    t::StdoutCapture out;
    MizuItem* water = born(MizuItem::kPuddleType);
    water->startAI(0);
    water->update();
    ASSERT_EQ(water->aiState, MizuItem::kIdle);
    Budl* budl = budlMgr->birthBudl();
    ASSERT_NE(budl, nullptr);
    CollEvent byBudl(budl, nullptr);
    water->collisionCallback(byBudl);
    EXPECT_EQ(water->aiState, MizuItem::kIdle) << "a Budlet makes no splash";
    CollEvent byCaptain(captain_, nullptr);
    water->collisionCallback(byCaptain);
    EXPECT_EQ(water->aiState, MizuItem::kSplash);
    // One update ends the splash, so the drunk event below arrives in kIdle.
    water->update();
    EXPECT_EQ(water->aiState, MizuItem::kIdle);
    water->sendUserEvent(MizuItem::kUserDrunk);
    EXPECT_EQ(water->aiState, MizuItem::kVanish);
    EXPECT_FALSE(water->isAlive()) << "no Budlet drinks it again";
    water->update();
    EXPECT_EQ(items_->getSize(), 0) << "drunk, it goes";
}

// Both kinds move as creatures each update (a drop that has landed as well), and hold still while
// the world is frozen: neither moves nor changes state.
TEST_F(WaterItemTest, WaterMovesAsACreatureUnlessTheWorldIsFrozen) {
    t::StdoutCapture out;
    struct Case {
        int type;
        std::int32_t state;
    };
    const Case cases[] = {{MizuItem::kPuddleType, MizuItem::kAppear}, {MizuItem::kFallWaterType, MizuItem::kLanded}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        MizuItem* water = born(c.type);
        ASSERT_NE(water, nullptr);
        water->startAI(0);
        // Set after startAI(), which picks a starting state itself.
        water->aiState = c.state;
        water->flags |= Creature::kFlying;
        // The freeze is static and outlives the item, so it is set back to 0 below within the same
        // case.
        ItemCreature::freeze = -1;
        water->velocity = water->targetVelocity = Vector3f{30.0f, 0.0f, 0.0f};
        water->update();
        EXPECT_FLOAT_EQ(water->position.x, 10.0f);
        EXPECT_EQ(water->aiState, c.state);
        ItemCreature::freeze = 0;
        water->update();
        EXPECT_GT(water->position.x, 10.0f);
        water->kill(false);
    }
}

}  // namespace
