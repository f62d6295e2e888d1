// Work objects: bridges built stage by stage and broken again, rocks pushed to their goal, the way
// points they close and open, and the look-ups that attach creatures to the route network.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "game/audio/se_system.h"
#include "game/audio/system_sounds.h"
#include "game/screens/particle_generator.h"
#include "game/screens/pcr_definition.h"
#include "game/world/actions/ai_perf.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/gauge_pool.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/game_setup_section.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/flow/stage_info.h"
#include "game/world/gen_object.h"
#include "game/world/gen_objects.h"
#include "game/world/items/bridge.h"
#include "game/world/items/hinder_rock.h"
#include "game/world/items/interaction.h"
#include "game/world/items/key_door.h"
#include "game/world/items/pole.h"
#include "game/world/items/sluice_ai.h"
#include "game/world/items/sluice_gate.h"
#include "game/world/items/way_points.h"
#include "game/world/items/weeds.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/dyn_coll_shape.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/route_mgr.h"
#include "src/sysBrisel/world/world_hooks.h"
#include "tests/support/mod_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/test_system.h"
#include "tests/world/draw_only_effects.h"
#include "tests/world/item_effects_test.h"

namespace {

namespace t = ambrel::test;

// One simulation step of a thirtieth of a second; the fixture puts it in the system's frame time,
// so 30 updates stand for one second.
constexpr float kTick = 1.0f / 30.0f;

// Way points in a line along z, all linked to their neighbours, published as the stage's routes.
class RouteLine {
public:
    // Slot 0 of a point's links leads to the point before it and slot 1 to the one after; the two
    // ends leave their outer slot at its default. At most eight points may be given, because they
    // are written straight into the fixed array.
    explicit RouteLine(std::initializer_list<Vector3f> at) : count_(static_cast<int>(at.size())) {
        int i = 0;
        for (const Vector3f& p : at) {
            points_[i].position = p;
            points_[i].index = i;
            if (i > 0) points_[i].links[0] = i - 1;
            if (i + 1 < count_) points_[i].links[1] = i + 1;
            ++i;
        }
        routes_ = newOnGameHeap<RouteMgr>(2, 16);
        // The group works on these very points: the tests see enabled, position and flags change
        // through operator[], and the look-ups return addresses inside this array. That is why the
        // object must outlive the routes' use and cannot be copied.
        routes_->addGroup(RouteMgr::kDefaultGroup, points_, count_);
        GameCoreSection::routeMgr = routes_;
    }
    // The stage's route pointer is global and would otherwise still lead to this object's point
    // array after the test has returned.
    ~RouteLine() { GameCoreSection::routeMgr = nullptr; }
    RouteLine(const RouteLine&) = delete;
    RouteLine& operator=(const RouteLine&) = delete;

    WayPoint& operator[](int i) { return points_[i]; }
    RouteMgr& routes() { return *routes_; }

private:
    // Fixed storage keeps each point's address stable for the whole test; the constructor does not
    // check the count against it.
    WayPoint points_[8];
    int count_;
    RouteMgr* routes_ = nullptr;
};

// Gives each test a fresh work object manager and a fixed frame step. Tests that need routes,
// captains, gauges, plants or items set up those globals themselves and have to clear them again,
// since TearDown puts back only the manager and the frame time.
class WorkObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        workObjectMgr = newOnGameHeap<WorkObjectMgr>();
        savedDt_ = gsys->frameDt;
        gsys->frameDt = kTick;
    }
    // The manager is only forgotten here, not destroyed: it was made on the game heap, as were the
    // objects born from it.
    void TearDown() override {
        workObjectMgr = nullptr;
        gsys->frameDt = savedDt_;
    }

    // A bridge of `stages` stages along +z at the origin, `work` per stage.
    Bridge& bridge(int stages, float work) {
        // The first argument picks the kind, 0 for a bridge and 1 for a rock, and the second the
        // shape slot. The cast is unchecked, so the kind has to agree with the type cast to.
        auto* b = static_cast<Bridge*>(workObjectMgr->birth(0, 0));
        b->useStages(stages);
        // The work is an amount for each stage, not for the whole bridge: with 10 and four stages,
        // every stage needs its own 10. It is set before startAI so that the bridge starts with
        // it.
        b->health = b->maxHealth = work;
        b->startAI(0);
        return *b;
    }
    // Builds the stage and waits out its completion lock.
    static void buildStage(Bridge& b, int stage, float amount) {
        // The hit has no creature behind it. An amount of 0 is useful too: it makes the bridge
        // look again at a stage whose progress is already full.
        InteractBuild build(nullptr, stage, amount);
        EXPECT_TRUE(b.acceptInteraction(build));
        // Running the whole lock leaves the bridge ready for the next stage, because a hit that
        // lands during a lock does not start a completion of its own.
        for (int i = 0; i < Bridge::kCompletionLock; ++i) b.update();
    }

    // As a member it is constructed before SetUp uses the game heap and the system, and it goes
    // away only after TearDown has put the frame time back.
    t::ScopedTestSystem system_;
    float savedDt_ = 0.0f;
};

// Follows one bridge through its whole life. The steps depend on each other: each stage's lock
// must have run out before the next completion can begin, and the breaking at the end needs all
// four stages standing.
TEST_F(WorkObjectsTest, ABridgeOfFourStagesIsBuiltInOrderAndBrokenFromStageTwo) {
    RouteLine line({{0, 0, -40}, {0, 0, 100}});
    Bridge& b = bridge(4, 10.0f);
    EXPECT_EQ(b.firstUnfinishedStage(), 0);
    EXPECT_EQ(line[0].enabled, 0) << "start point closed";
    EXPECT_EQ(line[1].enabled, 0) << "end point closed";
    EXPECT_NE(line[0].flags & way_points::kWorkObjectPoint, 0u);
    // Starting the bridge has moved the points as well as closing them: the first one came from z
    // -40 to the near edge at -20, the last one from 100 to the work point of the final stage.
    EXPECT_FLOAT_EQ(line[0].position.z, -20.0f);
    EXPECT_FLOAT_EQ(line[1].position.z, b.getWorkPoint(3).z);

    // Half the work keeps the stage open; the rest starts the 60-update lock, and the built part
    // appears on the 30th update of it.
    InteractBuild half(nullptr, 0, 5.0f);
    b.acceptInteraction(half);
    // Progress is 5 of 10, so no completion is pending; -1 stands for no stage, since 0 is a real
    // one.
    EXPECT_EQ(b.pendingStage, -1);
    b.acceptInteraction(half);
    EXPECT_EQ(b.pendingStage, 0);
    EXPECT_EQ(b.buildCountdown, Bridge::kCompletionLock);
    // The lock counts down from 60 and the stage turns finished halfway. After 29 updates it is
    // still unfinished, the next one finishes it and clears the pending stage, and 30 more use up
    // the rest of the lock.
    for (int i = 0; i < 29; ++i) b.update();
    EXPECT_FALSE(b.checkStage(0));
    b.update();
    EXPECT_TRUE(b.checkStage(0));
    EXPECT_EQ(b.pendingStage, -1);
    for (int i = 0; i < 30; ++i) b.update();
    // With stage 0 standing, the start point has followed the work to the next unfinished stage, 5
    // short of its work point, so creatures on the route walk up to where they can build.
    EXPECT_FLOAT_EQ(line[0].position.z, b.getWorkPoint(1).z - 5.0f) << "start point ahead of the built part";

    // A hit on the next stage during a lock is clamped and waits for its own hit after the lock.
    InteractBuild twice(nullptr, 1, 25.0f);
    // 25 is more than the 10 the stage needs, so this single hit starts the completion of stage 1
    // and its lock.
    b.acceptInteraction(twice);
    InteractBuild next(nullptr, 2, 10.0f);
    b.acceptInteraction(next);
    // The work done on stage 2 during the lock is kept, yet the pending stage stays 1: one
    // completion is shown at a time.
    EXPECT_FLOAT_EQ(b.stageProgress[2], 10.0f);
    EXPECT_EQ(b.pendingStage, 1);
    for (int i = 0; i < Bridge::kCompletionLock; ++i) b.update();
    EXPECT_FALSE(b.checkStage(2));
    // Stage 2 already holds its full 10, so a hit of no work at all is enough to start its
    // completion now that the lock is over.
    buildStage(b, 2, 0.0f);
    EXPECT_TRUE(b.checkStage(2));
    EXPECT_FALSE(b.isCompleted());
    buildStage(b, 3, 10.0f);
    EXPECT_TRUE(b.isCompleted());
    EXPECT_EQ(b.finishedStages(), 4);
    // Both ends open together, and only with the last stage; with three of the four built the
    // bridge was still not completed.
    EXPECT_EQ(line[0].enabled, 1) << "the route across opens";
    EXPECT_EQ(line[1].enabled, 1);

    // A light break only wears the stage; a full one resets it and every later stage.
    InteractBreak scratch(nullptr, 2, 4.0f);
    // The two hits of 4 and 6 add up to the 10 of the stage, so the first leaves it standing and
    // the second is the one that brings it down.
    EXPECT_TRUE(b.acceptInteraction(scratch));
    EXPECT_TRUE(b.checkStage(2));
    InteractBreak smash(nullptr, 2, 6.0f);
    b.acceptInteraction(smash);
    EXPECT_TRUE(b.checkStage(0));
    EXPECT_TRUE(b.checkStage(1));
    EXPECT_FALSE(b.checkStage(2));
    EXPECT_FALSE(b.checkStage(3));
    // Stage 3 was not hit itself. It loses its progress too, because a stage cannot stand beyond a
    // gap, and it has to be built again from nothing.
    EXPECT_FLOAT_EQ(b.stageProgress[3], 0.0f);
    EXPECT_EQ(line[0].enabled, 0);
    EXPECT_EQ(line[1].enabled, 0);
    // Stage 2 is again the first unfinished one, so the start point goes back to 5 short of its
    // work point, measured against the direction in which the bridge is built.
    const Vector3f expected = b.getWorkPoint(2) - b.getForwardVector() * 5.0f;
    EXPECT_FLOAT_EQ(line[0].position.z, expected.z);
    EXPECT_TRUE(b.checkStage(7)) << "a stage outside the bridge counts as finished";
}

// The debug page's sluice cheat finishes the bridge nearest the captain's cursor when no sluice is
// nearer: every stage built and the route across open.
TEST_F(WorkObjectsTest, TheSluiceCheatFinishesTheNearestBridge) {
    RouteLine line({{0, 0, -40}, {0, 0, 100}});
    Bridge& b = bridge(3, 10.0f);
    // The cheat measures from a captain's cursor, so a manager with one captain is needed. The
    // bridge stands at the origin, which makes the cursor's x the distance: 1200 is out of reach
    // and 100 is within it.
    naviMgr = newOnGameHeap<NaviMgr>(1);
    Navi* captain = naviMgr->birthNavi();
    captain->cursorPosition = Vector3f{1200.0f, 0.0f, 0.0f};
    AIPerf::breakSluice();
    EXPECT_FALSE(b.isCompleted()) << "too far from the cursor";
    captain->cursorPosition = Vector3f{100.0f, 0.0f, 0.0f};
    AIPerf::breakSluice();
    EXPECT_TRUE(b.isCompleted());
    // The cheat writes 1000 into the progress although a stage needs only 10. Progress above the
    // needed work therefore has to count as built.
    EXPECT_FLOAT_EQ(b.stageProgress[2], 1000.0f);
    EXPECT_EQ(line[0].enabled, 1);
    EXPECT_EQ(line[1].enabled, 1);
    // The fixture does not know of this manager, so the test clears the global itself.
    naviMgr = nullptr;
}

TEST_F(WorkObjectsTest, BridgeProgressIsSavedAndShownStageByStageOnLoad) {
    Bridge& b = bridge(2, 10.0f);
    EXPECT_FLOAT_EQ(b.getWorkPoint(0).z, -30.0f);
    // A work point lies 10 before the near end of its stage. Stage 0 begins at -20, which gives
    // -30, and stage 1 begins at 42.5, which gives 32.5.
    EXPECT_FLOAT_EQ(b.getWorkPoint(1).z, 42.5f - 10.0f);
    std::uint8_t bytes[16] = {};
    {
        RamStream out(bytes, sizeof(bytes));
        b.stageProgress[0] = 3.0f;
        b.stageProgress[1] = 10.0f;
        b.doSave(out);
        // Two stages take two floats of four bytes each. No stage count is written with them, so
        // the bridge that loads must already have been given the same number of stages.
        EXPECT_EQ(out.position, 8);
    }
    Bridge& loaded = bridge(2, 10.0f);
    RamStream in(bytes, sizeof(bytes));
    loaded.doLoad(in);
    EXPECT_FALSE(loaded.checkStage(0));
    EXPECT_TRUE(loaded.checkStage(1)) << "stage 1 shows built without stage 0";
    // The count is of stages standing, not of the first gap: stage 1 alone gives 1, although stage
    // 0 is still unfinished.
    EXPECT_EQ(loaded.finishedStages(), 1);

    // Hits on a stage the bridge does not have change nothing.
    for (const int stage : {-1, 2, 40}) {
        // The values lie just below the first stage, just past the last one and far beyond. The
        // hit is still answered with true, so the caller learns nothing from the result; what
        // matters is that no progress is written outside the bridge's stages.
        InteractBuild build(nullptr, stage, 50.0f);
        EXPECT_TRUE(loaded.acceptInteraction(build));
        InteractBreak hit(nullptr, stage, 50.0f);
        EXPECT_TRUE(loaded.acceptInteraction(hit));
    }
    EXPECT_EQ(loaded.pendingStage, -1);
    EXPECT_EQ(loaded.finishedStages(), 1);

    // With no work per stage the first hit finishes its stage.
    Bridge& free = bridge(1, 0.0f);
    // A progress of 0 already reaches a needed work of 0, but it still takes a hit to notice it:
    // the stage goes through the same completion and lock as others.
    buildStage(free, 0, 0.0f);
    EXPECT_TRUE(free.isCompleted());
}

// A bridge and a rock keep their grid cells (16-unit and AI cells) where they stand, so that the
// creatures near them find them.
TEST_F(WorkObjectsTest, BridgesAndRocksTakeTheGridCellsOfWhereTheyStand) {
    Bridge& b = bridge(2, 10.0f);
    auto* rock = static_cast<HinderRock*>(workObjectMgr->birth(1, 3));
    rock->startAI(0);
    for (WorkObject* object : {static_cast<WorkObject*>(&b), static_cast<WorkObject*>(rock)}) {
        // Both objects are moved after startAI, so the cells checked below can only come from
        // update.
        object->position = Vector3f{100.0f, 0.0f, -40.0f};
        object->update();
        // 100 / 16 is 6.25 and gives cell 6; -40 / 16 is -2.5 and gives cell -3. The cell is
        // rounded down, not towards zero, or the cells on both sides of the origin would share a
        // number.
        EXPECT_EQ(object->grid.cellX, 6) << object->isBridge();
        EXPECT_EQ(object->grid.cellZ, -3) << object->isBridge();
        EXPECT_EQ(object->grid.aiCellX, FastGrid::aiCellOf(100.0f)) << object->isBridge();
        EXPECT_EQ(object->grid.occupying, 0) << "a work object is not counted";
    }
}

// A bridge's animated materials advance once a frame, in the first draw pass only.
TEST_F(WorkObjectsTest, TheBridgesMaterialsAnimateOnceAFrame) {
    Shape* model = t::readModel(t::sampleModel().build(), "objects/bridge/brd_test.mod");
    ASSERT_NE(model, nullptr);
    // The bridge's own material set below holds a single entry, the animated one, so this material
    // 1 of the model is looked up there as entry 0.
    Material& animated = model->materials[1];
    animated.colourAnimFrames = 60;
    animated.colourAnimSpeed = 1.0f;
    animated.colourKeys.allocate(2);
    animated.colourKeys[1].frame = 30;
    // The model goes into the slot before the birth, since the bridge is born with the shape its
    // slot holds at that moment.
    workObjectMgr->shapes[0] = model;
    auto* b = static_cast<Bridge*>(workObjectMgr->birth(0, 0));
    b->startAI(0);
    ASSERT_EQ(b->materials.shape, model);
    ASSERT_EQ(b->materials.count, 1);

    t::RecordingGraphics gfx;
    gfx.beginFrame();
    Camera camera;
    gfx.setCamera(&camera);
    b->refresh(gfx);
    b->refresh(gfx);
    // Two refreshes at speed 1 bring the frame from 0 to 2.
    EXPECT_FLOAT_EQ(b->materials.materials[0].colourAnimFrame, 2.0f);
    ambrel::runModeQueries.isFirstDrawPass = [] { return false; };
    b->refresh(gfx);
    // The query is a global hook; it is put back at once so that no later test draws as if in a
    // second pass.
    ambrel::runModeQueries = {};
    EXPECT_FLOAT_EQ(b->materials.materials[0].colourAnimFrame, 2.0f) << "the presentation pass stands still";
    // All three refreshes have drawn the bridge: the last one skips the animation, not the model.
    EXPECT_EQ(gfx.shapes.size(), 3u);
    // The game heap runs no destructors; the moving shape's own arrays are freed by its own.
    b->buildShape->~DynCollShape();
}

TEST_F(WorkObjectsTest, ARockMovesOnlyWithEnoughPushersAndOpensItsWayPointAtTheGoal) {
    // The rock is born at the origin and so stands on the first point; the second lies well past
    // the goal at z 100.
    RouteLine line({{0, 0, 0}, {0, 0, 300}});
    auto* rock = static_cast<HinderRock*>(workObjectMgr->birth(1, 3));
    rock->target = Vector3f{0.0f, 0.0f, 100.0f};
    // The setting is the number of pushers needed before the rock moves.
    rock->moveSetting = 10;
    rock->moveSpeed = 30.0f;
    rock->startAI(0);
    EXPECT_EQ(line[0].enabled, 0) << "the rock closes the way point it stands on";
    InteractPush push(nullptr, 1);
    EXPECT_TRUE(rock->acceptInteraction(push));

    // The count is written directly, without creatures. It stays as set through the updates, so
    // one assignment lasts for a whole loop.
    rock->pushers = 9;
    for (int i = 0; i < 300; ++i) rock->update();
    EXPECT_FLOAT_EQ(rock->position.z, 0.0f) << "9 of 10 pushers do not move it";
    EXPECT_EQ(rock->state, HinderRock::kWaiting);

    rock->pushers = 10;
    bool rested = false;
    int updates = 0;
    // The bound of 3000 only keeps a rock that got stuck from hanging the test. The state is
    // sampled after every update because a rest falls between steps and is over again by the time
    // the goal is reached.
    for (; updates < 3000 && !rock->isCompleted(); ++updates) {
        rock->update();
        rested = rested || rock->state == HinderRock::kResting;
    }
    EXPECT_TRUE(rock->isCompleted());
    EXPECT_TRUE(rested) << "it moves in steps with rests between them";
    EXPECT_FLOAT_EQ(rock->position.z, 100.0f);
    EXPECT_EQ(line[0].enabled, 1);

    // Saved at its goal, a rock loads straight at the goal.
    std::uint8_t bytes[4] = {};
    RamStream out(bytes, sizeof(bytes));
    rock->doSave(out);
    auto* again = static_cast<HinderRock*>(workObjectMgr->birth(1, 3));
    // The save does not hold the goal's position for the new rock to rely on: target and setting
    // are given and the rock started first, as a stage would do, and the load then moves it there
    // without any pushing.
    again->target = rock->target;
    again->moveSetting = 10;
    again->startAI(0);
    RamStream in(bytes, sizeof(bytes));
    again->doLoad(in);
    EXPECT_TRUE(again->isCompleted());
    EXPECT_FLOAT_EQ(again->position.z, 100.0f);
}

// On the first course the first push plays the pushing scene at the rock and the arrival its own
// (none: -1 ends the pushing scene), each once; a rock loaded at its goal says its height ten times.
TEST_F(WorkObjectsTest, TheFirstRockOfTheFirstCoursePlaysItsScenesOnce) {
    // Stands in for the game's interface and notes which scene was asked for and on which
    // creature, in order, so that the order and number of the scenes can be checked at the end.
    struct Movies final : GameInterface {
        int movie(int index, int /*value*/, Creature* creature, const Vector3f* /*position*/,
                  const Vector3f* /*rotation*/, int /*flags*/, bool /*sound*/) override {
            played.emplace_back(index, creature);
            return 1;
        }
        std::vector<std::pair<int, Creature*>> played;
    } movies;
    PlayerState player;
    // The flags must be registered on this player before the rock asks for or sets any of them.
    GameSetupSection::registerDemoFlags(player.demoFlags);
    StageInfo course;
    course.courseId = 0;
    PlayerState* const savedPlayer = playerState;
    StageInfo* const savedCourse = stageList().current;
    playerState = &player;
    stageList().current = &course;
    gameflow().gameInterface = &movies;
    // Puts the globals back from its destructor because a failed ASSERT leaves the test early. It
    // is declared after the movies, the player and the course, so it runs before they are
    // destroyed and no global is left pointing at them.
    struct Restore {
        PlayerState* player;
        StageInfo* course;
        ~Restore() {
            playerState = player;
            stageList().current = course;
            gameflow().gameInterface = nullptr;
        }
    } restore{savedPlayer, savedCourse};

    RouteLine line({{0, 0, 0}, {0, 0, 300}});
    auto* rock = static_cast<HinderRock*>(workObjectMgr->birth(1, 3));
    rock->target = Vector3f{0.0f, 0.0f, 20.0f};
    // One pusher and a goal only 20 away make the trip short; the scenes depend on the first push
    // and the arrival, not on the length of the way.
    rock->moveSetting = 1;
    rock->moveSpeed = 30.0f;
    rock->startAI(0);
    rock->pushers = 1;
    for (int i = 0; i < 3000 && !rock->isCompleted(); ++i) rock->update();
    ASSERT_TRUE(rock->isCompleted());
    EXPECT_TRUE(player.demoFlags.isFlag(14));
    EXPECT_TRUE(player.demoFlags.isFlag(15));
    using Played = std::vector<std::pair<int, Creature*>>;
    // Both scenes name the rock as their creature: 15 at the first push, then -1 on arrival.
    EXPECT_EQ(movies.played, (Played{{15, rock}, {-1, rock}}));

    std::uint8_t bytes[4] = {};
    RamStream out(bytes, sizeof(bytes));
    rock->doSave(out);
    auto* again = static_cast<HinderRock*>(workObjectMgr->birth(1, 3));
    // The height of 7.5 differs from the first rock's 0, so the printed line can only come from
    // this one.
    again->target = Vector3f{0.0f, 7.5f, 20.0f};
    again->moveSetting = 1;
    again->startAI(0);
    again->pushers = 1;
    again->update();
    // The second rock is really pushed here, yet the list keeps its two entries: the flags set by
    // the first rock belong to the player, not to the rock.
    EXPECT_EQ(movies.played.size(), 2u) << "once a game";
    const auto savedPrint = gsys->debugPrint;
    // The height is printed only with debug printing on. The capture starts after the first rock
    // is done and before the load, so the text holds the load's output alone.
    gsys->debugPrint = 1;
    t::StdoutCapture log;
    RamStream in(bytes, sizeof(bytes));
    again->doLoad(in);
    const std::string text = log.take();
    gsys->debugPrint = savedPrint;
    std::size_t lines = 0;
    // Each search starts one character past the last match, so every line is counted once and the
    // loop ends when no more is found.
    for (std::size_t at = text.find("goal Y = 7.500000\n"); at != std::string::npos;
         at = text.find("goal Y = 7.500000\n", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 10u) << text;
}

TEST_F(WorkObjectsTest, TheRocksGaugeShowsItsPushersAndFadesOnceTheyHaveLeftAWhile) {
    GaugePool pool;
    // The rock takes its gauge from the current pool. This one lives on the test's stack, so the
    // global is cleared before the test ends.
    GaugePool::current = &pool;
    RouteLine line({{0, 0, 0}, {0, 0, 300}});
    auto* rock = static_cast<HinderRock*>(workObjectMgr->birth(1, 3));
    rock->target = Vector3f{0.0f, 0.0f, 100.0f};
    rock->moveSetting = 10;
    rock->startAI(0);

    rock->pushers = 9;
    rock->update();
    // The raw pointer is kept because the rock drops its own link on letting go, and the gauge's
    // done mark can then be read only through this one.
    GaugeInfo* gauge = rock->gauge.gauge;
    ASSERT_NE(gauge, nullptr);
    // Nine pushers do not move the rock, but they already show: the gauge reads 9 of 10, which
    // tells the player that one is missing.
    EXPECT_EQ(gauge->current, 9);
    EXPECT_EQ(gauge->maximum, 10);
    EXPECT_FLOAT_EQ(rock->gauge.position.y, rock->position.y + 40.0f);

    rock->pushers = 0;
    for (int i = 0; i < 10; ++i) rock->update();
    EXPECT_EQ(rock->gauge.gauge, gauge) << "ten idle updates keep the gauge";
    rock->update();
    // The count stops at its limit: ten idle updates raise it to 10, and the eleventh finds it
    // full and releases the gauge without counting further.
    EXPECT_EQ(rock->idleCount, 10);
    EXPECT_EQ(rock->gauge.gauge, nullptr) << "the eleventh lets go of it";
    EXPECT_EQ(gauge->done, 1);
    EXPECT_EQ(rock->gauge.ownerWords[0], -1);
    EXPECT_EQ(rock->gauge.ownerWords[1], 0);

    // A rock killed while pushed lets go of its gauge too.
    rock->pushers = 3;
    rock->update();
    GaugeInfo* again = rock->gauge.gauge;
    ASSERT_NE(again, nullptr);
    // Without this release the pool would go on showing a gauge whose rock is gone.
    rock->kill(false);
    EXPECT_EQ(again->done, 1);
    GaugePool::current = nullptr;
}

TEST_F(WorkObjectsTest, AStandingObjectCarriesNothingAndAMovingRockCarriesOnlyItsStep) {
    // A point near neither object's centre: were a turn or a placement wrongly taken as movement,
    // it would be shifted noticeably.
    const Vector3f rider{55.0f, 0.0f, 40.0f};
    // Compares with a tolerance of a thousandth, because carrying sends the point through matrices
    // and leaves small rounding errors.
    auto near = [](const Vector3f& a, const Vector3f& b) {
        return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
    };

    DynCollShape deck(nullptr);
    auto* b = static_cast<Bridge*>(workObjectMgr->birth(0, 0));
    b->useStages(2);
    // The position is set before startAI. The jump from the origin to this place must not count as
    // a movement of the deck, or a creature touching it would be thrown 50 across and 62 along.
    b->position = Vector3f{50.0f, 0.0f, 62.0f};
    b->buildShape = &deck;
    b->startAI(0);
    EXPECT_TRUE(near(deck.carry(rider), rider)) << "placing the bridge moves nothing touching it";
    b->update();
    EXPECT_TRUE(near(deck.carry(rider), rider));
    // The deck is a local of this test while the bridge lives on the game heap, so the link is cut
    // before the deck goes.
    b->buildShape = nullptr;

    DynCollShape base(nullptr);
    auto* rock = static_cast<HinderRock*>(workObjectMgr->birth(1, 3));
    rock->position = Vector3f{-90.0f, 0.0f, -10.0f};
    rock->target = Vector3f{-90.0f, 0.0f, 90.0f};
    rock->moveSetting = 10;
    rock->moveSpeed = 30.0f;
    rock->buildShape = &base;
    rock->startAI(0);
    EXPECT_TRUE(near(base.carry(rider), rider));
    rock->pushers = 10;
    const Vector3f before = rock->position;
    rock->update();
    // The step is taken from the rock's own positions, so the check holds whatever distance one
    // update covers.
    const Vector3f step = rock->position - before;
    ASSERT_GT(step.z, 0.0f);
    EXPECT_TRUE(near(base.carry(rider), rider + step)) << "a moving rock takes what touches it along";
    rock->pushers = 0;
    rock->update();
    // The last step must be forgotten once the rock stands still; otherwise it would push its
    // rider along again at every update.
    EXPECT_TRUE(near(base.carry(rider), rider)) << "a rock at rest carries nothing";
    rock->buildShape = nullptr;
}

TEST(PatchItems, EntriesTooNearStepTowardsEachOtherAndTheSameSpotStays) {
    // Builds two entries that differ from blank ones only in their position, which is what the
    // spacing works on.
    const auto pair = [](Vector3f a, Vector3f b) {
        std::array<PatchEntry, 2> e{};
        e[0].position = a;
        e[1].position = b;
        return e;
    };
    auto near = pair({0, 0, 0}, {29, 0, 0});
    // Entries closer than 30 each move 15 towards the other. From 0 and 29 they pass each other
    // and land on 15 and 14.
    PatchItem::relax(near.data(), 2, 1);
    EXPECT_FLOAT_EQ(near[0].position.x, 15.0f) << "one step: 1 apart, on swapped sides";
    EXPECT_FLOAT_EQ(near[1].position.x, 14.0f);
    // Three more steps make four in all: 0 and 29, then 15 and 14, then 0 and 29 again. After an
    // even number of steps such a pair is back where it began.
    PatchItem::relax(near.data(), 2, 3);
    EXPECT_FLOAT_EQ(near[0].position.x, 0.0f) << "the scatter's four steps swap them back";
    EXPECT_FLOAT_EQ(near[1].position.x, 29.0f);

    auto same = pair({5, 0, 5}, {5, 0, 5});
    // Two entries on one spot have no direction between them, so neither is moved; dividing by
    // their distance of 0 would spoil both positions.
    PatchItem::relax(same.data(), 2);
    EXPECT_FLOAT_EQ(same[0].position.x, 5.0f);
    EXPECT_FLOAT_EQ(same[1].position.z, 5.0f);

    auto apart = pair({0, 0, 0}, {30, 0, 0});
    PatchItem::relax(apart.data(), 2);
    // Exactly 30 apart is far enough. Were it counted as too near, one step of 15 each would bring
    // both entries together on x 15, and there they would stay.
    EXPECT_FLOAT_EQ(apart[1].position.x, 30.0f);
}

TEST_F(WorkObjectsTest, APatchScattersItsEntriesAndALoadedRockGenKeepsItsSurvivors) {
    auto* rocks = newOnGameHeap<RockGen>(nullptr);
    rocks->floatSetting = 30.0f;
    // Both numbers are set alike, so the patch has 5 entries whichever of them the count is taken
    // from.
    rocks->pair[0] = rocks->pair[1] = 5;
    rocks->startAI(0);
    EXPECT_EQ(rocks->totalCount, 5);
    EXPECT_EQ(rocks->aliveCount, 5);
    EXPECT_TRUE(rocks->isAlive());
    EXPECT_FLOAT_EQ(rocks->getBoundingRadius(), 30.0f);
    for (int i = 0; i < 5; ++i) {
        const auto& e = rocks->entries[i];
        EXPECT_LE(e.bytes[RockGen::kVariant], 2);
        // The variants 0, 1 and 2 give 2, 4 and 6 hit points, so a bigger variant takes more to
        // break.
        EXPECT_EQ(e.bytes[RockGen::kHitPoints], 2 * e.bytes[RockGen::kVariant] + 2);
        EXPECT_LT(e.bytes[RockGen::kRotation], 255);
    }
    // Saved with 3 survivors after entry 0 was broken: entries 3 and 4 go, whichever went before.
    rocks->entries[0].bytes[RockGen::kHitPoints] = 0;
    std::uint8_t bytes[1] = {3};
    RamStream in(bytes, sizeof(bytes));
    // Starting again fills the patch with all 5 entries, the state in which a load finds it; the
    // load then takes away as many as the saved count lacks.
    rocks->startAI(0);
    rocks->doLoad(in);
    EXPECT_EQ(rocks->aliveCount, 3);
    // The save is a single byte with the number of survivors, not which ones they were. Three
    // survivors therefore become entries 0 to 2, although entry 0 was the broken one.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rocks->entries[i].bytes[RockGen::kHitPoints] == 0, i >= 3) << i;
    std::uint8_t out[1] = {};
    RamStream save(out, sizeof(out));
    rocks->doSave(save);
    EXPECT_EQ(out[0], 3);

    auto* grass = newOnGameHeap<GrassGen>(nullptr);
    grass->floatSetting = 20.0f;
    grass->pair[0] = grass->pair[1] = 4;
    grass->startAI(0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(grass->entries[i].bytes[GrassGen::kAlive], 1);
        EXPECT_EQ(grass->entries[i].bytes[GrassGen::kVariant], 0);
    }
    auto* none = newOnGameHeap<GrassGen>(nullptr);
    none->floatSetting = 30.0f;
    // The pair is left unset, so the scatter has to cope with no entries at all.
    none->startAI(0);
    EXPECT_FALSE(none->isAlive()) << "a patch of 0 is not alive";
    EXPECT_EQ(none->totalCount, 0);
}

// A patch draws each live entry's model, the pebbles by their variant, at the entry's place; a
// patch whose centre lies more than four radii outside the view draws nothing.
TEST_F(WorkObjectsTest, APatchDrawsItsLiveEntriesUnlessFarOutOfView) {
    std::optional<ItemMgr> items;
    // The manager lives in this test, and the global set below only borrows it; it is cleared
    // again at the end.
    items.emplace();
    itemMgr = &*items;
    const ItemMgr::StaticModel kinds[] = {ItemMgr::kStone1, ItemMgr::kStone2, ItemMgr::kStone3, ItemMgr::kWeed1};
    for (const ItemMgr::StaticModel kind : kinds) {
        // Every kind gets a model of its own, though all are built from the same sample. Their
        // addresses differ, so the list of drawn shapes shows which variant was chosen.
        items->staticShapes[kind] = t::readModel(t::sampleModel().build(), "objects/weeds/stone1.mod");
        items->staticShapesTried[kind] = 1;
    }
    auto* rocks = newOnGameHeap<RockGen>(nullptr);
    rocks->floatSetting = 30.0f;
    rocks->pair[0] = rocks->pair[1] = 5;
    rocks->startAI(0);
    rocks->entries[1].bytes[RockGen::kHitPoints] = 0;
    auto* grass = newOnGameHeap<GrassGen>(nullptr);
    grass->floatSetting = 20.0f;
    grass->pair[0] = grass->pair[1] = 2;
    grass->startAI(0);
    grass->entries[0].bytes[GrassGen::kAlive] = 0;

    t::RecordingGraphics gfx;
    gfx.beginFrame();
    Camera camera;
    gfx.setCamera(&camera);
    rocks->refresh(gfx);
    std::vector<Shape*> expected;
    // The expected list follows the order of the entries and leaves out entry 1, whose hit points
    // were set to 0. Adding the variant to the first stone's index needs the three stones to lie
    // next to each other in the table.
    for (int i = 0; i < 5; ++i) {
        if (i != 1)
            expected.push_back(items->staticShapes[ItemMgr::kStone1 + rocks->entries[i].bytes[RockGen::kVariant]]);
    }
    EXPECT_EQ(gfx.shapes, expected) << "the broken pebble is not drawn";
    grass->refresh(gfx);
    ASSERT_EQ(gfx.shapes.size(), 5u);
    // Four pebbles were drawn before, so the one living weed of the two is the fifth shape.
    EXPECT_EQ(gfx.shapes[4], items->staticShapes[ItemMgr::kWeed1]);

    // A plane with the patch's centre 4 radii (120) out still shows it; 121 out hides it.
    camera.activePlaneCount = 1;
    camera.planes[0].normal = Vector3f{0.0f, 0.0f, 1.0f};
    // The plane faces along z, so the centre's distance to it is its z less d: -120 here, which is
    // exactly four times the radius of 30 and still counts as in view.
    camera.planes[0].d = rocks->position.z + 120.0f;
    rocks->refresh(gfx);
    EXPECT_EQ(gfx.shapes.size(), 9u);
    camera.planes[0].d = rocks->position.z + 121.0f;
    rocks->refresh(gfx);
    // The four living pebbles had raised the count from 5 to 9; one unit further out, nothing is
    // added.
    EXPECT_EQ(gfx.shapes.size(), 9u);
    itemMgr = nullptr;
}

// The corners give the rock its length and the sides on which a creature can stand. The order in
// which they are handed over matters, since the pushing side is the one at vtx3.
TEST_F(WorkObjectsTest, RockSidesComeFromItsCorners) {
    auto* rock = static_cast<HinderRock*>(workObjectMgr->birth(1, 3));
    // Base corners: vtx0 -> vtx3 along z (length 20), vtx3 -> vtx2 across x (width 10).
    const Vector3f corners[HinderRock::kCorners] = {{0, 0, 20}, {10, 0, 20}, {10, 0, 0}, {0, 0, 0}};
    rock->setCorners(corners);
    EXPECT_FLOAT_EQ(rock->sideLength, 20.0f);
    EXPECT_FLOAT_EQ(rock->getBoundingRadius(), 10.0f);
    // The base covers x 0 to 10 and z 0 to 20. Each side has a bit: 1 beyond z 20, 2 beyond x 10,
    // 4 below z 0 and 8 below x 0. The point (15, 0, -5) is outside two sides and gets 2 + 4 = 6.
    // In these cases a place is workable exactly when bit 4 is set.
    const struct {
        Vector3f p;
        int mask;
        bool workable;
    } cases[] = {
        {{5, 0, 10}, 0, false},   // inside
        {{5, 0, -5}, 4, true},    // behind vtx3's side: where pushers stand
        {{5, 0, 25}, 1, false},   // beyond vtx0
        {{15, 0, -5}, 6, true},   // behind and beside
        {{-5, 0, 10}, 8, false},  // beside the other way
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rock->getSideMask(c.p), c.mask) << c.p.x << "," << c.p.z;
        EXPECT_EQ(rock->isWorkable(c.p), c.workable) << c.p.x << "," << c.p.z;
    }
}

TEST_F(WorkObjectsTest, BirthChecksKindsAndShapeSlotsAtBothEnds) {
    // Must be in place before the first wrong call, so that a panic comes back as text to search
    // instead of ending the run.
    t::PanicCatcher catcher;
    // Slots 0 to 4 exist, so -1 and 5 are the nearest wrong values at either end; slot 4 is shown
    // to work further down.
    EXPECT_NE(t::panicMessageOf([] { workObjectMgr->birth(0, -1); }).find("shape index -1 out of range"),
              std::string::npos);
    EXPECT_NE(t::panicMessageOf([] { workObjectMgr->birth(0, 5); }).find("shape index 5 out of range"),
              std::string::npos);
    // Kinds 0 and 1 are the bridge and the rock; 2 is the first number that names no object.
    EXPECT_NE(t::panicMessageOf([] { workObjectMgr->birth(2, 0); }).find("DAME DAME"), std::string::npos);
    EXPECT_NE(t::panicMessageOf([] { workObjectMgr->addUseList(-1); }).find("out of range"), std::string::npos);
    EXPECT_TRUE(workObjectMgr->birth(0, 4)->isBridge());
    EXPECT_TRUE(workObjectMgr->birth(1, 3)->isHinderRock());
}

TEST_F(WorkObjectsTest, WayPointLookUpsPreferTheLowestIndexAndKeepToTheBarrier) {
    RouteLine line({{0, 0, 0}, {0, 0, 100}, {0, 0, 200}, {0, 0, 300}});
    RouteMgr& routes = line.routes();
    EXPECT_EQ(way_points::getWayPoint(routes, 3), &line[3]);
    EXPECT_EQ(way_points::getWayPoint(routes, 4), nullptr);
    // z 50 lies 50 from both point 0 and point 1.
    EXPECT_EQ(way_points::getNearestWayPointAny(routes, {0, 0, 50}), &line[0]) << "a tie goes to the lower index";
    line[1].enabled = 0;
    // Point 1 is only 10 away but closed. Among the open points, 0 is 90 away and 2 is 110 away,
    // so 0 is found; the look-up that takes closed points as well still returns 1.
    EXPECT_EQ(way_points::getNearestWayPoint(routes, RouteMgr::kDefaultGroup, {0, 0, 90}), &line[0]);
    EXPECT_EQ(way_points::getNearestWayPointAny(routes, {0, 0, 90}), &line[1]);
    // An unknown group gives null rather than a point of another group.
    EXPECT_EQ(way_points::getNearestWayPoint(routes, FourCharId{"none"}, {0, 0, 90}), nullptr);

    // Beyond the closed point 1 (on point 2's side), links that reach back across it are not offered.
    way_points::Edge e = way_points::findNearestEdge(routes, {0, 0, 160}, false, true, false);
    // z 160 lies right on the link between points 1 and 2, but that link ends in the closed point.
    // The link from 2 to 3 is taken although it starts 40 further on.
    EXPECT_EQ(e.from, &line[2]);
    EXPECT_EQ(e.to, &line[3]);
    e = way_points::findNearestEdge(routes, {0, 0, 40}, false, true, false);
    // The result is empty instead of the open link from 2 to 3, since that one lies beyond the
    // closed point and could not be reached from here.
    EXPECT_EQ(e.from, nullptr) << "only the closed point links to point 0";
    line[1].enabled = 1;
    e = way_points::findNearestEdge(routes, {5, 0, 40}, false, true, false);
    // The same stretch is offered again as soon as the point is open: the look-up reads the
    // enabled state at each call.
    EXPECT_EQ(e.from, &line[0]);
    EXPECT_EQ(e.to, &line[1]);
}

// A link is measured from the edge of its walkable band: 8 off a link 10 wide on each side is
// nearer than on the line of a link without width.
TEST_F(WorkObjectsTest, TheNearestEdgeCountsTheWidthOfItsBand) {
    RouteLine line({{0, 0, 0}, {0, 0, 100}, {8, 0, 0}, {8, 0, 100}});
    // The line helper joins all neighbours, so the link between 1 and 2 has to be cut from both of
    // its ends to leave two separate pairs.
    line[1].links[1] = WayPoint::kNoLink;  // two links: 0-1 and 2-3
    line[2].links[0] = WayPoint::kNoLink;
    line[2].width = line[3].width = 0.0f;
    // The place lies on the line from 2 to 3, at a distance of 0. It is 8 from the line between 0
    // and 1, and less that band's width of 10 this is -2, which is nearer.
    const way_points::Edge e = way_points::findNearestEdge(line.routes(), {8, 0, 50}, false, true, false);
    EXPECT_EQ(e.from, &line[0]);
    EXPECT_EQ(e.to, &line[1]);
}

TEST_F(WorkObjectsTest, CacheCountsOutsideAByteAreKeptAtItsEnds) {
    auto* written = static_cast<GenObjectWorkObject*>(GenObjectWorkObject::create());
    // 300 and -2 lie above and below what one byte can hold, while 12 fits and must come back
    // unchanged.
    written->p00.value = 300;
    written->p01.value = -2;
    written->p02.value = 12;
    written->p03.value = 7.5f;
    std::uint8_t bytes[16] = {};
    RamStream out(bytes, sizeof(bytes));
    written->writeCompact(out);
    // Three counts of one byte and one float of four bytes make 7.
    EXPECT_EQ(out.position, 7);
    auto* back = static_cast<GenObjectWorkObject*>(GenObjectWorkObject::create());
    RamStream in(bytes, sizeof(bytes));
    back->readCompact(in);
    EXPECT_EQ(back->p00.value, 255) << "not wrapped to 44";
    EXPECT_EQ(back->p01.value, 0);
    EXPECT_EQ(back->p02.value, 12);
    EXPECT_FLOAT_EQ(back->p03.value, 7.5f);
}

// The rock's and a plant's collision parts come from their models, with room for all of them.
TEST_F(WorkObjectsTest, RocksAndPlantsTakeTheCollisionPartsOfTheirModels) {
    t::SampleModel corners = t::sampleModel();
    corners.text =
        "collinfo 0 {\n id vtx0 code none type 1 radius 5 centre -20 0 -20\n}\n"
        "collinfo 0 {\n id vtx1 code none type 1 radius 5 centre 20 0 -20\n}\n"
        "collinfo 0 {\n id vtx2 code none type 1 radius 5 centre 20 0 20\n}\n"
        "collinfo 0 {\n id vtx3 code none type 1 radius 5 centre -20 0 20\n}\n";
    // The model is put into slot 3 before the birth, because the rock builds its collision parts
    // from the shape in its slot.
    workObjectMgr->shapes[3] = t::readModel(corners.build(), "objects/hinderrock/cube10.mod");
    ASSERT_NE(workObjectMgr->shapes[3], nullptr);
    auto* rock = static_cast<HinderRock*>(workObjectMgr->birth(1, 3));
    rock->target = Vector3f{0.0f, 0.0f, 100.0f};
    rock->startAI(0);
    ASSERT_NE(rock->collInfo, nullptr);
    EXPECT_EQ(rock->collInfo->partCount, 4);
    // The four ids are those of the corners the rock is measured by, so each has to be found by
    // name and not merely counted.
    for (const FourCharId id : {FourCharId{"vtx0"}, FourCharId{"vtx1"}, FourCharId{"vtx2"}, FourCharId{"vtx3"}}) {
        EXPECT_NE(rock->collInfo->getSphere(id), nullptr) << id.value;
    }
    // The game heap runs no destructors; the moving shape's own arrays are freed by its own.
    rock->buildShape->~DynCollShape();

    plantMgr = newOnGameHeap<PlantMgr>();
    t::SampleModel clover = t::sampleModel();
    clover.text =
        "collinfo 0 {\n id bnds code none type 1 radius 20 centre 0 10 0\n"
        " collinfo 1 {\n id leaf code none type 1 radius 8 centre 0 0 0\n }\n}\n";
    // The plant takes its model from its kind's slot, so the table must be filled before the
    // generator gives birth.
    plantMgr->kindShapes[0] = t::readModel(clover.build(), "objects/plants/clover.mod");
    GenObjectPlant* gen = static_cast<GenObjectPlant*>(GenObjectPlant::create());
    gen->kind = 0;
    BirthInfo info;
    auto* plant = static_cast<Plant*>(gen->birth(info));
    ASSERT_NE(plant, nullptr);
    ASSERT_NE(plant->collInfo, nullptr);
    // The leaf is nested inside the bounding part. Both are counted, so the room made for the
    // parts has to include the children.
    EXPECT_EQ(plant->collInfo->partCount, 2);
    plantMgr = nullptr;
}

TEST_F(WorkObjectsTest, APlantKindOutsideTheTableMakesAGeneratorThatNeedsNothing) {
    plantMgr = newOnGameHeap<PlantMgr>();
    for (const int kind : {-1, 12, 99, 11}) {
        std::uint8_t bytes[4] = {0, 0, 0, static_cast<std::uint8_t>(kind)};
        // The kind is read as a big-endian number of 32 bits. The last byte alone would turn -1
        // into 255, so all four bytes are set.
        if (kind < 0) bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0xFF;
        RamStream in(bytes, sizeof(bytes));
        auto* plant = static_cast<GenObjectPlant*>(GenObjectPlant::create());
        plant->readExtra(in);
        // 11 is the last kind and stays; 12 is the first one past it. Whatever lies outside, on
        // either end, becomes -1, so that no later look-up goes past the table.
        EXPECT_EQ(plant->kind, kind == 11 ? 11 : -1) << kind;
    }
    plantMgr = nullptr;
}

}  // namespace

namespace {

TEST(SluiceStages, ThePoseAndTheOpenTestAgreeOnEveryStageCount) {
    // The pose is the stage number held between 0 and the last stage: 3 of 3 shows pose 2, and so
    // does 5 of 3, while -1 shows pose 0. Open needs at least one stage and all of them broken, so
    // 0 stages stay closed even with a current stage of 3.
    const struct {
        std::int32_t count, current;
        int motion;
        bool broken;
    } cases[] = {
        {0, 0, 0, false},                                                        // no stages: closed, the first pose
        {0, 3, 0, false}, {3, 0, 0, false},  {3, 2, 2, false}, {3, 3, 2, true},  // all broken: the last pose, open
        {3, 5, 2, true},  {1, -1, 0, false},
    };
    for (const auto& c : cases) {
        const sluice::Stages s{c.count, c.current};
        EXPECT_EQ(sluice::shownMotion(s), c.motion) << c.count << "/" << c.current;
        EXPECT_EQ(sluice::isBroken(s), c.broken) << c.count << "/" << c.current;
        WayPoint blocked;
        sluice::showStage(s, &blocked);
        // The way point follows the open test and not the pose: 2 of 3 and 3 of 3 both show pose
        // 2, but only the second one opens the way.
        EXPECT_EQ(blocked.enabled != 0, c.broken);
    }
    // The argument is the gate's object type; 23 and 24 share one frame.
    EXPECT_EQ(sluice::materialFrame(22), 0);
    EXPECT_EQ(sluice::materialFrame(23), 1);
    EXPECT_EQ(sluice::materialFrame(24), 1);
    EXPECT_EQ(sluice::materialFrame(25), 2);
}

}  // namespace

namespace {

// A sluice gate on a line of way points: the nearest point is moved onto it and closed, opens with
// the last stage's lowering, and the stages come back from saving and from the generator's record.
TEST_F(WorkObjectsTest, ASluiceGateBlocksItsNearestWayPointUntilItsLastStageIsDown) {
    RouteLine line({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 50.0f}, {0.0f, 0.0f, 100.0f}, {0.0f, 0.0f, 150.0f}});
    line[2].enabled = 0;  // a closed point is taken as well
    CreatureProp props;
    // Every gate is made at the same place, so each new one takes the same way point and closes it
    // again. Stage count and health are set before init and startAI, which set up the gate's state
    // from them.
    auto newGate = [&](int type) {
        auto* gate = newOnGameHeap<BuildingItem>(&props);
        gate->objType = type;
        gate->stageCount = 2;
        gate->maxHealth = 20.0f;
        Vector3f at{10.0f, 0.0f, 95.0f};
        gate->init(at);
        gate->startAI(0);
        return gate;
    };
    BuildingItem& gate = *newGate(22);
    // The gate at (10, 0, 95) is about 11 from point 2 and more than 45 from the others. The check
    // stops the test on a failure, since the lines below rely on this point.
    ASSERT_EQ(gate.blocked, &line[2]);
    EXPECT_EQ(line[2].position.x, 10.0f);
    EXPECT_EQ(line[2].position.z, 95.0f);
    EXPECT_EQ(line[2].enabled, 0);
    EXPECT_EQ(gate.health, 20.0f);
    EXPECT_EQ(gate.currStage, 0);
    EXPECT_NE(gate.flags & BuildingItem::kGateFlag, 0u);
    EXPECT_EQ(gate.seContext, &gate.sound);
    EXPECT_EQ(gate.lifeGauge.position.y, 110.0f);
    EXPECT_EQ(line[1].enabled, 1);

    // A hit of 10 is half of the gate's 20 and brings down one of its two stages, so the same hit
    // is used twice.
    InteractAttack hit(nullptr, 10.0f, nullptr, 0);
    gate.acceptInteraction(hit);
    gate.update();
    EXPECT_EQ(gate.currStage, 1);
    EXPECT_EQ(line[2].enabled, 0);  // one stage of two: still closed
    gate.acceptInteraction(hit);
    EXPECT_EQ(line[2].enabled, 1);  // the last lowering opens the way as it starts
    gate.update();
    EXPECT_TRUE(SluiceAI::isOpen(gate));
    EXPECT_EQ(line[2].enabled, 1);

    // Saved broken, loaded into a closed gate: the last pose, the way open, the AI waiting.
    std::uint8_t bytes[20] = {};
    {
        RamStream out(bytes, sizeof(bytes));
        gate.doSave(out);
    }
    // Each number takes four bytes with the lowest byte last, so bytes 11 and 19 are the low ends
    // of the words that begin at 8 and 16.
    EXPECT_EQ(bytes[11], 2);  // stages broken, big-endian
    EXPECT_EQ(bytes[19], 2);  // stage shown
    BuildingItem& loaded = *newGate(25);
    EXPECT_EQ(line[2].enabled, 0);
    // Set on purpose, so that the load has something to stop: a loaded gate shows its pose at once
    // instead of playing on.
    loaded.motionRunning = 1;
    RamStream in(bytes, sizeof(bytes));
    loaded.doLoad(in);
    EXPECT_EQ(loaded.currStage, 2);
    EXPECT_EQ(loaded.aiVariable, 2);
    // With two stages the poses are 0 and 1, so a gate with both broken shows pose 1, although its
    // stage count stands at 2.
    EXPECT_EQ(loaded.motion, 1);
    EXPECT_EQ(loaded.motionRunning, 0);
    EXPECT_EQ(line[2].enabled, 1);
    ASSERT_NE(loaded.sai.currState, nullptr);
    EXPECT_EQ(loaded.sai.currState->id, SluiceAI::kWait);

    // The generator's record: a gate of no stages shows the first pose, closed.
    std::uint8_t record[16] = {};
    {
        // The record is written from a gate changed to have no stages, and read into one born with
        // two, so the 0 checked below can only come from the record.
        loaded.stageCount = 0;
        loaded.currStage = 0;
        RamStream out(record, sizeof(record));
        loaded.exportValue(out);
    }
    BuildingItem& imported = *newGate(23);
    RamStream back(record, sizeof(record));
    imported.importValue(back);
    EXPECT_EQ(imported.stageCount, 0);
    EXPECT_EQ(imported.maxHealth, 20.0f);
    EXPECT_EQ(imported.motion, 0);
    // No stages are not the same as all stages broken: although 0 of 0 are left, the gate keeps
    // the way closed.
    EXPECT_EQ(line[2].enabled, 0);
    EXPECT_FALSE(SluiceAI::isOpen(imported));
}

// The work-finish sound and the rock's dust and sparks: the effects start when enough Budlets
// push, pause once the pushers have been gone for more than 10 updates, run again when they come
// back and end at the goal, where the rock's finish sound plays once; a bridge plays it when its
// last stage is built.
class WorkObjectEffectsTest : public t::ItemEffectsTest {
protected:
    void SetUp() override {
        t::ItemEffectsTest::SetUp();
        workObjectMgr = newOnGameHeap<WorkObjectMgr>();
        // The list is static and outlives each test, so it has to be emptied before the hooks
        // begin to fill it.
        sounds().clear();
        vaudio::SystemSoundHooks hooks;
        hooks.playSystemSe = [](int id) { sounds().push_back(id); };
        vaudio::setSystemSoundHooks(hooks);
        // The whole set of hooks is copied first, so TearDown can put back the one that is
        // replaced here along with the rest.
        savedWorld_ = worldHooks();
        worldHooks().playSound = [](SeContext& context, int id) {
            EXPECT_NE(context.owner, nullptr);
            sounds().push_back(id);
        };
    }
    void TearDown() override {
        worldHooks() = savedWorld_;
        vaudio::setSystemSoundHooks({});
        workObjectMgr = nullptr;
        t::ItemEffectsTest::TearDown();
    }
    // System sounds and the objects' own sounds go into one list, which keeps their order against
    // each other. Being static, it can be reached by the hooks without capturing the fixture.
    static std::vector<int>& sounds() {
        static std::vector<int> played;
        return played;
    }
    WorldHooks savedWorld_;
};

// Sounds of the objects' own (construction 173, extension 179, the rock's step 174) and the
// system's work-finish sound (11).
TEST_F(WorkObjectEffectsTest, ThePushedRockRaisesDustUntilItsGoalAndBothObjectsSoundTheirFinish) {
    RouteLine line({{0, 0, 0}, {0, 0, 300}});
    auto* rock = static_cast<HinderRock*>(workObjectMgr->birth(1, 3));
    rock->target = Vector3f{0.0f, 0.0f, 40.0f};
    rock->moveSetting = 2;
    rock->moveSpeed = 30.0f;
    rock->startAI(0);
    // Taken before the first push, so the counts below concern the rock's effects alone.
    const int before = running();
    rock->pushers = 2;
    rock->update();
    for (zen::particleGenerator* g : rock->effects) ASSERT_NE(g, nullptr);
    EXPECT_EQ(running(), before + 3);
    // The direction across the rock, from corner 3 to corner 2. Effects 1 and 2 drift along it by
    // the same amount to opposite sides, away from each other.
    Vector3f across = rock->corners[2] - rock->corners[3];
    across.normalise();
    for (int i = 1; i < 3; ++i) {
        EXPECT_NE(rock->effects[i]->flags & zen::pcr::kDrift, 0u) << i;
        EXPECT_NEAR(rock->effects[i]->drift.x, across.x * (i == 1 ? -0.096f : 0.096f), 1e-5f) << i;
    }
    auto paused = [&] {
        int n = 0;
        for (zen::particleGenerator* g : rock->effects) n += (g->state & zen::GeneratorParams::kPaused) != 0 ? 1 : 0;
        return n;
    };
    rock->pushers = 0;
    // These updates follow the gauge's rule: the idle count rises to 10 and the eleventh update
    // pauses the effects. They are paused and not ended, so the same three can run on later.
    for (int i = 0; i < 10; ++i) rock->update();
    EXPECT_EQ(paused(), 0) << "ten idle updates keep them";
    rock->update();
    EXPECT_EQ(paused(), 3);
    EXPECT_EQ(rock->idleCount, 10);
    rock->pushers = 2;
    while (rock->state != HinderRock::kWaiting) rock->update();
    rock->update();
    EXPECT_EQ(paused(), 0) << "pushed again, they run again";
    EXPECT_EQ(running(), before + 3) << "the same three";
    ASSERT_EQ(sounds(), std::vector<int>{174}) << "a step goes on after the pushers came back: no second sound";
    // Once a step: the first move after each rest sounds.
    int steps = 1;
    // Steps are counted from outside, to compare with the sounds. A change from resting to waiting
    // arms the count, and the next update that really moves the rock adds one; the step already
    // under way is the 1 it starts from.
    bool afterRest = false;
    for (int i = 0; i < 3000 && !rock->isCompleted(); ++i) {
        const std::uint8_t was = rock->state;
        const float z = rock->position.z;
        rock->update();
        if (afterRest && rock->position.z != z) {
            ++steps;
            afterRest = false;
        }
        if (was == HinderRock::kResting && rock->state == HinderRock::kWaiting) afterRest = true;
    }
    ASSERT_TRUE(rock->isCompleted());
    for (zen::particleGenerator* g : rock->effects) EXPECT_EQ(g, nullptr);
    // The rock is updated on after its arrival to show that the finish sound does not come again.
    for (int i = 0; i < 5; ++i) rock->update();
    ASSERT_FALSE(sounds().empty());
    EXPECT_EQ(sounds().back(), vaudio::SYSSE_WORK_FINISH);
    EXPECT_EQ(std::count(sounds().begin(), sounds().end(), vaudio::SYSSE_WORK_FINISH), 1);
    EXPECT_EQ(std::count(sounds().begin(), sounds().end(), 174), steps);

    sounds().clear();
    auto* b = static_cast<Bridge*>(workObjectMgr->birth(0, 0));
    b->useStages(2);
    b->health = b->maxHealth = 1.0f;
    b->startAI(0);
    t::StdoutCapture out;
    // Each stage gets its full work in one hit and then waits out its lock, so the second hit is
    // not swallowed by the first stage's completion.
    for (int stage = 0; stage < 2; ++stage) {
        InteractBuild build(nullptr, stage, 1.0f);
        b->acceptInteraction(build);
        for (int i = 0; i < Bridge::kCompletionLock; ++i) b->update();
    }
    const std::string text = out.take();
    EXPECT_TRUE(b->isCompleted());
    // Each stage gives its construction sound and then its extension sound; the finish follows
    // only after the last stage's extension.
    EXPECT_EQ(sounds(), (std::vector<int>{173, 179, 173, 179, vaudio::SYSSE_WORK_FINISH}));
    EXPECT_NE(text.find("[PC Port] bridge: the way across is open\n"), std::string::npos);
}

// A stage whose work is done shakes the pads of the captains near it (rumble 7, only while rumble
// is on and not paused) and puffs twice along itself, across the bridge (effect 215): stage 0 from
// 20 behind the position, a later stage from its near end; on the up-slope model both puffs lower.
TEST_F(WorkObjectEffectsTest, AFinishedStageRumblesAndPuffsAlongItself) {
    struct Case {
        int model;
        int stage;
        bool paused;
        float nearEnd, firstY, secondY;  // along the forward vector; heights above the bridge
    };
    // The bridge stands at x 100 and height 5 and is built along +x. For the first case the puffs
    // are therefore expected at x 80 and 100 and at height 15; for the slope's stage 1 at x 112.5
    // and 132.5 and at heights -7 and -5.
    const Case cases[] = {
        {0, 0, false, -20.0f, 10.0f, 10.0f},    // "bridge 4": deck 10 up, no rise
        {0, 1, false, 42.5f, 10.0f, 10.0f},     // stage 1 starts at the model's first-stage offset
        {1, 0, false, -20.0f, -18.0f, -18.0f},  // "slope up 4": (0 - 1) x 8, then 10 lower
        {1, 1, true, 12.5f, -12.0f, -10.0f},    // 0 + 1 x 8 - 20 and 0 - 10; paused: no rumble
    };
    const RumbleMgr::CaptainPosition savedCaptain = RumbleMgr::captainPosition;
    // Only player 0 has a place, at the origin and so 100 from the bridge; a false answer means
    // that there is no such captain to shake.
    RumbleMgr::captainPosition = [](int player, Vector3f& at) {
        at = Vector3f{};
        return player == 0;
    };
    for (const Case& c : cases) {
        // Names the failing case in the output: 11 is model 1 with stage 1.
        SCOPED_TRACE(c.model * 10 + c.stage);
        RumbleMgr rumble;
        rumble.paused = c.paused;
        gameflow().rumbleMgr = &rumble;
        auto* b = static_cast<Bridge*>(workObjectMgr->birth(0, 0));
        // The model is chosen before the stages are set and the bridge started, as its measures
        // decide where the stages lie.
        b->modelIndex = static_cast<std::uint8_t>(c.model);
        b->useStages(2);
        b->position = Vector3f{100.0f, 5.0f, 0.0f};
        // A quarter turn, which takes the forward vector from +z to +x and so shows that the puffs
        // follow the bridge's heading and not the world's axes.
        b->rotation.y = 1.5707964f;  // built along +x
        b->health = b->maxHealth = 1.0f;
        b->startAI(0);
        // Stage 0 is set as finished directly, without a hit, and the running effects are counted
        // only afterwards, so the two puffs can only come from stage 1.
        if (c.stage == 1) b->setStageFinished(0, true);
        const int before = running();
        t::StdoutCapture quiet;
        InteractBuild build(nullptr, c.stage, 1.0f);
        b->acceptInteraction(build);

        ASSERT_EQ(running(), before + 2);
        std::vector<zen::particleGenerator*> puffs;
        // Walks from the list's end, where the newest effects are, and puts each in front of the
        // last, which restores the order in which they were born. The check on the count above
        // makes sure that there are two to find.
        for (zen::zenList* n = effects_->drawOnlyMgr.active.prev; puffs.size() < 2; n = n->prev)
            puffs.insert(puffs.begin(), static_cast<zen::particleGenerator*>(n));
        const Vector3f f = b->getForwardVector();
        const Vector3f side = b->getSideVector();
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            // The second puff comes 20 further along the stage than the first.
            const float along = c.nearEnd + 20.0f * float(i);
            EXPECT_NEAR(puffs[i]->position.x, 100.0f + f.x * along, 1e-3f);
            EXPECT_NEAR(puffs[i]->position.z, f.z * along, 1e-3f);
            EXPECT_NEAR(puffs[i]->position.y, 5.0f + (i == 0 ? c.firstY : c.secondY), 1e-3f);
            EXPECT_NEAR(puffs[i]->emitDirection.x, side.x, 1e-5f);
            EXPECT_NEAR(puffs[i]->emitDirection.z, side.z, 1e-5f);
        }
        std::vector<int> kinds;
        // Entries without a curve are unused, so only rumbles that are really playing are
        // collected.
        for (const RumbleMgr::Entry& entry : rumble.channels[0]->entries)
            if (entry.curve != nullptr) kinds.push_back(entry.kind);
        EXPECT_EQ(kinds, c.paused ? std::vector<int>{} : std::vector<int>{7});
        // A second hit while the completion is shown adds nothing.
        b->acceptInteraction(build);
        EXPECT_EQ(running(), before + 2);
        // Effects would otherwise run on into the next case and stand in its list; the rumble
        // manager is a local of this pass and is unlinked for the same reason.
        t::clearEffects(*effects_);
        gameflow().rumbleMgr = nullptr;
    }
    RumbleMgr::captainPosition = savedCaptain;
}

// The work objects' effects only draw: the rock's dust and sparks, a built stage's puffs, a
// lowering gate's dust, the key's sparkle and the pole's construction and finish run on the
// draw-only effects and leave the simulation stream alone.
TEST_F(WorkObjectEffectsTest, TheWorkObjectsEffectsDrawNothingFromTheSimulationStream) {
    CreatureProp props;
    // Each call gives a new, started pole, so the construction and the finish are tried on
    // separate ones.
    const auto pole = [&] {
        auto* kusa = dynamic_cast<KusaItem*>(items_->birth(KusaItem::kObjectType));
        Vector3f at{0.0f, 0.0f, 50.0f};
        kusa->init(at);
        kusa->startAI(0);
        return kusa;
    };
    // Each entry is a name and an action that sets off one effect. The ASSERTs inside make sure
    // that it really started, since an action without any effect would prove nothing; a failing
    // one leaves only its own action.
    t::expectOnlyDrawOnlyEffects(*effects_, {
                                                {"the pushed rock's dust and sparks",
                                                 [&] {
                                                     auto* rock = static_cast<HinderRock*>(workObjectMgr->birth(1, 3));
                                                     rock->target = Vector3f{0.0f, 0.0f, 40.0f};
                                                     rock->startAI(0);
                                                     rock->pushers = 2;
                                                     rock->update();
                                                     ASSERT_NE(rock->effects[0], nullptr);
                                                 }},
                                                {"a built stage's puffs",
                                                 [&] {
                                                     auto* b = static_cast<Bridge*>(workObjectMgr->birth(0, 0));
                                                     b->useStages(2);
                                                     b->health = b->maxHealth = 1.0f;
                                                     b->startAI(0);
                                                     InteractBuild build(nullptr, 0, 1.0f);
                                                     b->acceptInteraction(build);
                                                 }},
                                                {"a lowering gate's dust",
                                                 [&] {
                                                     auto* gate = newOnGameHeap<BuildingItem>(&props);
                                                     gate->objType = 22;
                                                     gate->stageCount = 2;
                                                     gate->maxHealth = 20.0f;
                                                     Vector3f at{10.0f, 0.0f, 95.0f};
                                                     gate->init(at);
                                                     gate->startAI(0);
                                                     InteractAttack hit(nullptr, 10.0f, nullptr, 0);
                                                     gate->acceptInteraction(hit);
                                                     // The hit only does the damage; the stage goes down,
                                                     // with its dust, in the update after it.
                                                     gate->update();
                                                     ASSERT_EQ(gate->currStage, 1);
                                                 }},
                                                {"the key's sparkle",
                                                 [&] {
                                                     auto* key =
                                                         dynamic_cast<KeyItem*>(items_->birth(KeyItem::kObjectType));
                                                     Vector3f at{0.0f, 0.0f, 0.0f};
                                                     key->init(at);
                                                     key->startAI(0);
                                                     ASSERT_NE(key->sparkle, nullptr);
                                                 }},
                                                {"the pole's construction",
                                                 [&] {
                                                     KusaItem* kusa = pole();
                                                     InteractBuild step(nullptr, 0, 10.0f);
                                                     kusa->base->acceptInteraction(step);
                                                     ASSERT_NE(kusa->base->construction, nullptr);
                                                 }},
                                                {"the pole's finish",
                                                 [&] {
                                                     KusaItem* kusa = pole();
                                                     // With health already at its maximum, the next hit
                                                     // on the base finishes the pole at once, so this
                                                     // action tries the finish and not the construction.
                                                     kusa->health = kusa->maxHealth;
                                                     kusa->base->construction = nullptr;
                                                     InteractBuild step(nullptr, 0, 100.0f);
                                                     kusa->base->acceptInteraction(step);
                                                 }},
                                            });
}

}  // namespace
