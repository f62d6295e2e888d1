#pragma once
// The check that what a creature or item starts only draws: in a deterministic day it runs on the
// draw-only effects and leaves the simulation stream (and so the day's state hash) alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/screens/effect_mgr.h"
#include "tests/support/output_capture.h"

namespace ambrel::test {

// Every effect gone, both managers' freed generators back on their free lists.
inline void clearEffects(EffectMgr& effects) {
    effects.killAll();
    effects.ptclMgr.step(0.0f);
    effects.drawOnlyMgr.step(0.0f);
}

// What starts the effects of one case, named for the failure's trace.
struct DrawOnlyCase {
    const char* name;
    std::function<void()> start;
};

// Runs each case's start in a freshly seeded deterministic day on cleared effects: it starts nothing
// on the world's effects and something on the draw-only ones, and over `frames` effect updates the
// draw-only stream moves while the simulation stream stays where the start left it (a start may
// draw from it for the game's own choices).
inline void expectOnlyDrawOnlyEffects(EffectMgr& effects, const std::function<void()>& start, int frames = 60) {
    clearEffects(effects);
    det::setRunModes(true, false);
    det::reseedDay(1, 0);
    const std::uint32_t draws = det::drawStreamState();
    std::uint32_t simulation = 0;
    int worldGenerators = 0, drawOnlyGenerators = 0;
    {
        const bool failedBefore = ::testing::Test::HasFailure();
        StdoutCapture quiet;
        start();
        simulation = det::simulationStreamState();
        worldGenerators = effects.ptclMgr.activeGenerators();
        drawOnlyGenerators = effects.drawOnlyMgr.activeGenerators();
        for (int frame = 0; frame < frames; ++frame) effects.update();
        // What `start` checked itself went to the captured output: shown when it failed.
        const std::string text = quiet.take();
        if (!failedBefore && ::testing::Test::HasFailure()) std::fputs(text.c_str(), stdout);
    }
    const std::uint32_t simulationAfter = det::simulationStreamState();
    const std::uint32_t drawsAfter = det::drawStreamState();
    det::setRunModes(false, false);
    clearEffects(effects);
    EXPECT_EQ(worldGenerators, 0) << "started on the world's effects";
    EXPECT_GT(drawOnlyGenerators, 0) << "nothing started on the draw-only effects";
    EXPECT_EQ(simulationAfter, simulation) << "the effects drew from the simulation stream";
    EXPECT_NE(drawsAfter, draws) << "the draw-only stream did not move";
}

inline void expectOnlyDrawOnlyEffects(EffectMgr& effects, const std::vector<DrawOnlyCase>& cases) {
    for (const DrawOnlyCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectOnlyDrawOnlyEffects(effects, c.start);
    }
}

}  // namespace ambrel::test
