#pragma once
// One captain and a Budl pool on a test system, with the day's manager globals naming nothing
// else: the Budlet tests build what more they need on it.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>

#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/test_system.h"

namespace ambrel::test {

class BudletWorldTest : public testing::Test {
protected:
    // poolSize 0: the test makes its pool itself with usePool. A second captain is the manager's
    // to birth.
    explicit BudletWorldTest(int poolSize, bool publishCaptains = false, int captains = 1)
        : poolSize_(poolSize), publishCaptains_(publishCaptains), captains_(captains) {}

    void SetUp() override {
        system_.emplace(std::size_t(16) << 20);
        naviMgr = nullptr;
        itemMgr = nullptr;
        budlMgr = nullptr;
        GameStat::clearDay();
        stageList().current = &stage_;
        gsys->frameDt = 1.0f / 30.0f;
        configure();
        navis_.emplace(captains_);
        if (publishCaptains_) naviMgr = &*navis_;
        captain_ = navis_->birthNavi();
        if (poolSize_ > 0) usePool(poolSize_);
    }
    void TearDown() override {
        budlMgr = nullptr;
        budls_.reset();
        releaseOthers();
        naviMgr = nullptr;
        navis_.reset();
        itemMgr = nullptr;
        stageList().current = nullptr;
        GameStat::clearDay();
        system_.reset();
    }
    // Before the managers are made: the test's frame rate, printing and records.
    virtual void configure() {}
    // After the Budl pool went, before the captains go.
    virtual void releaseOthers() {}

    void usePool(int size) {
        budls_.emplace(captain_, size);
        budlMgr = &*budls_;
    }

    std::optional<ScopedTestSystem> system_;
    StageInfo stage_;
    std::optional<NaviMgr> navis_;
    Navi* captain_ = nullptr;
    std::optional<BudlMgr> budls_;

private:
    int poolSize_;
    bool publishCaptains_;
    int captains_;
};

}  // namespace ambrel::test
