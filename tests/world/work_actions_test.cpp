// The Budlets' work on work objects and gates: pushing a hinder rock to its goal, building a
// bridge stage by stage, hammering at a gate, and the work search and contact that start them.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/screens/effect_mgr.h"
#include "game/world/actions/act_bridge.h"
#include "game/world/actions/act_crowd.h"
#include "game/world/actions/act_enter.h"
#include "game/world/actions/act_mine.h"
#include "game/world/actions/act_move.h"
#include "game/world/actions/act_patch.h"
#include "game/world/actions/act_pole.h"
#include "game/world/actions/act_push.h"
#include "game/world/actions/act_work_search.h"
#include "game/world/actions/action.h"
#include "game/world/actions/ai_perf.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/view_budl.h"
#include "game/world/core/game_core_section.h"
#include "game/world/items/bomb_item.h"
#include "game/world/items/bridge.h"
#include "game/world/items/hinder_rock.h"
#include "game/world/items/pole.h"
#include "game/world/items/weeds.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_event.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/dyn_coll_shape.h"
#include "src/sysBrisel/collision/obj_coll_info.h"
#include "src/sysBrisel/system/heap_new.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/mod_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"
#include "tests/world/budlet_world_test.h"
#include "tests/world/draw_only_effects.h"

namespace ambrel::test {
namespace {

constexpr int kPushMode = 17;
constexpr int kBridgeMode = 16;

class WorkObjectActionsTest : public BudletWorldTest {
protected:
    WorkObjectActionsTest() : BudletWorldTest(12) {}
    void SetUp() override {
        BudletWorldTest::SetUp();
        workObjectMgr = ambrel::heapNew<WorkObjectMgr>();
    }
    void TearDown() override {
        workObjectMgr = nullptr;
        BudletWorldTest::TearDown();
    }

    // A rock 10 wide and 20 long centred on (5, 0, 10), pushed from z < 0 towards +z.
    HinderRock& rock(int needed) {
        auto* r = static_cast<HinderRock*>(workObjectMgr->birth(1, 3));
        r->position = Vector3f{5.0f, 0.0f, 10.0f};
        r->target = Vector3f{5.0f, 0.0f, 110.0f};
        r->moveSetting = needed;
        r->moveSpeed = 30.0f;
        r->startAI(0);
        placeCorners(*r);
        return *r;
    }
    static void placeCorners(HinderRock& r) {
        const Vector3f o = r.position - Vector3f{5.0f, 0.0f, 10.0f};
        const Vector3f c[HinderRock::kCorners] = {o + Vector3f{0, 0, 20}, o + Vector3f{10, 0, 20},
                                                  o + Vector3f{10, 0, 0}, o};
        r.setCorners(c);
    }
    Budl* worker(const Vector3f& at, int child, Creature* target, int mode) {
        Budl* b = budls_->birthBudl();
        b->position = at;
        b->aiAction->start(child, target);
        b->mode = mode;
        return b;
    }
    // One frame of pushing: the trees, then each Budl walks, stopped by the rock's push face (a
    // Budl against it touches the rock), then the rock moves and its corners with it.
    void pushFrame(HinderRock& r, const std::vector<Budl*>& workers) {
        const float dt = gsys->frameDt;
        for (Budl* b : workers) {
            b->aiAction->exec();
            b->touched.reset();
        }
        for (Budl* b : workers) {
            const Vector3f next = b->position + b->targetVelocity * dt;
            if (r.getSideMask(b->position) == 4 && r.getSideMask(next) != 4) {
                b->touched.set(&r);
            } else {
                b->position = next;
            }
        }
        const Vector3f before = r.position;
        r.update();
        if (r.position.z != before.z) placeCorners(r);
    }

    // A bridge of `stages` stages of `seconds` work each at the origin, built along +z.
    Bridge& bridge(int stages, float seconds) {
        auto* b = static_cast<Bridge*>(workObjectMgr->birth(0, 0));
        b->useStages(stages);
        b->health = b->maxHealth = seconds;
        b->startAI(0);
        surface_.owner = b;
        return *b;
    }
    // One frame of building: the trees, then each Budl walks; one that reaches the front of the
    // unbuilt part stops against it and touches it there; the bridge's update last.
    void buildFrame(Bridge& b, const std::vector<Budl*>& workers) {
        const float dt = gsys->frameDt;
        const int k = b.firstUnfinishedStage();
        const float front = k < 0 ? 1e9f : b.getWorkPoint(k).z;
        for (Budl* w : workers) {
            if (!w->inState(BudlStateId::kEmotion)) w->aiAction->exec();
        }
        for (Budl* w : workers) {
            w->platform = nullptr;
            w->lastContactPlane = nullptr;
            Vector3f next = w->position + w->targetVelocity * dt;
            if (next.z >= front - 1.0f && w->position.z <= front) {
                next.z = std::min(next.z, front - 0.5f);
                w->platform = &surface_;
                w->lastContactPlane = &frontFace_;
            }
            if ((w->flags & (1u << 18)) == 0 || w->platform == nullptr) w->position = next;
        }
        b.update();
    }

    DynCollShape surface_{nullptr};
    CollPlane frontFace_{Vector3f{0.0f, 0.0f, -1.0f}, 0.0f};
};

// Pushers in front of the face count themselves on the rock: nine of ten needed leave it where
// it is, ten take it to its goal, and every pusher leaves the count again when it arrives.
// A drawn rock's corner parts stand where the rock does, and its base is taken from them there.
TEST_F(WorkObjectActionsTest, ADrawnRockTakesItsBaseFromItsPlacedCornerParts) {
    SampleModel model = sampleModel();
    model.text =
        "collinfo 0 {\n id vtx0 code none type 1 radius 1 centre -10 0 20\n}\n"
        "collinfo 0 {\n id vtx1 code none type 1 radius 1 centre 10 0 20\n}\n"
        "collinfo 0 {\n id vtx2 code none type 1 radius 1 centre 10 0 -20\n}\n"
        "collinfo 0 {\n id vtx3 code none type 1 radius 1 centre -10 0 -20\n}\n";
    auto* r = static_cast<HinderRock*>(workObjectMgr->birth(1, 3));
    ASSERT_NE(r, nullptr);
    r->shape = readModel(model.build());
    ASSERT_NE(r->shape, nullptr);
    r->position = Vector3f{200.0f, 0.0f, 300.0f};
    r->target = Vector3f{200.0f, 0.0f, 500.0f};
    r->moveSetting = 1;
    r->startAI(0);
    HeadlessGraphics gfx;
    MaterialHandler materials;
    gfx.setMaterialHandler(&materials);
    Camera camera;
    camera.view.makeIdentity();
    camera.inverseView.makeIdentity();
    gfx.setCamera(&camera);
    r->refresh(gfx);
    const float expected[HinderRock::kCorners][2] = {
        {190.0f, 320.0f}, {210.0f, 320.0f}, {210.0f, 280.0f}, {190.0f, 280.0f}};
    for (int i = 0; i < HinderRock::kCorners; ++i) {
        EXPECT_NEAR(r->corners[i].x, expected[i][0], 1e-3f) << i;
        EXPECT_NEAR(r->corners[i].z, expected[i][1], 1e-3f) << i;
    }
}

TEST_F(WorkObjectActionsTest, TenPushersTakeTheRockToItsGoalAndNineDoNot) {
    for (const int pushers : {9, 10}) {
        SCOPED_TRACE(pushers);
        HinderRock& r = rock(10);
        std::vector<Budl*> workers;
        for (int i = 0; i < pushers; ++i)
            workers.push_back(worker({1.0f + float(i), 0.0f, -12.0f - float(i)}, TopAction::kPush, &r, kPushMode));
        StdoutCapture out;
        for (int i = 0; i < 60; ++i) pushFrame(r, workers);
        EXPECT_EQ(r.pushers, pushers) << "each counted once";
        for (int i = 0; i < 600 && !r.isCompleted(); ++i) pushFrame(r, workers);
        EXPECT_EQ(r.isCompleted(), pushers == 10);
        // The port's lines: each pusher as it begins, and the rock at its goal.
        const std::string text = out.take();
        EXPECT_NE(text.find("[PC Port] rock: " + std::to_string(pushers) + " of 10 pushing\n"), std::string::npos);
        EXPECT_EQ(text.find("[PC Port] rock: at its goal, the way past it is open\n") != std::string::npos,
                  pushers == 10);
        if (pushers == 9) {
            EXPECT_FLOAT_EQ(r.position.z, 10.0f);
            for (Budl* b : workers) b->aiAction->abandonCurrent();
            EXPECT_EQ(r.pushers, 0) << "leaving the action leaves the count";
        } else {
            EXPECT_FLOAT_EQ(r.position.z, 110.0f);
            pushFrame(r, workers);
            EXPECT_EQ(r.pushers, 0);
            for (Budl* b : workers) EXPECT_NE(b->aiAction->current, TopAction::kPush);
        }
        for (Budl* b : workers) b->kill(false);
        r.kill(false);
    }
}

// Where a Budl stands decides whether it can reach the face: in front it begins at once, beside
// the face it walks across to it, beside or behind the rock it gives up; a pusher that slips off leaves the count.
TEST_F(WorkObjectActionsTest, APusherReachesTheFaceOnlyFromTheFrontOrTheSides) {
    HinderRock& r = rock(10);
    struct Case {
        Vector3f at;
        int status;
        int pushState;
    };
    const Case cases[] = {
        {{5, 0, -5}, Action::kContinue, ActPush::kPushing},  // in front: pushing on the first tick
        {{15, 0, -5}, Action::kContinue, ActPush::kGoing},   // in front and beside: walks across
        {{15, 0, 10}, Action::kFailed, ActPush::kGoing},     // beside only: cannot reach the face
        {{5, 0, 30}, Action::kFailed, ActPush::kGoing},      // behind: cannot reach the face
    };
    for (const Case& c : cases) {
        ActPush push(budls_->birthBudl());
        push.budl->position = c.at;
        push.init(&r);
        EXPECT_EQ(push.exec(), c.status) << c.at.x << "," << c.at.z;
        EXPECT_EQ(push.pushState, c.pushState);
        if (c.pushState == ActPush::kPushing) {
            EXPECT_EQ(r.pushers, 1);
            push.budl->position = Vector3f{5.0f, 0.0f, 30.0f};
            push.exec();
            EXPECT_EQ(r.pushers, 0) << "slipped off";
            push.cleanup();
            EXPECT_EQ(r.pushers, 0) << "not lowered twice";
        }
    }
    ActPush none(budls_->birthBudl());
    none.init(budls_->birthBudl());
    EXPECT_EQ(none.exec(), Action::kFailed) << "a target that is no rock";
}

// Two builders come round to the bridge's unbuilt end and build its four stages one after the
// other; the finished stages grow as they go and the route across opens at the end.
TEST_F(WorkObjectActionsTest, BuildersBuildABridgeStageByStage) {
    Bridge& b = bridge(4, 2.0f);
    std::vector<Budl*> workers = {worker({-80.0f, 0.0f, -120.0f}, TopAction::kBridge, &b, kBridgeMode),
                                  worker({10.0f, 0.0f, -90.0f}, TopAction::kBridge, &b, kBridgeMode)};
    std::vector<int> finishedSeen = {0};
    for (int i = 0; i < 6000 && !b.isCompleted(); ++i) {
        buildFrame(b, workers);
        if (b.finishedStages() != finishedSeen.back()) finishedSeen.push_back(b.finishedStages());
    }
    EXPECT_TRUE(b.isCompleted());
    EXPECT_EQ(finishedSeen, (std::vector<int>{0, 1, 2, 3, 4})) << "stage by stage";
    for (int i = 0; i < 3; ++i) buildFrame(b, workers);
    for (Budl* w : workers) EXPECT_NE(w->aiAction->current, TopAction::kBridge) << "the work ended";
}

// The approach: a Budl on the built part beyond the stage being built gives up at once; one
// beside the bridge near its end first walks back, then across to the bridge's line.
TEST_F(WorkObjectActionsTest, TheApproachComesRoundToTheUnbuiltEnd) {
    Bridge& b = bridge(4, 2.0f);
    b.setStageFinished(0, true);
    b.setStageFinished(1, true);
    struct Case {
        Vector3f at;
        int status;
        Vector3f direction;
    };
    const Vector3f f = b.getForwardVector();
    const Vector3f side = b.getSideVector();
    const Case cases[] = {
        {b.getWorkPoint(3), Action::kFailed, {}},                          // on the deck beyond stage 2
        {b.getWorkPoint(2) + side * 80.0f, Action::kContinue, f * -1.0f},  // beside, near the end
        {b.getWorkPoint(2) + side * 80.0f - f * 40.0f, Action::kContinue, side * -1.0f},
        {b.getWorkPoint(2) - f * 40.0f, Action::kContinue, f},  // on the line before the end
    };
    for (const Case& c : cases) {
        ActBridge act(budls_->birthBudl());
        act.budl->position = c.at;
        act.init(&b);
        EXPECT_EQ(act.exec(), c.status) << c.at.x << "," << c.at.z;
        if (c.status != Action::kContinue) continue;
        Vector3f v = act.budl->targetVelocity;
        v.normalise();
        EXPECT_NEAR(dot(v, c.direction), 1.0f, 1e-4f) << c.at.x << "," << c.at.z;
    }
}

// The work search finds an unfinished bridge or rock that has a place to work where the Budl
// stands, and nothing finished; a following Budl touching a rock takes up pushing.
TEST_F(WorkObjectActionsTest, TheWorkSearchAndContactStartTheWork) {
    Bridge& b = bridge(2, 2.0f);
    Budl* budl = budls_->birthBudl();
    const float reach = budl->parms().budlProps.p41.value;
    struct Case {
        Vector3f at;
        int result;
    };
    const Case cases[] = {{b.position - b.getForwardVector() * (0.9f * reach), 7},
                          {b.position + b.getSideVector() * (2.0f * reach), 0},  // beside: no place to work
                          {b.position - b.getForwardVector() * (8.0f * reach), 0}};
    for (const Case& c : cases) {
        budl->position = c.at;
        Creature* target = nullptr;
        EXPECT_EQ(budl->findWork(target), c.result) << c.at.z;
        EXPECT_EQ(target, c.result != 0 ? static_cast<Creature*>(&b) : nullptr);
    }
    b.setStageFinished(0, true);
    b.setStageFinished(1, true);
    budl->position = cases[0].at;
    Creature* target = nullptr;
    EXPECT_EQ(budl->findWork(target), 0) << "a finished bridge is no work";

    HinderRock& r = rock(10);
    budl->position = Vector3f{5.0f, 0.0f, -10.0f};
    EXPECT_EQ(budl->findWork(target), 8);
    EXPECT_EQ(target, &r);
    EXPECT_FALSE(work_search::workByContact(*budl, r, nullptr, false)) << "only once settled in the party";
    EXPECT_TRUE(work_search::workByContact(*budl, r, nullptr, true));
    EXPECT_EQ(budl->aiAction->current, TopAction::kPush);
    EXPECT_EQ(budl->mode, kPushMode);
    EXPECT_FALSE(work_search::workByContact(*budl, b, nullptr, true)) << "a bridge is not taken up by touch";
}

// A settled follower standing on a bridge's end facing across it (the face's normal against the
// bridge's forward vector) starts building it; sideways, unsettled, on a finished bridge or free,
// it keeps following.
TEST_F(WorkObjectActionsTest, AFollowerOnTheBridgesEndFacingAcrossItStartsBuilding) {
    Bridge& b = bridge(2, 2.0f);
    struct Case {
        float across;  // the face's normal along the forward vector
        bool settled, finished, follows;
        bool starts;
    };
    const Case cases[] = {{-1.0f, true, false, true, true},
                          {-0.5f, true, false, true, false},
                          {-1.0f, false, false, true, false},
                          {-1.0f, true, true, true, false},
                          {-1.0f, true, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.across << c.settled << c.finished << c.follows);
        auto* budl = static_cast<ViewBudl*>(budls_->birthBudl());
        budl->resetForBirth(captain_);
        if (c.follows) {
            budl->startFormation(captain_);
            ASSERT_NE(budl->crowdAction(), nullptr);
            budl->crowdAction()->settleState = c.settled ? 1 : 0;
        }
        b.setStageFinished(0, c.finished);
        b.setStageFinished(1, c.finished);
        const Vector3f f = b.getForwardVector();
        const Vector3f side = b.getSideVector();
        const float aside = std::sqrt(1.0f - c.across * c.across);
        budl->checkBridge(b, f * c.across + side * aside);
        EXPECT_EQ(budl->aiAction->current == TopAction::kBridge, c.starts);
        EXPECT_EQ(budl->mode == 16, c.starts);
        budl->kill(false);
    }
}

// The build motion starts at the front of the stage; only with the debug menu's "Bridge Opt" on
// does it keep the builder out of the movement step (creature flag bit 18) from its start.
TEST_F(WorkObjectActionsTest, TheBuildMotionSkipsTheMovementStepOnlyWithBridgeOpt) {
    constexpr std::uint32_t kSkipMovement = 1u << 18;
    Bridge& b = bridge(2, 2.0f);
    for (const bool opt : {true, false}) {
        SCOPED_TRACE(opt);
        AIPerf::bridgeOpt = opt;
        Budl* w = budls_->birthBudl();
        w->position = b.getWorkPoint(0) + b.getForwardVector() * -0.5f;
        ActBridge act(w);
        act.init(&b);
        act.waitStart = 0;
        w->platform = &surface_;
        w->lastContactPlane = &frontFace_;
        ASSERT_EQ(act.exec(), Action::kContinue);
        ASSERT_EQ(act.state, ActBridge::kGo) << "touching the front already";
        w->flags &= ~kSkipMovement;
        ASSERT_EQ(act.exec(), Action::kContinue);
        ASSERT_EQ(act.state, ActBridge::kWork);
        EXPECT_EQ((w->flags & kSkipMovement) != 0, opt);
        act.cleanup();
        EXPECT_EQ(w->flags & kSkipMovement, 0u);
    }
    AIPerf::bridgeOpt = true;
}

// The effect keys of the work motions: a builder's sparks (effect 39), a breaker's blow from the
// day's effect table by gate (11 soft, 13 hard, 14 for either bomb gate), at the Budl.
class WorkEffectKeysTest : public WorkObjectActionsTest {
protected:
    struct Recorder final : KEffect {
        void emit(const Vector3f& at) override { emitted.push_back({entry, at}); }
        int entry = 0;
        static inline std::vector<std::pair<int, Vector3f>> emitted;
    };
    void SetUp() override {
        WorkObjectActionsTest::SetUp();
        folder_.emplace();
        ASSERT_TRUE(writeAssetProfile(AssetProfile::Day, folder_->dir() + "/assets"));
        StdoutCapture quiet;
        effects_.emplace();
        for (int i = 0; i < GameEffectTable::kEntryCount; ++i) {
            recorders_[i].entry = i;
            table_.entries[i] = &recorders_[i];
        }
        GameCoreSection::effectTable = &table_;
        Recorder::emitted.clear();
    }
    void TearDown() override {
        GameCoreSection::effectTable = nullptr;
        WorkObjectActionsTest::TearDown();
        folder_.reset();
    }
    void releaseOthers() override {
        effects_.reset();
        WorkObjectActionsTest::releaseOthers();
    }
    static void key(Action& act, int type) {
        BaniKeyEvent event;
        event.type = type;
        Msg msg;
        msg.type = Msg::kAnimKey;
        msg.event = &event;
        msg.value = type;
        act.procMsg(*act.budl, msg);
    }

    std::optional<TempFolder> folder_;
    std::optional<EffectMgr> effects_;
    Recorder recorders_[GameEffectTable::kEntryCount];
    GameEffectTable table_;
};

TEST_F(WorkEffectKeysTest, TheBuildAndHammerMotionsShowTheirEffectsAtTheirEffectKeys) {
    Bridge& b = bridge(2, 2.0f);
    ActBridge build(budls_->birthBudl());
    build.budl->position = Vector3f{3.0f, 0.0f, -40.0f};
    build.init(&b);
    const int before = effects_->drawOnlyMgr.activeGenerators();
    key(build, BaniKeyEvent::kLoopEnd);
    EXPECT_EQ(effects_->drawOnlyMgr.activeGenerators(), before) << "the build key starts nothing";
    EXPECT_TRUE(build.buildKey);
    key(build, BaniKeyEvent::kEventKey1);
    ASSERT_EQ(effects_->drawOnlyMgr.activeGenerators(), before + 1) << "the sparks only draw";
    const auto* sparks = static_cast<zen::particleGenerator*>(effects_->drawOnlyMgr.active.prev);
    EXPECT_EQ(sparks->position.z, -40.0f);
    EXPECT_TRUE(Recorder::emitted.empty());

    ItemMgr items;
    itemMgr = &items;
    const std::pair<int, int> gates[] = {{22, 11}, {23, 13}, {24, 14}, {25, 14}};
    for (const auto& [type, entry] : gates) {
        SCOPED_TRACE(type);
        Recorder::emitted.clear();
        ActBreakWall hammer(budls_->birthBudl());
        hammer.budl->position = Vector3f{float(type), 0.0f, 7.0f};
        hammer.init(items.birth(type));
        key(hammer, BaniKeyEvent::kFirstCue);
        EXPECT_TRUE(Recorder::emitted.empty()) << "the hit key shows nothing";
        key(hammer, BaniKeyEvent::kEventKey1);
        ASSERT_EQ(Recorder::emitted.size(), 1u);
        EXPECT_EQ(Recorder::emitted[0].first, entry);
        EXPECT_EQ(Recorder::emitted[0].second.x, float(type));
    }
    itemMgr = nullptr;
}

// A breaker that touched the gate's 'gate' part hammers there: each hit takes its time since the
// last one (always 1/60 on the first course); a gate that refuses 3 to 5 hits sends it back to
// its captain, and a broken one ends the work.
TEST_F(WorkObjectActionsTest, ABreakerHammersUntilTheGateBreaksOrKeepsRefusing) {
    ItemMgr items;
    itemMgr = &items;
    CollPart gatePart;
    gatePart.id = FourCharId{"gate"};
    struct Case {
        int gateType;
        std::uint16_t course;
        bool breaks;
    };
    // A soft gate breaks (and no longer stands, which ends the work); a bomb gate refuses the
    // Budlets' hits.
    const Case cases[] = {{22, 1, true}, {22, 0, true}, {24, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gateType * 10 + c.course);
        stage_.courseId = c.course;
        ItemCreature* gate = items.birth(c.gateType);
        gate->maxHealth = gate->health = 0.05f;
        gate->stageCount = 1;
        ActBreakWall act(budls_->birthBudl());
        act.init(gate);
        Msg touch;
        touch.type = Msg::kCollide;
        touch.creature = gate;
        touch.part = &gatePart;
        act.procMsg(*act.budl, touch);
        ASSERT_EQ(act.state, ActBreakWall::kHammering);
        int status = Action::kContinue, hits = 0;
        float health = gate->health;
        for (int i = 0; i < 900 && status == Action::kContinue; ++i) {
            status = act.exec();
            if (gate->health != health) {
                if (c.course == 0) {
                    EXPECT_NEAR(health - gate->health, 1.0f / 60.0f, 1e-5f);
                }
                health = gate->health;
                ++hits;
            }
        }
        EXPECT_EQ(status, Action::kFailed);
        if (c.breaks) {
            EXPECT_EQ(gate->currStage, 1);
            EXPECT_GT(hits, 0);
            EXPECT_EQ(act.misses, 0);
            EXPECT_EQ(act.budl->actionState, 2) << "free to look for more work";
        } else {
            EXPECT_GE(act.misses, 3);
            EXPECT_LE(act.misses, 5);
            EXPECT_EQ(act.budl->actionState, 0) << "back to the captain";
            EXPECT_EQ(act.budl->emotion, 1);
        }
    }
    stage_.courseId = StageInfo::kNoCourse;
    itemMgr = nullptr;
}

}  // namespace
// A thrown Budl coming down on a bridge or a rock takes up its work there and flies on; one still
// rising passes over.
TEST_F(WorkObjectActionsTest, AThrownBudlComingDownOnABridgeOrARockWorksOnIt) {
    Bridge& b = bridge(2, 2.0f);
    HinderRock& r = rock(10);
    struct Case {
        Creature* object;
        float fall;
        int child;
        int mode;
    };
    const Case cases[] = {
        {&b, -50.0f, TopAction::kBridge, 16}, {&r, -50.0f, TopAction::kPush, kPushMode}, {&r, 50.0f, -1, Budl::kFree}};
    for (const Case& c : cases) {
        Budl* budl = budls_->birthBudl();
        budl->mode = Budl::kFree;
        budl->transit(BudlStateId::kFlying);
        budl->velocity = Vector3f{0.0f, c.fall, 30.0f};
        Msg hit;
        hit.type = Msg::kCollide;
        hit.creature = c.object;
        budl->currentState->procMsg(*budl, hit);
        EXPECT_TRUE(budl->inState(BudlStateId::kFlying));
        if (c.child >= 0) {
            EXPECT_EQ(budl->aiAction->current, c.child) << c.fall;
        }
        EXPECT_EQ(budl->mode, c.mode) << c.fall;
    }
}

// Patches of weeds and pebbles for the Budlets' clearing work, on an item manager of their own.
class PatchActionsTest : public WorkObjectActionsTest {
protected:
    void SetUp() override {
        WorkObjectActionsTest::SetUp();
        items_.emplace();
        itemMgr = &*items_;
    }
    void TearDown() override {
        itemMgr = nullptr;
        items_.reset();
        WorkObjectActionsTest::TearDown();
    }
    template <class Patch>
    Patch& patch(int count, const Vector3f& at) {
        auto* p = static_cast<Patch*>(items_->birth(Patch::kObjectType));
        p->position = at;
        p->floatSetting = 30.0f;
        p->pair[0] = p->pair[1] = static_cast<std::int16_t>(count);
        p->startAI(0);
        return *p;
    }
    template <class Act>
    Act& action(Budl& budl, int child) {
        return *static_cast<Act*>(budl.aiAction->child(child));
    }
    // Runs the action a frame at a time, the Budl walking by its target velocity, until it ends.
    static int runToEnd(Action& act, Budl& budl, int frames = 3000) {
        for (int i = 0; i < frames; ++i) {
            const int status = act.exec();
            if (status != Action::kContinue) return status;
            budl.position = budl.position + budl.targetVelocity * gsys->frameDt;
        }
        return -1;
    }
    std::optional<ItemMgr> items_;
};

// A weeder pulls every tuft of its patch and then gives up with a sigh; a stone breaker strikes
// each pebble down to nothing and ends the work done. Their worker counts go back to none.
TEST_F(PatchActionsTest, TheBudlClearsThePatchEntryByEntryAndLeavesItsCount) {
    auto& grass = patch<GrassGen>(3, {0.0f, 0.0f, 100.0f});
    Budl* weeder = budls_->birthBudl();
    auto& weed = action<ActWeed>(*weeder, TopAction::kWeed);
    weed.init(&grass);
    EXPECT_EQ(grass.workers, 1);
    EXPECT_EQ(runToEnd(weed, *weeder), Action::kFailed);
    EXPECT_EQ(weeder->emotion, 1);
    EXPECT_EQ(grass.aliveCount, 0);
    EXPECT_FALSE(grass.isAlive());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(grass.entries[i].bytes[GrassGen::kAlive], 0) << i;
    weed.cleanup();
    EXPECT_EQ(grass.workers, 0);

    auto& rocks = patch<RockGen>(2, {200.0f, 0.0f, 100.0f});
    Budl* breaker = budls_->birthBudl();
    auto& stone = action<ActStone>(*breaker, TopAction::kStone);
    stone.init(&rocks);
    int hits = 0;
    for (int i = 0; i < 2; ++i) hits += rocks.entries[i].bytes[RockGen::kHitPoints];
    // Strikes counted as the hit points fall; a pebble is only gone at its last one.
    int struck = 0;
    for (int i = 0; i < 6000 && rocks.isAlive(); ++i) {
        int before = 0;
        for (int k = 0; k < 2; ++k) before += rocks.entries[k].bytes[RockGen::kHitPoints];
        const int alive = rocks.aliveCount;
        ASSERT_EQ(stone.exec(), Action::kContinue);
        breaker->position = breaker->position + breaker->targetVelocity * gsys->frameDt;
        int after = 0;
        for (int k = 0; k < 2; ++k) after += rocks.entries[k].bytes[RockGen::kHitPoints];
        struck += before - after;
        EXPECT_LE(before - after, 1);
        if (rocks.aliveCount != alive) {
            EXPECT_EQ(stone.entry->bytes[RockGen::kHitPoints], 0);
        }
        if ((breaker->flags & Creature::kStandStill) != 0) {
            EXPECT_EQ(stone.step, ActPatch::kWork);
        }
    }
    EXPECT_EQ(struck, hits) << "one hit point a strike";
    EXPECT_EQ(rocks.aliveCount, 0);
    EXPECT_EQ(runToEnd(stone, *breaker), Action::kDone) << "no stone left: the work is done";
    breaker->flags |= ActStone::kWorkingFlags;
    stone.cleanup();
    EXPECT_EQ(rocks.workers, 0);
    EXPECT_EQ(breaker->flags & ActStone::kWorkingFlags, 0u);
}

// Five workers fill a patch: a sixth is not counted, yet its leaving still lowers the count; a
// weed another Budl pulled first sends the Budl to another one at once; the hit key works the
// entry only in the work step.
TEST_F(PatchActionsTest, TheWorkerCountStopsAtFiveAndAPulledWeedIsLeft) {
    auto& grass = patch<GrassGen>(4, {0.0f, 0.0f, 100.0f});
    std::vector<Budl*> workers;
    for (int i = 0; i < 6; ++i) {
        workers.push_back(budls_->birthBudl());
        action<ActWeed>(*workers.back(), TopAction::kWeed).init(&grass);
    }
    EXPECT_EQ(grass.workers, 5);
    for (Budl* b : workers) action<ActWeed>(*b, TopAction::kWeed).cleanup();
    EXPECT_EQ(grass.workers, 0);

    auto& weed = action<ActWeed>(*workers[0], TopAction::kWeed);
    weed.init(&grass);
    PatchEntry* first = weed.entry;
    ASSERT_NE(first, nullptr);
    first->bytes[GrassGen::kAlive] = 0;
    --grass.aliveCount;
    EXPECT_EQ(weed.exec(), Action::kContinue);
    EXPECT_NE(weed.entry, first);
    ASSERT_NE(weed.entry, nullptr);
    EXPECT_EQ(weed.entry->bytes[GrassGen::kAlive], 1);
    EXPECT_EQ(weed.step, ActPatch::kWalk);

    Msg hit;
    hit.value = BaniKeyEvent::kFirstCue;
    weed.procAnimMsg(*workers[0], hit);
    EXPECT_EQ(weed.entry->bytes[GrassGen::kAlive], 1) << "no work while walking";
    weed.step = ActPatch::kWork;
    weed.procAnimMsg(*workers[0], hit);
    EXPECT_EQ(weed.entry->bytes[GrassGen::kAlive], 0);
    EXPECT_EQ(grass.aliveCount, 2);

    // The draw picks the (n+1)-th live entry.
    for (int i = 0; i < 4; ++i) grass.entries[i].bytes[GrassGen::kAlive] = std::uint8_t(i % 2);
    EXPECT_EQ(ActPatch::choose(grass, false, 0.0f), &grass.entries[1]);
    EXPECT_EQ(ActPatch::choose(grass, false, 0.99f), &grass.entries[3]);
}

// A patch among the day's effects.
class PatchEffectsTest : public PatchActionsTest {
protected:
    void SetUp() override {
        PatchActionsTest::SetUp();
        folder_.emplace();
        ASSERT_TRUE(writeAssetProfile(AssetProfile::Day, folder_->dir() + "/assets"));
        StdoutCapture quiet;
        effects_.emplace();
    }
    void TearDown() override {
        PatchActionsTest::TearDown();
        folder_.reset();
    }
    void releaseOthers() override {
        effects_.reset();
        PatchActionsTest::releaseOthers();
    }
    std::optional<TempFolder> folder_;
    std::optional<EffectMgr> effects_;
};

// A pulled weed's effects only draw: they run on the draw-only effects and leave the simulation
// stream alone.
TEST_F(PatchEffectsTest, APulledWeedsEffectsDrawNothingFromTheSimulationStream) {
    auto& grass = patch<GrassGen>(4, {0.0f, 0.0f, 100.0f});
    Budl* weeder = budls_->birthBudl();
    auto& weed = action<ActWeed>(*weeder, TopAction::kWeed);
    weed.init(&grass);
    expectOnlyDrawOnlyEffects(*effects_, [&] {
        weed.step = ActPatch::kWork;
        Msg hit;
        hit.value = BaniKeyEvent::kFirstCue;
        weed.procAnimMsg(*weeder, hit);
        EXPECT_EQ(grass.aliveCount, 3);
    });
}

// The work search finds a patch within reach (grass before pebbles), a full pebble patch is no
// work, and a settled follower touching a patch starts clearing it.
TEST_F(PatchActionsTest, TheWorkSearchAndContactStartTheClearing) {
    auto& rocks = patch<RockGen>(3, {0.0f, 0.0f, 60.0f});
    Budl* budl = budls_->birthBudl();
    budl->position = Vector3f{};
    Creature* target = nullptr;
    EXPECT_EQ(budl->findWork(target), 12);
    EXPECT_EQ(target, &rocks);
    rocks.workers = 5;
    EXPECT_EQ(budl->findWork(target), 0) << "five workers fill it";
    auto& grass = patch<GrassGen>(3, {0.0f, 0.0f, -60.0f});
    EXPECT_EQ(budl->findWork(target), 11);
    EXPECT_EQ(target, &grass);
    budl->position = Vector3f{0.0f, 0.0f, 5000.0f};
    EXPECT_EQ(budl->findWork(target), 0) << "out of reach";

    rocks.workers = 0;
    budl->resetForBirth(captain_);
    budl->startFormation(captain_);
    ASSERT_NE(budl->crowdAction(), nullptr);
    budl->crowdAction()->settleState = 1;
    budl->workByContact(rocks);
    EXPECT_EQ(budl->aiAction->current, TopAction::kStone);
    EXPECT_EQ(budl->mode, ActStone::kMode);
    EXPECT_EQ(rocks.workers, 1);

    Budl* other = budls_->birthBudl();
    other->resetForBirth(captain_);
    other->startFormation(captain_);
    other->crowdAction()->settleState = 1;
    grass.workers = 5;
    other->workByContact(grass);
    EXPECT_EQ(other->aiAction->current, TopAction::kCrowd) << "a full patch takes nobody";
    grass.workers = 0;
    other->workByContact(grass);
    EXPECT_EQ(other->aiAction->current, TopAction::kWeed);
    EXPECT_EQ(other->mode, ActWeed::kMode);
}

// A yellow Budl takes a new bomb from a store: it walks up, the bomb is made in its hands and a
// limited store counts it off; an unlimited store, or one of limit 0, keeps its count; an empty
// limited store sends it away. Only a yellow Budl finds a store or takes one up by touch.
TEST_F(PatchActionsTest, AYellowBudlTakesABombFromTheStore) {
    struct Case {
        std::int16_t maximum;
        std::int16_t left;
        int status;
        std::int16_t leftAfter;
    };
    const Case cases[] = {
        {3, 2, Action::kDone, 1}, {-1, 0, Action::kDone, 0}, {0, 1, Action::kDone, 1}, {3, 0, Action::kFailed, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        auto* store = static_cast<BombGenItem*>(items_->birth(BombGenItem::kObjectType));
        ASSERT_NE(store, nullptr);
        store->position = Vector3f{0.0f, 0.0f, 60.0f + 200.0f * float(&c - cases)};
        store->pair[0] = c.maximum;
        store->pair[1] = c.left;
        Budl* budl = budls_->birthBudl();
        budl->setColour(Budl::kYellow);
        budl->position = store->position - Vector3f{0.0f, 0.0f, 60.0f};
        auto& mine = *static_cast<ActMine*>(budl->aiAction->child(TopAction::kMine));
        mine.init(store);
        EXPECT_EQ(runToEnd(mine, *budl), c.status);
        EXPECT_EQ(store->left(), c.leftAfter);
        if (c.status == Action::kDone) {
            ASSERT_NE(budl->heldObject, nullptr);
            EXPECT_EQ(budl->heldObject->objType, ObjectKind::Bomb);
            EXPECT_LT(ai::flatDistance(budl->position, store->position), ActMine::kReach);
            EXPECT_EQ(budl->emotion, 6);
        } else {
            EXPECT_EQ(budl->heldObject, nullptr);
        }
    }

    auto* store = static_cast<BombGenItem*>(items_->birth(BombGenItem::kObjectType));
    store->position = Vector3f{0.0f, 0.0f, -1000.0f};
    store->pair[0] = 2;
    store->pair[1] = 1;
    for (const int colour : {Budl::kYellow, Budl::kRed}) {
        Budl* budl = budls_->birthBudl();
        budl->setColour(colour);
        budl->position = Vector3f{0.0f, 0.0f, -1060.0f};
        Creature* target = nullptr;
        EXPECT_EQ(budl->findWork(target), colour == Budl::kYellow ? 4 : 0) << colour;
        // A bomb store is taken on the way into the party too.
        EXPECT_EQ(work_search::workByContact(*budl, *store, nullptr, false), colour == Budl::kYellow) << colour;
        if (colour == Budl::kYellow) {
            EXPECT_EQ(target, store);
            EXPECT_EQ(budl->aiAction->current, TopAction::kMine);
            EXPECT_EQ(budl->mode, ActMine::kMode);
        }
    }
    store->pair[1] = 0;
    EXPECT_FALSE(store->isAlive()) << "an empty limited store";
}

// A pole standing at (0, 0, 100) with its base; its stalk, when asked for, is a tube from the
// ground up to 100 above it.
class PoleActionsTest : public PatchActionsTest {
protected:
    KusaItem& pole(bool stalk = false) {
        auto* p = static_cast<KusaItem*>(items_->birth(KusaItem::kObjectType));
        p->position = Vector3f{0.0f, 0.0f, 100.0f};
        p->startAI(0);
        if (stalk) {
            parts_[0].type = CollPart::kTubeToNext;
            parts_[0].next = 1;
            parts_[0].centre = p->position;
            parts_[1].centre = p->position + Vector3f{0.0f, 100.0f, 0.0f};
            for (CollPart& part : parts_) {
                part.radius = 5.0f;
                part.owner = &info_;
            }
            info_.parts = parts_;
            info_.partCount = 2;
            p->collInfo = &info_;
        }
        return *p;
    }
    CollPart parts_[2];
    CollInfo info_;
};

// A pole's "rope" part of its model becomes the tube up to its child; a model without that part,
// or whose part has no child, stops the game. The base takes its own model's parts.
TEST_F(PoleActionsTest, APoleTakesItsTubeFromTheRopePartOfItsModel) {
    const char* const kRope =
        "collinfo 0 {\n id rope code none type 1 radius 5 centre 0 0 0\n"
        " collinfo 1 {\n id ropt code none type 1 radius 5 centre 0 100 0\n }\n}\n";
    const char* const kNoChild = "collinfo 0 {\n id rope code none type 1 radius 5 centre 0 0 0\n}\n";
    const char* const kNoRope = "collinfo 0 {\n id stem code none type 1 radius 5 centre 0 0 0\n}\n";
    struct Case {
        const char* text;
        const char* panic;  // "" for none
    };
    const Case cases[] = {{kRope, ""}, {kNoChild, "failed to make 0 tube"}, {kNoRope, "no CollPart for making tubes"}};
    SampleModel base = sampleModel();
    base.text = "collinfo 0 {\n id base code none type 1 radius 30 centre 0 0 0\n}\n";
    items_->staticShapes[ItemMgr::kPoleBaseModel] = readModel(base.build(), "objects/rope/bobase.mod");
    items_->staticShapesTried[ItemMgr::kPoleBaseModel] = 1;
    PanicCatcher catcher;
    for (const Case& c : cases) {
        SampleModel model = sampleModel();
        model.text = c.text;
        items_->staticShapes[ItemMgr::kPoleModel] = readModel(model.build(), "objects/rope/bou.mod");
        items_->staticShapesTried[ItemMgr::kPoleModel] = 1;
        KusaItem* made = nullptr;
        const std::string message = panicMessageOf([&] { made = &pole(); });
        if (c.panic[0] != '\0') {
            EXPECT_NE(message.find(c.panic), std::string::npos) << c.text << ": " << message;
            continue;
        }
        ASSERT_EQ(message, "");
        ASSERT_NE(made->collInfo, nullptr);
        CollPart* rope = made->collInfo->getSphere(FourCharId{"rope"});
        ASSERT_NE(rope, nullptr);
        EXPECT_EQ(rope->type, CollPart::kTubeToChild);
        EXPECT_NE(rope->child, CollPart::kNone);
        ASSERT_NE(made->base, nullptr);
        ASSERT_NE(made->base->collInfo, nullptr);
        EXPECT_NE(made->base->collInfo->getSphere(FourCharId{"base"}), nullptr);
    }
}

// A builder walks to the base, clings to it and builds until the pole reaches its target, then
// ends the work done; the cling motion's key builds one step; anything but a base is no work.
TEST_F(PoleActionsTest, ABuilderClingsToTheBaseAndBuildsThePoleToItsTarget) {
    KusaItem& p = pole();
    ASSERT_NE(p.base, nullptr);
    Budl* budl = budls_->birthBudl();
    budl->position = Vector3f{0.0f, 0.0f, 40.0f};
    auto& make = action<ActBoMake>(*budl, TopAction::kBoMake);
    make.init(p.base);
    int status = Action::kContinue;
    int frames = 0;
    for (; frames < 10000 && status == Action::kContinue; ++frames) {
        status = make.exec();
        if (budl->stickTarget == nullptr) budl->position = budl->position + budl->targetVelocity * gsys->frameDt;
        if (budl->stickTarget != nullptr) {
            EXPECT_EQ(budl->stickTarget, p.base);
        } else {
            EXPECT_EQ(p.progress(), KusaItem::kStartProgress) << "no building before it clings";
        }
    }
    EXPECT_EQ(status, Action::kDone);
    EXPECT_FLOAT_EQ(p.progress(), KusaItem::kTarget);
    EXPECT_FALSE(p.base->isAlive());
    EXPECT_EQ(budl->emotion, 0);
    // 375 steps of 0.4 at one each 0.2 s, after the walk.
    EXPECT_GT(frames * gsys->frameDt, 375 * ActBoMake::kKeylessBuild);
    make.cleanup();
    EXPECT_EQ(budl->stickTarget, nullptr);

    KusaItem& second = pole();
    Budl* keyed = budls_->birthBudl();
    auto& act = action<ActBoMake>(*keyed, TopAction::kBoMake);
    act.init(second.base);
    Msg key;
    key.value = BaniKeyEvent::kFirstCue;
    act.procAnimMsg(*keyed, key);
    EXPECT_FLOAT_EQ(second.progress(), KusaItem::kStartProgress + 0.4f);
    act.init(&second);
    EXPECT_EQ(act.exec(), Action::kFailed) << "the pole itself is no base";
}

// A climber walks to the stalk, clings where it touches its tube, climbs up along it and jumps
// off when it gets no higher; one that never reaches the stalk gives up after 120 ticks and
// leaves along the last climb's direction (none before its first).
TEST_F(PoleActionsTest, AClimberClimbsTheStalkAndJumpsOffWhenItGetsNoHigher) {
    KusaItem& stalk = pole(true);
    Budl* budl = budls_->birthBudl();
    budl->position = Vector3f{0.0f, 20.0f, 60.0f};
    auto& bou = action<ActBou>(*budl, TopAction::kBou);
    bou.init(&stalk);
    EXPECT_EQ(budl->actionState, 2);
    for (int i = 0; i < 100 && budl->stickPart == nullptr; ++i) {
        ASSERT_EQ(bou.exec(), Action::kContinue);
        budl->position = budl->position + budl->targetVelocity * gsys->frameDt;
        Msg touch;
        touch.type = Msg::kCollide;
        touch.creature = &stalk;
        touch.part = &parts_[0];
        bou.procCollideMsg(*budl, touch);
    }
    ASSERT_EQ(budl->stickPart, &parts_[0]) << "it clings where its centre sphere meets the tube";
    EXPECT_LT(ai::flatDistance(budl->position, stalk.position), 5.0f + budl->getCentreRadius());
    ASSERT_EQ(bou.exec(), Action::kContinue);
    EXPECT_EQ(bou.climbing, 1);
    EXPECT_NE(budl->flags & Creature::kNoGravity, 0u);
    EXPECT_NEAR(bou.climbDir.y, 1.0f, 1e-4f);
    int frames = 0;
    for (; frames < 60; ++frames) {
        ASSERT_EQ(bou.exec(), Action::kContinue) << frames;
        EXPECT_GE(budl->velocity.y, 22.0f);
        EXPECT_LT(budl->velocity.y, 26.0f);
        budl->position = budl->position + budl->velocity * gsys->frameDt;
    }
    // It stops getting higher: within two odometer periods the climb ends.
    int status = Action::kContinue;
    for (frames = 0; frames < 70 && status == Action::kContinue; ++frames) status = bou.exec();
    EXPECT_EQ(status, Action::kFailed);
    bou.cleanup();
    EXPECT_NEAR(budl->velocity.y, ActBou::kLeaveSpeed, 1e-3f);
    EXPECT_EQ(budl->stickTarget, nullptr);
    EXPECT_EQ(budl->flags & Creature::kNoGravity, 0u);

    Budl* late = budls_->birthBudl();
    late->position = Vector3f{0.0f, 20.0f, -2000.0f};
    auto& never = action<ActBou>(*late, TopAction::kBou);
    never.init(&stalk);
    for (frames = 1; frames < ActBou::kReachTicks; ++frames) ASSERT_EQ(never.exec(), Action::kContinue) << frames;
    EXPECT_EQ(never.exec(), Action::kFailed);
    EXPECT_EQ(late->emotion, 1);
    never.cleanup();
    EXPECT_EQ(late->velocity.length(), 0.0f);
    never.init(stalk.base);
    EXPECT_EQ(never.exec(), Action::kFailed) << "only a stalk is climbed";
}

// With the captain's leave a settled follower touching the stalk at a part it can stick to
// grabs it and climbs it as a rope, before anything else the touch does; a Budl in flight lands
// on it the same way. Without the leave, at another part or before settling it walks on.
TEST_F(PoleActionsTest, AFollowerTouchingTheStalkWithLeaveClimbsItAsARope) {
    KusaItem& stalk = pole(true);
    ObjCollInfo node;
    node.code = FourCharId{"s000"};
    parts_[0].node = &node;
    struct Case {
        const char* name;
        bool stick;      // the captain steers the party
        bool handing;    // the captain hands a contact over
        bool stickable;  // the touched part can be stuck to
        bool settled;
        bool flying;  // thrown: in flight, not following
        bool climbs;
    };
    const Case cases[] = {
        {"steered", true, false, true, true, false, true},
        {"handed over", false, true, true, true, false, true},
        {"no leave", false, false, true, true, false, false},
        {"inactive part", true, false, false, true, false, false},
        {"not settled", true, false, true, false, false, false},
        {"in flight", true, false, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        captain_->lastStick = c.stick ? Vector3f{1.0f, 0.0f, 0.0f} : Vector3f{};
        captain_->pushingForBudl = c.handing;
        parts_[0].active = c.stickable ? 1 : 0;
        Budl* budl = budls_->birthBudl();
        budl->resetForBirth(captain_);
        budl->startFormation(captain_);
        budl->position = stalk.position - Vector3f{0.0f, -10.0f, 6.0f};
        ASSERT_NE(budl->crowdAction(), nullptr);
        budl->crowdAction()->settleState = c.settled ? 1 : 0;
        if (c.flying) {
            budl->mode = Budl::kFree;
            budl->transit(BudlStateId::kFlying);
        }
        CollEvent touch(&stalk, &parts_[0]);
        budl->collisionCallback(touch);
        if (c.climbs) {
            EXPECT_EQ(budl->aiAction->current, TopAction::kRope);
            EXPECT_EQ(budl->mode, 10);
            EXPECT_EQ(budl->stickPart, &parts_[0]);
            EXPECT_TRUE(budl->inState(BudlStateId::kNormal));
            EXPECT_EQ(budl->aiAction->exec(), Action::kContinue);
            EXPECT_GT(budl->velocity.y, 20.0f) << "up along the stalk";
        } else {
            EXPECT_NE(budl->aiAction->current, TopAction::kRope);
            EXPECT_EQ(budl->stickTarget, nullptr);
        }
        budl->endStick();
    }
    captain_->pushingForBudl = false;
    parts_[0].node = nullptr;
}

// A Budl on a rope climbs along the surface of the tube at its own height: a tube part toward its
// next part, any other part toward its child, a cone leaning in as it narrows; with no linked
// part straight up. It leaves along that direction at 150.
TEST_F(PoleActionsTest, ARopeClimberFollowsTheTubeSurfaceAtItsHeight) {
    struct Case {
        const char* name;
        std::uint8_t type;
        float startRadius;
        Vector3f expected;  // unit direction for a Budl at (10, 50, 0)
    };
    // Cone from (0,0,0) radius 10 to (0,100,0) radius 0: at height 50 the surface point is
    // (5,50,0) and the end's surface point the top itself.
    const float n = 1.0f / std::sqrt(25.0f + 2500.0f);
    const Case cases[] = {
        {"tube to next", CollPart::kTubeToNext, 0.0f, Vector3f{0.0f, 1.0f, 0.0f}},
        {"tube to child", CollPart::kTubeToChild, 0.0f, Vector3f{1.0f, 0.0f, 0.0f}},
        {"sphere to child", CollPart::kSphere, 0.0f, Vector3f{1.0f, 0.0f, 0.0f}},
        {"narrowing cone", CollPart::kTubeToNext, 10.0f, Vector3f{-5.0f * n, 50.0f * n, 0.0f}},
    };
    CollPart parts[3];
    CollInfo info;
    info.parts = parts;
    info.partCount = 3;
    parts[1].centre = Vector3f{0.0f, 100.0f, 0.0f};  // the next part: up
    parts[2].centre = Vector3f{100.0f, 0.0f, 0.0f};  // the child: sideways
    for (CollPart& part : parts) part.owner = &info;
    parts[0].next = 1;
    parts[0].child = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parts[0].type = c.type;
        parts[0].radius = c.startRadius;
        Budl* budl = budls_->birthBudl();
        budl->position = Vector3f{10.0f, 50.0f, 0.0f};
        budl->stickPart = &parts[0];
        auto& rope = action<ActRope>(*budl, TopAction::kRope);
        rope.init(nullptr);
        EXPECT_NEAR(rope.direction.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(rope.direction.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(rope.direction.z, c.expected.z, 1e-4f);
        EXPECT_NE(budl->flags & Creature::kNoGravity, 0u);
        ASSERT_EQ(rope.exec(), Action::kContinue);
        EXPECT_NEAR((budl->velocity - rope.direction * rope.speed).length(), 0.0f, 1e-4f);
        budl->stickPart = nullptr;
        EXPECT_EQ(rope.exec(), Action::kFailed) << "no part touched any more";
        rope.cleanup();
        EXPECT_NEAR((budl->targetVelocity - c.expected * 150.0f).length(), 0.0f, 1e-2f);
        EXPECT_EQ(budl->flags & Creature::kNoGravity, 0u);
    }
    Budl* loose = budls_->birthBudl();
    parts[0].type = CollPart::kTubeToNext;
    parts[0].next = CollPart::kNone;
    loose->stickPart = &parts[0];
    auto& rope = action<ActRope>(*loose, TopAction::kRope);
    rope.init(nullptr);
    EXPECT_EQ(rope.direction.y, 1.0f) << "no linked part: straight up";
    loose->stickPart = nullptr;
}

// Free of work, a Budl near a pole finds its base while the pole is short (13) and the pole
// itself once it stands full (14), the base first when both are there; a sluice's work point
// near it comes before both. A settled follower with leave builds a base it touches, and breaks
// a sluice touched at its gate part only.
TEST_F(PoleActionsTest, TheWorkSearchAndContactFindThePoleAndTheSluice) {
    KusaItem& p = pole();
    ASSERT_NE(p.base, nullptr);
    Budl* budl = budls_->birthBudl();
    budl->position = Vector3f{0.0f, 0.0f, 40.0f};
    Creature* target = nullptr;
    EXPECT_EQ(budl->findWork(target), 13);
    EXPECT_EQ(target, p.base);
    p.health = p.maxHealth;
    EXPECT_EQ(budl->findWork(target), 13) << "the base before the pole";
    p.base->building = 0;
    EXPECT_EQ(budl->findWork(target), 14);
    EXPECT_EQ(target, &p);
    p.health = KusaItem::kStartProgress;
    EXPECT_EQ(budl->findWork(target), 0) << "a short pole with its base built is no work";
    p.base->building = 1;

    // A sluice whose work points are the children of its 'flag' part.
    ItemCreature* gate = items_->birth(22);
    ASSERT_NE(gate, nullptr);
    gate->position = Vector3f{0.0f, 0.0f, -60.0f};
    gate->health = 1.0f;
    ObjCollInfo flagNode;
    CollPart parts[4];
    CollInfo info;
    parts[0].id = FourCharId{"flag"};
    parts[0].child = 1;
    parts[1].next = 2;
    parts[1].centre = Vector3f{0.0f, 0.0f, -200.0f};
    parts[2].centre = Vector3f{0.0f, 0.0f, 20.0f};
    parts[3].id = FourCharId{"gate"};
    for (CollPart& part : parts) {
        part.owner = &info;
        part.radius = 2.0f;
    }
    info.parts = parts;
    info.partCount = 4;
    gate->collInfo = &info;
    EXPECT_EQ(budl->findWork(target), 6) << "its nearest work point is nearer than the base";
    EXPECT_EQ(target, gate);
    parts[2].centre = Vector3f{0.0f, 0.0f, -300.0f};
    EXPECT_EQ(budl->findWork(target), 13) << "every work point out of reach";

    captain_->lastStick = Vector3f{1.0f, 0.0f, 0.0f};
    for (CollPart* touched : {&parts[0], &parts[3]}) {
        Budl* follower = budls_->birthBudl();
        follower->resetForBirth(captain_);
        follower->startFormation(captain_);
        follower->crowdAction()->settleState = 1;
        follower->workByContact(*gate, touched);
        const bool atGate = touched == &parts[3];
        EXPECT_EQ(follower->aiAction->current, atGate ? TopAction::kBreakWall : TopAction::kCrowd);
        if (atGate) {
            EXPECT_EQ(follower->mode, 13);
        }
    }
    Budl* builder = budls_->birthBudl();
    builder->resetForBirth(captain_);
    builder->startFormation(captain_);
    builder->crowdAction()->settleState = 1;
    builder->workByContact(*p.base);
    EXPECT_EQ(builder->aiAction->current, TopAction::kBoMake);
    EXPECT_EQ(builder->mode, ActBoMake::kMode);
    gate->collInfo = nullptr;
}

}  // namespace ambrel::test
