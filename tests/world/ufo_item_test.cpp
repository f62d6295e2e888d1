// The ship: crashed and smoking on the tutorial day, its goal lights, its glowing materials, its
// jets by level, the keep-out ring and the arrival of a part.
#include "game/world/items/ufo_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "game/world/budlet/budl.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_anim_info.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/item_demo_handler.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/camera/camera.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/ship_model_writer.h"
#include "tests/world/draw_only_effects.h"
#include "tests/world/item_effects_test.h"

namespace {

namespace t = ambrel::test;

class UfoItemTest : public t::ItemEffectsTest {
protected:
    void SetUp() override {
        ItemEffectsTest::SetUp();
        player_.initGame();
        playerState = &player_;
        stage_.courseId = 0;
        stageList().current = &stage_;
    }
    void TearDown() override {
        stageList().current = nullptr;
        playerState = nullptr;
        ItemEffectsTest::TearDown();
    }
    UfoItem* startedShip(bool tutorialDay) {
        player_.tutorialMode = tutorialDay ? 1 : 0;
        auto* ship = dynamic_cast<UfoItem*>(items_->birth(UfoItem::kObjectType));
        EXPECT_NE(ship, nullptr);
        if (ship == nullptr) return nullptr;
        Vector3f at{0.0f, 0.0f, 0.0f};
        ship->init(at);
        ship->startAI(0);
        return ship;
    }

    // The body's suction motion plays to its end (the ship's animations run it for a second).
    static void runSuction(UfoItem& ship) {
        for (int frame = 0; frame < 60 && ship.bodySpeed > 0.0f; ++frame) ship.update();
    }

    PlayerState player_;
    StageInfo stage_;
};

// On the tutorial day the ship smokes from sources 0, 1 and 5, sparks at 0, 13 and 50 frames of
// every 80-frame cycle and shows no goal lights.
TEST_F(UfoItemTest, TheCrashedShipSmokesAndSparksInItsCycle) {
    t::StdoutCapture out;
    UfoItem* ship = startedShip(true);
    EXPECT_EQ(ship->crashed, 1);
    EXPECT_EQ(ship->motion, UfoItem::kCrash);
    EXPECT_NE(ship->smoke[0], nullptr);
    EXPECT_NE(ship->smoke[1], nullptr);
    EXPECT_NE(ship->smoke[5], nullptr);
    EXPECT_EQ(ship->smoke[2], nullptr);
    EXPECT_EQ(ship->goalLight, nullptr);
    EXPECT_EQ(ship->lightsWanted, 0);
    std::vector<int> sparkFrames;
    int stage = ship->sparkStage;
    for (int frame = 0; frame < 150; ++frame) {
        ship->update();
        if (ship->sparkStage != stage && ship->sparkStage >= 0) sparkFrames.push_back(frame);
        stage = ship->sparkStage;
    }
    // Frame n has counted n + 1 frames; the 80th resets the cycle.
    EXPECT_EQ(sparkFrames, (std::vector<int>{0, 12, 49, 80, 92, 129})) << "0, 13 and 50 frames of each cycle";
    EXPECT_NE(ship->smoke[2], nullptr);
    EXPECT_NE(ship->smoke[3], nullptr);
    EXPECT_NE(ship->smoke[4], nullptr);
    EXPECT_FLOAT_EQ(ship->position.x, 0.0f) << "the ship keeps its place";
}

TEST_F(UfoItemTest, TheLandedShipLightsItsGoalAndBrightensWhenTheCaptainComes) {
    t::StdoutCapture out;
    UfoItem* ship = startedShip(false);
    EXPECT_EQ(ship->crashed, 0);
    ASSERT_NE(ship->goalLight, nullptr);
    EXPECT_NE(ship->sparkle, nullptr);
    zen::particleGenerator* plain = ship->goalLight;
    ship->setLightsActive(true);
    EXPECT_TRUE(plain->finishing());
    EXPECT_NE(ship->goalLight, plain);
    EXPECT_EQ(ship->lightsSpinning, 1);
    ship->setLightsActive(true);
    EXPECT_EQ(ship->lightsSpinning, 1) << "already active: nothing changes";
    ship->setLightsActive(false);
    EXPECT_EQ(ship->lightsSpinning, 0);
    ASSERT_NE(ship->goalLight, nullptr);

    // Every effect killed (a cut scene, the day's end): the ship forgets its lights and lights
    // up again without touching the generators other effects took.
    const std::vector<zen::particleGenerator*> others = killAllAndReuse();
    ship->setLightsOn(false);
    for (zen::particleGenerator* g : others) EXPECT_FALSE(g->finishing());
    EXPECT_EQ(ship->goalLight, nullptr);
}

TEST_F(UfoItemTest, NothingStandsWithinNinetyOfTheShip) {
    t::StdoutCapture out;
    UfoItem* ship = startedShip(false);
    Vector3f near{80.0f, 0.0f, 0.0f}, far{95.0f, 0.0f, 0.0f};
    EXPECT_FALSE(ship->isPositionClear(near));
    EXPECT_TRUE(ship->isPositionClear(far));
}

// At level 0 the glowing materials stand at frame 19; at level L they loop over (L - 1) x 20 and
// the 19 frames after it.
TEST_F(UfoItemTest, TheGlowingMaterialsLoopOverTheirLevelsFrames) {
    t::StdoutCapture out;
    UfoItem* ship = startedShip(false);
    t::HeadlessGraphics gfx;
    for (int frame = 0; frame < 40; ++frame) ship->refresh(gfx);
    EXPECT_FLOAT_EQ(ship->glow[0].frame, 19.0f);
    player_.shipLevel = 2;
    ship->setLevel(2);
    float lowest = 100.0f, highest = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        ship->refresh(gfx);
        lowest = std::min(lowest, ship->glow[3].frame);
        highest = std::max(highest, ship->glow[3].frame);
    }
    EXPECT_GE(lowest, 20.0f);
    EXPECT_LT(highest, 39.0f);
}

// The jets: four engines, flames always, smoke only when asked for and never at level 5; level 0
// only stops them.
TEST_F(UfoItemTest, TheJetsBurnByTheShipsLevel) {
    t::StdoutCapture out;
    UfoItem* ship = startedShip(false);
    const auto jets = [&] {
        int n = 0;
        for (auto& engine : ship->jets) {
            for (zen::particleGenerator* g : engine) n += g != nullptr ? 1 : 0;
        }
        return n;
    };
    struct Case {
        int level;
        bool smoke;
        int generators;
    };
    for (const Case c : {Case{1, true, 16}, Case{3, false, 8}, Case{5, true, 8}}) {
        player_.shipLevel = static_cast<std::uint8_t>(c.level);
        ship->setJetLevel(UfoItem::jetLevelFor(c.level), c.smoke);
        EXPECT_EQ(jets(), c.generators) << c.level;
        EXPECT_EQ(ship->jetLevel, UfoItem::jetLevelFor(c.level));
        // Each jet keeps to its engine as the take-off moves it.
        for (int e = 0; e < UfoItem::kEngines; ++e) {
            const char name[] = {'e', 'n', 'g', static_cast<char>('1' + e), '\0'};
            const CollPart* engine = ship->collInfo->getSphere(FourCharId{name});
            ASSERT_NE(engine, nullptr) << name;
            for (zen::particleGenerator* g : ship->jets[e]) {
                if (g == nullptr) continue;
                EXPECT_EQ(g->followed, &engine->centre) << c.level << ' ' << name;
            }
        }
    }
    ship->setJetLevel(0, true);
    EXPECT_EQ(jets(), 0);
    EXPECT_EQ(ship->jetLevel, 0);
    EXPECT_EQ(UfoItem::jetLevelFor(0), 1);
    EXPECT_EQ(UfoItem::jetLevelFor(4), 3);
}

// The completed ship's take-off effects around its centre keep to it as the body rises.
TEST_F(UfoItemTest, TheCompletedShipsTakeoffEffectsKeepToItsCentre) {
    t::StdoutCapture out;
    UfoItem* ship = startedShip(false);
    const CollPart* centre = ship->collInfo->getSphere(FourCharId{"gcen"});
    ASSERT_NE(centre, nullptr);
    const auto following = [&] {
        int n = 0, across = 0;
        const zen::particleManager& mgr = effects_->drawOnlyMgr;
        for (std::uint32_t i = 0; i < mgr.generatorCount; ++i) {
            const zen::particleGenerator& g = mgr.generatorPool[i];
            if (!mgr.activeContains(&g) || g.followed != &centre->centre) continue;
            ++n;
            across += g.emitDirection.x == 1.0f ? 1 : 0;
        }
        return std::pair{n, across};
    };
    ship->startBodyMotion(UfoItem::kFirstTakeoff, 30.0f);
    player_.shipLevel = 4;
    ship->animationKeyUpdated(UfoItem::kKeyUser, 9);
    EXPECT_EQ(following().first, 0) << "only the completed ship";
    player_.shipLevel = 5;
    ship->animationKeyUpdated(UfoItem::kKeyUser, 9);
    EXPECT_EQ(following(), (std::pair{3, 1}));
    ship->animationKeyUpdated(UfoItem::kKeyUser, 1);
    EXPECT_EQ(following(), (std::pair{6, 2})) << "the boosters' key starts them too";
}

// The horns answer their key only once their part is on the ship.
TEST_F(UfoItemTest, HornKeysWaitForTheirParts) {
    t::StdoutCapture out;
    UfoItem* ship = startedShip(false);
    ship->startBodyMotion(UfoItem::kFirstTakeoff, 30.0f);
    player_.shipEffectBits = 0;
    ship->animationKeyUpdated(UfoItem::kKeyUser, 2);
    EXPECT_EQ(ship->hornOn[0], 0);
    player_.shipEffectBits = 4;  // the right horn's part
    ship->animationKeyUpdated(UfoItem::kKeyUser, 2);
    ship->animationKeyUpdated(UfoItem::kKeyUser, 3);
    EXPECT_EQ(ship->hornOn[0], 1);
    EXPECT_EQ(ship->hornOn[1], 0);
}

// A part taken in: the suck motion runs, the part is registered with the level it came at, and
// the motion's end lets the part go to its place.
TEST_F(UfoItemTest, APartTakenInIsRegisteredAndTheSuckMotionEnds) {
    t::StdoutCapture out;
    stage_.courseId = 1;
    UfoItem* ship = startedShip(false);
    player_.addPartRecord(FourCharId{"uf01"}, FourCharId{"mdl0"}, nullptr);
    PelletConfig config;
    config.id = FourCharId{"uf01"};
    config.trailing = 0;
    CreatureProp props;
    Pellet part(&props);
    part.config = &config;
    player_.shipLevel = 2;
    UfoItem::startSuck(*ship, part);
    EXPECT_EQ(ship->motion, UfoItem::kSuck);
    EXPECT_FLOAT_EQ(ship->bodySpeed, 30.0f);
    UfoItem::suckDone(*ship, part);
    EXPECT_EQ(ship->levelBeforePart, 2);
    EXPECT_TRUE(player_.hasUfoPart(FourCharId{"uf01"}));
    EXPECT_EQ(player_.lastPart, 0);
    runSuction(*ship);
    EXPECT_FLOAT_EQ(ship->bodySpeed, 0.0f);
    EXPECT_EQ(player_.lastPart, -1);
}

// A part with its place on the ship, on the day's main-engine model: it waits frozen in "assign"
// until the suction motion ends, plays it with its two effect keys, goes on to "after", and plays
// "special" at the complete ship's start and at the take-off.
TEST_F(UfoItemTest, APartOnTheShipPlaysAssignThenAfterAndSpecialAtTheTakeoff) {
    t::StdoutCapture out;
    gsys->debugPrint = 1;  // the module prints are read here
    stage_.courseId = 1;
    UfoItem* ship = startedShip(false);
    PelletAnimList models;
    models.load();
    PelletAnimInfo* model = models.find(FourCharId{"ust1"});
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->loadShape(), nullptr);
    player_.addPartRecord(FourCharId{"ust1"}, FourCharId{"ust1"}, model, 0);
    PlayerState::UfoPart& record = player_.parts[0];
    PelletConfig config;
    config.id = FourCharId{"ust1"};
    config.trailing = 0;
    CreatureProp props;
    Pellet part(&props);
    part.config = &config;
    UfoItem::startSuck(*ship, part);
    UfoItem::suckDone(*ship, part);
    EXPECT_EQ(record.state, 1);
    EXPECT_EQ(record.animatorA.motionNumber, PlayerState::UfoPart::kAssign);
    EXPECT_FLOAT_EQ(record.motionSpeed, 0.0f) << "held until the suction ends";
    t::HeadlessGraphics gfx;
    ship->refresh(gfx);
    EXPECT_FLOAT_EQ(record.animatorA.counter, 0.0f);
    runSuction(*ship);
    EXPECT_FLOAT_EQ(record.motionSpeed, 30.0f);
    for (int frame = 0; frame < 40 && record.animatorA.motionNumber == PlayerState::UfoPart::kAssign; ++frame)
        ship->refresh(gfx);
    EXPECT_EQ(record.animatorA.motionNumber, PlayerState::UfoPart::kAfter);

    // The complete ship starts the part on "after", then on "special".
    player_.shipLevel = PlayerState::kMaxShipLevel;
    ship->startAI(0);
    EXPECT_EQ(record.animatorA.motionNumber, PlayerState::UfoPart::kSpecial);
    // The take-off (ship event 1) starts it again at any level.
    player_.shipLevel = 1;
    record.startMotions(PlayerState::UfoPart::kAfter, PlayerState::UfoPart::kAfter, 30.0f);
    itemDemoHandler().event(ItemDemoHandler::kShipTarget, 1);
    EXPECT_EQ(record.animatorA.motionNumber, PlayerState::UfoPart::kSpecial);
    EXPECT_FLOAT_EQ(record.motionSpeed, 30.0f);
    const std::string log = out.take();
    std::size_t at = 0;
    for (const char* line :
         {"UFO PARTS * GOT EFFECT KEY : index=0\n", "assign effect 01\n", "UFO PARTS * GOT EFFECT KEY : index=1\n",
          "assign effect 02\n", "*** AFTER MOTION START * (ust1)\n", "(ust1) : AFTER motion \n"}) {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " in order in\n" << log;
    }
}

// A part's motion plays only while its ship is in view: out of view it waits where it was.
TEST_F(UfoItemTest, APartsMotionWaitsWhileItsShipIsOutOfView) {
    t::StdoutCapture out;
    stage_.courseId = 1;
    UfoItem* ship = startedShip(false);
    PelletAnimList models;
    models.load();
    PelletAnimInfo* model = models.find(FourCharId{"ust1"});
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->loadShape(), nullptr);
    player_.addPartRecord(FourCharId{"ust1"}, FourCharId{"ust1"}, model, 0);
    player_.registerUfoPart(FourCharId{"ust1"}, false);
    PlayerState::UfoPart& record = player_.parts[0];
    record.motionSpeed = 30.0f;
    t::RecordingGraphics gfx;
    gfx.beginFrame();
    Camera camera;
    gfx.setCamera(&camera);
    camera.activePlaneCount = 1;  // a plane 1000 ahead of the ship
    camera.planes[0].normal = Vector3f{0.0f, 0.0f, 1.0f};
    camera.planes[0].d = 1000.0f;
    for (int frame = 0; frame < 40; ++frame) ship->refresh(gfx);
    EXPECT_EQ(record.animatorA.motionNumber, PlayerState::UfoPart::kAssign);
    EXPECT_TRUE(gfx.shapes.empty());
    camera.activePlaneCount = 0;
    for (int frame = 0; frame < 40 && record.animatorA.motionNumber == PlayerState::UfoPart::kAssign; ++frame)
        ship->refresh(gfx);
    EXPECT_EQ(record.animatorA.motionNumber, PlayerState::UfoPart::kAfter);
    EXPECT_FALSE(gfx.shapes.empty());
}

// A part kept off the ship starts no motion and is never drawn; a part with a place but no model
// stops the program when the ship draws it.
TEST_F(UfoItemTest, APartOffTheShipStaysStillAndAPlacedPartNeedsItsModel) {
    t::StdoutCapture out;
    t::StderrCapture err;
    stage_.courseId = 1;
    UfoItem* ship = startedShip(false);
    PelletAnimList models;
    models.load();
    PelletAnimInfo* model = models.find(FourCharId{"ust1"});
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->loadShape(), nullptr);
    player_.addPartRecord(FourCharId{"ust1"}, FourCharId{"ust1"}, model, -1);
    player_.addPartRecord(FourCharId{"uf01"}, FourCharId{"mdl0"}, nullptr, 3);
    player_.registerUfoPart(FourCharId{"ust1"}, true);
    EXPECT_EQ(player_.parts[0].state, 2);
    EXPECT_EQ(player_.lastPart, -1);
    t::HeadlessGraphics gfx;
    for (int frame = 0; frame < 5; ++frame) ship->refresh(gfx);
    EXPECT_FLOAT_EQ(player_.parts[0].animatorA.counter, 0.0f);
    EXPECT_FLOAT_EQ(player_.parts[0].motionSpeed, 0.0f);
    player_.registerUfoPart(FourCharId{"uf01"}, false);
    gsys->debugPrint = 1;
    const std::string message = t::panicMessageOf([&] { ship->refresh(gfx); });
    EXPECT_NE(message.find("sorry"), std::string::npos) << message;
    EXPECT_NE((out.take() + err.take()).find("++++ shapeObject for ufo parts 1 is null (uf01)\n"), std::string::npos);
}

// The ship draws its model, then each collected part with a place on it at its joint.
TEST_F(UfoItemTest, TheShipDrawsItsModelThenItsPartsAtTheirJoints) {
    t::StdoutCapture out;
    stage_.courseId = 1;
    UfoItem* ship = startedShip(false);
    PelletAnimList models;
    models.load();
    PelletAnimInfo* model = models.find(FourCharId{"ust1"});
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->loadShape(), nullptr);
    player_.addPartRecord(FourCharId{"ust1"}, FourCharId{"ust1"}, model, 0);
    t::RecordingGraphics gfx;
    Camera camera;
    camera.view.makeIdentity();
    gfx.setCamera(&camera);
    gfx.setMaterialHandler(nullptr);  // the default material handler, as the renderer starts
    ship->refresh(gfx);
    ASSERT_NE(items_->shipShape, nullptr);
    EXPECT_EQ(gfx.shapes, (std::vector<Shape*>{items_->shipShape})) << "no part collected yet";
    player_.registerUfoPart(FourCharId{"ust1"}, false);
    gfx.clearRecord();
    ship->refresh(gfx);
    EXPECT_EQ(gfx.shapes, (std::vector<Shape*>{items_->shipShape, model->shape}));
    EXPECT_EQ(ship->flags & Creature::kOffScreen, 0u);
}

// The day's ship model: its goal, suction points, horns and smoke sources are points of its
// joints and collision parts, and the keep-out ring follows its goal.
TEST_F(UfoItemTest, TheShipsPointsComeFromItsModelsJointsAndParts) {
    using L = t::ShipModelLayout;
    t::StdoutCapture out;
    UfoItem* ship = startedShip(true);
    ship->update();
    const auto near = [](const Vector3f& a, const Vector3f& b) {
        return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f && std::abs(a.z - b.z) < 1e-3f;
    };
    EXPECT_TRUE(near(ship->getGoalPos(), L::kGoal));
    EXPECT_FLOAT_EQ(ship->getGoalRadius(), L::kGoalRadius);
    EXPECT_TRUE(near(ship->getSuckPos(), L::kSuck0)) << "the crashed ship on the first course";
    t::HeadlessGraphics gfx;
    ship->refresh(gfx);
    EXPECT_TRUE(near(ship->hornPositions[0], L::jointOffset(48) + Vector3f{0.0f, 14.0f, 0.0f}));
    EXPECT_TRUE(near(ship->hornPositions[1], L::jointOffset(49) + Vector3f{0.0f, 14.0f, 0.0f}));
    EXPECT_TRUE(near(ship->smokeSources[4], L::jointOffset(41) + Vector3f{-22.2f, 4.9f, -25.0f}));
    EXPECT_TRUE(near(ship->smokeSources[2], ship->smokeSources[0]));
    stage_.courseId = 1;
    EXPECT_TRUE(near(ship->getSuckPos(), L::kSuck1));
    // 95 from the ship but 55 from its goal: still too close.
    Vector3f byGoal{0.0f, 0.0f, 95.0f};
    EXPECT_FALSE(ship->isPositionClear(byGoal));
    Vector3f behind{0.0f, 0.0f, -95.0f};
    EXPECT_TRUE(ship->isPositionClear(behind));
}

// No sprout is planted by the ship's goal either: 95 from the ship but 55 from its goal.
TEST_F(UfoItemTest, NoSproutIsPlantedByTheShipsGoal) {
    t::StdoutCapture out;
    UfoItem* ship = startedShip(true);
    ship->update();
    Budl budl(nullptr);
    EXPECT_FALSE(budl.isBuryPointFree(Vector3f{0.0f, 0.0f, 95.0f}));
    EXPECT_TRUE(budl.isBuryPointFree(Vector3f{0.0f, 0.0f, -95.0f}));
}

// Each level holds the part groups it opened at their motion's end, the others at its start; the
// completed ship also plays its last group's own motion.
TEST_F(UfoItemTest, TheLevelPoseHoldsThePartGroupsEachLevelOpened) {
    t::StdoutCapture out;
    struct Case {
        int level;
        std::vector<int> opened;
    };
    const Case cases[] = {{0, {}},
                          {1, {1, 2}},
                          {2, {1, 2, 4, 5}},
                          {3, {1, 2, 3, 4, 5, 7}},
                          {4, {1, 2, 3, 4, 5, 6, 7}},
                          {5, {1, 2, 3, 4, 5, 6, 7}}};
    UfoItem* ship = startedShip(false);
    for (const Case& c : cases) {
        player_.shipLevel = static_cast<std::uint8_t>(c.level);
        ship->startAI(0);
        for (int k = 1; k < UfoItem::kAnimators; ++k) {
            const bool opened = std::find(c.opened.begin(), c.opened.end(), k) != c.opened.end();
            EXPECT_FLOAT_EQ(ship->animators[k].counter, opened ? float(t::ShipModelLayout::kMotionEnd) : 0.0f)
                << "level " << c.level << " group " << k;
            const int motion = c.level == 5 && k == 7 ? UfoItem::kCompleted : UfoItem::kFirstGroupMotion + k - 1;
            EXPECT_EQ(ship->animators[k].motionNumber, motion) << "level " << c.level << " group " << k;
            EXPECT_FLOAT_EQ(ship->animatorSpeeds[k], 0.0f);
        }
    }
}

// The four glowing materials are this ship's copies of the model's materials 15, 52, 51 and 40,
// and their colour follows the level's frames.
TEST_F(UfoItemTest, TheGlowingMaterialsAnimateTheShipsOwnCopies) {
    t::StdoutCapture out;
    UfoItem* ship = startedShip(false);
    for (int i = 0; i < UfoItem::kGlowMaterials; ++i) {
        ASSERT_NE(ship->glow[i].set, nullptr);
        ASSERT_EQ(ship->glow[i].set->count, 1);
        EXPECT_EQ(ship->glow[i].set->materials[0].index, UfoItem::kGlowMaterialIndices[i]);
        EXPECT_EQ(ship->glow[i].set->next, i + 1 < UfoItem::kGlowMaterials ? ship->glow[i + 1].set : nullptr);
    }
    t::HeadlessGraphics gfx;
    const auto colourAt = [&](int level) {
        player_.shipLevel = static_cast<std::uint8_t>(level);
        ship->setLevel(level);
        ship->refresh(gfx);
        return ship->glow[2].set->materials[0].colour;
    };
    const auto low = colourAt(1);
    const auto high = colourAt(5);
    EXPECT_LT(low.r, high.r) << "the last level's frames are the brightest";
}

// A captain may board only while the body stands still in its landed or access motion.
TEST_F(UfoItemTest, TheShipIsReadyForBoardingOnlyStandingStill) {
    t::StdoutCapture out;
    UfoItem* ship = startedShip(false);
    struct Case {
        int motion;
        float speed;
        bool ready;
    };
    for (const Case c :
         {Case{UfoItem::kSuck, 0.0f, true}, Case{UfoItem::kAccess, 0.0f, true}, Case{UfoItem::kSuck, 30.0f, false},
          Case{UfoItem::kCrash, 0.0f, false}, Case{UfoItem::kFirstTakeoff, 0.0f, false}}) {
        ship->startBodyMotion(c.motion, c.speed);
        EXPECT_EQ(UfoItem::readyForBoarding(*ship), c.ready) << c.motion << " at " << c.speed;
    }
    // The suction plays the whole motion (a second), not one frame.
    ship->startBodyMotion(UfoItem::kSuck, 30.0f);
    int frames = 0;
    for (; frames < 60 && ship->bodySpeed > 0.0f; ++frames) ship->update();
    EXPECT_GE(frames, t::ShipModelLayout::kMotionEnd - 1);
    EXPECT_LT(frames, 60);
    EXPECT_TRUE(UfoItem::readyForBoarding(*ship));
}

}  // namespace

namespace {

// Opening the lid starts the suction beam at the suction point, running down to the goal.
TEST_F(UfoItemTest, OpeningTheLidStartsTheBeamFromTheSuctionPointToTheGoal) {
    t::StdoutCapture out;
    UfoItem* ship = startedShip(false);
    ASSERT_NE(ship, nullptr);
    auto* beam = dynamic_cast<WhistleTemplate*>(table_.entries[24]);
    ASSERT_NE(beam, nullptr);
    ship->openLid();
    EXPECT_EQ(ship->gameEffectSlot, 24);
    EXPECT_TRUE(beam->running());
    const Vector3f goal = ship->getGoalPos(), suck = ship->getSuckPos();
    EXPECT_FLOAT_EQ(beam->fromPoint.y, goal.y);
    EXPECT_FLOAT_EQ(beam->toPoint.y, suck.y);
    ASSERT_NE(beam->generator(0), nullptr);
    EXPECT_FLOAT_EQ(beam->generator(0)->position.y, suck.y);
}

// The ship's effects only draw: its crash smoke and sparks, its landing, lights, level and jets,
// the take-off keys' flames and horns, a part's arrival and its assignment run on the draw-only
// effects and leave the simulation stream alone.
TEST_F(UfoItemTest, TheShipsEffectsDrawNothingFromTheSimulationStream) {
    const auto key = [&](int motion, int value, int level) {
        return [this, motion, value, level] {
            UfoItem* ship = startedShip(false);
            t::clearEffects(*effects_);
            player_.shipLevel = static_cast<std::uint8_t>(level);
            player_.shipEffectBits = 6;  // both horns' parts
            ship->startBodyMotion(motion, 30.0f);
            ship->animationKeyUpdated(UfoItem::kKeyUser, value);
        };
    };
    t::expectOnlyDrawOnlyEffects(
        *effects_, {
                       {"the crash's smoke and sparks",
                        [&] {
                            UfoItem* ship = startedShip(true);
                            for (int frame = 0; frame < 60; ++frame) ship->update();
                        }},
                       {"the landing and the goal lights", [&] { startedShip(false); }},
                       {"the lights for a near captain", [&] { startedShip(false)->setLightsActive(true); }},
                       {"level 5", [&] { startedShip(false)->setLevel(5); }},
                       {"level 2", [&] { startedShip(false)->setLevel(2); }},
                       {"the jets and their smoke",
                        [&] {
                            UfoItem* ship = startedShip(false);
                            t::clearEffects(*effects_);
                            player_.shipLevel = 1;
                            ship->setJetLevel(UfoItem::jetLevelFor(1), true);
                        }},
                       {"the take-off flames", key(UfoItem::kFirstTakeoff, 1, 1)},
                       {"the complete ship's take-off flames", key(UfoItem::kFirstTakeoff, 1, 5)},
                       {"the complete ship's last flames", key(UfoItem::kFirstTakeoff, 9, 5)},
                       {"the right horn", key(UfoItem::kFirstTakeoff, 2, 1)},
                       {"the left horn", key(UfoItem::kFirstTakeoff, 3, 1)},
                       {"the crash motion's key", key(UfoItem::kCrash, 0, 0)},
                       {"the suction motion's key", key(UfoItem::kSuck, 2, 0)},
                       {"a part's arrival",
                        [&] {
                            UfoItem* ship = startedShip(false);
                            t::clearEffects(*effects_);
                            PelletConfig config;
                            config.id = FourCharId{"uf01"};
                            CreatureProp props;
                            Pellet part(&props);
                            part.config = &config;
                            UfoItem::suckDone(*ship, part);
                        }},
                       {"a part's assignment",
                        [&] {
                            player_.addPartRecord(FourCharId{"uf01"}, FourCharId{"mdl0"}, nullptr);
                            PlayerState::UfoPart& record = player_.parts[0];
                            record.animatorA.motionNumber = PlayerState::UfoPart::kAssign;
                            for (int value : {0, 1}) record.onKeyEvent(BaniKeyEvent{BaniKeyEvent::kEventKey1, value});
                        }},
                   });
}

}  // namespace
