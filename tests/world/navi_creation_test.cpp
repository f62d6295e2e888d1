// What the captain manager makes with each captain (effects, collision parts from the model, the
// memory labels) and what the frame update does with them (water ripples, parts on the model).
#include <gtest/gtest.h>

#include <deque>

#include "game/world/budlet/budl_motion_table.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/items/game_effects.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/obj_coll_info.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "tests/world/item_effects_test.h"

namespace t = ambrel::test;

namespace {

class NaviCreationTest : public t::ItemEffectsTest {
protected:
    void SetUp() override {
        ItemEffectsTest::SetUp();
        BudlMotionTable::clear();
        naviMgr = nullptr;
    }
    void TearDown() override {
        naviMgr = nullptr;
        BudlMotionTable::clear();
        ItemEffectsTest::TearDown();
    }
    NaviMgr& manager() {
        t::StdoutCapture quiet;
        naviMgr = ambrel::heapNew<NaviMgr>(1);
        return *naviMgr;
    }
};

TEST_F(NaviCreationTest, EachCaptainGetsItsEffectsAndTheModelsCollisionPartsUnderTheirLabels) {
    MemStat::create();
    NaviMgr& mgr = manager();
    Navi& first = *mgr.birthNavi();
    ASSERT_NE(first.burnEffect, nullptr);
    EXPECT_NE(first.rippleEffect, nullptr);
    EXPECT_NE(first.slimeEffect, nullptr);
    EXPECT_EQ(first.burnEffect->velocity, &first.velocity);
    EXPECT_EQ(first.drawer.navi, &first);
    MemInfo* effects = MemStat::root()->find("naviEff");
    ASSERT_NE(effects, nullptr);
    EXPECT_GT(effects->bytes, 0);
    EXPECT_NE(MemStat::root()->find("naviCaster"), nullptr);
    MemStat::destroy();

    // A model with a centre, an antenna and four more parts: the first five are taken.
    Shape model;
    std::deque<ObjCollInfo> nodes;
    const FourCharId ids[] = {"cent", "ante", "rhnd", "lhnd", "foot", "head"};
    for (const FourCharId id : ids) {
        ObjCollInfo& node = nodes.emplace_back();
        node.id = id;
        model.collInfos.add(&node);
    }
    mgr.shapeObjects[0]->shape = &model;
    mgr.shapeObjects[1] = mgr.shapeObjects[0];
    Navi* second;
    {
        t::StdoutCapture tooMany;
        second = static_cast<Navi*>(mgr.createObject());
    }
    ASSERT_NE(second->collInfo, nullptr);
    EXPECT_EQ(second->collInfo->capacity, 5);
    ASSERT_EQ(second->collInfo->partCount, 5);
    EXPECT_NE(second->collInfo->findPart(FourCharId{"ante"}.value), nullptr);
    EXPECT_EQ(second->collInfo->findPart(FourCharId{"head"}.value), nullptr);
    EXPECT_EQ(second->collInfo->getPart(0)->flag, 1);
    EXPECT_EQ(second->collInfo->getPart(0)->active, 1);

    // A part with no joint stays where the model puts it: the update places it.
    second->position = Vector3f{200.0f, 0.0f, 300.0f};
    second->collInfo->getPart(1)->centre = Vector3f{-1.0f, -1.0f, -1.0f};
    second->placeCollisionParts();
    EXPECT_NE(second->collInfo->getPart(1)->centre.x, -1.0f);
    mgr.shapeObjects[0]->shape = nullptr;
}

TEST_F(NaviCreationTest, WadingStartsOneRippleThatEndsOnDryGround) {
    NaviMgr& mgr = manager();
    Navi& navi = *mgr.birthNavi();
    navi.reset();
    CollTriangle water;
    water.mapCode = static_cast<int>(5u << 29);
    CollTriangle ground;
    const int before = running();
    navi.groundTriangle = &water;
    navi.updateWater();
    EXPECT_TRUE(navi.rippleEffect->running());
    const int wading = running();
    EXPECT_GT(wading, before);
    navi.updateWater();
    navi.updateWater();
    EXPECT_EQ(running(), wading);  // one ripple however long it wades
    navi.groundTriangle = &ground;
    navi.updateWater();
    EXPECT_FALSE(navi.rippleEffect->running());
}

}  // namespace
