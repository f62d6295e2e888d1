#pragma once
// The check that what an enemy or a boss starts only draws: started at the top of a deterministic
// day with every effect gone, it runs on the draw-only effects alone, and over its first two
// seconds it moves the draw-only stream and leaves the simulation stream where it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/screens/effect_mgr.h"

namespace ambrel::test {

inline void expectDrawsOnly(EffectMgr& effects, const std::function<void()>& start) {
    constexpr int kFrames = 60;
    det::setRunModes(true, false);
    effects.killAll();
    effects.ptclMgr.step(0.0f);
    effects.drawOnlyMgr.step(0.0f);
    det::reseedDay(1, 0);
    const std::uint32_t simulation = det::simulationStreamState();
    const std::uint32_t draws = det::drawStreamState();
    start();
    EXPECT_EQ(effects.ptclMgr.activeGenerators(), 0);
    EXPECT_GT(effects.drawOnlyMgr.activeGenerators(), 0);
    for (int frame = 0; frame < kFrames; ++frame) effects.update();
    EXPECT_EQ(det::simulationStreamState(), simulation);
    EXPECT_NE(det::drawStreamState(), draws);
    det::setRunModes(false, false);
    effects.killAll();
}

}  // namespace ambrel::test
