// The day's game effects: the table's entries and their captains, effects that start nothing new
// while they run, and the particles that the whistles, beams and slime steer.
#include "game/world/items/game_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/world/captains/navi.h"
#include "tests/support/output_capture.h"
#include "tests/world/item_effects_test.h"

namespace {

namespace t = ambrel::test;

class GameEffectsTest : public t::ItemEffectsTest {};

TEST_F(GameEffectsTest, TheWhistlesAndFlutesBelongToTheirCaptainsAndTheSecondFallsBackToTheFirst) {
    t::StdoutCapture quiet;
    Navi first(nullptr, 0), second(nullptr, 1);
    const auto whistle = [](GameEffectTable& table, int n) {
        auto* w = dynamic_cast<NaviWhistle*>(table.entries[n]);
        return w != nullptr ? w->captain : nullptr;
    };
    const auto flute = [](GameEffectTable& table, int n) {
        auto* f = dynamic_cast<NaviFue*>(table.entries[n]);
        return f != nullptr ? f->captain : nullptr;
    };
    struct Case {
        Navi* first;
        Navi* second;
        Navi* owner1;
        Navi* owner2;
    };
    for (const Case& c : {Case{&first, &second, &first, &second}, Case{&first, nullptr, &first, &first},
                          Case{nullptr, nullptr, nullptr, nullptr}}) {
        GameEffectTable table;
        buildGameEffects(table, c.first, c.second);
        EXPECT_EQ(whistle(table, 1), c.owner1);
        EXPECT_EQ(whistle(table, 2), c.owner2);
        EXPECT_EQ(flute(table, 7), c.owner1);
        EXPECT_EQ(flute(table, 8), c.owner2);
        EXPECT_NE(dynamic_cast<GoalEffect*>(table.entries[0]), nullptr);
        EXPECT_NE(dynamic_cast<UfoSuckEffect*>(table.entries[21]), nullptr);
        EXPECT_NE(dynamic_cast<UfoSuikomiEffect*>(table.entries[22]), nullptr);
        for (int n : {23, 24}) {
            auto* beam = dynamic_cast<WhistleTemplate*>(table.entries[n]);
            ASSERT_NE(beam, nullptr);
            EXPECT_EQ(beam->ids[0], 290);
            EXPECT_EQ(beam->ids[1], 291);
        }
    }
}

// Draw-only effects run on pools and a random stream of their own: however many run, their pools
// used up, the world's effects get the same particles and draws of the simulation stream, and only
// the draw-only stream moves.
TEST_F(GameEffectsTest, DrawOnlyEffectsChangeNothingTheWorldsEffectsGet) {
    t::StdoutCapture quiet;
    ambrel::det::setRunModes(true, false);
    struct Run {
        std::uint32_t simulation, draw;
        int particles, freeParticles;
        int leastDrawOnlyFree;  // the draw-only pool's free particles at their fewest over the run
    };
    const auto run = [&](bool drawOnly) {
        effects_->killAll();
        effects_->ptclMgr.step(0.0f);
        effects_->drawOnlyMgr.step(0.0f);
        ambrel::det::reseedDay(1, 0);
        if (drawOnly) {
            while (effects_->createDrawOnly(49, Vector3f{}) != nullptr) {
            }
        }
        // A ripple: a kept effect, which runs through the 60 frames.
        zen::particleGenerator* world = effects_->create(14, Vector3f{5.0f, 0.0f, 5.0f});
        int leastDrawOnlyFree = effects_->drawOnlyMgr.freeParticles();
        for (int frame = 0; frame < 60; ++frame) {
            effects_->update();
            leastDrawOnlyFree = std::min(leastDrawOnlyFree, effects_->drawOnlyMgr.freeParticles());
        }
        return Run{ambrel::det::simulationStreamState(), ambrel::det::drawStreamState(),
                   world != nullptr ? world->particleCount() : -1, effects_->ptclMgr.freeParticles(),
                   leastDrawOnlyFree};
    };
    const Run alone = run(false);
    const Run beside = run(true);
    ambrel::det::setRunModes(false, false);
    EXPECT_GT(alone.particles, 0);
    EXPECT_EQ(beside.particles, alone.particles);
    EXPECT_EQ(beside.freeParticles, alone.freeParticles);
    EXPECT_EQ(beside.simulation, alone.simulation);
    EXPECT_NE(beside.draw, alone.draw);
    EXPECT_EQ(beside.leastDrawOnlyFree, 0) << "the draw-only pool ran out";
}

// The table's effects and the creatures' own ones only draw: in a deterministic day each starts and
// runs on the draw-only effects, so the simulation stream is where it would be without them.
TEST_F(GameEffectsTest, TheGameEffectsDrawNothingFromTheSimulationStream) {
    t::StdoutCapture quiet;
    Navi navi(nullptr, 0);
    GameEffectTable table;
    buildGameEffects(table, &navi);
    BurnEffect burn;
    RippleEffect ripple;
    SlimeEffect slime;
    std::vector<std::pair<std::string, KEffect*>> effects;
    for (int n = 0; n < GameEffectTable::kEntryCount; ++n) {
        if (table.entries[n] != nullptr) effects.emplace_back("entry " + std::to_string(n), table.entries[n]);
    }
    effects.insert(effects.end(), {{"burn", &burn}, {"ripple", &ripple}, {"slime", &slime}});
    const Vector3f from{10.0f, 0.0f, 10.0f}, to{10.0f, 80.0f, 10.0f};
    ambrel::det::setRunModes(true, false);
    for (const auto& [name, effect] : effects) {
        SCOPED_TRACE(name);
        effects_->killAll();
        effects_->ptclMgr.step(0.0f);
        effects_->drawOnlyMgr.step(0.0f);
        ambrel::det::reseedDay(1, 0);
        const std::uint32_t simulation = ambrel::det::simulationStreamState();
        const std::uint32_t draws = ambrel::det::drawStreamState();
        effect->emitAlong(from, to);
        EXPECT_EQ(effects_->ptclMgr.activeGenerators(), 0);
        EXPECT_GT(effects_->drawOnlyMgr.activeGenerators(), 0);
        for (int frame = 0; frame < 60; ++frame) effects_->update();
        EXPECT_EQ(ambrel::det::simulationStreamState(), simulation);
        EXPECT_NE(ambrel::det::drawStreamState(), draws);
        effect->kill();
    }
    ambrel::det::setRunModes(false, false);
    effects_->killAll();
}

// Each effect starts its generators once; while they run a second start adds none, and once
// killed it starts them anew.
TEST_F(GameEffectsTest, ARunningEffectStartsNothingNewUntilItIsKilled) {
    t::StdoutCapture quiet;
    Navi navi(nullptr, 0);
    NaviWhistle whistle(&navi);
    NaviFue flutes(&navi);
    WhistleTemplate beam(290, 291);
    UfoSuckEffect suck;
    UfoSuikomiEffect rise;
    SlimeEffect slime;
    BurnEffect burn;
    RippleEffect ripple;
    FreeLightEffect light;
    struct Case {
        const char* name;
        KEffect* effect;
        int generators;
    };
    const Vector3f from{10.0f, 0.0f, 10.0f}, to{10.0f, 80.0f, 10.0f};
    for (const Case& c :
         {Case{"whistle", &whistle, 3}, Case{"flutes", &flutes, NaviFue::kFlutes}, Case{"beam", &beam, 2},
          Case{"suck", &suck, 2}, Case{"rise", &rise, 1}, Case{"slime", &slime, 1}, Case{"burn", &burn, 2},
          Case{"ripple", &ripple, 2}, Case{"light", &light, 1}}) {
        const int before = running();
        c.effect->emitAlong(from, to);
        EXPECT_EQ(running(), before + c.generators) << c.name;
        c.effect->emitAlong(from, to);
        EXPECT_EQ(running(), before + c.generators) << c.name;
        c.effect->kill();
        c.effect->emitAlong(from, to);
        EXPECT_EQ(running(), before + 2 * c.generators) << c.name;
        c.effect->kill();
    }
}

// The day's effects the game starts and forgets (a footstep's dust, a hit's sparks) end by
// themselves once their cycle has run and their particles have lived out, so that they hand their
// generators back to the pool; those the game keeps (a free Budlet's glow, an Onion's spot and
// flow, an enemy's ripples) run until their holder finishes them.
TEST_F(GameEffectsTest, ForgottenEffectsEndByThemselvesAndKeptOnesRunUntilFinished) {
    t::StdoutCapture quiet;
    struct Case {
        int id;
        bool kept;
    };
    constexpr int kLongRun = 600;  // frames: far past any one-shot effect's cycle and lifetime
    for (const Case c : {Case{67, false}, Case{68, false}, Case{6, false}, Case{120, false}, Case{42, true},
                         Case{206, true}, Case{296, true}, Case{52, true}}) {
        zen::particleGenerator* g = effects_->create(c.id, {});
        ASSERT_NE(g, nullptr) << c.id;
        EXPECT_EQ(g->cycleCount == 0, c.kept) << c.id;
        const int lifetime = g->lifetime;
        const int lastsAtMost = g->cycleLength * std::max<int>(g->cycleCount, 1) + lifetime + 2;
        int frames = 0;
        bool emitted = false;
        for (; frames < kLongRun && effects_->activeContains(g); ++frames) {
            effects_->ptclMgr.step(1.0f);
            emitted = emitted || !g->particles.empty();
        }
        EXPECT_TRUE(emitted) << c.id;
        if (!c.kept) {
            EXPECT_LE(frames, lastsAtMost) << c.id;
            continue;
        }
        EXPECT_EQ(frames, kLongRun) << c.id;
        effects_->killGenerator(g);
        for (frames = 0; frames < kLongRun && effects_->activeContains(g); ++frames) effects_->ptclMgr.step(1.0f);
        EXPECT_LE(frames, lifetime + 2) << c.id;
    }
    EXPECT_EQ(effects_->ptclMgr.activeGenerators(), 0);
}

// An effect whose generators the effect system took back (every effect killed at once, as a cut
// scene's take-over does) and handed to other effects leaves them alone: it is no longer running,
// its hide, show and kill touch none of them, and its next start gets generators of its own.
TEST_F(GameEffectsTest, AnEffectWhoseGeneratorsWereTakenBackLeavesTheirNewOwnersAlone) {
    t::StdoutCapture quiet;
    Navi navi(nullptr, 0);
    quiet.take();  // only the captain's set-up prints; a failure below is shown
    NaviWhistle whistle(&navi);
    NaviFue flutes(&navi);
    WhistleTemplate beam(290, 291);
    UfoSuikomiEffect rise;
    SlimeEffect slime;
    BurnEffect burn;
    RippleEffect ripple;
    FreeLightEffect light;
    SimpleEffect simple(15);
    struct Case {
        const char* name;
        KEffect* effect;
        int generators;
    };
    const auto reclaimAll = [&] {
        effects_->killAll();
        effects_->ptclMgr.step(0.0f);
        effects_->drawOnlyMgr.step(0.0f);
    };
    const Vector3f from{10.0f, 0.0f, 10.0f}, to{10.0f, 80.0f, 10.0f};
    for (const Case& c :
         {Case{"whistle", &whistle, 3}, Case{"flutes", &flutes, NaviFue::kFlutes}, Case{"beam", &beam, 2},
          Case{"rise", &rise, 1}, Case{"slime", &slime, 1}, Case{"burn", &burn, 2}, Case{"ripple", &ripple, 2},
          Case{"light", &light, 1}, Case{"simple", &simple, 1}}) {
        SCOPED_TRACE(c.name);
        reclaimAll();
        c.effect->emitAlong(from, to);
        ASSERT_EQ(running(), c.generators);
        reclaimAll();
        ASSERT_EQ(running(), 0);
        std::vector<zen::particleGenerator*> others;
        while (zen::particleGenerator* g = effects_->create(15, Vector3f{})) others.push_back(g);
        while (zen::particleGenerator* g = effects_->createDrawOnly(49, Vector3f{})) others.push_back(g);
        if (const auto* owned = dynamic_cast<const OwnedEffect*>(c.effect)) {
            EXPECT_FALSE(owned->running());
        }
        c.effect->hide();
        EXPECT_TRUE(std::all_of(others.begin(), others.end(), [](const auto* g) { return g->visible(); }));
        for (zen::particleGenerator* g : others) g->state &= ~zen::particleGenerator::kVisible;
        c.effect->show();
        EXPECT_TRUE(std::none_of(others.begin(), others.end(), [](const auto* g) { return g->visible(); }));
        c.effect->kill();
        EXPECT_TRUE(std::none_of(others.begin(), others.end(), [](const auto* g) { return g->finishing(); }));
        reclaimAll();
        c.effect->emitAlong(from, to);
        EXPECT_EQ(running(), c.generators);
        c.effect->kill();
    }
    reclaimAll();
}

TEST_F(GameEffectsTest, AWhistleLineRunsItsParticlesOutAndBendsOnlyWhenItEndsLow) {
    struct Case {
        float endHeight;
        bool straight;
    };
    const Vector3f from{0.0f, 20.0f, 0.0f};
    for (const Case& c : {Case{35.0f, true}, Case{60.0f, true}, Case{34.9f, false}, Case{0.0f, false}}) {
        const Vector3f to{40.0f, c.endHeight, -20.0f};
        zen::particleMdl p;
        p.lifetime = 40;
        p.age = 10.0f;
        p.orientation = Vector3f{0.0f, 1.0f, 0.0f};
        steerAlongLine(p, from, to, from.y);
        EXPECT_FLOAT_EQ(p.origin.y, from.y) << c.endHeight;
        EXPECT_FLOAT_EQ(p.localPosition.x, 10.0f) << c.endHeight;
        EXPECT_FLOAT_EQ(p.localPosition.y, (c.endHeight - from.y) / 4.0f) << c.endHeight;
        // Without a map there is no ground to bend toward: a low line keeps the particle's direction.
        const Vector3f expected = c.straight ? to - from : Vector3f{0.0f, 1.0f, 0.0f};
        EXPECT_FLOAT_EQ(p.orientation.x, expected.x) << c.endHeight;
        EXPECT_FLOAT_EQ(p.orientation.y, expected.y) << c.endHeight;
    }
}

TEST_F(GameEffectsTest, ThePartsRiseIsPulledToTheShipAndSlimeDriftsWithItsCreature) {
    t::StdoutCapture quiet;
    UfoSuikomiEffect rise;
    const Vector3f from{10.0f, 5.0f, 10.0f}, to{10.0f, 85.0f, 10.0f};
    rise.emitAlong(from, to);
    const zen::particleGenerator* g = rise.generator(0);
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->attractor2.y, 80.0f);
    EXPECT_FLOAT_EQ(g->attractor2Strength, 0.0016f);
    EXPECT_FLOAT_EQ(g->vortexAxis.y, 1.0f);
    EXPECT_FLOAT_EQ(g->vortexSoftness, 400.0f);
    EXPECT_EQ(g->flags & (zen::pcr::kAttractor | zen::pcr::kVortex), zen::pcr::kAttractor | zen::pcr::kVortex);

    const Vector3f velocity{30.0f, 5.0f, -60.0f};
    SlimeEffect slime(&velocity);
    zen::particleMdl bubble;
    slime.invoke(nullptr, &bubble);
    EXPECT_NEAR(bubble.localPosition.x, 0.9f, 1e-5f);
    EXPECT_FLOAT_EQ(bubble.localPosition.y, 0.0f);
    EXPECT_NEAR(bubble.localPosition.z, -1.8f, 1e-5f);

    // The Onion's suction stops pushing its particles from the generator's 50th frame on.
    GoalEffect goal;
    zen::particleGenerator pushed;
    pushed.flags |= zen::pcr::kAcceleration;
    pushed.acceleration = Vector3f{0.0f, 2.0f, 0.0f};
    for (const int frame : {49, 50}) {
        pushed.ageFrames = std::int16_t(frame);
        EXPECT_TRUE(goal.invoke(&pushed));
        EXPECT_EQ((pushed.flags & zen::pcr::kAcceleration) != 0, frame < 50) << frame;
        EXPECT_FLOAT_EQ(pushed.acceleration.y, frame < 50 ? 2.0f : 0.0f) << frame;
    }
}

}  // namespace
