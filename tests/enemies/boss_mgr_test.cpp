// The boss manager as the generators reach it: the pool counts of the kinds a stage uses, and
// births through the generator object.
#include "game/enemies/boss_mgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <vector>

#include "game/world/gen_objects.h"
#include "game/world/generator.h"
#include "tests/support/test_system.h"

namespace {

class BossMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        bossMgr = new (gsys->alloc(sizeof(BossMgr))) BossMgr;
        saved_ = generatorHooks();
        GeneratorHooks hooks = saved_;
        hooks.createBoss = [](int kind, BirthInfo& info, const GenObjectBoss& part) -> Creature* {
            return bossMgr->create(kind, info, part);
        };
        hooks.countBossUse = [](int kind, int count) { bossMgr->countUse(kind, count); };
        setGeneratorHooks(hooks);
    }
    void TearDown() override {
        setGeneratorHooks(saved_);
        bossMgr = nullptr;
    }

    ambrel::test::ScopedTestSystem system_;
    GeneratorHooks saved_;
    Generator generator_;
};

TEST_F(BossMgrTest, KindsCountInTheirLoadSlots) {
    struct Case {
        int kind;
        int count;
        std::vector<int> raised;  // slots raised by 1, or by the count for kind 4
    };
    const Case cases[] = {{0, 1, {0}}, {2, 1, {2, 7, 8}}, {4, 3, {4}}, {6, 1, {6}},
                          {7, 1, {9}}, {9, 2, {11}},      {10, 1, {}}, {-1, 1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        for (std::int32_t& slot : bossMgr->needed) slot = 0;
        GenObjectBoss part;
        part.kind = c.kind;
        part.updateUseList(generator_, c.count);
        for (int slot = 0; slot < BossMgr::kPools; ++slot) {
            const bool raised = std::find(c.raised.begin(), c.raised.end(), slot) != c.raised.end();
            EXPECT_EQ(bossMgr->needed[slot], raised ? (c.kind == 4 ? c.count : 1) : 0) << slot;
        }
    }
}

TEST_F(BossMgrTest, AGeneratorBirthsNothingWithoutABossInItsPool) {
    GenObjectBoss part;
    part.unpack(0x3210);
    BirthInfo info;
    info.generator = &generator_;
    EXPECT_EQ(part.birth(info), nullptr);  // the stage loaded no Spider
    part.kind = 12;                        // no boss of that kind
    EXPECT_EQ(part.birth(info), nullptr);
    EXPECT_EQ(bossMgr->getSize(), 0);
}

}  // namespace
