// The enemy kinds' models and animations: the stage start loads those of the kinds in use from the
// day profile's files, the animator's keys reach the enemy as its key types, and the enemies draw
// their models.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "game/enemies/yai_strategy.h"
#include "game/screens/radar_info.h"
#include "game/world/budlet/budl.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/world/world_hooks.h"
#include "tests/support/output_capture.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/served_files.h"
#include "tests/support/teki_model_writer.h"
#include "tests/support/test_system.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace {

namespace t = ambrel::test;
using K = t::TekiMotionKeyFrames;

constexpr float kTick = 1.0f / 30.0f;
std::vector<int> gSounds;

class TekiModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedHooks_ = worldHooks();
        worldHooks().playSound = [](SeContext&, int id) { gSounds.push_back(id); };
        gSounds.clear();
        savedDt_ = gsys->frameDt;
        gsys->frameDt = kTick;
        savedPrint_ = gsys->debugPrint;
        gsys->debugPrint = 1;
        // The enemies' files of the day profile, served below the data folder.
        const std::string data = "dataDir/";
        for (const t::RequiredAsset* asset : t::assetsOf(t::AssetProfile::Day)) {
            const std::string path = asset->path;
            if (path.rfind(data + "tekis/", 0) == 0 || path.rfind(data + "tekikeys/", 0) == 0)
                files_.add(path.substr(data.size()), asset->write());
        }
        mgr_ = new (gsys->alloc(sizeof(TekiMgr))) TekiMgr(TekiMgr::kPoolSize);
        tekiMgr = mgr_;
    }
    void TearDown() override {
        tekiMgr = nullptr;
        worldHooks() = savedHooks_;
        gsys->frameDt = savedDt_;
        gsys->debugPrint = savedPrint_;
    }
    std::string startStage(std::initializer_list<int> kinds) {
        for (int kind : kinds) mgr_->usingType[kind] = 1;
        t::StdoutCapture out;
        mgr_->startStage();
        return out.take();
    }
    BTeki* born(int kind) {
        BTeki* teki = mgr_->newTeki(kind);
        if (teki == nullptr) return nullptr;
        teki->reset();
        return teki;
    }
    // The key types one animation step gave, in arrival order.
    std::vector<int> step(BTeki& teki) {
        teki.keyBits = 0;
        teki.lastKey = -1;
        teki.animate();
        std::vector<int> keys;
        for (int type = 0; type < BTeki::kKeyTypeLimit; ++type)
            if ((teki.keyBits & (1u << type)) != 0) keys.push_back(type);
        return keys;
    }

    ambrel::test::ScopedTestSystem system_{std::size_t(16) << 20};
    t::ServedFiles files_;
    TekiMgr* mgr_ = nullptr;
    WorldHooks savedHooks_;
    float savedDt_ = 0.0f;
    int savedPrint_ = 0;
};

// A shell brings its pearls; the mizigen has no model; a kind in use whose files are missing
// keeps none and its enemies still play their motions (the stand-in's keys).
TEST_F(TekiModelTest, TheStageStartLoadsTheModelsAndKeysOfTheKindsInUse) {
    const std::string log = startStage({10, 5, 6});
    for (int kind : {10, 13, 14, 6}) {
        SCOPED_TRACE(kind);
        TekiModel* model = mgr_->getModel(kind);
        ASSERT_NE(model, nullptr);
        ASSERT_NE(model->shape, nullptr);
        ASSERT_NE(model->animMgr, nullptr);
        EXPECT_EQ(model->animMgr->animCount(), TekiMgr::kMotionCount);
        const std::string line = std::string("tekiMgr: startStage:") + TekiMgr::getKindName(kind) + " uses ";
        EXPECT_NE(log.find(line), std::string::npos) << log;
    }
    for (int kind : {5, 3, 15}) EXPECT_EQ(mgr_->getModel(kind), nullptr) << kind;
    EXPECT_EQ(log.find("COULD NOT FIND ANIM"), std::string::npos) << log;
    EXPECT_EQ(TekiMgr::motionTable()->animOf(14), 14);
    EXPECT_EQ(TekiMgr::motionTable()->animOf(15), -1);

    // A second family's kind without files plays its motions without animation.
    BTeki* tank = born(15);
    ASSERT_NE(tank, nullptr);
    EXPECT_FALSE(tank->hasAnimation(tekimotion::kWait1));
}

// Every key of a motion arrives in its own step, as the enemy's key type: the loops (5 last), the
// four cues 1 to 4, the end (0); the sound key plays the kind's table sound 0 and sets no key bit.
// The key frames are those of the key infos' kinds.
TEST_F(TekiModelTest, TheAnimatorsKeysArriveAsTheEnemysKeyTypes) {
    startStage({10});
    BTeki* shell = born(10);
    ASSERT_NE(shell, nullptr);
    static int context;
    shell->seContext = reinterpret_cast<SeContext*>(&context);
    shell->startMotion(tekimotion::kAttack);
    ASSERT_TRUE(shell->motionAnimated());
    EXPECT_FLOAT_EQ(shell->motionKeyFrame(0), float(K::kLoop));
    EXPECT_FLOAT_EQ(shell->motionKeyFrame(2), float(K::kCues[0]));
    EXPECT_FLOAT_EQ(shell->motionKeyFrame(5), float(K::kCues[3]));
    struct Arrival {
        int frame;
        std::vector<int> keys;
        int lastKey;
    };
    std::vector<Arrival> arrivals;
    for (int tick = 0; tick < 40 && !shell->motionStopped; ++tick) {
        const std::vector<int> keys = step(*shell);
        if (!keys.empty()) arrivals.push_back({int(shell->motionFrame + 0.5f), keys, shell->lastKey});
    }
    ASSERT_EQ(arrivals.size(), 6u);
    const std::vector<Arrival> expected = {{K::kLoop, {5, 6}, 5}, {K::kCues[0], {1}, 1}, {K::kCues[1], {2}, 2},
                                           {K::kCues[2], {3}, 3}, {K::kCues[3], {4}, 4}, {K::kEnd, {0}, 0}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(arrivals[i].frame, expected[i].frame);
        EXPECT_EQ(arrivals[i].keys, expected[i].keys);
        EXPECT_EQ(arrivals[i].lastKey, expected[i].lastKey);
    }
    EXPECT_TRUE(shell->motionStopped);
    EXPECT_EQ(gSounds, std::vector<int>{103});   // the shell's table sound 0
    EXPECT_FLOAT_EQ(shell->motionSpeed, 30.0f);  // the motion's own speed

    // A motion asked to finish still plays to its end, then stops.
    shell->startMotion(tekimotion::kWait1);
    step(*shell);
    shell->finishMotion();
    EXPECT_TRUE(shell->motionFinishing);
    int ticks = 0;
    while (!shell->motionStopped && ticks < 40) {
        step(*shell);
        ++ticks;
    }
    EXPECT_TRUE(shell->motionStopped);
    EXPECT_FALSE(shell->motionFinishing);
    EXPECT_EQ(shell->lastKey, 0);
}

// The second family's motions play in the animator too: a motion runs until its end key.
TEST_F(TekiModelTest, TheSecondFamilysMotionsRunInTheAnimator) {
    startStage({15});
    BTeki* tank = born(15);
    ASSERT_NE(tank, nullptr);
    yai::startMotion(*tank, tekimotion::kWait1);
    EXPECT_TRUE(tank->motionAnimated());
    EXPECT_TRUE(yai::motionRunning(*tank));
    int ticks = 0;
    while (yai::motionRunning(*tank) && ticks < 40) {
        step(*tank);
        ++ticks;
    }
    EXPECT_EQ(ticks, K::kEnd);
    EXPECT_EQ(tank->lastKey, 0);
}

// Every kind the day's files give a model draws it once per refresh (through its strategy: the
// usuba has none).
TEST_F(TekiModelTest, EveryKindWithAModelDrawsIt) {
    std::vector<int> kinds;
    for (int kind = 0; kind < TekiMgr::kKindCount; ++kind) {
        if (mgr_->hasType(kind)) mgr_->usingType[kind] = 1;
    }
    startStage({});
    for (int kind = 0; kind < TekiMgr::kKindCount; ++kind) {
        if (!mgr_->hasType(kind) || !TekiMgr::kindHasModel(kind)) continue;
        BTeki* teki = born(kind);
        ASSERT_NE(teki, nullptr) << kind;
        ASSERT_NE(teki->kindModel, nullptr) << kind;
        if (mgr_->getStrategy(kind) != nullptr) kinds.push_back(kind);
    }
    ASSERT_EQ(kinds.size(), 29u);  // the 31 kinds with a parameter set but the mizigen and the usuba
    BTeki* mizigen = born(5);
    ASSERT_NE(mizigen, nullptr);
    t::RecordingGraphics gfx;
    gfx.beginFrame();
    Camera camera;
    gfx.setCamera(&camera);
    mgr_->refresh(gfx);
    ASSERT_EQ(gfx.shapes.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(gfx.shapes[i], mgr_->getModel(kinds[i])->shape) << i;
    // Without its model bit an enemy is not drawn.
    for (int i = mgr_->getFirst(); !mgr_->isDone(i); i = mgr_->getNext(i)) {
        auto* teki = static_cast<BTeki*>(mgr_->getObject(i));
        EXPECT_EQ(teki->kindModel == nullptr, teki->tekiType == 5);
        if (mgr_->getStrategy(teki->tekiType) != nullptr && teki->kindModel != nullptr) {
            EXPECT_NE(teki->options & BTeki::kDrawnThisFrame, 0u);
        }
        teki->clearOptions(BTeki::kDrawModel);
    }
    gfx.clearRecord();
    mgr_->refresh(gfx);
    EXPECT_TRUE(gfx.shapes.empty());
}

// A corpse carried as a pellet is drawn as the enemy's own model under the pellet's matrix, and its
// fixed motion plays at the pellet's speed in the animator alone.
TEST_F(TekiModelTest, TheCorpseDrawsItsOwnModelUnderThePelletsMatrix) {
    startStage({0});
    BTeki* frog = born(0);
    ASSERT_NE(frog, nullptr);
    ASSERT_NE(frog->kindModel, nullptr);
    t::RecordingGraphics gfx;
    gfx.beginFrame();
    Camera camera;
    gfx.setCamera(&camera);
    Matrix4f carried;
    carried.makeSRT(Vector3f{1.0f, 1.0f, 1.0f}, Vector3f{0.0f, 1.0f, 0.0f}, Vector3f{10.0f, 0.0f, 20.0f});
    frog->viewDraw(gfx, carried);
    ASSERT_EQ(gfx.shapes.size(), 1u);
    EXPECT_EQ(gfx.shapes[0], frog->kindModel->shape);

    frog->viewStartFixedMotion(30);
    EXPECT_EQ(frog->currentMotion, tekimotion::kType5);
    EXPECT_NE(frog->options & BTeki::kManualMotionSpeed, 0u);
    frog->viewSetSpeed(120.0f);
    EXPECT_EQ(frog->manualMotionSpeed, 120.0f);
    const float frame = frog->motionFrame;
    const float before = frog->animator.counter;
    frog->viewAnimate();
    EXPECT_GT(frog->animator.counter, before);
    EXPECT_EQ(frog->motionFrame, frame);
}

// The matrix in slot 0 each time a model is handed over.
class SlotAtDrawGraphics : public t::RecordingGraphics {
public:
    void drawShape(Camera& camera, Shape& shape) override {
        slotsAtDraw.push_back(slot0);
        t::RecordingGraphics::drawShape(camera, shape);
    }
    std::vector<Matrix4f> slotsAtDraw;
};

// The model is posed on the enemy's model view and drawn under the identity, whatever slot 0 held
// before.
TEST_F(TekiModelTest, AnEnemysModelIsDrawnUnderTheIdentityAfterItsPose) {
    startStage({0});
    BTeki* frog = born(0);
    ASSERT_NE(frog, nullptr);
    ASSERT_NE(frog->kindModel, nullptr);
    SlotAtDrawGraphics gfx;
    gfx.beginFrame();
    Camera camera;
    camera.view.makeSRT(Vector3f{1.0f, 1.0f, 1.0f}, Vector3f{0.3f, 0.0f, 0.0f}, Vector3f{0.0f, -50.0f, -200.0f});
    gfx.setCamera(&camera);
    Matrix4f carried;
    carried.makeSRT(Vector3f{2.0f, 2.0f, 2.0f}, Vector3f{0.0f, 1.0f, 0.0f}, Vector3f{10.0f, 0.0f, 20.0f});
    Matrix4f earlier;
    earlier.makeSRT(Vector3f{3.0f, 3.0f, 3.0f}, Vector3f{0.5f, 0.5f, 0.5f}, Vector3f{7.0f, 8.0f, 9.0f});
    gfx.useMatrix(earlier, 0);
    frog->viewDraw(gfx, carried);
    ASSERT_EQ(gfx.slotsAtDraw.size(), 1u);
    EXPECT_EQ(std::memcmp(&gfx.slotsAtDraw[0], &Graphics::kIdentity, sizeof(Matrix4f)), 0);
}

}  // namespace

// Every kind with a model takes its collision parts from it: the body 'cent', a part the Budlets
// strike and stick to (its code's second letter 't', its first 's') and the parts the kind's own
// code looks up; they follow the enemy as it moves. The mizigen, without a model, has none.
TEST_F(TekiModelTest, EveryKindTakesItsCollisionPartsFromItsModel) {
    struct Named {
        int kind;
        std::vector<const char*> ids;
    };
    const std::vector<Named> named = {
        {0, {"lleg", "rleg"}},
        {3, {"slot", "lleg", "rleg"}},
        {4, {"slot", "lleg", "rleg", "hana"}},
        {8, {"slot", "lleg", "rleg"}},
        {9, {"lleg", "rleg"}},
        {11, {"slot"}},
        {15, {"kuti", "asi1", "asi2", "asi3", "asi4"}},
        {16, {"kuti"}},
        {17, {"slot", "kuti", "me_l", "me_r", "lfot", "rfot", "lhnd", "rhnd"}},
        {19, {"slot"}},
        {20, {"slot"}},
        {22, {"lhnd", "rhnd", "leye", "reye", "kb01", "mn01"}},
        {23, {"hblp"}},
        {24, {"asi1", "asi2", "hndR", "hndL"}},
        {30, {"lleg", "rleg"}},
        {31, {"slot", "lleg", "rleg"}},
        {32, {"slot", "lleg", "rleg", "hana"}},
        {33, {"lleg", "rleg"}},
    };
    for (int kind = 0; kind < TekiMgr::kKindCount; ++kind) {
        if (mgr_->hasType(kind)) mgr_->usingType[kind] = 1;
    }
    startStage({});
    int withParts = 0;
    for (int kind = 0; kind < TekiMgr::kKindCount; ++kind) {
        if (!mgr_->hasType(kind) || !TekiMgr::kindHasModel(kind)) continue;
        SCOPED_TRACE(TekiMgr::getKindName(kind));
        BTeki* teki = born(kind);
        ASSERT_NE(teki, nullptr);
        ASSERT_NE(teki->collInfo, nullptr);
        CollInfo& info = *teki->collInfo;
        ASSERT_NE(info.getSphere(FourCharId{"cent"}), nullptr);
        EXPECT_NE(info.getSphere(FourCharId{"carc"}), nullptr);
        bool struck = false;
        for (int i = 0; i < info.partCount; ++i) {
            CollPart& part = *info.getPart(i);
            struck |= part.code().at(1) == 't' && part.isStickable();
        }
        EXPECT_TRUE(struck);
        for (const Named& n : named) {
            if (n.kind != kind) continue;
            for (const char* id : n.ids) {
                std::uint32_t v = 0;
                for (int c = 0; c < 4; ++c) v = v << 8 | std::uint8_t(id[c]);
                EXPECT_NE(info.findPart(v), nullptr) << id;
            }
        }
        if (CollPart* slot = info.getSphere(FourCharId{"slot"})) {
            EXPECT_NE(slot->childAt(2), nullptr);
        }
        // The body stands on the root joint: it moves with the enemy, its radius the model's times
        // the enemy's scale.
        teki->scale = Vector3f{2.0f, 2.0f, 2.0f};
        teki->position = Vector3f{100.0f, 0.0f, 50.0f};
        teki->placeCollisionParts();
        CollPart& body = *info.getSphere(FourCharId{"cent"});
        const Vector3f before = body.centre;
        EXPECT_NEAR(body.radius, 24.0f, 1e-3f);
        EXPECT_NEAR(before.distance(teki->position), 16.0f, 1e-3f);
        teki->position = Vector3f{130.0f, 0.0f, 50.0f};
        teki->placeCollisionParts();
        EXPECT_NEAR(body.centre.x - before.x, 30.0f, 1e-3f);
        EXPECT_NEAR(teki->getCentre().distance(body.centre), 0.0f, 1e-3f);
        ++withParts;
    }
    EXPECT_EQ(withParts, 30);
    BTeki* mizigen = born(5);
    ASSERT_NE(mizigen, nullptr);
    EXPECT_EQ(mizigen->collInfo, nullptr);
}

// The beatle is hurt only where its first collision part is struck: a Budlet clinging to that
// part (its code names no index) hurts it, one on another part, a swing from the ground or a punch
// (no part) does not.
TEST_F(TekiModelTest, TheBeatleIsHurtOnlyOnItsFirstPart) {
    startStage({17});
    BTeki* beatle = born(17);
    ASSERT_NE(beatle, nullptr);
    ASSERT_NE(beatle->collInfo, nullptr);
    CollInfo& info = *beatle->collInfo;
    struct Hit {
        CollPart* part;
        bool hurts;
    };
    const Hit hits[] = {{info.getPart(0), true}, {info.getSphere(FourCharId{"kuti"}), false}, {nullptr, false}};
    for (const Hit& hit : hits) {
        SCOPED_TRACE(hit.part != nullptr ? hit.part->code().value : 0u);
        beatle->damage = 0.0f;
        InteractAttack attack(nullptr, 5.0f, hit.part, 0);
        EXPECT_EQ(beatle->acceptInteraction(attack), hit.hurts);
        EXPECT_FLOAT_EQ(beatle->damage, hit.hurts ? 5.0f : 0.0f);
    }
}

// The ruzidi and the swallow draw their installed high-definition models (kinds 9 and 10) in place
// of their own; other kinds, and these without one, draw their own model.
std::vector<int> gHdKinds;

TEST_F(TekiModelTest, TwoKindsDrawTheirHighDefinitionModelsWhenOneIsInstalled) {
    startStage({0, 3, 4});
    BTeki* frog = born(0);
    BTeki* ruzidi = born(3);
    BTeki* swallow = born(4);
    ASSERT_TRUE(frog != nullptr && ruzidi != nullptr && swallow != nullptr);
    t::RecordingGraphics gfx;
    gfx.beginFrame();
    Camera camera;
    gfx.setCamera(&camera);
    const BudlModelHooks saved = Budl::modelHooks;
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed);
        gHdKinds.clear();
        gfx.clearRecord();
        Budl::modelHooks.drawHdModel = installed ? +[](Graphics&, Shape&, int kind, const Colour*, int) {
            gHdKinds.push_back(kind);
            return kind == 9 || kind == 10;
        }
                                                 : nullptr;
        for (BTeki* teki : {frog, ruzidi, swallow}) teki->drawModel(gfx);
        if (installed) {
            EXPECT_EQ(gHdKinds, (std::vector<int>{9, 10}));
            ASSERT_EQ(gfx.shapes.size(), 1u);
            EXPECT_EQ(gfx.shapes[0], frog->kindModel->shape);
        } else {
            EXPECT_EQ(gfx.shapes.size(), 3u);
        }
    }
    Budl::modelHooks = saved;
}

// An enemy's shadow is its kind's SHADOW_SIZE; its reach counts from its body part's radius; its
// gauge shows only while the enemy is in the camera's view, at one size over the near distance;
// its sounds play on its own context of the battle sounds.
TEST_F(TekiModelTest, ShadowReachGaugeAndSoundsFollowTheKind) {
    startStage({4});
    BTeki* swallow = born(4);
    ASSERT_NE(swallow, nullptr);
    mgr_->parameters[4]->params.setF(TekiParameters::kShadowSize, 37.0f);
    EXPECT_FLOAT_EQ(swallow->getScaledSize(), 37.0f);
    CollPart* body = swallow->collInfo->getSphere(FourCharId{"cent"});
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(swallow->centreRadius(), body->radius);
    EXPECT_FALSE(swallow->isSpecial());
    BTeki* shell = mgr_->newTeki(10);
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(shell->isSpecial());

    t::RecordingGraphics gfx;
    gfx.beginFrame();
    Camera camera;
    camera.vNear = 20.0f;
    camera.planes[0].normal = Vector3f{0.0f, 0.0f, 1.0f};  // the view: z from 0 on
    camera.activePlaneCount = 1;
    gfx.setCamera(&camera);
    for (float z : {-1000.0f, 100.0f}) {
        SCOPED_TRACE(z);
        swallow->position = Vector3f{0.0f, 0.0f, z};
        swallow->placeCollisionParts();
        swallow->lifeGauge.position = Vector3f{1.0f, 2.0f, 3.0f};
        swallow->lifeGauge.radiusScale = 1.0f;
        swallow->drawLifeGauge(gfx);
        if (z < 0.0f) {
            EXPECT_EQ(swallow->lifeGauge.position.z, 3.0f);
            EXPECT_FLOAT_EQ(swallow->lifeGauge.radiusScale, 1.0f);
        } else {
            EXPECT_FLOAT_EQ(swallow->lifeGauge.position.z, swallow->getCentre().z);
            EXPECT_FLOAT_EQ(swallow->lifeGauge.radiusScale, 5000.0f / 20.0f);
        }
    }

    ASSERT_EQ(swallow->seContext, &swallow->sound);
    EXPECT_EQ(swallow->sound.owner, swallow);
    EXPECT_EQ(swallow->sound.eventType, BTeki::kSoundEventType);
    swallow->animationKey(BTeki::kSoundKeyType, 2);  // the swallow's table: 1 to 8
    EXPECT_EQ(gSounds, (std::vector<int>{3}));
}

// An enemy carrying a ship part shows on the radar from its start until it lets the part go; its
// material instance comes from its model; the debug dump names its kind, motion and states.
TEST_F(TekiModelTest, AShipPartHolderIsOnTheRadarUntilItDropsThePart) {
    startStage({0});
    RadarInfo radar;
    RadarInfo* const saved = RadarInfo::current;
    RadarInfo::current = &radar;
    BTeki* frog = born(0);
    ASSERT_NE(frog, nullptr);
    EXPECT_EQ(frog->materialSet.shape, mgr_->getModel(0)->shape);
    frog->personality->pelletId = FourCharId{"un01"};
    frog->startAI(0);
    EXPECT_TRUE(radar.isAttached(frog));
    frog->tekiState = 7;
    t::StdoutCapture out;
    frog->dumpInfo();
    frog->spawnItems();
    const std::string log = out.take();
    EXPECT_FALSE(radar.isAttached(frog));
    for (const char* line : {"BTeki:frog:", "MotionName:", "MotionFrame:", "battleBudlCount:0,stickBudlCount:0",
                             "DamageCount:", "tekiState:7\n", "returnState:0\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    RadarInfo::current = saved;
}

namespace {

// The launcher's loaded boulder (joint 1 of its shared model) shows only while it launches
// (state 1), and the joint is shown again after every draw.
TEST_F(TekiModelTest, TheLaunchersBoulderShowsOnlyWhileItLaunches) {
    struct JointWatch final : t::RecordingGraphics {
        void drawShape(Camera& camera, Shape& shape) override {
            shown.push_back(shape.joints[1].visible);
            RecordingGraphics::drawShape(camera, shape);
        }
        std::vector<int> shown;
    };
    startStage({1});
    BTeki* launcher = born(1);
    ASSERT_NE(launcher, nullptr);
    ASSERT_NE(launcher->kindModel, nullptr);
    Shape& shape = *launcher->kindModel->shape;
    ASSERT_GT(shape.joints.count, 1);
    launcher->startAI(0);
    JointWatch gfx;
    gfx.beginFrame();
    Camera camera;
    gfx.setCamera(&camera);
    for (int state : {0, 1, 2}) {
        launcher->tekiState = state;
        mgr_->refresh(gfx);
        EXPECT_EQ(shape.joints[1].visible, 1) << state;
    }
    EXPECT_EQ(gfx.shown, (std::vector<int>{0, 1, 0}));
}

}  // namespace
