#pragma once
// An item pool with the day's effect manager and game effect table, over the `day` profile's
// effect files in a temporary folder: the item tests that look at the effects their items start.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "game/screens/effect_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/items/game_effects.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::test {

class ItemEffectsTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_TRUE(writeAssetProfile(AssetProfile::Day, path("assets")));
        system_.emplace(std::size_t(32) << 20);
        gsys->frameDt = 1.0f / 30.0f;
        GameStat::clearDay();
        itemMgr = nullptr;
        mapMgr = nullptr;
        StdoutCapture quiet;
        effects_.emplace();
        buildGameEffects(table_);
        GameCoreSection::effectTable = &table_;
        items_.emplace();
        itemMgr = &*items_;
    }
    void TearDown() override {
        GameCoreSection::effectTable = nullptr;
        itemMgr = nullptr;
        items_.reset();
        effects_.reset();
        GameStat::clearDay();
        gsys->resetHeap(gsys->currentHeap);
        system_.reset();
        TempDirTest::TearDown();
    }
    int running() const { return effects_->ptclMgr.activeGenerators() + effects_->drawOnlyMgr.activeGenerators(); }
    // Every effect killed, the freed generators of both managers back on their free lists and all
    // of them taken again by other effects.
    std::vector<zen::particleGenerator*> killAllAndReuse() {
        effects_->killAll();
        effects_->ptclMgr.step(0.0f);
        effects_->drawOnlyMgr.step(0.0f);
        std::vector<zen::particleGenerator*> others;
        while (zen::particleGenerator* g = effects_->create(0, {})) others.push_back(g);
        while (zen::particleGenerator* g = effects_->createDrawOnly(0, {})) others.push_back(g);
        return others;
    }

    std::optional<ScopedTestSystem> system_;
    std::optional<EffectMgr> effects_;
    GameEffectTable table_;
    std::optional<ItemMgr> items_;
};

}  // namespace ambrel::test
