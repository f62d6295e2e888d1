// The animated items' models: the day's kinds load their model and animations, a motion plays
// over its frames with its keys reaching the item's state graph and effects, and an item draws
// its kind's model.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/audio/se_system.h"
#include "game/audio/system_sounds.h"
#include "game/screens/movie_player.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/game_flow.h"
#include "game/world/items/budl_head_item.h"
#include "game/world/items/goal_ai.h"
#include "game/world/items/goal_item.h"
#include "game/world/items/item_demo_handler.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/sluice_ai.h"
#include "game/world/items/sluice_gate.h"
#include "game/world/items/sunset_markers.h"
#include "game/world/player_state.h"
#include "platform/files.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/stream/stream.h"
#include "tests/support/figure_model_writer.h"
#include "tests/support/item_anim_writer.h"
#include "tests/support/mod_writer.h"
#include "tests/support/recording_graphics.h"
#include "tests/world/draw_only_effects.h"
#include "tests/world/item_effects_test.h"

namespace {

namespace t = ambrel::test;

class ItemModelsTest : public t::ItemEffectsTest {
protected:
    ItemCreature* startedOnion(int colour) {
        ItemCreature* onion = items_->birth(ItemMgr::kGoal);
        onion->colour = colour;
        Vector3f at{0.0f, 0.0f, 0.0f};
        onion->init(at);
        onion->startAI(0);
        return onion;
    }
    // Frames until the item's AI state becomes `state`; -1 when it does not within `limit`.
    int framesUntil(ItemCreature& item, int state, int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            item.update();
            if (item.aiState == state) return frame;
        }
        return -1;
    }
};

// A found Onion's boot motion holds still while it sleeps, then plays: its action key halfway
// flings the first sprout and its landing keys start the glow; the motion's end lets it wait.
TEST_F(ItemModelsTest, TheOnionsBootMotionPlaysItsKeysThenItsEnd) {
    t::StdoutCapture out;
    gsys->debugPrint = 1;  // the size lines are read
    items_->initialise();
    ASSERT_NE(items_->shapeOf(ItemMgr::kGoal), nullptr);
    ASSERT_NE(items_->shapeOf(ItemMgr::kSprout), nullptr);
    EXPECT_EQ(items_->shapeOf(ItemMgr::kRockGen), nullptr);
    ItemCreature* onion = startedOnion(0);
    ASSERT_EQ(onion->aiState, GoalAI::kBoot);
    EXPECT_EQ(framesUntil(*onion, GoalAI::kBootEmit, 60), -1) << "asleep";
    const int effectsBefore = running();
    onion->animSpeed = 30.0f;
    const int actionAt = framesUntil(*onion, GoalAI::kBootEmit, 60);
    EXPECT_GE(actionAt, 14);
    EXPECT_LE(actionAt, 16);
    EXPECT_GT(running(), effectsBefore) << "the blue Onion's landing glow";
    const int endAt = framesUntil(*onion, GoalAI::kWait, 60);
    EXPECT_GE(endAt, 14);
    EXPECT_LE(endAt, 16);
    EXPECT_NE(out.take().find("GoalItem * size is"), std::string::npos);
}

// The motion's name is its number from 1; an item of a kind without animations ends its motion on
// its next frame.
TEST_F(ItemModelsTest, MotionNamesAndKindsWithoutAnimations) {
    t::StdoutCapture out;
    items_->initialise();
    ItemCreature* onion = startedOnion(2);
    onion->motion = -1;
    EXPECT_STREQ(onion->getMotionName(), "NULL");
    for (const auto& [index, name] : std::vector<std::pair<int, const char*>>{{0, "1"}, {11, "12"}, {14, "15"}}) {
        onion->startMotion(index);
        EXPECT_STREQ(onion->getMotionName(), name);
    }
    ItemCreature* rocks = items_->birth(ItemMgr::kRockGen);
    EXPECT_EQ(rocks->shapeObject, nullptr);
    rocks->startMotion(3);
    EXPECT_EQ(rocks->animated, 0);
}

// An item draws its kind's model under the camera; a kind without a model draws nothing.
TEST_F(ItemModelsTest, AnItemDrawsItsKindsModel) {
    t::StdoutCapture out;
    items_->initialise();
    ItemCreature* onion = startedOnion(1);
    ItemCreature* rocks = items_->birth(ItemMgr::kRockGen);
    t::RecordingGraphics gfx;
    Camera camera;
    camera.view.makeIdentity();
    gfx.setCamera(&camera);
    gfx.setMaterialHandler(nullptr);
    rocks->ItemCreature::refresh(gfx);
    EXPECT_TRUE(gfx.shapes.empty());
    onion->refresh(gfx);
    EXPECT_EQ(gfx.shapes, (std::vector<Shape*>{items_->shapeOf(ItemMgr::kGoal)->shape}));
    EXPECT_EQ(onion->flags & Creature::kOffScreen, 0u);
    EXPECT_EQ(onion->refreshed, 0);
}

// The Onion's collision parts stand on its drawn model: its feet around it, its top opening above.
TEST_F(ItemModelsTest, TheOnionsPartsStandOnItsDrawnModel) {
    const std::vector<std::uint8_t> model = t::onionModel();
    ASSERT_TRUE(ambrel::platform::writeFile(path("assets/dataDir/objects/goal/goal.mod"), model.data(), model.size()));
    ItemCreature* onion = nullptr;
    {
        t::StdoutCapture out;
        items_->initialise();
        onion = startedOnion(0);
    }
    ASSERT_NE(onion->collInfo, nullptr);
    ASSERT_TRUE(onion->collInfo->hasParts());
    onion->position = Vector3f{100.0f, 0.0f, 50.0f};
    t::RecordingGraphics gfx;
    Camera camera;
    camera.view.makeIdentity();
    gfx.setCamera(&camera);
    gfx.setMaterialHandler(nullptr);
    onion->refresh(gfx);
    const CollPart* foot = onion->collInfo->getSphere(FourCharId{"bas1"});
    const CollPart* top = onion->collInfo->getSphere(FourCharId{"budl"});
    ASSERT_NE(foot, nullptr);
    ASSERT_NE(top, nullptr);
    EXPECT_NEAR(foot->centre.x, 100.0f, 1e-3f);
    EXPECT_NEAR(foot->centre.z, 80.0f, 1e-3f);
    EXPECT_NEAR(top->centre.x, 100.0f, 1e-3f);
    EXPECT_NEAR(top->centre.y, 74.0f, 1e-3f);
    // Each leg hangs a rope from a fulcrum at its top down to its foot, and follows the model.
    for (int leg = 0; leg < 3; ++leg) {
        ASSERT_NE(onion->legFulcrums[leg], nullptr) << leg;
        ASSERT_NE(onion->legRopes[leg], nullptr) << leg;
        EXPECT_EQ(onion->legRopes[leg]->link, onion->legFulcrums[leg]);
        EXPECT_NEAR(onion->legRopes[leg]->length, std::hypot(15.0f, 40.0f), 1e-3f);
    }
    EXPECT_NEAR(onion->legFulcrums[0]->position.z, 65.0f, 1e-3f);
    EXPECT_NEAR(onion->legFulcrums[0]->position.y, 40.0f, 1e-3f);
    EXPECT_NEAR(onion->legRopes[0]->position.z, 80.0f, 1e-3f);
}

// Each Onion is drawn in its own colour: its copy of the model's colour animation plays the frame
// of its colour, dark as its light-up starts and lit after it, and the drawn material takes it.
TEST_F(ItemModelsTest, EachOnionIsDrawnInItsColour) {
    const std::vector<std::uint8_t> model = t::onionModel();
    ASSERT_TRUE(ambrel::platform::writeFile(path("assets/dataDir/objects/goal/goal.mod"), model.data(), model.size()));
    ItemCreature* onions[3] = {};
    {
        t::StdoutCapture out;
        items_->initialise();
        for (int colour = 0; colour < 3; ++colour) onions[colour] = startedOnion(colour);
    }
    Shape* shape = items_->shapeOf(ItemMgr::kGoal)->shape;
    ASSERT_GT(shape->materials.count, 0);
    t::RecordingGraphics gfx;
    Camera camera;
    camera.view.makeIdentity();
    gfx.setCamera(&camera);
    gfx.setMaterialHandler(nullptr);
    const std::array<std::uint8_t, 3> colours[] = {t::kFigureBlueOnion, t::kFigureRedOnion, t::kFigureYellowOnion};
    for (int colour = 0; colour < 3; ++colour) {
        SCOPED_TRACE(colour);
        const Colour& drawn = shape->materials[0].colour;
        std::array<std::uint8_t, 3> dark = colours[colour];
        for (std::uint8_t& c : dark) c = std::uint8_t(c / 2);
        // It starts its light-up dark; once lit it keeps its colour.
        ASSERT_NE(onions[colour]->lightingUp, 0);
        onions[colour]->refresh(gfx);
        EXPECT_EQ((std::array<std::uint8_t, 3>{drawn.r, drawn.g, drawn.b}), dark);
        onions[colour]->lightingUp = 0;
        onions[colour]->lightUpProgress = 1.0f;
        onions[colour]->refresh(gfx);
        EXPECT_EQ((std::array<std::uint8_t, 3>{drawn.r, drawn.g, drawn.b}), colours[colour]);
    }
}

}  // namespace

namespace {

int containerOkSounds = 0;

// The Onion keeps its beam and its flow: a second request starts nothing, turning them off asks
// them to finish, and a generator the pool has given to another effect is left alone.
TEST_F(ItemModelsTest, TheOnionKeepsItsBeamAndFlowAndFinishesThem) {
    const std::vector<std::uint8_t> model = t::onionModel();
    ASSERT_TRUE(ambrel::platform::writeFile(path("assets/dataDir/objects/goal/goal.mod"), model.data(), model.size()));
    ItemCreature* onion = nullptr;
    {
        t::StdoutCapture out;
        items_->initialise();
        onion = startedOnion(1);
    }
    containerOkSounds = 0;
    vaudio::SystemSoundHooks hooks;
    hooks.playSystemSe = [](int id) { containerOkSounds += id == vaudio::SYSSE_CONTAINER_OK ? 1 : 0; };
    vaudio::setSystemSoundHooks(hooks);
    GoalItem::setSpotActive(*onion, true);
    zen::particleGenerator* beams[2] = {onion->beams[0], onion->beams[1]};
    ASSERT_NE(beams[0], nullptr);
    ASSERT_NE(beams[1], nullptr);
    EXPECT_EQ(beams[0]->followed, &onion->position);
    GoalItem::setSpotActive(*onion, true);
    EXPECT_EQ(onion->beams[0], beams[0]);
    EXPECT_EQ(running(), 2);
    EXPECT_EQ(containerOkSounds, 1);
    GoalItem::setSpotActive(*onion, false);
    EXPECT_EQ(onion->beams[0], nullptr);
    EXPECT_TRUE(beams[0]->finishing());
    EXPECT_TRUE(beams[1]->finishing());

    // Take-off: key 0 starts the flow at the top opening, key 3 sets the lid flag; closing: key 3
    // ends the flow and key 4 clears the flag.
    onion->motion = 6;
    GoalItem::animationKey(*onion, 0);
    zen::particleGenerator* flow = onion->flow;
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->followed, &onion->collInfo->getSphere(FourCharId{"budl"})->centre);
    GoalItem::animationKey(*onion, 0);
    EXPECT_EQ(onion->flow, flow);
    GoalItem::animationKey(*onion, 3);
    EXPECT_EQ(onion->lidKey, 1);
    onion->motion = 9;
    GoalItem::animationKey(*onion, 3);
    GoalItem::animationKey(*onion, 4);
    EXPECT_TRUE(flow->finishing());
    EXPECT_EQ(onion->flowOn, 0);
    EXPECT_EQ(onion->lidKey, 0);

    // A birth firework shoots away from the rope of the opposite leg.
    onion->motion = 12;
    GoalItem::animationKey(*onion, 1);
    const auto* fire = static_cast<const zen::particleGenerator*>(effects_->drawOnlyMgr.active.prev);
    const Vector3f dir = fire->emitDirection;
    bool fromARope = false;
    for (const RopeItem* rope : onion->legRopes) {
        const Vector3f back = -rope->direction;
        fromARope =
            fromARope || (std::abs(dir.x - back.x) + std::abs(dir.y - back.y) + std::abs(dir.z - back.z) < 1e-4f);
    }
    EXPECT_TRUE(fromARope);

    // Beams on, then the pool hands their generators to other effects: off leaves those alone.
    GoalItem::setSpotActive(*onion, true);
    const std::vector<zen::particleGenerator*> others = killAllAndReuse();
    GoalItem::setSpotActive(*onion, false);
    for (const zen::particleGenerator* other : others) EXPECT_FALSE(other->finishing());
    vaudio::setSystemSoundHooks({});
}

}  // namespace

namespace {

// The Onion's sounds play on its own context (the Onions' event type 3), which it makes the
// creature's at its start.
TEST_F(ItemModelsTest, TheOnionPlaysOnItsOwnSoundContext) {
    ItemCreature* onion = nullptr;
    {
        t::StdoutCapture out;
        items_->initialise();
        onion = startedOnion(2);
    }
    ASSERT_EQ(onion->seContext, &onion->onionSound);
    std::optional<SeSystem> sounds;
    sounds.emplace();
    GoalItem::absorb(*onion);
    ASSERT_EQ(sounds->count, 1);
    EXPECT_EQ(sounds->items[0].context, &onion->onionSound);
    EXPECT_EQ(onion->onionSound.owner, onion);
    EXPECT_EQ(onion->onionSound.eventType, 3);
    onion->onionSound.releaseEvent();
}

// A sluice gate's platforms are moving collision shapes on its model's joints: they stand where
// the gate stands from its start, follow their joint as the gate is posed (carrying what stands on
// them from their second place on, and nothing once the gate stops moving them), and leave the map
// with the gate. Its animated materials play the frame of its type, on the set its type shares.
TEST_F(ItemModelsTest, ASluiceGatesPlatformsFollowItsJointAndItsMaterialsShowItsType) {
    const std::vector<std::uint8_t> gate = t::sluiceGateModel(), platform = t::sampleModel().build();
    ASSERT_TRUE(ambrel::platform::createDirectories(path("assets/dataDir/objects/gate")));
    // The gates without their motions: their joints stand as the model has them.
    ambrel::platform::removeFile(path("assets/dataDir/objects/gate/gate.bin"));
    for (const char* file : {"gt_soft.mod", "gt_hard.mod"}) {
        const std::string at = path(std::string("assets/dataDir/objects/gate/") + file);
        ASSERT_TRUE(ambrel::platform::writeFile(at, gate.data(), gate.size()));
    }
    ASSERT_TRUE(ambrel::platform::writeFile(path(std::string("assets/dataDir/") + t::kSluicePlatformPath),
                                            platform.data(), platform.size()));
    MapMgr map(static_cast<BaseShape*>(nullptr));
    mapMgr = &map;
    items_->addUseList(sluice::kFirstGate);
    items_->addUseList(sluice::kFirstGate + 2);
    {
        t::StdoutCapture out;
        items_->initialise();
    }
    ASSERT_NE(items_->shapeOf(22), nullptr);
    ASSERT_NE(items_->shapeOf(24), nullptr);
    EXPECT_EQ(items_->shapeOf(23), items_->shapeOf(22));
    EXPECT_EQ(items_->shapeOf(25), items_->shapeOf(24));
    for (int type : {22, 24}) {
        Material& animated = items_->shapeOf(type)->shape->materials[1];
        animated.colourAnimFrames = 60;
        animated.colourAnimSpeed = 1.0f;
        animated.colourKeys.allocate(2);
        animated.colourKeys[1].frame = 30;
    }
    t::RecordingGraphics gfx;
    gfx.beginFrame();
    Camera camera;
    camera.view.makeIdentity();
    camera.inverseView.makeIdentity();
    gfx.setCamera(&camera);
    gfx.setMaterialHandler(nullptr);

    std::vector<BuildingItem*> gates;
    const struct {
        int type;
        float frame;
    } kinds[] = {{22, 0.0f}, {23, 1.0f}, {24, 1.0f}, {25, 2.0f}};
    for (const auto& kind : kinds) {
        auto* g = static_cast<BuildingItem*>(items_->birth(kind.type));
        Vector3f at{200.0f, 0.0f, -40.0f};
        g->init(at);
        g->startAI(0);
        gates.push_back(g);
        ASSERT_EQ(g->materials.count, 1) << kind.type;
        g->refresh(gfx);
        g->refresh(gfx);
        EXPECT_FLOAT_EQ(g->materials.materials[0].colourAnimFrame, kind.frame) << kind.type;
        EXPECT_EQ(g->platformCount(), 1) << kind.type;
    }
    EXPECT_EQ(gfx.shapes.size(), 8u);

    BuildingItem& g = *gates[0];
    CreatureCollPart& part = g.platform(0);
    EXPECT_EQ(part.parent, &map.dynShapes);
    EXPECT_EQ(part.joint, 1);
    EXPECT_EQ(part.owner, &g);
    // Started elsewhere: before its first pose it stands at the gate, and that pose carries nothing.
    g.position = Vector3f{-300.0f, 0.0f, 60.0f};
    g.startAI(0);
    EXPECT_EQ(g.platformCount(), 1) << "made once per record";
    EXPECT_FLOAT_EQ(part.vertices[0].x, -300.0f);
    EXPECT_FLOAT_EQ(part.vertices[0].y, 0.0f);
    g.refresh(gfx);
    EXPECT_FLOAT_EQ(part.vertices[0].x, -300.0f);
    EXPECT_FLOAT_EQ(part.vertices[0].y, 10.0f);
    EXPECT_FLOAT_EQ(part.vertices[2].z, 100.0f);
    EXPECT_FLOAT_EQ(part.carry(Vector3f{-250.0f, 10.0f, 80.0f}).x, -250.0f);
    // Posed on: the joint moves it, and a rider with it until the gate stops moving it.
    g.position.x += 30.0f;
    g.refresh(gfx);
    EXPECT_FLOAT_EQ(part.vertices[0].x, -270.0f);
    part.update();
    EXPECT_FLOAT_EQ(part.carry(Vector3f{-250.0f, 10.0f, 80.0f}).x, -220.0f);
    part.update();
    EXPECT_FLOAT_EQ(part.carry(Vector3f{-250.0f, 10.0f, 80.0f}).x, -250.0f);
    EXPECT_FLOAT_EQ(part.vertices[0].x, -270.0f);

    g.doKill();
    EXPECT_EQ(part.parent, nullptr);
    // The others leave the map with their records; the heap's reset frees the platforms.
    for (BuildingItem* each : gates) each->~BuildingItem();
    EXPECT_EQ(map.dynShapes.child, nullptr);
    mapMgr = nullptr;
}

// Both gate models keep every collision part within the walk (none sits under a later root), so a
// Budl or a blast can reach a gate's spheres as well as its platform.
TEST_F(ItemModelsTest, EveryGateModelsSpheresAreWithinTheCollisionWalk) {
    ASSERT_TRUE(ambrel::platform::createDirectories(path("assets/dataDir/objects/gate")));
    ambrel::platform::removeFile(path("assets/dataDir/objects/gate/gate.bin"));
    const struct {
        const char* file;
        std::vector<std::uint8_t> model;
        int type;
    } gates[] = {{"gt_soft.mod", t::hammerableSluiceGateModel(), sluice::kFirstGate},
                 {"gt_hard.mod", t::sluiceGateModel(), sluice::kFirstGate + 2}};
    for (const auto& gate : gates) {
        const std::string at = path(std::string("assets/dataDir/objects/gate/") + gate.file);
        ASSERT_TRUE(ambrel::platform::writeFile(at, gate.model.data(), gate.model.size()));
        items_->addUseList(gate.type);
    }
    const std::vector<std::uint8_t> platform = t::sampleModel().build();
    ASSERT_TRUE(ambrel::platform::writeFile(path(std::string("assets/dataDir/") + t::kSluicePlatformPath),
                                            platform.data(), platform.size()));
    MapMgr map(static_cast<BaseShape*>(nullptr));
    mapMgr = &map;
    {
        t::StdoutCapture out;
        items_->initialise();
    }
    std::vector<BuildingItem*> born;
    for (const auto& gate : gates) {
        auto* g = static_cast<BuildingItem*>(items_->birth(gate.type));
        ASSERT_NE(g, nullptr) << gate.file;
        Vector3f at{200.0f, 0.0f, -40.0f};
        g->init(at);
        g->startAI(0);
        ASSERT_NE(g->collInfo, nullptr) << gate.file;
        ASSERT_TRUE(g->collInfo->hasParts()) << gate.file;
        int platforms = 0;
        for (int i = 0; i < g->collInfo->partCount; ++i) {
            const CollPart& part = *g->collInfo->getPart(i);
            EXPECT_NE(part.type, CollPart::kExtraRoot) << gate.file << " part " << i;
            if (part.type == CollPart::kPlatform) ++platforms;
        }
        EXPECT_EQ(platforms, 1) << gate.file;
        EXPECT_NE(g->collInfo->getSphere(FourCharId{"flag"}), nullptr) << gate.file;
        EXPECT_EQ(g->platformCount(), 1) << gate.file;
        born.push_back(g);
    }
    for (BuildingItem* each : born) each->~BuildingItem();
    EXPECT_EQ(map.dynShapes.child, nullptr);
    mapMgr = nullptr;
}

// The day's bomb sluice on its kind's motions: a stage lost lowers the gate for the length of
// that stage's motion (not at once), a hit that breaks nothing plays the shake of the stage
// shown, and a gate loaded broken stands at its last lowering's end. Its own collision parts
// follow its model, among them the part explosions are measured to.
TEST_F(ItemModelsTest, ASluiceGateLowersOnItsMotionsAndItsPartsFollowIt) {
    MapMgr map(static_cast<BaseShape*>(nullptr));
    mapMgr = &map;
    items_->addUseList(sluice::kFirstGate + 2);
    {
        t::StdoutCapture out;
        items_->initialise();
    }
    ASSERT_NE(items_->shapeOf(24), nullptr);
    ASSERT_NE(items_->shapeOf(24)->animMgr, nullptr);
    t::RecordingGraphics gfx;
    gfx.beginFrame();
    Camera camera;
    camera.view.makeIdentity();
    camera.inverseView.makeIdentity();
    gfx.setCamera(&camera);
    gfx.setMaterialHandler(nullptr);
    t::StdoutCapture quiet;
    auto newGate = [&] {
        auto* g = static_cast<BuildingItem*>(items_->birth(24));
        g->stageCount = 3;
        g->maxHealth = 58.0f;
        Vector3f at{200.0f, 0.0f, -40.0f};
        g->init(at);
        g->startAI(0);
        return g;
    };
    BuildingItem& g = *newGate();
    ASSERT_NE(g.collInfo, nullptr);
    EXPECT_EQ(g.collInfo->partCount, 4) << "the platform, the flag and the flag's two platforms";
    CollPart* flag = g.collInfo->getSphere(FourCharId{"flag"});
    ASSERT_NE(flag, nullptr);
    g.refresh(gfx);
    EXPECT_FLOAT_EQ(flag->radius, 30.0f);
    EXPECT_NEAR(flag->centre.distance(g.position), 20.0f, 1e-3f) << "20 up its root joint";
    ASSERT_NE(flag->childAt(1), nullptr);
    EXPECT_EQ(flag->childAt(1)->id, FourCharId{"plt2"});
    EXPECT_NEAR(flag->childAt(1)->centre.distance(g.position + Vector3f{0.0f, 10.0f, -25.0f}), 0.0f, 1e-3f)
        << "the platforms stand where the model puts them";
    EXPECT_EQ(g.platformCount(), 1);

    const auto framesUntilWaiting = [&](int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            g.update();
            if (g.sai.currState != nullptr && g.sai.currState->id == SluiceAI::kWait) return frame;
        }
        return -1;
    };
    g.currStage = 1;
    g.sendUserEvent(SluiceAI::kUserStageLost);
    EXPECT_EQ(g.motion, 0);
    EXPECT_EQ(g.animated, 1);
    const int lowered = framesUntilWaiting(60);
    EXPECT_GE(lowered, 28) << "the lowering's 30 frames at 30 a second";
    EXPECT_LE(lowered, 32);
    g.sendUserEvent(SluiceAI::kUserHit);
    ASSERT_EQ(g.sai.currState->id, SluiceAI::kDamage);
    EXPECT_EQ(g.motion, 1 + SluiceAI::kShakeMotions) << "the shake of the stage shown";
    EXPECT_GE(framesUntilWaiting(60), 28);

    // Loaded broken: the last lowering's last key, held there.
    std::uint8_t bytes[20] = {};
    {
        g.currStage = 3;
        g.aiVariable = 3;
        RamStream out(bytes, sizeof(bytes));
        g.doSave(out);
    }
    BuildingItem& loaded = *newGate();
    RamStream in(bytes, sizeof(bytes));
    loaded.doLoad(in);
    EXPECT_EQ(loaded.motion, 2);
    EXPECT_FLOAT_EQ(loaded.currentFrame, 30.0f);
    EXPECT_FLOAT_EQ(loaded.animator.counter, 30.0f);
    EXPECT_EQ(loaded.motionRunning, 0);
    EXPECT_EQ(loaded.animSpeed, 0.0f);
    loaded.update();
    EXPECT_FLOAT_EQ(loaded.animator.counter, 30.0f) << "it stays down";
    for (BuildingItem* each : {&g, &loaded}) each->~BuildingItem();
    mapMgr = nullptr;
}

}  // namespace

namespace {

// The Onion's light: a sleeping Onion's beam narrows to nothing and its colour material is dark; a
// landing fades the beam in again and its key 4 lights the material up; a restart (a skipped
// landing, the tutorial skip) gives the beam back at once; the day's end gives found Onions new beams.
TEST_F(ItemModelsTest, TheOnionsLightFadesLightsUpAndComesBack) {
    PlayerState player;
    PlayerState* const saved = playerState;
    playerState = &player;
    ItemCreature* onion = nullptr;
    {
        t::StdoutCapture out;
        items_->initialise();
        onion = startedOnion(1);
    }
    EffShpInst* beam = onion->lightBeam;
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->owner, onion);
    EXPECT_EQ(beam->shape,
              static_cast<EffectGeometryRegistration*>(effects_->registrations[EffectMgr::kGoalShapeFirst + 1])->shape);
    ASSERT_EQ(onion->aiState, GoalAI::kBoot);
    EXPECT_EQ(onion->lightingUp, 1);
    EXPECT_EQ(onion->lightUpProgress, 0.0f);
    const Vector3f full = beam->scale;
    for (int frame = 0; frame < 30; ++frame) onion->update();
    EXPECT_NEAR(beam->scale.x, 0.0f, 1e-6f);
    EXPECT_NEAR(beam->scale.z, 0.0f, 1e-6f);
    EXPECT_EQ(beam->scale.y, full.y) << "the beam keeps its height";
    EXPECT_EQ(onion->lightFadeOut, 0);

    // The landing: the beam fades in over 0.8 s, then the Onion waits; key 4 lights it up.
    onion->animSpeed = 0.0f;  // the boot motion stays still
    GoalItem::fadeLightIn(*onion);
    int frames = 0;
    while (onion->lightFadeIn != 0 && frames < 60) {
        onion->update();
        ++frames;
    }
    EXPECT_GE(frames, 24);
    EXPECT_LE(frames, 25);
    EXPECT_EQ(beam->scale.x, full.x);
    EXPECT_EQ(onion->aiState, GoalAI::kWait);
    onion->motion = 3;
    onion->animSpeed = 30.0f;
    GoalItem::animationKey(*onion, 4);
    onion->update();
    EXPECT_NEAR(onion->lightUpProgress, 20.0f / 30.0f, 1e-5f);
    onion->update();
    EXPECT_EQ(onion->lightingUp, 0);
    EXPECT_EQ(onion->lightUpProgress, 1.0f);

    // A landing hides the beam and runs its flow; a restart ends both at once.
    GoalItem::hideLight(*onion);
    EXPECT_EQ(beam->scale.x, 0.0f);
    onion->motion = 6;
    GoalItem::animationKey(*onion, 0);
    zen::particleGenerator* flow = onion->flow;
    ASSERT_NE(flow, nullptr);
    GoalAI::enter(*onion, GoalAI::kBoot);
    onion->motion = 9;
    onion->lidKey = 1;
    GoalItem::restart(*onion);
    EXPECT_EQ(beam->scale.x, full.x);
    EXPECT_TRUE(flow->finishing());
    EXPECT_EQ(onion->lidKey, 0);
    EXPECT_EQ(onion->aiState, GoalAI::kWait);

    // Every effect gone: the beam is no longer the Onion's; found Onions get new ones.
    effects_->killAll();
    EXPECT_EQ(beam->owner, nullptr);
    GoalItem::restart(*onion);  // touches no freed beam
    GoalItem::restartLightBeams();
    EXPECT_EQ(effects_->activeShapes(), 0) << "red not found yet";
    player.containerFlag = 2;
    GoalItem::restartLightBeams();
    EXPECT_EQ(effects_->activeShapes(), 1);
    ASSERT_NE(onion->lightBeam, nullptr);
    EXPECT_EQ(onion->lightBeam->owner, onion);

    // A skipped landing (cut-scene event 4 of a booted Onion) is over at once.
    const float width = onion->lightBeam->scale.x;
    player.containerFlag = std::uint8_t(2 | (1 << (1 + ItemDemoHandler::kBootedShift)));
    GoalItem::hideLight(*onion);
    GoalAI::enter(*onion, GoalAI::kBoot);
    itemDemoHandler().skipping = 1;
    itemDemoHandler().event(ItemDemoHandler::kFirstOnionTarget + 1, 4);
    itemDemoHandler().skipping = 0;
    EXPECT_EQ(onion->aiState, GoalAI::kWait);
    EXPECT_EQ(onion->lightBeam->scale.x, width);
    playerState = saved;
}

// A cut scene's world events and its hide mask on the Onions: a landing (event 3) of a found
// Onion plays its landing motion and runs its flow with its beam hidden; while a scene that hides
// the red Onion plays, the red Onion is not drawn and the blue one is, and once it is over the red
// one is drawn again.
TEST_F(ItemModelsTest, ALandingRunsTheOnionsFlowAndAHidingSceneLeavesItUndrawn) {
    PlayerState player;
    PlayerState* const saved = playerState;
    playerState = &player;
    player.containerFlag = 2;  // the red Onion is found
    ItemCreature* red = nullptr;
    ItemCreature* blue = nullptr;
    {
        t::StdoutCapture out;
        items_->initialise();
        red = startedOnion(1);
        blue = startedOnion(0);
    }
    itemDemoHandler().event(ItemDemoHandler::kFirstOnionTarget + 1, 3);
    EXPECT_EQ(red->motion, 9 + 1);
    EXPECT_EQ(red->animSpeed, 30.0f);
    ASSERT_NE(red->flow, nullptr);
    EXPECT_FALSE(red->flow->finishing());
    EXPECT_EQ(red->flowOn, 1);
    ASSERT_NE(red->lightBeam, nullptr);
    EXPECT_EQ(red->lightBeam->scale.x, 0.0f) << "hidden until the landing's fade-in";
    zen::particleGenerator* const flow = red->flow;
    itemDemoHandler().event(ItemDemoHandler::kFirstOnionTarget + 1, 3);
    EXPECT_EQ(red->flow, flow) << "a running flow is kept";
    itemDemoHandler().event(ItemDemoHandler::kFirstOnionTarget, 3);
    EXPECT_EQ(blue->flow, nullptr) << "the blue Onion is not found";

    t::RecordingGraphics gfx;
    gfx.beginFrame();
    Camera camera;
    camera.view.makeIdentity();
    camera.inverseView.makeIdentity();
    gfx.setCamera(&camera);
    gfx.setMaterialHandler(nullptr);
    MoviePlayer movies;
    gameflow().moviePlayer = &movies;
    GameCoreSection core{GameCoreSection::Unbuilt{}, nullptr, nullptr, camera};
    GameCoreSection::current = &core;
    {
        t::StdoutCapture out;
        core.startMovie(1 << 20, false);  // the scene's flag that hides the red Onion
    }
    movies.playing = 1;
    const auto drawn = [&](ItemCreature& onion) {
        const std::size_t before = gfx.shapes.size();
        onion.refresh(gfx);
        return gfx.shapes.size() - before;
    };
    EXPECT_EQ(drawn(*red), 0u);
    EXPECT_EQ(drawn(*blue), 1u);
    movies.playing = 0;
    EXPECT_EQ(drawn(*red), 1u) << "the mask counts only while a scene plays";
    GameCoreSection::current = nullptr;
    gameflow().moviePlayer = nullptr;
    playerState = saved;
}

// The sunset walk's start and goal markers are born as their own kinds, which mark a place only.
TEST_F(ItemModelsTest, TheSunsetMarkersAreBornAsTheirOwnKinds) {
    const struct {
        int type;
        bool start;
    } kinds[] = {{NaviDemoSunsetStart::kObjectType, true}, {NaviDemoSunsetGoal::kObjectType, false}};
    for (const auto& kind : kinds) {
        ItemCreature* marker = items_->birth(kind.type);
        ASSERT_NE(marker, nullptr) << kind.type;
        EXPECT_EQ(marker->objType, kind.type);
        EXPECT_EQ(dynamic_cast<NaviDemoSunsetStart*>(marker) != nullptr, kind.start) << kind.type;
        EXPECT_EQ(dynamic_cast<NaviDemoSunsetGoal*>(marker) != nullptr, !kind.start) << kind.type;
        EXPECT_EQ(marker->shapeObject, nullptr);
    }
}

// The Onion's effects only draw: its spot and flow, its suction, the keys of its landing, take-off,
// closing and births, and a worthless pellet's fireworks run on the draw-only effects and leave
// the simulation stream alone.
TEST_F(ItemModelsTest, TheOnionsEffectsDrawNothingFromTheSimulationStream) {
    const std::vector<std::uint8_t> model = t::onionModel();
    ASSERT_TRUE(ambrel::platform::writeFile(path("assets/dataDir/objects/goal/goal.mod"), model.data(), model.size()));
    ItemCreature* onion = nullptr;
    {
        t::StdoutCapture quiet;
        items_->initialise();
        onion = startedOnion(1);
    }
    const auto keys = [&](int motion, std::vector<int> each, int colour = 1) {
        return [onion, motion, each, colour] {
            onion->colour = colour;
            onion->motion = motion;
            for (int key : each) GoalItem::animationKey(*onion, key);
            onion->colour = 1;
        };
    };
    t::expectOnlyDrawOnlyEffects(*effects_, {
                                                {"the spot",
                                                 [&] {
                                                     GoalItem::setSpotActive(*onion, false);
                                                     GoalItem::setSpotActive(*onion, true);
                                                 }},
                                                {"the flow",
                                                 [&] {
                                                     onion->flow = nullptr;
                                                     GoalItem::startFlow(*onion);
                                                 }},
                                                {"the suction", [&] { GoalItem::absorb(*onion); }},
                                                {"the landing's keys", keys(3, {0, 1, 2, 3})},
                                                {"a blue Onion's landing glow", keys(3, {1}, 0)},
                                                {"the take-off's smoke", keys(6, {2})},
                                                {"the closing's keys", keys(9, {0, 1, 2})},
                                                {"a birth's fireworks", keys(12, {0, 1})},
                                                {"a worthless pellet's fireworks",
                                                 [&] {
                                                     GoalAI::enter(*onion, GoalAI::kWait);
                                                     GoalItem::acceptPellet(*onion, onion->colour, -1, 0);
                                                     for (int frame = 0; frame < 20; ++frame) onion->update();
                                                 }},
                                            });
}

}  // namespace
