// The effects an enemy owns: its water ripples, the death and soul effects by its corpse size, the
// foot dust of the second family, all from the day's effect manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <optional>
#include <utility>

#include "game/audio/object_se_events.h"
#include "game/audio/se_system.h"
#include "game/audio/se_table.h"
#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_kinds_first.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "game/enemies/teki_strategy.h"
#include "game/enemies/yai_actions.h"
#include "game/enemies/yai_attack.h"
#include "game/enemies/yai_strategy.h"
#include "game/screens/pcr_definition.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/budl_motion_table.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/world/world_hooks.h"
#include "tests/enemies/draw_only_effects.h"
#include "tests/support/mod_writer.h"
#include "tests/support/output_capture.h"
#include "tests/world/item_effects_test.h"

namespace {

using TP = TekiParameters;
using zen::GeneratorParams;

class TekiEffectsTest : public ambrel::test::ItemEffectsTest {
protected:
    void SetUp() override {
        ItemEffectsTest::SetUp();
        savedPrint_ = gsys->debugPrint;
        gsys->debugPrint = 1;
        mgr_ = new (gsys->alloc(sizeof(TekiMgr))) TekiMgr(TekiMgr::kPoolSize);
        tekiMgr = mgr_;
    }
    void TearDown() override {
        if (rumble_.has_value()) {
            gameflow().rumbleMgr = nullptr;
            RumbleMgr::captainPosition = savedCaptain_;
            rumble_.reset();
        }
        tekiMgr = nullptr;
        gsys->debugPrint = savedPrint_;
        ItemEffectsTest::TearDown();
    }
    // The strategies (and models) of the kinds, as a stage start makes them.
    void startStage(std::initializer_list<int> kinds) {
        for (int kind : kinds) mgr_->usingType[kind] = 1;
        ambrel::test::StdoutCapture quiet;
        mgr_->startStage();
    }
    BTeki* born(int kind) {
        BTeki* teki = mgr_->newTeki(kind);
        if (teki != nullptr) teki->reset();
        return teki;
    }
    // Running (on either manager) and the enemy's.
    bool bound(const zen::particleGenerator* g, const BTeki& teki) const {
        return g != nullptr && effects_->activeContains(g) && g->owner == &teki;
    }

    bool paused(const zen::particleGenerator* g) const { return (g->state & GeneratorParams::kPaused) != 0; }

    // The game's rumble, with one captain standing at the origin.
    RumbleMgr& captainRumble() {
        rumble_.emplace();
        gameflow().rumbleMgr = &*rumble_;
        savedCaptain_ = RumbleMgr::captainPosition;
        RumbleMgr::captainPosition = [](int player, Vector3f& at) {
            at = Vector3f{};
            return player == 0;
        };
        return *rumble_;
    }
    // The rumble kinds running on the first captain's pad.
    std::vector<int> rumbled() const {
        std::vector<int> kinds;
        for (const RumbleMgr::Entry& entry : rumble_->channels[0]->entries)
            if (entry.curve != nullptr) kinds.push_back(entry.kind);
        return kinds;
    }

    TekiMgr* mgr_ = nullptr;
    int savedPrint_ = 0;
    std::optional<RumbleMgr> rumble_;
    RumbleMgr::CaptainPosition savedCaptain_ = nullptr;
};

// Three ripples follow the enemy, paused until it stands on water, sized by the kind's scale; a
// second reset takes no more generators; leaving play lets them fade and forgets them.
TEST_F(TekiEffectsTest, RipplesFollowTheEnemyAndShowOnlyOnWater) {
    mgr_->getTekiParameters(0)->params.setF(TP::kRippleScale, 2.0f);
    const int before = running();
    BTeki* teki = born(0);
    ASSERT_NE(teki, nullptr);
    EXPECT_EQ(running(), before + BTeki::kRippleSlots);
    for (zen::particleGenerator* ripple : teki->ripples) {
        ASSERT_TRUE(bound(ripple, *teki));
        EXPECT_EQ(ripple->followed, &teki->position);
        EXPECT_NE(ripple->state & GeneratorParams::kPaused, 0u);
    }
    teki->reset();
    effects_->drawOnlyMgr.step(0.0f);
    EXPECT_EQ(running(), before + BTeki::kRippleSlots);

    CollTriangle water, ground;
    water.mapCode = int(5u << 29);
    ground.mapCode = int(1u << 29);
    for (auto [triangle, paused] : {std::pair{&water, false}, {&ground, true}, {nullptr, true}}) {
        teki->groundTriangle = triangle;
        teki->doAI();
        for (zen::particleGenerator* ripple : teki->ripples)
            EXPECT_EQ((ripple->state & GeneratorParams::kPaused) != 0, paused);
    }

    zen::particleGenerator* first = teki->ripples[0];
    teki->kill(false);
    EXPECT_NE(first->state & GeneratorParams::kFinishing, 0u);
    for (zen::particleGenerator* ripple : teki->ripples) EXPECT_EQ(ripple, nullptr);
}

// A generator the pool took back (every effect killed at once) is no longer the enemy's: showing
// the ripples or leaving play touches the new holder's generators not at all.
TEST_F(TekiEffectsTest, FreedRipplesAreForgotten) {
    BTeki* teki = born(0);
    ASSERT_NE(teki, nullptr);
    const auto others = killAllAndReuse();
    ASSERT_FALSE(others.empty());
    teki->showRipples(true);
    for (zen::particleGenerator* ripple : teki->ripples) EXPECT_EQ(ripple, nullptr);
    teki->kill(false);
    for (zen::particleGenerator* g : others) EXPECT_EQ(g->state & GeneratorParams::kFinishing, 0u);
}

// The death effect is three in a row and the soul one, by corpse size; size 3 has none and an
// unknown size is reported.
TEST_F(TekiEffectsTest, DeathAndSoulEffectsFollowTheCorpseSize) {
    BTeki* teki = born(0);
    ASSERT_NE(teki, nullptr);
    struct Case {
        int size;
        int dead, soul;
        const char* line;
    };
    for (const Case& c : {Case{0, 3, 1, nullptr}, Case{2, 3, 1, nullptr}, Case{3, 0, 0, nullptr},
                          Case{4, 0, 0, "!createDeadEffect:"}}) {
        SCOPED_TRACE(c.size);
        teki->tekiParameters->params.setI(TP::kCarcassSize, c.size);
        ambrel::test::StdoutCapture out;
        const int before = running();
        teki->createDeadEffect();
        EXPECT_EQ(running(), before + c.dead);
        teki->createSoulEffect();
        EXPECT_EQ(running(), before + c.dead + c.soul);
        const std::string log = out.take();
        if (c.line != nullptr) {
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
        }
    }
}

// An enemy's own effects only draw: its ripples on water, its death and soul, a strategy's effect
// action and a kind's key effects run on the draw-only effects and leave the simulation stream alone.
TEST_F(TekiEffectsTest, TheEnemiesEffectsDrawNothingFromTheSimulationStream) {
    constexpr int kPalm = 7;
    startStage({0, kPalm});
    BTeki* teki = born(0);
    BTeki* palm = born(kPalm);
    ASSERT_NE(teki, nullptr);
    ASSERT_NE(palm, nullptr);
    teki->tekiParameters->params.setI(TP::kCarcassSize, 0);
    TaiEffectAction splash(-1, 15);
    const struct {
        const char* name;
        std::function<void()> start;
    } kCases[] = {
        {"ripples on water",
         [&] {
             teki->prepareEffects();
             teki->showRipples(true);
         }},
        {"death", [&] { teki->createDeadEffect(); }},
        {"soul", [&] { teki->createSoulEffect(); }},
        {"effect action", [&] { splash.start(*teki); }},
        {"key effects", [&] { palm->animationKey(BTeki::kEffectKeyType, 2); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ambrel::test::expectDrawsOnly(*effects_, c.start);
    }
}

// A hit effect on an enemy whose strategy keeps the default shows the spark where it struck, and
// is not taken as an attack.
TEST_F(TekiEffectsTest, AHitEffectShowsItsSparkAtThePointStruck) {
    BTeki* teki = born(0);
    ASSERT_NE(teki, nullptr);
    const int before = effects_->drawOnlyMgr.activeGenerators();
    const int simulated = effects_->ptclMgr.activeGenerators();
    InteractHitEffect hit(nullptr, Vector3f{5.0f, 1.0f, -2.0f}, Vector3f{0.0f, 0.0f, 1.0f}, nullptr);
    EXPECT_FALSE(teki->acceptInteraction(hit));
    EXPECT_EQ(effects_->drawOnlyMgr.activeGenerators(), before + 1);
    EXPECT_EQ(effects_->ptclMgr.activeGenerators(), simulated);
    EXPECT_EQ(teki->damage, 0.0f);
}

// What the mouth holds is eaten on the bite's key, each with the bite's splash where it was.
TEST_F(TekiEffectsTest, WhatTheMouthEatsShowsTheBitesSplashWhereItWas) {
    class Eaten final : public Creature {
    public:
        explicit Eaten(CreatureProp* props) : Creature(props) {}
        bool acceptInteraction(Interaction& interaction) override {
            killed = killed || interaction.kind == Interaction::Kill;
            return true;
        }
        void refresh(Graphics& /*gfx*/) override {}
        void doKill() override {}
        bool killed = false;
    };
    BTeki* teki = born(0);
    ASSERT_NE(teki, nullptr);
    CreatureProp props;
    Eaten inMouth(&props), onBody(&props);
    inMouth.flags |= Creature::kHeldInMouth;
    inMouth.position = Vector3f{3.0f, 0.0f, 4.0f};
    teki->stickers = &onBody;
    onBody.nextSticker = &inMouth;
    constexpr int kBite = 2;
    TAIAeatBudl eat(-1, kBite);
    yai::startMotion(*teki, kBite);
    teki->lastKey = 1;
    const int before = effects_->drawOnlyMgr.activeGenerators();
    EXPECT_TRUE(eat.act(*teki));
    EXPECT_TRUE(inMouth.killed);
    EXPECT_FALSE(onBody.killed);
    EXPECT_EQ(effects_->drawOnlyMgr.activeGenerators(), before + 2);
    teki->stickers = nullptr;
    onBody.nextSticker = nullptr;
}

// A kept effect slot finishes its earlier generator when it is given a new one.
TEST_F(TekiEffectsTest, AnEffectSlotKeepsOneGenerator) {
    BTeki* teki = born(0);
    ASSERT_NE(teki, nullptr);
    zen::particleGenerator* first = teki->startEffect(141, teki->position, 0);
    ASSERT_TRUE(bound(first, *teki));
    zen::particleGenerator* second = teki->startEffect(141, teki->position, 0);
    EXPECT_NE(first->state & GeneratorParams::kFinishing, 0u);
    EXPECT_EQ(teki->effects[0], second);
    teki->killEffects();
    EXPECT_EQ(teki->effects[0], nullptr);
    EXPECT_EQ(teki->ripples[0], nullptr);
}

// Leaving play, alone or with every enemy at once, reports each effect slot still holding a
// generator (the ripples are not slots).
TEST_F(TekiEffectsTest, LeavingPlayReportsEachEffectSlotStillHeld) {
    constexpr const char* kLine = "tekiyteki: KILL PTCL -----------------------------\n";
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all);
        BTeki* teki = born(0);
        ASSERT_NE(teki, nullptr);
        teki->startEffect(141, teki->position, 0);
        teki->startEffect(141, teki->position, 3);
        ambrel::test::StdoutCapture out;
        if (all) {
            mgr_->killAll();
        } else {
            teki->kill(false);
        }
        const std::string log = out.take();
        std::size_t lines = 0;
        for (std::size_t at = log.find(kLine); at != std::string::npos; at = log.find(kLine, at + 1)) ++lines;
        EXPECT_EQ(lines, 2u) << log;
    }
}

// Killed alone an enemy's effects are left to fade; killed with every enemy at once they go at
// once, particles and all.
TEST_F(TekiEffectsTest, KilledWithEveryEnemyAnEnemysEffectsGoAtOnce) {
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all);
        BTeki* teki = born(0);
        ASSERT_NE(teki, nullptr);
        zen::particleGenerator* held[] = {teki->startEffect(141, teki->position, 0),
                                          teki->startEffect(141, teki->position, 3)};
        for (zen::particleGenerator* g : held) ASSERT_TRUE(bound(g, *teki));
        ambrel::test::StdoutCapture quiet;
        if (all) {
            mgr_->killAll();
        } else {
            teki->kill(false);
        }
        const auto running =
            std::count_if(std::begin(held), std::end(held), [&](auto* g) { return effects_->activeContains(g); });
        if (all) {
            EXPECT_EQ(running, 0);
        } else {
            EXPECT_GT(running, 0);
        }
    }
}

// The kinds that keep generators start them with their strategy: the boulder's dust, the swallow's
// snore, the frog's and the napkid's drips wait paused; the shell's glow, the qurione's sparkle and
// the kinoko's eyes run. Hidden, the shell's glow and the kinoko's eyes pause; shown, they run again.
TEST_F(TekiEffectsTest, TheKindsStartTheGeneratorsTheyKeep) {
    struct Case {
        int kind;
        int slots;
        bool paused;
    };
    startStage({2, 4, 0, 11, 10, 6, 9});
    for (const Case& c : {Case{2, 1, true}, Case{4, 1, true}, Case{0, 2, true}, Case{11, 1, true}, Case{10, 1, false},
                          Case{6, 1, false}, Case{9, 2, false}}) {
        SCOPED_TRACE(TekiMgr::getKindName(c.kind));
        BTeki* teki = born(c.kind);
        ASSERT_NE(teki, nullptr);
        teki->startAI(0);
        for (int i = 0; i < BTeki::kEffectSlots; ++i) {
            zen::particleGenerator* g = teki->effect(i);
            EXPECT_EQ(g != nullptr, i < c.slots) << i;
            if (g != nullptr) {
                EXPECT_EQ(paused(g), c.paused) << i;
            }
        }
        if (c.kind == 10 || c.kind == 9) {
            TekiStrategy* strategy = mgr_->getStrategy(c.kind);
            teki->options &= ~BTeki::kVisible;
            strategy->placeEffects(*teki);
            EXPECT_TRUE(paused(teki->effect(0)));
            teki->options |= BTeki::kVisible;
            teki->position = Vector3f{30.0f, 0.0f, 40.0f};
            strategy->placeEffects(*teki);
            EXPECT_FALSE(paused(teki->effect(0)));
            EXPECT_GT(teki->effect(0)->position.x, 20.0f);
        }
        teki->kill(false);
    }
}

// The boulder's dust runs only while it rolls on ground (not on water, not in the air).
TEST_F(TekiEffectsTest, TheBouldersDustRunsOnGround) {
    startStage({2});
    BTeki* boulder = born(2);
    ASSERT_NE(boulder, nullptr);
    boulder->startAI(0);
    CollTriangle water, ground;
    water.mapCode = int(5u << 29);
    ground.mapCode = int(2u << 29);
    for (auto [triangle, running] : {std::pair{&ground, true}, {&water, false}, {nullptr, false}}) {
        boulder->groundTriangle = triangle;
        boulder->doAI();
        EXPECT_EQ(paused(boulder->effect(0)), !running);
    }
}

// A frog landing: the splash on water, the land effects elsewhere, and without ground the land
// after a log line.
TEST_F(TekiEffectsTest, ALandingSplashesOnWaterAndRaisesDustElsewhere) {
    BTeki* frog = born(0);
    ASSERT_NE(frog, nullptr);
    CollTriangle water, ground;
    water.mapCode = int(5u << 29);
    ground.mapCode = int(1u << 29);
    struct Case {
        CollTriangle* triangle;
        int effects;
        bool logged;
    };
    for (const Case& c : {Case{&water, 1, false}, Case{&ground, 2, false}, Case{nullptr, 2, true}}) {
        frog->groundTriangle = c.triangle;
        const int before = running();
        ambrel::test::StdoutCapture out;
        teki::landingSplash(*frog, 81, 82);
        const std::string log = out.take();
        EXPECT_EQ(running(), before + c.effects);
        EXPECT_EQ(log.find("!getPositionMapCode:") != std::string::npos, c.logged) << log;
    }
}

// The second family's joint effects sit at their collision parts: the beatle's eyes are put just
// before each eye after every step and shown from then on, the dororo's set is made at its birth,
// following its parts, with the mouth's glow paused until the birth ends.
TEST_F(TekiEffectsTest, TheSecondFamilysEffectsFollowTheirParts) {
    startStage({17, 22});
    BTeki* beatle = born(17);
    BTeki* dororo = born(22);
    ASSERT_NE(beatle, nullptr);
    ASSERT_NE(dororo, nullptr);
    for (BTeki* teki : {beatle, dororo}) {
        teki->startAI(0);
        for (int i = 0; i < 3; ++i) teki->doAI();
    }
    const struct {
        BTeki* teki;
        int slot;
        FourCharId part;
        bool follows;
    } kCases[] = {{beatle, 0, FourCharId{"me_l"}, false}, {beatle, 1, FourCharId{"me_r"}, false},
                  {dororo, 0, FourCharId{"leye"}, true},  {dororo, 1, FourCharId{"reye"}, true},
                  {dororo, 4, FourCharId{"mn01"}, true},  {dororo, 6, FourCharId{"kb01"}, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.slot);
        zen::particleGenerator* g = c.teki->effect(c.slot);
        ASSERT_TRUE(bound(g, *c.teki));
        CollPart* p = c.teki->collInfo->getSphere(c.part);
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(paused(g));
        if (c.follows) {
            EXPECT_EQ(g->followed, &p->centre);
            continue;
        }
        // 3 along the eye's first axis, 2 against its second, 2 out to its side along the third.
        Matrix4f m;
        p->getMatrix(m);
        const Vector3f off = g->position - p->centre;
        for (int axis = 0; axis < 3; ++axis) {
            const Vector3f column{m.m[0][axis], m.m[1][axis], m.m[2][axis]};
            const float expected[3] = {3.0f, -2.0f, c.slot == 0 ? -2.0f : 2.0f};
            EXPECT_NEAR(dot(off, column) / column.length(), expected[axis], 1e-3f) << axis;
        }
    }
    ASSERT_NE(dororo->effect(5), nullptr);
    EXPECT_TRUE(paused(dororo->effect(5)));
}

// Dazed after a swallow, the beatle lets the Budlets climb on between its motion's keys 2 and 3,
// with the glow at its mouth; the key 3 takes the glow away again.
TEST_F(TekiEffectsTest, TheDazedBeatleCanBeStuckToOnlyBetweenItsKeys) {
    constexpr int kDazed = 11;
    startStage({17});
    BTeki* beatle = born(17);
    ASSERT_NE(beatle, nullptr);
    beatle->startAI(0);
    beatle->doAI();
    CollPart* body = beatle->collInfo->getSphere(FourCharId{"cent"});
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isStickable());
    auto& strategy = static_cast<YaiStrategy&>(*mgr_->getStrategy(17));
    beatle->tekiState = kDazed;
    strategy.states[kDazed]->start(*beatle);
    const struct {
        int key;
        bool stickable;
        bool mouthGlow;
    } kSteps[] = {{2, true, false}, {4, true, true}, {3, false, false}};
    for (const auto& step : kSteps) {
        SCOPED_TRACE(step.key);
        beatle->animationKey(step.key, 0);
        beatle->doAI();
        EXPECT_EQ(beatle->tekiState, kDazed);
        EXPECT_EQ(body->isStickable(), step.stickable);
        EXPECT_EQ(bound(beatle->effect(2), *beatle), step.mouthGlow);
    }
}

// The suction pulls, from the attack motion's fifth frame, only the Budlets inside its cone: in
// front of the mouth, closer than the suction point and within the half-angle; each is blown toward
// the mouth. A Budl behind the mouth or off to its side is left alone.
TEST_F(TekiEffectsTest, TheBeatlesSuctionDrawsOnlyTheBudletsInsideItsCone) {
    constexpr int kBeatle = 17, kRockAttack = 8;
    startStage({kBeatle});
    BTeki* teki = born(kBeatle);
    ASSERT_NE(teki, nullptr);
    teki->startAI(0);
    teki->doAI();
    auto& strategy = static_cast<YaiStrategy&>(*mgr_->getStrategy(kBeatle));
    strategy.states[teki->tekiState]->finish(*teki);
    teki->tekiState = kRockAttack;
    strategy.states[kRockAttack]->start(*teki);
    // The Budlets' shared motion table and model sets live on this test's heap only.
    struct BudletCachesOfThisTest {
        BudletCachesOfThisTest() { forget(); }
        ~BudletCachesOfThisTest() { forget(); }
        static void forget() {
            BudlMotionTable::clear();
            BudlMgr::clearModelSets();
        }
    } caches;
    BudlMgr budls(nullptr, 4);
    budlMgr = &budls;
    Budl* inside = budlMgr->birthBudl();
    Budl* behind = budlMgr->birthBudl();
    Budl* aside = budlMgr->birthBudl();
    ASSERT_TRUE(inside != nullptr && behind != nullptr && aside != nullptr);
    for (Budl* b : {inside, behind, aside}) b->health = 10.0f;
    CollPart* mouth = yai::part(*teki, FourCharId{"slot"});
    ASSERT_NE(mouth, nullptr);
    Vector3f u{};
    int steps = 0;
    while (teki->tekiState == kRockAttack && !inside->inState(BudlStateId::kFlown) && steps < 300) {
        const float h = teki->faceDirection;
        const Vector3f suction =
            teki->position + Vector3f{std::sin(h), 0.0f, std::cos(h)} * 110.0f + Vector3f{0.0f, 53.0f, 0.0f};
        const Vector3f k = mouth->centre;
        const float reach = (suction - k).length();
        u = (suction - k) * (1.0f / reach);
        const Vector3f side = Vector3f{u.z, 0.0f, -u.x} * (1.0f / std::hypot(u.x, u.z));
        // Each farther from the mouth than its swallowing range (40).
        inside->position = k + u * (0.7f * reach);
        behind->position = k - u * 60.0f;
        aside->position = k + side * 60.0f;
        teki->update();
        ++steps;
    }
    ASSERT_TRUE(inside->inState(BudlStateId::kFlown)) << "the Budl in the cone is drawn in";
    EXPECT_LT(inside->velocity.x * u.x + inside->velocity.y * u.y + inside->velocity.z * u.z, -299.0f)
        << "blown straight toward the mouth at 300";
    EXPECT_FALSE(behind->inState(BudlStateId::kFlown));
    EXPECT_FALSE(aside->inState(BudlStateId::kFlown));
}

// A rock attack that swallows nothing spits its rock at key 3: a new enemy of the kind's spawn type
// (the iwagon), set down in front of the beatle and rolling off along its facing, level; the
// beatle then watches (state 13).
TEST_F(TekiEffectsTest, TheBeatlesRockAttackWithoutASwallowSpitsARockAlongItsFacing) {
    constexpr int kBeatle = 17, kIwagon = 2, kRockAttack = 8, kWatch = 13;
    startStage({kBeatle, kIwagon});
    // The kind's own spawn distance, height and speed (the day's parameter file leaves them 0).
    TekiParameters& parameters = *mgr_->getTekiParameters(kBeatle);
    parameters.params.setF(TP::kSpawnDistance, 75.0f);
    parameters.params.setF(TP::kSpawnHeight, 10.0f);
    parameters.params.setF(TP::kSpawnVelocity, 300.0f);
    BTeki* teki = born(kBeatle);
    ASSERT_NE(teki, nullptr);
    teki->startAI(0);
    teki->doAI();
    auto& strategy = static_cast<YaiStrategy&>(*mgr_->getStrategy(kBeatle));
    strategy.states[teki->tekiState]->finish(*teki);
    teki->faceDirection = 0.5f;
    teki->tekiState = kRockAttack;
    strategy.states[kRockAttack]->start(*teki);
    const int before = mgr_->getSize();
    for (int steps = 0; teki->tekiState == kRockAttack && steps < 300; ++steps) teki->update();
    EXPECT_EQ(teki->tekiState, kWatch);
    ASSERT_EQ(mgr_->getSize(), before + 1);
    BTeki* rock = nullptr;
    for (int i = mgr_->getFirst(); !mgr_->isDone(i); i = mgr_->getNext(i)) {
        auto* other = static_cast<BTeki*>(mgr_->getObject(i));
        if (other != teki) rock = other;
    }
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->tekiType, kIwagon);
    const Vector3f forward{std::sin(0.5f), 0.0f, std::cos(0.5f)};
    const Vector3f out = rock->position - teki->position;
    EXPECT_GT(out.x * forward.x + out.z * forward.z, 0.0f) << "in front of the beatle";
    EXPECT_NEAR(out.x * forward.z - out.z * forward.x, 0.0f, 0.01f) << "straight ahead";
    EXPECT_FLOAT_EQ(rock->velocity.y, 0.0f);
    EXPECT_GT(rock->velocity.x * forward.x + rock->velocity.z * forward.z, 0.0f);
    EXPECT_NEAR(rock->velocity.x * forward.z - rock->velocity.z * forward.x, 0.0f, 0.01f);
}

// The tank's flame stays at its mouth while it burns and its slots let go of it once it ends.
TEST_F(TekiEffectsTest, TheTanksFlameFollowsItsMouthUntilItEnds) {
    startStage({15});
    BTeki* tank = born(15);
    ASSERT_NE(tank, nullptr);
    tank->startAI(0);
    tank->doAI();
    CollPart* mouth = tank->collInfo->getSphere(FourCharId{"kuti"});
    ASSERT_NE(mouth, nullptr);
    startTankFlame(*tank, mouth->centre);
    zen::particleGenerator* flame[2] = {tank->effect(0), tank->effect(1)};
    ASSERT_TRUE(bound(flame[0], *tank) && bound(flame[1], *tank));
    mouth->centre = mouth->centre + Vector3f{30.0f, 0.0f, 0.0f};
    tank->doAI();
    for (zen::particleGenerator* g : flame) {
        EXPECT_FLOAT_EQ(g->position.x, mouth->centre.x);
        EXPECT_FLOAT_EQ(g->emitDirection.z, std::cos(tank->faceDirection));
    }
    flame[0]->state |= GeneratorParams::kFinishing;
    tank->doAI();
    EXPECT_EQ(tank->effects[0], nullptr);
    EXPECT_EQ(tank->effects[1], flame[1]);
}

// The hibaA's jet stays at its nozzle along the nozzle's axis, the mar's gust at its mouth along the
// mouth's first axis, until the generator ends; without the nozzle the jet ends at once.
TEST_F(TekiEffectsTest, TheHibaAsJetAndTheMarsGustFollowTheirPartsUntilTheyEnd) {
    constexpr int kHibaA = 23, kMar = 16;
    startStage({kHibaA, kMar});
    const struct {
        int kind;
        FourCharId part;
    } kCases[] = {{kHibaA, FourCharId{"hblp"}}, {kMar, FourCharId{"kuti"}}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(TekiMgr::getKindName(c.kind));
        BTeki* teki = born(c.kind);
        ASSERT_NE(teki, nullptr);
        teki->startAI(0);
        teki->doAI();
        CollPart* p = teki->collInfo->getSphere(c.part);
        ASSERT_NE(p, nullptr);
        const auto start = [&] {
            if (c.kind == kHibaA)
                startHibaAJet(*teki, p->centre, nozzleAxis(*p), 3.0f);
            else
                startMarBreath(*teki, p->centre, 0.5f);
            return teki->effect(0);
        };
        const auto axis = [&] { return c.kind == kHibaA ? nozzleAxis(*p) : yai::partAxis(*p, 0); };
        zen::particleGenerator* g = start();
        ASSERT_TRUE(bound(g, *teki));
        p->centre = p->centre + Vector3f{30.0f, 0.0f, 0.0f};
        teki->doAI();
        EXPECT_FLOAT_EQ(g->position.x, p->centre.x);
        EXPECT_FLOAT_EQ(g->emitDirection.x, axis().x);
        EXPECT_FLOAT_EQ(g->emitDirection.y, axis().y);
        g->state |= GeneratorParams::kFinishing;
        teki->doAI();
        EXPECT_EQ(teki->effects[0], nullptr);
        if (c.kind != kHibaA) continue;
        g = start();
        ASSERT_TRUE(bound(g, *teki));
        CollInfo* model = teki->collInfo;
        teki->collInfo = nullptr;  // no nozzle
        teki->doAI();
        teki->collInfo = model;
        EXPECT_EQ(teki->effects[0], nullptr);
        EXPECT_TRUE(g->finishing());
    }
}

// Once the flame's front has stopped, its particles that have passed the front turn along it at a
// quarter of their speed; those short of it fly on as they were.
TEST_F(TekiEffectsTest, TheFlamesParticlesPastAStoppedFrontTurnAlongIt) {
    startStage({15});
    BTeki* tank = born(15);
    ASSERT_NE(tank, nullptr);
    startTankFlame(*tank, tank->position);
    zen::particleGenerator* flame = tank->effect(0);
    ASSERT_TRUE(bound(flame, *tank));
    for (int i = 0; i < 20; ++i) effects_->ptclMgr.step(1.0f);
    EffectAttackEvent& front = tank->yai.attack;
    const Vector3f at = flame->emitterPosition();
    // The front stands halfway between the two middle particles' depths, so that some have passed
    // it and some have not, whatever spread the random stream (another on each host) gave them.
    std::vector<float> depths;
    for (zen::zenList* n = flame->particles.next; n != &flame->particles; n = n->next) {
        auto* p = static_cast<zen::particleMdl*>(n);
        depths.push_back((p->origin + p->localPosition - at).z);
    }
    std::sort(depths.begin(), depths.end());
    ASSERT_GE(depths.size(), 2u);
    const std::size_t middle = depths.size() / 2;
    ASSERT_LT(depths[middle - 1], depths[middle]);
    const float depth = (depths[middle - 1] + depths[middle]) / 2.0f;
    ASSERT_NE(depth, 0.0f);
    front.point = at + Vector3f{0.0f, 0.0f, depth};
    front.pointVelocity = Vector3f{1.0f, 0.0f, 0.0f};
    struct Seen {
        zen::particleMdl* p;
        Vector3f velocity;
        bool past;
    };
    std::vector<Seen> seen;
    for (zen::zenList* n = flame->particles.next; n != &flame->particles; n = n->next) {
        auto* p = static_cast<zen::particleMdl*>(n);
        seen.push_back({p, p->velocity, (p->origin + p->localPosition - at).z / depth > 1.0f});
    }
    const auto past = std::count_if(seen.begin(), seen.end(), [](const Seen& s) { return s.past; });
    ASSERT_GT(past, 0);
    ASSERT_LT(std::size_t(past), seen.size());
    front.moving = true;  // a moving front turns nothing
    turnParticlesAtFront(front, *flame);
    for (const Seen& s : seen) EXPECT_FLOAT_EQ(s.p->velocity.y, s.velocity.y);
    front.moving = false;
    turnParticlesAtFront(front, *flame);
    for (const Seen& s : seen) {
        const Vector3f expected = s.past ? Vector3f{s.velocity.length() * 0.25f, 0.0f, 0.0f} : s.velocity;
        EXPECT_NEAR(s.p->velocity.x, expected.x, 1e-4f);
        EXPECT_NEAR(s.p->velocity.y, expected.y, 1e-4f);
        EXPECT_NEAR(s.p->velocity.z, expected.z, 1e-4f);
    }
}

// The hibaA's jet, its front stopped at the nozzle itself, turns every one of its particles along
// the front at a quarter of its speed, in the strategy's own step.
TEST_F(TekiEffectsTest, TheHibaAsJetStoppedAtItsNozzleTurnsAllItsParticles) {
    constexpr int kHibaA = 23;
    startStage({kHibaA});
    BTeki* teki = born(kHibaA);
    ASSERT_NE(teki, nullptr);
    teki->startAI(0);
    teki->doAI();
    CollPart* nozzle = teki->collInfo->getSphere(FourCharId{"hblp"});
    ASSERT_NE(nozzle, nullptr);
    startHibaAJet(*teki, nozzle->centre, nozzleAxis(*nozzle), 3.0f);
    zen::particleGenerator* jet = teki->effect(0);
    ASSERT_TRUE(bound(jet, *teki));
    for (int i = 0; i < 20; ++i) effects_->ptclMgr.step(1.0f);
    EffectAttackEvent& front = teki->yai.attack;
    front.moving = false;
    front.point = nozzle->centre;
    front.pointVelocity = Vector3f{1.0f, 0.0f, 0.0f};
    std::vector<std::pair<zen::particleMdl*, float>> speeds;
    for (zen::zenList* n = jet->particles.next; n != &jet->particles; n = n->next) {
        auto* p = static_cast<zen::particleMdl*>(n);
        speeds.emplace_back(p, p->velocity.length());
    }
    ASSERT_TRUE(std::any_of(speeds.begin(), speeds.end(), [](const auto& s) { return s.second > 0.0f; }));
    teki->doAI();
    ASSERT_EQ(teki->effect(0), jet);
    for (const auto& [p, speed] : speeds) {
        EXPECT_NEAR(p->velocity.x, 0.25f * speed, 1e-4f);
        EXPECT_NEAR(p->velocity.y, 0.0f, 1e-4f);
        EXPECT_NEAR(p->velocity.z, 0.0f, 1e-4f);
    }
}

// The hibaA's jet rides its flame: when no flame can start (every generator taken), there is no jet.
TEST_F(TekiEffectsTest, AHibaAJetWithoutItsFlameHurtsNobody) {
    constexpr int kHibaA = 23;
    startStage({kHibaA});
    BTeki* teki = born(kHibaA);
    ASSERT_NE(teki, nullptr);
    while (effects_->ptclMgr.takeGenerator() != nullptr) {
    }
    EXPECT_FALSE(startHibaAJet(*teki, teki->position, Vector3f{0.0f, 1.0f, 0.0f}, 3.0f));
    EXPECT_FALSE(teki->yai.attack.active);
    EXPECT_EQ(teki->effect(0), nullptr);
}

// The mar's gust shows while its cone blows and ends with it.
TEST_F(TekiEffectsTest, TheMarsGustEndsWithItsCone) {
    startStage({16});
    BTeki* mar = born(16);
    ASSERT_NE(mar, nullptr);
    startMarBreath(*mar, mar->position, 0.5f);
    zen::particleGenerator* gust = mar->effect(0);
    ASSERT_TRUE(bound(gust, *mar));
    int steps = 0;
    for (; mar->yai.attack.active && steps < 1000; ++steps) {
        EXPECT_FALSE(gust->finishing());
        coneStep(mar->yai.attack);
    }
    EXPECT_LT(steps, 1000);
    EXPECT_TRUE(gust->finishing());
    EXPECT_EQ(mar->effect(0), nullptr);
}

// A wall across z = 60, facing the origin, standing from y -50 to 150 over x -100 to 100, in a
// grid that lists it in every cell.
Shape* wallModel() {
    ambrel::test::SampleModel m = ambrel::test::sampleModel();
    m.vertices = {{-100, -50, 60}, {100, -50, 60}, {100, 150, 60}, {-100, 150, 60}};
    m.collTris = {ambrel::test::ModCollTri::through(m.vertices, 0, 1, 2),
                  ambrel::test::ModCollTri::through(m.vertices, 0, 2, 3)};
    m.withGrid = true;
    m.grid.min = {-128.0f, -50.0f, 0.0f};
    m.grid.max = {128.0f, 150.0f, 128.0f};
    m.grid.cellsX = 4;
    m.grid.cellsZ = 2;
    m.grid.groups = {ambrel::test::ModGridGroup{{0, 1}, {}}};
    m.grid.cells.assign(8, 0);
    return ambrel::test::readModel(m.build());
}

// The mar's gust blown at a wall stops its front short of it, where a splash and its spray fly
// back off the wall (each pulled by its own factor); blown in the open it runs on toward its range.
TEST_F(TekiEffectsTest, TheMarsGustStopsAtAWallWithItsSplash) {
    startStage({16});
    MapMgr walled{wallModel()};
    for (const bool wall : {true, false}) {
        SCOPED_TRACE(wall);
        mapMgr = wall ? &walled : nullptr;
        BTeki* mar = born(16);
        ASSERT_NE(mar, nullptr);
        mar->faceDirection = 0.0f;  // toward the wall
        startMarBreath(*mar, Vector3f{0.0f, 50.0f, 0.0f}, 0.5f);
        EffectAttackEvent& gust = mar->yai.attack;
        for (int step = 0; step < 8; ++step) coneStep(gust);
        EXPECT_TRUE(gust.active);
        EXPECT_EQ(gust.pointVelocity.z == 0.0f, wall);
        if (wall) {
            EXPECT_LT(gust.point.z, 60.0f);
            const struct {
                zen::particleGenerator* g;
                float pull;
            } splashes[] = {{gust.generatorA, -0.032f}, {gust.generatorB, -0.005f}};
            for (const auto& splash : splashes) {
                ASSERT_TRUE(bound(splash.g, *mar));
                EXPECT_NE(splash.g->flags & zen::pcr::kAttractor, 0u);
                EXPECT_FLOAT_EQ(splash.g->attractor2Strength, splash.pull);
                EXPECT_LT(splash.g->attractor2.z, 0.0f) << "back off the wall";
            }
            // The stopped front ends the cone: a Budl on its axis short of the front is blown, one
            // behind the wall (well within the range) is not.
            const Vector3f axis = yai::unit(gust.point - gust.origin);
            const float toFront = (gust.point - gust.origin).length();
            const struct {
                float along;
                bool blown;
            } budls[] = {{0.5f * toFront, true}, {toFront + 40.0f, false}};
            for (const auto& budl : budls) {
                const Vector3f at = gust.origin + axis * budl.along;
                Vector3f push;
                EXPECT_EQ(coneHit(gust, at, push), budl.blown) << "at z " << at.z;
                EXPECT_EQ(at.z < 60.0f, budl.blown) << "on the wall's near side";
                EXPECT_LT(budl.along, gust.range);
            }
            zen::particleGenerator* splash = gust.generatorA;
            while (gust.active) coneStep(gust);
            EXPECT_TRUE(splash->finishing()) << "ended with the gust";
        } else {
            EXPECT_GT(gust.point.z, 60.0f);
            EXPECT_EQ(gust.generatorA, nullptr);
        }
        mar->kill(false);
    }
    mapMgr = nullptr;
}

// The tank's flame and the hibaA's jet, aimed at a wall aslant, stop where they meet it, their front
// turned along it (a unit velocity); in the open they run on past where the wall would stand.
TEST_F(TekiEffectsTest, TheFlamesOfTheTankAndTheHibaAStopAtAWall) {
    constexpr int kTank = 15, kHibaA = 23;
    startStage({kTank, kHibaA});
    MapMgr walled{wallModel()};
    const Vector3f mouth{0.0f, 50.0f, 0.0f};
    constexpr float kAslant = 0.3f;  // radians off the wall's normal
    for (const int kind : {kTank, kHibaA}) {
        for (const bool wall : {true, false}) {
            SCOPED_TRACE(::testing::Message() << TekiMgr::getKindName(kind) << (wall ? " walled" : " open"));
            mapMgr = wall ? &walled : nullptr;
            BTeki* teki = born(kind);
            ASSERT_NE(teki, nullptr);
            teki->faceDirection = kAslant;
            if (kind == kTank)
                startTankFlame(*teki, mouth);
            else
                startHibaAJet(*teki, mouth, Vector3f{std::sin(kAslant), 0.0f, std::cos(kAslant)}, 3.0f);
            EffectAttackEvent& flame = teki->yai.attack;
            for (int step = 0; step < 8; ++step) cylinderStep(flame);
            EXPECT_EQ(flame.point.z < 60.0f, wall) << flame.point.z;
            if (wall) {
                EXPECT_FALSE(flame.moving);
                EXPECT_NEAR(flame.pointVelocity.length(), 1.0f, 1e-5f);
            }
            teki->kill(false);
        }
    }
    mapMgr = nullptr;
}

// The frame at which the dying breath started is kept once for every mar: the breath of one that
// started dying earlier fades from the frame at which the last one's breath started.
TEST_F(TekiEffectsTest, TheDyingBreathFadesFromTheLastMarsStart) {
    constexpr int kMar = 16, kDyingGround = 0, kDyingAir = 1, kGroundMotion = 0, kAirMotion = 12;
    constexpr float kLaterStart = 5.0f;
    startStage({kMar});
    auto* mars = static_cast<YaiStrategy*>(mgr_->getStrategy(kMar));
    TaiAction* dyingGround = mars->states[kDyingGround]->actions[0];
    TaiAction* dyingAir = mars->states[kDyingAir]->actions[0];
    BTeki* first = born(kMar);
    BTeki* last = born(kMar);
    ASSERT_TRUE(first != nullptr && last != nullptr);
    yai::startMotion(*first, kAirMotion);
    yai::startMotion(*last, kGroundMotion);
    ASSERT_TRUE(first->motionAnimated() && last->motionAnimated());
    ASSERT_GT(first->animator.current->data->numFrames, kLaterStart + 1.0f);
    first->lastKey = last->lastKey = 1;
    EXPECT_FALSE(dyingAir->act(*first));
    zen::particleGenerator* breath = first->effect(1);
    ASSERT_TRUE(bound(breath, *first));
    const float startRate = breath->rate;
    ASSERT_GT(startRate, 0.0f);
    last->animator.counter = kLaterStart;
    EXPECT_FALSE(dyingGround->act(*last));
    first->lastKey = -1;
    first->animator.counter = kLaterStart;
    EXPECT_FALSE(dyingAir->act(*first));
    EXPECT_FLOAT_EQ(breath->rate, startRate) << "no fade yet at the frame the last breath started";
    first->kill(false);
    last->kill(false);
}

// The water rings of a kabekui taking off from water play their cycle once: each of the three ends
// at the last frame of its cycle.
TEST_F(TekiEffectsTest, TheKabekuisTakeOffRingsFromWaterPlayTheirCycleOnce) {
    constexpr int kKabekuiC = 20, kTakeOffState = 8, kTakeOffAction = 2, kTakeOffMotion = 12;
    startStage({kKabekuiC});
    BTeki* kabekui = born(kKabekuiC);
    ASSERT_NE(kabekui, nullptr);
    CollTriangle water;
    water.mapCode = int(5u << 29);
    kabekui->groundTriangle = &water;
    TaiAction* takeOff =
        static_cast<YaiStrategy*>(mgr_->getStrategy(kKabekuiC))->states[kTakeOffState]->actions[kTakeOffAction];
    takeOff->start(*kabekui);
    yai::startMotion(*kabekui, kTakeOffMotion);
    kabekui->lastKey = 1;
    EXPECT_FALSE(takeOff->act(*kabekui));
    std::vector<zen::particleGenerator*> rings;
    zen::zenList& active = effects_->drawOnlyMgr.active;
    for (zen::zenList* n = active.next; n != &active; n = n->next) {
        auto* g = static_cast<zen::particleGenerator*>(n);
        if (g->owner == kabekui && g->generatorCallBack != nullptr) rings.push_back(g);
    }
    ASSERT_EQ(rings.size(), 3u);
    for (zen::particleGenerator* ring : rings) {
        ring->ageFrames = std::int16_t(ring->cycleLength - 2);
        ring->generatorCallBack->invoke(ring);
        EXPECT_FALSE(ring->finishing());
        ring->ageFrames = std::int16_t(ring->cycleLength - 1);
        ring->generatorCallBack->invoke(ring);
        EXPECT_TRUE(ring->finishing());
    }
    kabekui->kill(false);
}

// The gust's sound plays while its generator runs and stops in the step that ends it.
TEST_F(TekiEffectsTest, TheMarsGustSoundStopsWithItsGenerator) {
    startStage({16});
    BTeki* mar = born(16);
    ASSERT_NE(mar, nullptr);
    const SeEntry* row = findSeEntry(BreathEffect::kSound);
    ASSERT_NE(row, nullptr);
    SeContext sound;
    sound.handle = 0;
    sound.eventType = BTeki::kSoundEventType;
    mar->seContext = &sound;
    std::uint16_t& playing = vaudio::seEvents()[0].record.slots[0].sound;
    playing = std::uint16_t(row->soundId + vaudio::kEventTypeBase[BTeki::kSoundEventType]);
    const std::uint16_t gustSound = playing;
    startMarBreath(*mar, mar->position, 0.5f);
    coneStep(mar->yai.attack);
    EXPECT_EQ(playing, gustSound);
    while (mar->yai.attack.active) coneStep(mar->yai.attack);
    EXPECT_EQ(playing, 0);
    mar->seContext = nullptr;
    sound.handle = -1;
}

// The shell's snap, the kinoko's spore burst, the frog's press, the egg's hatching, the mar's gust
// and landing, the dororo's steps and bark and the miurin's anger are felt: a rumble of the kind's
// type for the captain near it while rumble is on; the frog's, the egg's, the landing, the bark and
// the anger also shake the camera.
TEST_F(TekiEffectsTest, TheThumpsOfTheKindsRumbleThePadsAndTheFrogsShakesTheCamera) {
    constexpr int kShell = 10, kKinoko = 9, kFrog = 0, kTamago = 21, kMar = 16, kDororo = 22, kMiurin = 24;
    constexpr int kBark = 8;  // the dororo's cues from here on are its bark's keys
    constexpr int kLand = 8;  // the mar's cue to land
    startStage({kShell, kKinoko, kFrog, kTamago, kMar, kDororo, kMiurin});
    RumbleMgr& rumble = captainRumble();
    Camera camera;
    BcamCameraManager cameras(&camera, nullptr);
    BcamCameraManager::gameCameraMgr = &cameras;
    struct Case {
        int kind;
        // The shell's effect key; the kinoko's key type; the frog: -1 lands; the egg's key; the mar's
        // gust key or kLand;
        // the dororo's hand key, or kBark + its bark's key; the miurin: 0 it grows angry.
        int cue;
        bool rumbleOn;
        std::vector<int> rumbled;
        int cameraEvent;
    };
    const Case cases[] = {
        {kShell, 0, true, {4}, -1},
        {kShell, 1, true, {}, -1},
        {kShell, 0, false, {}, -1},
        {kKinoko, 3, true, {6}, -1},
        {kKinoko, 1, true, {}, -1},
        {kFrog, -1, true, {4}, 3},
        {kFrog, -1, false, {}, 3},
        {kTamago, 1, true, {11}, 2},
        {kTamago, 1, false, {}, 2},
        {kMar, 1, true, {11}, -1},
        {kMar, 0, true, {}, -1},
        {kMar, 1, false, {}, -1},
        {kDororo, 0, true, {10}, -1},
        {kDororo, 1, true, {10}, -1},
        {kDororo, 1, false, {}, -1},
        {kDororo, kBark + 1, true, {5}, 3},
        {kDororo, kBark + 0, true, {}, -1},
        {kDororo, kBark + 1, false, {}, 3},
        {kMar, kLand, true, {11}, 3},
        {kMar, kLand, false, {}, 3},
        {kMiurin, 0, true, {11}, 3},
        {kMiurin, 0, false, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << TekiMgr::getKindName(c.kind) << " cue " << c.cue << " on " << c.rumbleOn);
        rumble.reset();
        rumble.on = c.rumbleOn;
        BTeki* teki = born(c.kind);
        ASSERT_NE(teki, nullptr);
        teki->startAI(0);
        cameras.startCamera(teki, 0);
        cameras.runningEvent = -1;
        if (c.kind == kShell) {
            mgr_->getStrategy(kShell)->createEffect(*teki, c.cue);
        } else if (c.kind == kKinoko) {
            TaiKinokoDischargingSporesAction spores(-1);
            teki->motionStopped = false;
            teki->keyBits = 1u << c.cue;
            spores.act(*teki);
        } else if (c.kind == kTamago) {
            TAIAhatch hatch(-1, 0);
            teki->lastKey = c.cue;
            EXPECT_FALSE(hatch.act(*teki));
        } else if (c.kind == kMar && c.cue == kLand) {
            constexpr int kLanding = 6;
            TaiAction* landing = static_cast<YaiStrategy*>(mgr_->getStrategy(kMar))->states[kLanding]->actions[0];
            landing->start(*teki);
            landing->act(*teki);  // on the ground already: it touches down at once
        } else if (c.kind == kMar) {
            teki->doAI();  // places its mouth
            BreathEffect gust;
            teki->lastKey = c.cue;
            EXPECT_TRUE(gust.invoke(*teki));
        } else if (c.kind == kMiurin) {
            constexpr int kAngry = 7, kAngryAction = 3;
            static_cast<YaiStrategy*>(mgr_->getStrategy(kMiurin))->states[kAngry]->actions[kAngryAction]->start(*teki);
        } else if (c.kind == kDororo) {
            ambrel::test::StdoutCapture quiet;  // its start and bark log lines
            teki->doAI();                       // places its hands
            if (c.cue < kBark) {
                mgr_->getStrategy(kDororo)->createEffect(*teki, c.cue);
            } else {
                constexpr int kBarkAtSprouts = 10, kBarkAction = 4;
                auto* strategy = static_cast<YaiStrategy*>(mgr_->getStrategy(kDororo));
                teki->lastKey = c.cue - kBark;
                strategy->states[kBarkAtSprouts]->actions[kBarkAction]->act(*teki);
            }
        } else {
            TaiOtimotiPressingAction press(-1);
            TekiEvent landed(TekiEvent::kLanded, teki);
            EXPECT_TRUE(press.actByEvent(landed));
        }
        EXPECT_EQ(rumbled(), c.rumbled);
        EXPECT_EQ(cameras.runningEvent, c.cameraEvent);
        teki->kill(false);
    }
    BcamCameraManager::gameCameraMgr = nullptr;
}

std::vector<int> gFootSounds;

// A foot (or the swallow's snout) coming down raises its kind's dust, or the splash on water and
// nothing without ground (the frog's dust rises there too); the kind's sound plays either way, and the swallow's rumble
// follows.
TEST_F(TekiEffectsTest, AFootComingDownRaisesItsKindsDustSoundAndRumble) {
    using J = TaiJointEffectAction;
    constexpr int kRuzidi = 3, kCollec = 8, kSwallow = 4, kKinoko = 9, kFrog = 0;
    startStage({kRuzidi, kCollec, kSwallow, kKinoko, kFrog});
    RumbleMgr& rumble = captainRumble();
    const WorldHooks savedHooks = worldHooks();
    worldHooks().playSound = [](SeContext&, int id) { gFootSounds.push_back(id); };
    SeContext sound;
    CollTriangle water, ground;
    water.mapCode = int(5u << 29);
    ground.mapCode = int(1u << 29);
    struct Case {
        int kind;
        const J::Kind* foot;
        FourCharId part;
        CollTriangle* under;
        int effects;
        int sound;  // -1 none
        int rumble;
    };
    const Case cases[] = {
        {kRuzidi, &J::kRuzidiLegs, FourCharId{"lleg"}, &ground, 1, 32, -1},
        {kRuzidi, &J::kRuzidiLegs, FourCharId{"rleg"}, &water, 1, 32, -1},
        {kRuzidi, &J::kRuzidiLegs, "lleg", nullptr, 0, 32, -1},
        {kCollec, &J::kCollecLegs, FourCharId{"rleg"}, &ground, 1, 112, -1},
        {kSwallow, &J::kSwallowLegs, FourCharId{"lleg"}, &ground, 1, 1, 15},
        {kSwallow, &J::kSwallowSnout, FourCharId{"hana"}, &water, 1, -1, 2},
        {kKinoko, &J::kKinokoLegs, FourCharId{"lleg"}, &ground, 2, -1, -1},
        {kKinoko, &J::kKinokoLegs, FourCharId{"lleg"}, &water, 1, -1, -1},
        {kFrog, &J::kOtimotiLegs, FourCharId{"rleg"}, &ground, 1, -1, -1},
        {kFrog, &J::kOtimotiLegs, FourCharId{"rleg"}, nullptr, 1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << TekiMgr::getKindName(c.kind) << " " << c.effects);
        rumble.reset();
        gFootSounds.clear();
        BTeki* teki = born(c.kind);
        ASSERT_NE(teki, nullptr);
        teki->seContext = &sound;
        teki->groundTriangle = c.under;
        CollPart* part = teki->collInfo != nullptr ? teki->collInfo->getSphere(c.part) : nullptr;
        ASSERT_NE(part, nullptr);
        J foot(-1, *c.foot);
        foot.start(*teki);
        part->centre.y = 4.0f;  // lifted
        foot.act(*teki);
        const int before = running();
        EXPECT_TRUE(gFootSounds.empty());
        part->centre.y = 0.5f;  // down on the ground
        foot.act(*teki);
        EXPECT_EQ(running(), before + c.effects);
        EXPECT_EQ(gFootSounds, c.sound == -1 ? std::vector<int>{} : std::vector<int>{c.sound});
        EXPECT_EQ(rumbled(), c.rumble == -1 ? std::vector<int>{} : std::vector<int>{c.rumble});
        teki->seContext = nullptr;
        teki->kill(false);
    }
    worldHooks() = savedHooks;
}

// The rumble of a foot comes from where the foot came down: each foot, and as far from the
// captain as that foot is, not the enemy's middle.
TEST_F(TekiEffectsTest, AFootsRumbleComesFromWhereItCameDown) {
    using J = TaiJointEffectAction;
    constexpr int kSwallow = 4;
    startStage({kSwallow});
    RumbleMgr& rumble = captainRumble();  // the captain at the origin
    CollTriangle ground;
    ground.mapCode = int(1u << 29);
    BTeki* teki = born(kSwallow);
    ASSERT_NE(teki, nullptr);
    teki->groundTriangle = &ground;
    CollPart* left = teki->collInfo != nullptr ? teki->collInfo->getSphere(FourCharId{"lleg"}) : nullptr;
    CollPart* right = teki->collInfo != nullptr ? teki->collInfo->getSphere(FourCharId{"rleg"}) : nullptr;
    ASSERT_TRUE(left && right);
    J feet(-1, J::kSwallowLegs);
    feet.start(*teki);
    left->centre = Vector3f{300.0f, 4.0f, 0.0f};  // both lifted, the left one 300 away
    right->centre = Vector3f{0.0f, 4.0f, 0.0f};
    feet.act(*teki);
    rumble.reset();
    left->centre.y = right->centre.y = 0.5f;  // both down in one step
    feet.act(*teki);
    std::vector<float> strengths;
    for (const RumbleMgr::Entry& entry : rumble.channels[0]->entries)
        if (entry.curve != nullptr) strengths.push_back(entry.strength);
    ASSERT_EQ(strengths.size(), 2u);
    std::sort(strengths.begin(), strengths.end());
    EXPECT_NEAR(strengths[0], 0.7f, 1e-4f);
    EXPECT_NEAR(strengths[1], 1.0f, 1e-4f);
    teki->kill(false);
}

// A floor of the given attribute under the origin.
Shape* floorModel(int attribute) {
    ambrel::test::SampleModel m = ambrel::test::sampleModel();
    m.vertices = {{-100, 0, -100}, {100, 0, -100}, {100, 0, 100}, {-100, 0, 100}};
    const int code = int(std::uint32_t(attribute) << 29);
    m.collTris = {ambrel::test::ModCollTri::through(m.vertices, 0, 1, 2, code),
                  ambrel::test::ModCollTri::through(m.vertices, 0, 2, 3, code)};
    m.withGrid = true;
    m.grid.min = {-128.0f, -50.0f, -128.0f};
    m.grid.max = {128.0f, 150.0f, 128.0f};
    m.grid.cellsX = 4;
    m.grid.cellsZ = 4;
    m.grid.groups = {ambrel::test::ModGridGroup{{0, 1}, {}}};
    m.grid.cells.assign(16, 0);
    return ambrel::test::readModel(m.build());
}

// The beatle's foot that comes down on the map raises its dust, its sound and its rumble there and
// notes the ground's attribute; over no ground it raises nothing and stays in the air.
TEST_F(TekiEffectsTest, ABeatlesFootLandingOnTheMapRaisesDustSoundAndRumbleAndNotesTheGround) {
    constexpr int kBeatle = 17, kDustSound = 96, kRumble = 15;
    startStage({kBeatle});
    captainRumble();
    const WorldHooks savedHooks = worldHooks();
    worldHooks().playSound = [](SeContext&, int id) { gFootSounds.push_back(id); };
    SeContext sound;
    MapMgr ground{floorModel(1)}, water{floorModel(5)};
    const struct {
        MapMgr* map;
        bool lands;
        int attribute;
    } cases[] = {{&ground, true, 1}, {&water, true, 5}, {nullptr, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        mapMgr = c.map;
        rumble_->reset();
        gFootSounds.clear();
        BTeki* teki = born(kBeatle);
        ASSERT_NE(teki, nullptr);
        teki->seContext = &sound;
        teki->position = Vector3f{};
        CollPart* foot = teki->collInfo != nullptr ? teki->collInfo->getSphere(FourCharId{"lfot"}) : nullptr;
        ASSERT_NE(foot, nullptr);
        const FourCharId feet[] = {FourCharId{"lfot"}};
        foot->centre = Vector3f{0.0f, 4.0f + foot->radius, 0.0f};  // lifted
        TAIAeffCloudOfDust dust(-1, feet, 1, -0.5f, 67, kDustSound, kRumble, true);
        dust.start(*teki);
        dust.act(*teki);
        const int before = running();
        foot->centre.y = foot->radius - 1.0f;  // down on the ground
        dust.act(*teki);
        EXPECT_EQ(running(), before + (c.lands ? 1 : 0));
        EXPECT_EQ(gFootSounds, c.lands ? std::vector<int>{kDustSound} : std::vector<int>{});
        EXPECT_EQ(rumbled(), c.lands ? std::vector<int>{kRumble} : std::vector<int>{});
        EXPECT_EQ(teki->yai.groundAttribute, c.attribute);
        EXPECT_EQ((teki->yai.actionFlags & (1u << 7)) != 0, !c.lands);
        teki->seContext = nullptr;
        teki->kill(false);
    }
    mapMgr = nullptr;
    worldHooks() = savedHooks;
}

}  // namespace
