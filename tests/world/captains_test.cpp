// The captains: the shared state machine, the captain manager built from its parameter file, the
// captain's 36 states, its walking animation's gaits and their hysteresis at each tick rate, stick
// shaping, the walking step and the odometer.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/audio/seq_track.h"
#include "game/audio/sound_interface.h"
#include "game/audio/sound_scenes.h"
#include "game/port/input_hook.h"
#include "game/port/run_mode.h"
#include "game/port/state_hash.h"
#include "game/screens/particle_generator.h"
#include "game/world/budlet/budl_motion_table.h"
#include "game/world/budlet/state_machine.h"
#include "game/world/captains/colour_wheel.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/captains/navi_state.h"
#include "game/world/captains/odo_meter.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/game_core_section.h"
#include "game/world/items/game_effects.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/key_door.h"
#include "platform/files.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_event.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/dyn_coll_shape.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/console/pad_status.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"
#include "tests/support/be_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/pad_scripts.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"

namespace {

namespace t = ambrel::test;

// --- The state machine template on an owner of its own.

struct Owner;

struct Trace {
    std::string events;
};

class TraceState : public AState<Owner> {
public:
    explicit TraceState(int id) : AState<Owner>(id) {}
    void init(Owner& owner) override;
    void cleanup(Owner& owner) override;
    void procBounceMsg(Owner& owner, Msg&) override;
    void procStickMsg(Owner& owner, Msg&) override;
    void procType5Msg(Owner& owner, Msg&) override;
    void procType9Msg(Owner& owner, Msg&) override;
    void procItemEventMsg(Owner& owner, Msg&) override;
};

struct Owner {
    TraceState* currentState = nullptr;
    Trace trace;
    int transitFromInit = -1;  // an id the next init transits to at once
};

void TraceState::init(Owner& owner) {
    owner.trace.events += "i" + std::to_string(id);
    if (owner.transitFromInit >= 0) {
        const int next = owner.transitFromInit;
        owner.transitFromInit = -1;
        transit(owner, next);
    }
}
void TraceState::cleanup(Owner& owner) { owner.trace.events += "c" + std::to_string(id); }
void TraceState::procBounceMsg(Owner& owner, Msg&) { owner.trace.events += "r1"; }
void TraceState::procStickMsg(Owner& owner, Msg&) { owner.trace.events += "r2"; }
void TraceState::procType5Msg(Owner& owner, Msg&) { owner.trace.events += "r7"; }
void TraceState::procType9Msg(Owner& owner, Msg&) { owner.trace.events += "r11"; }
void TraceState::procItemEventMsg(Owner& owner, Msg&) { owner.trace.events += "r10"; }

const ambrel::ModuleLog kTestLog{"testState"};

// Four slots: ids 2, 0 and 3 registered in that order, then refused ones.
class TraceMachine final : public StateMachine<Owner> {
public:
    TraceMachine() : StateMachine<Owner>(kTestLog) {}
    void init(Owner&) override {
        create(4);
        for (const int id : {2, 0, 4, 3, -1}) registerState(ambrel::heapNew<TraceState>(id));
    }
};

class StateMachineTest : public testing::Test {
protected:
    void SetUp() override {
        system_.emplace();
        machine.init(owner);
    }
    void TearDown() override { system_.reset(); }

    std::optional<t::ScopedTestSystem> system_;
    Owner owner;
    TraceMachine machine;
};

TEST_F(StateMachineTest, RegistrationCountsOnlyIdsInsideTheTable) {
    EXPECT_EQ(machine.count, 3);  // 4 is the limit and -1 is outside: both refused
    EXPECT_EQ(machine.registeredIndex(2), 0);
    EXPECT_EQ(machine.registeredIndex(0), 1);
    EXPECT_EQ(machine.registeredIndex(3), 2);
    EXPECT_EQ(machine.registeredIndex(1), -1);
    EXPECT_EQ(machine.idList[2], 3);
}

TEST_F(StateMachineTest, TransitRunsCleanupThenInitAndRecordsTheStateLeft) {
    machine.exec(owner);  // no state yet: nothing
    Msg msg;
    machine.procMsg(owner, msg);
    EXPECT_EQ(owner.trace.events, "");
    machine.transit(owner, 2);
    EXPECT_EQ(owner.trace.events, "i2");
    EXPECT_EQ(machine.lastStateId, -1);  // the first transit leaves no state
    machine.transit(owner, 2);
    EXPECT_EQ(owner.trace.events, "i2c2i2");
    EXPECT_EQ(machine.lastStateId, 2);
    owner.transitFromInit = 3;
    machine.transit(owner, 0);
    EXPECT_EQ(owner.trace.events, "i2c2i2c2i0c0i3");
    EXPECT_EQ(machine.lastStateId, 0);
    EXPECT_EQ(owner.currentState->id, 3);
}

TEST_F(StateMachineTest, EachMessageTypeReachesItsReceiver) {
    machine.transit(owner, 0);
    const struct {
        int type;
        const char* receiver;
    } cases[] = {{0, "r1"}, {8, "r2"}, {5, "r7"}, {9, "r11"}, {10, "r10"}, {11, ""}, {1, ""}, {-1, ""}};
    for (const auto& c : cases) {
        owner.trace.events.clear();
        Msg msg;
        msg.type = c.type;
        machine.procMsg(owner, msg);
        EXPECT_EQ(owner.trace.events, c.receiver) << c.type;
    }
}

// An id without a state stops with a message before the current state is left (it used to run
// the cleanup and then state 0, the unregistered ids' zero index).
TEST_F(StateMachineTest, AnUnregisteredIdStopsBeforeTheCurrentStateIsLeft) {
    machine.transit(owner, 3);
    t::PanicCatcher catcher;
    for (const int id : {1, 4, -2, 99}) {
        owner.trace.events.clear();
        const std::string message = t::panicMessageOf([&] { machine.transit(owner, id); });
        EXPECT_NE(message.find("transit : no state " + std::to_string(id) + " "), std::string::npos) << message;
        EXPECT_EQ(owner.trace.events, "") << id;
        EXPECT_EQ(owner.currentState->id, 3);
    }
}

// --- The captain manager over a synthetic "parms/naviMgr.bin".

class CaptainsTest : public t::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        system_.emplace(std::size_t(16) << 20);
        naviMgr = nullptr;
        BudlMotionTable::clear();
        ambrel::det::setRunModes(false, false);
        savedMode_ = gsys->frameRateMode;
        savedDt_ = gsys->frameDt;
        savedPrint_ = gsys->debugPrint;
        gsys->debugPrint = 1;
    }
    void TearDown() override {
        ambrel::pad::setStatusReader(nullptr);
        gsys->frameRateMode = savedMode_;
        gsys->frameDt = savedDt_;
        gsys->debugPrint = savedPrint_;
        naviMgr = nullptr;
        BudlMotionTable::clear();
        system_.reset();
        TempDirTest::TearDown();
    }
    void writeParms(const std::vector<std::uint8_t>& bytes) {
        ASSERT_TRUE(ambrel::platform::createDirectories(path("assets/dataDir/parms")));
        ASSERT_TRUE(ambrel::platform::writeFile(path("assets/dataDir/parms/naviMgr.bin"), bytes.data(), bytes.size()));
    }
    NaviMgr& manager(int count) {
        t::StdoutCapture quiet;
        mgr_ = ambrel::heapNew<NaviMgr>(count);
        return *mgr_;
    }
    void setMode(int mode) {
        gsys->frameRateMode = mode;
        gsys->frameDt = ambrel::det::fixedStep(mode);
    }

    std::optional<t::ScopedTestSystem> system_;
    NaviMgr* mgr_ = nullptr;
    int savedMode_ = 0;
    float savedDt_ = 0.0f;
    decltype(gsys->debugPrint) savedPrint_ = 0;
};

TEST_F(CaptainsTest, OneOrTwoCaptainsEachWithAllThirtySixStates) {
    writeParms(t::BeWriter().parmEnd().parmFloat("p50", 150.0f).parmEnd().data());
    for (const int count : {1, 2}) {
        SCOPED_TRACE(count);
        NaviMgr& mgr = manager(count);
        EXPECT_FLOAT_EQ(mgr.naviProps.captainParms.p50.value, 150.0f);
        EXPECT_FLOAT_EQ(mgr.naviProps.captainParms.p47.value, 200.0f);  // the rest keep their defaults
        for (int i = 0; i < count; ++i) {
            Navi* navi = mgr.birthNavi();
            ASSERT_NE(navi, nullptr);
            EXPECT_EQ(navi->playerIndex, i);
            EXPECT_EQ(navi->controller->channel, i + 1);
            EXPECT_FLOAT_EQ(navi->health, 150.0f);
            EXPECT_EQ(navi->currentState, nullptr);
            NaviStateMachine& machine = *navi->stateMachine;
            EXPECT_EQ(machine.count, NaviStateId::kCount);
            for (int id = 0; id < NaviStateId::kCount; ++id) {
                ASSERT_NE(machine.state(id), nullptr) << id;
                EXPECT_EQ(machine.state(id)->id, id);
            }
            // The registration order: walk first, the sunset demo last, the container fifth.
            EXPECT_EQ(machine.idList[0], NaviStateId::kWalk);
            EXPECT_EQ(machine.idList[4], NaviStateId::kContainer);
            EXPECT_EQ(machine.idList[35], NaviStateId::kDemoSunset);
            navi->reset();
            EXPECT_EQ(navi->stateId, NaviStateId::kWalk);
            EXPECT_FLOAT_EQ(navi->cursorDistance, 175.0f);
            navi->transit(NaviStateId::kThrowWait);
            navi->transit(NaviStateId::kThrow);
            EXPECT_EQ(machine.lastStateId, NaviStateId::kThrowWait);
        }
        EXPECT_EQ(mgr.birthNavi(), nullptr);
        EXPECT_EQ(mgr.numNavis(), count);
    }
}

// The whole state table: each id's registration index and whether it ignores what hurts.
TEST_F(CaptainsTest, EveryStateHasItsRegistrationIndexAndInvincibility) {
    struct Row {
        int registration;
        bool invincible;
    };
    const Row table[NaviStateId::kCount] = {
        {0, false},  {15, false}, {14, false}, {12, false}, {13, false}, {20, true}, {21, false}, {24, true},
        {2, true},   {16, false}, {10, false}, {11, false}, {4, true},   {5, true},  {7, true},   {6, true},
        {9, false},  {30, false}, {1, false},  {19, true},  {3, true},   {32, true}, {33, true},  {31, false},
        {34, true},  {35, false}, {23, false}, {22, false}, {27, false}, {29, true}, {17, false}, {18, false},
        {26, false}, {8, true},   {25, false}, {28, false},
    };
    NaviMgr& mgr = manager(1);
    NaviStateMachine& machine = *mgr.birthNavi()->stateMachine;
    for (int id = 0; id < NaviStateId::kCount; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(machine.idList[table[id].registration], id);
        auto* state = static_cast<NaviState*>(machine.state(id));
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->invincible(), table[id].invincible);
    }
}

TEST_F(CaptainsTest, StateQueriesFollowTheState) {
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    navi.reset();
    const struct {
        int state;
        bool visible, buried, atari;
        float mobility;
        bool available = true;
    } cases[] = {
        {NaviStateId::kWalk, true, false, true, 4.0f},     {NaviStateId::kBury, true, true, false, 4.0f},
        {NaviStateId::kDead, false, false, true, 1.0f},    {NaviStateId::kNuku, true, false, true, 0.0f},
        {NaviStateId::kPressed, true, false, false, 4.0f}, {NaviStateId::kRopeExit, true, false, true, 4.0f, false},
        {NaviStateId::kRope, true, false, true, 4.0f},
    };
    for (const auto& c : cases) {
        navi.transit(c.state);
        EXPECT_EQ(navi.isAvailable(), c.available) << c.state;
        EXPECT_EQ(navi.isVisible(), c.visible) << c.state;
        EXPECT_EQ(navi.isBuried(), c.buried) << c.state;
        EXPECT_EQ(navi.isAtari(), c.atari) << c.state;
        EXPECT_FLOAT_EQ(navi.getMobility(), c.mobility) << c.state;
    }
}

TEST_F(CaptainsTest, ParameterFilesWithUnknownIdsMismatchedSizesAndTheDuplicatedP48) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        float p48, p47;
    } cases[] = {
        {"unknown ids are skipped",
         t::BeWriter().parmEnd().parmFloat("p12", 1.0f).parmFloat("p47", 5.0f).parmEnd().data(), 2.0f, 5.0f},
        {"the first p48 takes the record", t::BeWriter().parmEnd().parmFloat("p48", 9.0f).parmEnd().data(), 9.0f,
         200.0f},
        // A value of a size the parameter does not have is skipped by its size.
        {"a size mismatch",
         t::BeWriter().parmEnd().u32(0x70343708u).u32(0).u32(0).parmFloat("p47", 3.0f).parmEnd().data(), 2.0f, 3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeParms(c.file);
        NaviMgr& mgr = manager(1);
        EXPECT_FLOAT_EQ(mgr.naviProps.captainParms.p48.value, c.p48);
        EXPECT_FLOAT_EQ(mgr.naviProps.captainParms.p48Second.value, 0.85f);
        EXPECT_FLOAT_EQ(mgr.naviProps.captainParms.p47.value, c.p47);
    }
}

TEST_F(CaptainsTest, LookUpsByIndexNearnessAndActivity) {
    NaviMgr& mgr = manager(2);
    Navi& first = *mgr.birthNavi();
    Navi& second = *mgr.birthNavi();
    {
        t::StdoutCapture capture;
        EXPECT_EQ(mgr.getNavi(-1), nullptr);
        EXPECT_EQ(mgr.getNavi(2), nullptr);
        const std::string log = capture.take();
        EXPECT_NE(log.find("naviiMgr: err : getNavi(-1) : numNavis=2\n"), std::string::npos) << log;
        EXPECT_NE(log.find("naviiMgr: err : getNavi(2) : numNavis=2\n"), std::string::npos);
    }
    first.position = Vector3f{10.0f, 500.0f, 0.0f};
    second.position = Vector3f{11.0f, 0.0f, 0.0f};
    EXPECT_EQ(mgr.findClosestNavi(Vector3f{}), &first);  // height does not count
    mgr.activeNavi = &second;
    EXPECT_EQ(mgr.getActiveNavi(), &second);
    first.health = second.health = 0.0f;
    EXPECT_EQ(mgr.findClosestNavi(Vector3f{20.0f, 0.0f, 0.0f}), &first);
    EXPECT_EQ(mgr.getActiveNavi(), &first);
}

TEST_F(CaptainsTest, StickShapingSnapsCorrectsAndThresholds) {
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    const float deg = 0.017453292f;
    const struct {
        float length, angleDegrees, wantLength, wantAngle;
    } cases[] = {
        {0.09f, 0.0f, 0.0f, 0.0f},  // inside the dead zone
        {0.86f, 0.0f, 1.0f, 0.0f},  // past full deflection
        {0.5f, 22.5f, 0.5f * (std::sin(25.0f * deg) + std::sin(20.0f * deg)) / 0.70710677f, 20.0f},
        {0.5f, 95.0f, 0.5f * (std::sin(35.0f * deg) + std::sin(10.0f * deg)) / 0.70710677f, 100.0f},
    };
    for (const auto& c : cases) {
        Vector3f v{std::sin(c.angleDegrees * deg) * c.length, 0.0f, std::cos(c.angleDegrees * deg) * c.length};
        navi.shapeStick(v);
        EXPECT_NEAR(v.length(), c.wantLength, 1e-4f) << c.length << " at " << c.angleDegrees;
        if (c.wantLength > 0.0f) {
            EXPECT_NEAR(std::atan2(v.x, v.z) / deg, c.wantAngle, 1e-3f);
        }
    }
}

// The walking step: a stick at rest for the idle time turns the captain toward its cursor; a
// pushed stick walks at the walking speed, slower for each creature stuck to it.
TEST_F(CaptainsTest, TheWalkingStepWalksAndTurnsTowardTheCursor) {
    setMode(1);
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    navi.reset();
    navi.controller->stickY = 74;
    navi.updateMoveAndCursor();
    EXPECT_NEAR(navi.targetVelocity.z, -210.0f, 1e-3f);
    EXPECT_EQ(navi.flags & Navi::kTurningToCursor, 0u);

    navi.controller->stickY = 0;
    navi.cursorOffset = navi.cursorTarget = Vector3f{100.0f, 0.0f, 0.0f};
    navi.faceDirection = 0.0f;
    int ticks = 0;
    while ((navi.flags & Navi::kTurningToCursor) == 0 && ticks < 1000) {
        navi.updateMoveAndCursor();
        ++ticks;
    }
    EXPECT_NEAR(float(ticks) / 60.0f, 2.0f, 0.05f);  // the idle time p48
    EXPECT_NEAR(navi.faceDirection, 0.2f * 1.5707964f, 1e-3f);
}

// The walking step's stick: 74 is full deflection each way and beyond it the stick is clamped; a
// stick no longer than the turn threshold turns the captain instead of walking; each creature stuck to the captain
// takes 8 % of the speed, down to a tenth.
TEST_F(CaptainsTest, TheWalkingSpeedFollowsTheStickAndTheCreaturesStuckToTheCaptain) {
    setMode(1);
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    navi.reset();
    constexpr float kWalk = 210.0f;
    const struct {
        int x, y;
        float vx, vz;
    } sticks[] = {
        {0, 74, 0.0f, -kWalk}, {0, 127, 0.0f, -kWalk},  {0, -128, 0.0f, kWalk},
        {100, 0, kWalk, 0.0f}, {-128, 0, -kWalk, 0.0f}, {0, 60, 0.0f, -kWalk * 60.0f / 74.0f},
        {0, 37, 0.0f, 0.0f},  // at most the turn threshold: the captain turns on the spot
        {0, 5, 0.0f, 0.0f},   // the dead zone
    };
    for (const auto& c : sticks) {
        navi.controller->stickX = static_cast<std::int8_t>(c.x);
        navi.controller->stickY = static_cast<std::int8_t>(c.y);
        navi.updateMoveAndCursor();
        EXPECT_NEAR(navi.targetVelocity.x, c.vx, 1e-3f) << c.x << "," << c.y;
        EXPECT_NEAR(navi.targetVelocity.z, c.vz, 1e-3f) << c.x << "," << c.y;
    }

    struct Sticker final : Creature {
        Sticker() : Creature(nullptr) {}
        void refresh(Graphics&) override {}
        void doKill() override {}
    };
    std::vector<Sticker> stuck(20);
    const struct {
        int count;
        float k;
    } slowdowns[] = {{0, 1.0f}, {1, 0.92f}, {5, 0.6f}, {11, 0.12f}, {12, 0.1f}, {20, 0.1f}};
    navi.controller->stickX = 0;
    navi.controller->stickY = 74;
    for (const auto& c : slowdowns) {
        navi.stickers = nullptr;
        for (int i = 0; i < c.count; ++i) {
            stuck[std::size_t(i)].nextSticker = navi.stickers;
            navi.stickers = &stuck[std::size_t(i)];
        }
        navi.updateMoveAndCursor();
        EXPECT_NEAR(navi.targetVelocity.z, -kWalk * c.k, 1e-3f) << c.count;
    }
    navi.stickers = nullptr;
}

// The colour-wheel slot: none without a captain; by player index in a recorded run; else slot 0
// belongs to the captain of the player on the first input source.
TEST_F(CaptainsTest, TheColourWheelSlotFollowsTheFirstInputSourceOutsideRecordedRuns) {
    NaviMgr& mgr = manager(2);
    Navi& first = *mgr.birthNavi();
    Navi& second = *mgr.birthNavi();
    first.playerIndex = 0;
    second.playerIndex = 1;
    const NaviHooks saved = naviHooks();
    static int source = 0;
    NaviHooks hooks = saved;
    hooks.mousePlayer = [] { return source; };
    setNaviHooks(hooks);
    const struct {
        bool recorded;
        int source, first, second;
    } cases[] = {{false, 0, 0, 1}, {false, 1, 1, 0}, {true, 1, 0, 1}, {true, 0, 0, 1}};
    for (const auto& c : cases) {
        ambrel::det::setRunModes(c.recorded, false);
        source = c.source;
        EXPECT_EQ(ColourWheel::slotOf(&first), c.first) << c.recorded << c.source;
        EXPECT_EQ(ColourWheel::slotOf(&second), c.second) << c.recorded << c.source;
        EXPECT_EQ(ColourWheel::slotOf(nullptr), 1);
    }
    ambrel::det::setRunModes(false, false);
    setNaviHooks(saved);
}

// The gaits of the walking animation by measured speed, each change wanted for n ticks in a row:
// 16 at 120 ticks per second, 8 at 60, 4 at 30.
TEST_F(CaptainsTest, GaitChangesWaitForTheirHysteresisAtEachTickRate) {
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        setMode(mode);
        const int n = mode == 0 ? 16 : (mode == 1 ? 8 : 4);
        navi.reset();
        navi.lowerMotion = Navi::kMotionWait;
        const auto ticksUntil = [&](float speed, int motion) {
            for (int tick = 1; tick <= 100; ++tick) {
                navi.selectWalkAnimation(speed);
                if (navi.lowerMotion == motion) return tick;
            }
            return -1;
        };
        // Leaving the wait counts as wanted long enough on its second tick; every other change
        // is wanted on n ticks after the first.
        EXPECT_EQ(ticksUntil(50.0f, Navi::kMotionWalk), 2);
        EXPECT_EQ(ticksUntil(100.0f, Navi::kMotionRun), n + 1);
        EXPECT_EQ(ticksUntil(200.0f, Navi::kMotionFastRun), n + 1);
        EXPECT_FLOAT_EQ(navi.walkAnimSpeed, 30.0f);
        EXPECT_EQ(ticksUntil(20.0f, Navi::kMotionTurn), n + 1);
        EXPECT_EQ(ticksUntil(0.0f, Navi::kMotionWait), n + 1);
        // From 40 to 80 and back within n ticks never changes the motion.
        navi.lowerMotion = Navi::kMotionWalk;
        for (int tick = 0; tick < 3 * n; ++tick) {
            navi.selectWalkAnimation(tick >= n && tick < 2 * n ? 80.0f : 40.0f);
            ASSERT_EQ(navi.lowerMotion, Navi::kMotionWalk) << tick;
        }
        navi.selectWalkAnimation(52.5f);
        EXPECT_FLOAT_EQ(navi.walkAnimSpeed, 45.0f);  // halfway through the walk band
    }
}

// The pluck camera goes back to its view once, p61 ticks of 30 per second after the pluck states
// are left: 100 ticks at 30 per second, 200 at 60.
TEST_F(CaptainsTest, ThePluckCameraSwapsBackOnceAfterItsHold) {
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    navi.reset();
    Camera camera;
    BcamCameraManager cameras(&camera, nullptr);
    BcamCameraManager::gameCameraMgr = &cameras;
    for (const auto& [mode, hold] : {std::pair{2, 100}, std::pair{1, 200}}) {
        SCOPED_TRACE(mode);
        setMode(mode);
        cameras.fromPreset.distance = 1.0f;
        cameras.toPreset.distance = 2.0f;
        navi.pluckCamera = true;
        navi.fastPluckCount = 3;
        for (int tick = 0; tick < hold; ++tick) navi.updatePluckCamera();
        EXPECT_TRUE(navi.pluckCamera);
        EXPECT_FLOAT_EQ(cameras.fromPreset.distance, 1.0f);
        navi.updatePluckCamera();
        EXPECT_FALSE(navi.pluckCamera);
        EXPECT_EQ(navi.fastPluckCount, 0);
        EXPECT_FLOAT_EQ(cameras.fromPreset.distance, 2.0f);
        for (int tick = 0; tick < hold + 1; ++tick) navi.updatePluckCamera();
        EXPECT_FLOAT_EQ(cameras.fromPreset.distance, 2.0f);  // once
    }
    BcamCameraManager::gameCameraMgr = nullptr;
}

// The walk-gaits script's stick, fed to a captain on open ground, walks it up through the gaits and
// back down at every tick rate (the script's ticks are of 30 per second).
std::vector<PadRecord> gScriptTicks;
std::size_t gScriptTick = 0;

TEST_F(CaptainsTest, TheGaitScriptWalksEveryGaitUpAndDown) {
    const t::PadScript* script = t::padScriptNamed("walk-gaits");
    ASSERT_NE(script, nullptr);
    gScriptTicks = t::padScriptTicks(*script);
    ambrel::pad::setStatusReader([](int pad) {
        return pad == 0 && gScriptTick < gScriptTicks.size() ? gScriptTicks[gScriptTick] : PadRecord{};
    });
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        setMode(mode);
        navi.position = Vector3f{};
        navi.reset();
        navi.flags |= Creature::kOnGround;
        std::vector<int> gaits{navi.lowerMotion};
        // One script tick lasts 1/30 s: the faster rates repeat it.
        const int repeat = mode == 0 ? 4 : (mode == 1 ? 2 : 1);
        for (gScriptTick = 0; gScriptTick < gScriptTicks.size(); ++gScriptTick) {
            for (int r = 0; r < repeat; ++r) {
                navi.update();
                navi.flags |= Creature::kOnGround;
                if (navi.lowerMotion != gaits.back()) gaits.push_back(navi.lowerMotion);
            }
        }
        std::string seen;
        for (const int g : gaits) seen += std::to_string(g) + " ";
        // Walk, run, fast run; back to the run, then a gentle stick stops the captain to turn it
        // toward its cursor, on the spot, and it stands. The slowing down crosses the walk band in
        // about the gait's hysteresis time, so the walk may show on the way down at one rate and not
        // at another.
        EXPECT_TRUE(seen.find("3 2 0 1 0 11 3 ") != std::string::npos ||
                    seen.find("3 2 0 1 0 2 11 3 ") != std::string::npos)
            << seen;
        EXPECT_EQ(gaits.back(), Navi::kMotionWait) << seen;
    }
}

TEST_F(CaptainsTest, TheHashTakesTheLockOnRulesAndTheCursor) {
    NaviMgr& mgr = manager(1);
    naviMgr = &mgr;
    Navi& navi = *mgr.birthNavi();
    const std::uint64_t noState = NaviMgr::stateHash();
    navi.reset();
    const std::uint64_t walking = NaviMgr::stateHash();
    EXPECT_NE(walking, noState);
    navi.cursorOffset.x += 1.0f;
    EXPECT_EQ(NaviMgr::stateHash(), walking);  // without a lock-on target or timer the cursor is left out
    navi.chargeTimer = 0.5f;
    const std::uint64_t charging = NaviMgr::stateHash();
    EXPECT_NE(charging, walking);
    navi.cursorOffset.x += 1.0f;
    EXPECT_NE(NaviMgr::stateHash(), charging);
    naviMgr = nullptr;
    EXPECT_EQ(NaviMgr::stateHash(), 0u);
}

TEST_F(CaptainsTest, TheMotionTableMapsMotionsToAnimationsByName) {
    const BaniMotionTable* table = BudlMotionTable::create();
    EXPECT_EQ(table->count, 90);
    EXPECT_EQ(table->animOf(2), 25);
    EXPECT_EQ(table->animOf(25), 94);
    EXPECT_EQ(table->animOf(68), -1);
    EXPECT_EQ(table->animOf(89), 99);
    EXPECT_STREQ(BudlMotionTable::name(11), "ASIBUMI");
    EXPECT_STREQ(BudlMotionTable::name(68), "Punch!");
    EXPECT_STREQ(BudlMotionTable::name(-1), "NULL");
}

TEST_F(CaptainsTest, TheOdometerGivesUpWhenAPeriodCoversTooLittle) {
    setMode(2);  // 1/30 s a check
    OdoMeter odo{0.0f, 0.1f, 4.0f, 0.1f};
    const Vector3f start{};
    t::StdoutCapture capture;
    // Three checks of 1/30 s, 1.5 units each: the period ends with 4.5 covered, so it goes on.
    bool going = true;
    for (int i = 1; i <= 3; ++i)
        going = odo.moving(Vector3f{1.5f * float(i), 0, 0}, Vector3f{1.5f * float(i - 1), 0, 0});
    EXPECT_TRUE(going);
    // Standing still for a period gives up, and every later check gives up at once.
    bool stood = true;
    for (int i = 0; i < 3; ++i) stood = odo.moving(start, start);
    const bool again = odo.moving(start, start);
    const bool covered = odo.moving(Vector3f{5.0f, 0, 0}, start);  // unless that one check covers the minimum
    const std::string log = capture.take();
    EXPECT_FALSE(stood);
    EXPECT_FALSE(again);
    EXPECT_TRUE(covered);
    EXPECT_NE(log.find("odoMeter: re-calc again\n"), std::string::npos) << log;
    EXPECT_NE(log.find("odoMeter: zannen !\n"), std::string::npos);
}

// --- The formation, the pointer cursor, the walk-out from the ship and the water.

// A follower of the plate: any creature at a point, with the slot listener it is told its slot by.
struct Follower {
    Navi* body = nullptr;
    SlotChangeListener* listener = nullptr;
};

class Listener final : public SlotChangeListener {};

TEST_F(CaptainsTest, TheFormationFollowsAtMiddleRangeAndSortsItsSlotsOnceWhenLeftBehind) {
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    navi.reset();
    navi.position = Vector3f{};
    CPlate& plate = *navi.plate;
    // Three followers east of the captain, the farthest in the first slot.
    const float xs[] = {58.0f, 45.0f, 52.0f};
    Listener listeners[3];
    for (int i = 0; i < 3; ++i) {
        Navi* body = ambrel::heapNew<Navi>(nullptr, 9);
        body->position = Vector3f{xs[i], 0.0f, 0.0f};
        plate.slots[i].owner.set(body);
        plate.slots[i].listener = &listeners[i];
        listeners[i].slotIndex = i;
    }
    plate.arrange(3, 0.0f);
    plate.roundCentre = Vector3f{50.0f, 0.0f, 0.0f};
    navi.formationDirection = 1.5707964f;

    // Nearest at 45: class 1, the plate pulled to the captain on its own side (east).
    navi.steerFormation(true);
    EXPECT_EQ(navi.rangeClass, 1);
    EXPECT_TRUE(navi.slotsNeedSorting);
    EXPECT_GT(plate.centre.x, 0.0f);
    EXPECT_NEAR(plate.centre.z, 0.0f, 1e-3f);
    EXPECT_NEAR(plate.roundCentre.x, plate.roundRadius, 1e-3f);
    navi.steerFormation(true);
    EXPECT_EQ(navi.rangeTicks, 1);

    // Walking away to 70 from the nearest: class 2 sorts the slots once, nearest first.
    navi.position = Vector3f{-25.0f, 0.0f, 0.0f};
    navi.steerFormation(true);
    EXPECT_EQ(navi.rangeClass, 2);
    EXPECT_FALSE(navi.slotsNeedSorting);
    EXPECT_FLOAT_EQ(plate.get(0)->position.x, 45.0f);
    EXPECT_FLOAT_EQ(plate.get(1)->position.x, 52.0f);
    EXPECT_FLOAT_EQ(plate.get(2)->position.x, 58.0f);
    EXPECT_EQ(listeners[1].slotIndex, 0);  // each listener follows its follower's slot
    EXPECT_EQ(listeners[0].slotIndex, 2);
    EXPECT_EQ(plate.slots[0].listener, &listeners[1]);
}

namespace pointer {
ambrel::det::ExtendedControlsEntry entry;
float pushed = 0.0f;
void provide(ambrel::det::ExtendedControls& controls) { controls[0] = entry; }
}  // namespace pointer

TEST_F(CaptainsTest, RecordedPointerDeltasMoveTheCursorInsideItsCircleAndPushAFreeCamera) {
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    navi.reset();
    const NaviHooks savedHooks = naviHooks();
    NaviHooks hooks = savedHooks;
    hooks.freeCamera = [] { return 1; };
    hooks.firstPersonLook = [](int) { return 0; };
    hooks.addCameraTurn = [](float amount) { pointer::pushed += amount; };
    setNaviHooks(hooks);
    const auto savedProvider = ambrel::det::extendedControlsProvider();
    ambrel::det::setExtendedControlsProvider(pointer::provide);
    ambrel::det::setRunModes(true, false);
    std::array<PadRecord, ambrel::det::kPlayerCount> pads{};
    const auto tick = [&](std::uint8_t buttons, float dx, float dy) {
        pointer::entry = ambrel::det::ExtendedControlsEntry{buttons, 0, dx, dy, 0};
        ASSERT_FALSE(ambrel::det::inputHook(pads).has_value());
        navi.updateMoveAndCursor();
        ambrel::det::endTickInput();
    };
    pointer::pushed = 0.0f;

    tick(1, 100.0f, -40.0f);  // half a unit per delta, no camera yaw: x right, dy toward the camera
    EXPECT_NEAR(navi.cursorOffset.x, 50.0f, 1e-3f);
    EXPECT_NEAR(navi.cursorOffset.z, 155.0f, 1e-3f);
    EXPECT_FLOAT_EQ(pointer::pushed, 0.0f);

    tick(1, 1000.0f, 0.0f);  // past the circle: on it, and the overshoot turns the camera
    EXPECT_NEAR(std::hypot(navi.cursorOffset.x, navi.cursorOffset.z), 300.0f, 1e-2f);
    EXPECT_LT(pointer::pushed, 0.0f);

    tick(8, 0.0f, 0.0f);  // the re-centre: half the radius in front of the camera
    EXPECT_NEAR(navi.cursorOffset.x, 0.0f, 1e-3f);
    EXPECT_NEAR(navi.cursorOffset.z, -150.0f, 1e-3f);

    ambrel::det::setRunModes(false, false);
    ambrel::det::setExtendedControlsProvider(savedProvider);

    // Outside deterministic runs the keyboard player's mouse motion is the pointer.
    hooks.mousePlayer = [] { return 0; };
    hooks.mouseDelta = [](float& dx, float& dy) { dx = 20.0f, dy = 0.0f; };
    setNaviHooks(hooks);
    navi.updateMoveAndCursor();
    EXPECT_NEAR(navi.cursorOffset.x, 10.0f, 1e-3f);
    EXPECT_NEAR(navi.cursorOffset.z, -150.0f, 1e-3f);
    setNaviHooks(savedHooks);
}

// Looking through the captain's eyes puts the cursor where the camera looks, 0.8 of its limit away;
// a camera looking straight down leaves it.
TEST_F(CaptainsTest, FirstPersonLookPutsTheCursorAheadOfTheCamera) {
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    navi.reset();
    const NaviHooks savedHooks = naviHooks();
    NaviHooks hooks = savedHooks;
    hooks.firstPersonLook = [](int) { return 1; };
    setNaviHooks(hooks);
    Camera camera;
    camera.position = Vector3f{30.0f, 50.0f, 40.0f};  // looking toward -x, -z from the origin's far side
    camera.target = Vector3f{0.0f, 0.0f, 0.0f};
    navi.camera = &camera;
    navi.updateCursor();
    EXPECT_NEAR(navi.cursorOffset.x, -0.6f * 240.0f, 1e-3f);
    EXPECT_NEAR(navi.cursorOffset.z, -0.8f * 240.0f, 1e-3f);
    EXPECT_FLOAT_EQ(navi.cursorTarget.x, navi.cursorOffset.x);
    EXPECT_FLOAT_EQ(navi.cursorDistance, 240.0f);
    const Vector3f kept = navi.cursorOffset;
    camera.position = Vector3f{0.0f, 80.0f, 0.0f};
    navi.updateCursor();
    EXPECT_FLOAT_EQ(navi.cursorOffset.x, kept.x);
    EXPECT_FLOAT_EQ(navi.cursorOffset.z, kept.z);
    hooks.firstPersonLook = [](int) { return 0; };  // off: nothing moves it
    setNaviHooks(hooks);
    camera.position = Vector3f{-30.0f, 50.0f, 40.0f};
    navi.updateCursor();
    EXPECT_FLOAT_EQ(navi.cursorOffset.x, kept.x);
    navi.camera = nullptr;
    setNaviHooks(savedHooks);
}

TEST_F(CaptainsTest, TheWalkOutWaitsTheStartTimeAndEndsAtATouch) {
    setMode(2);
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    navi.reset();
    t::StdoutCapture log;
    // Without a ship the walk ends where it starts, once the start time is over.
    navi.transit(NaviStateId::kStarting);
    int ticks = 0;
    while (navi.currentStateId() == NaviStateId::kStarting && ticks < 200) {
        navi.stateMachine->exec(navi);
        ++ticks;
    }
    EXPECT_EQ(navi.currentStateId(), NaviStateId::kWalk);
    EXPECT_NEAR(float(ticks) / 30.0f, 1.7f, 0.1f);

    // A touch during the wait ends the walk-out at once, naming what was touched.
    navi.transit(NaviStateId::kStarting);
    Navi* other = ambrel::heapNew<Navi>(nullptr, 9);
    CollEvent event(other, nullptr);
    navi.collisionCallback(event);
    navi.stateMachine->exec(navi);
    EXPECT_EQ(navi.currentStateId(), NaviStateId::kWalk);
    EXPECT_NE(log.take().find("collide cease !! : navi"), std::string::npos);
}

TEST_F(CaptainsTest, TheWalkOutLooksAtTheBlueOnionAndTheCutSceneWaitDimsTheOpenOnion) {
    setMode(2);
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    navi.reset();
    std::optional<ItemMgr> items;
    items.emplace();
    itemMgr = &*items;
    ItemCreature* red = items->birth(ItemMgr::kGoal);
    red->colour = 1;
    red->position = Vector3f{-100.0f, 0.0f, 0.0f};
    ItemCreature* blue = items->birth(ItemMgr::kGoal);
    blue->colour = 0;
    blue->position = Vector3f{100.0f, 5.0f, 40.0f};

    navi.transit(NaviStateId::kStarting);
    ASSERT_NE(navi.lookAtTarget, nullptr);
    EXPECT_EQ(navi.lookAtCountdown, 0);  // until released
    EXPECT_FLOAT_EQ(navi.lookAtTarget->x, 100.0f);
    EXPECT_FLOAT_EQ(navi.lookAtTarget->y, 205.0f);
    EXPECT_FLOAT_EQ(navi.lookAtTarget->z, 40.0f);
    for (int ticks = 0; navi.currentStateId() == NaviStateId::kStarting && ticks < 200; ++ticks) {
        navi.stateMachine->exec(navi);
    }
    EXPECT_EQ(navi.currentStateId(), NaviStateId::kWalk);
    EXPECT_EQ(navi.lookAtTarget, nullptr);
    EXPECT_EQ(navi.lookAtCountdown, 10);  // the head eases back

    // The cut-scene wait turns the open Onion's beam off and, with no scene playing, walks again.
    blue->spotActive = 1;
    navi.currentOnion = blue;
    t::StdoutCapture log;
    navi.transit(NaviStateId::kDemoWait);
    EXPECT_EQ(blue->spotActive, 0);
    ASSERT_NE(navi.lookAtTarget, nullptr);
    navi.stateMachine->exec(navi);
    EXPECT_EQ(navi.currentStateId(), NaviStateId::kWalk);
    EXPECT_EQ(navi.stateId, NaviStateId::kWalk) << "a state's own change keeps the captain's state id";
    EXPECT_EQ(navi.lookAtTarget, nullptr);
    const std::string lines = log.take();
    EXPECT_NE(lines.find("RETURN TO WALK : MOVIE END"), std::string::npos);
    EXPECT_NE(lines.find("*** DEMOWAIT CLEANUP"), std::string::npos);
    navi.currentOnion = nullptr;
    itemMgr = nullptr;
}

// Once the cut scene is over, the two effects the captain holds are shown again; the others are
// left as they are.
TEST_F(CaptainsTest, TheCutSceneWaitShowsTheCaptainsHeldEffectsAgainWhenTheSceneEnds) {
    setMode(2);
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    navi.reset();
    zen::particleGenerator effects[3];
    for (int i = 0; i < 3; ++i) {
        effects[i].state = zen::GeneratorParams::kCreated;
        navi.effectAnchors[i].effect = &effects[i];
    }
    t::StdoutCapture quiet;
    navi.transit(NaviStateId::kDemoWait);
    navi.stateMachine->exec(navi);
    EXPECT_EQ(navi.currentStateId(), NaviStateId::kWalk);
    EXPECT_TRUE(effects[0].visible());
    EXPECT_TRUE(effects[1].visible());
    EXPECT_FALSE(effects[2].visible());
    for (auto& anchor : navi.effectAnchors) anchor.effect = nullptr;
}

TEST_F(CaptainsTest, WaterUnderTheCaptainSplashesOnceAndStopsWhenLeft) {
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    navi.reset();
    CollTriangle water;
    water.mapCode = static_cast<int>(5u << 29);
    CollTriangle ground;
    navi.groundTriangle = &water;
    navi.updateWater();
    EXPECT_TRUE(navi.inWater);
    navi.updateWater();
    EXPECT_TRUE(navi.inWater);
    navi.groundTriangle = &ground;
    navi.updateWater();
    EXPECT_FALSE(navi.inWater);
}

// A walking step's smoke starts one unit above the captain, rising and leaning a frame's step along
// his walk, at scale 1, and only once he is 35 away from the last one.
TEST_F(CaptainsTest, TheWalkingSmokeRisesAndLeansAlongTheCaptainsWalk) {
    struct Start {
        Vector3f at, direction;
        float scale;
    };
    struct RecordingSmoke final : KEffect {
        void emit(const Vector3f& at) override { starts.push_back(Start{at, {}, 0.0f}); }
        void emitDirected(const Vector3f& at, const Vector3f& direction, float scale) override {
            starts.push_back(Start{at, direction, scale});
        }
        std::vector<Start> starts;
    };
    RecordingSmoke soil;
    GameEffectTable table;
    table.entries[3] = &soil;  // the smoke of ground kind 0
    struct Restore {
        GameEffectTable* table = GameCoreSection::effectTable;
        ~Restore() { GameCoreSection::effectTable = table; }
    } restore;
    GameCoreSection::effectTable = &table;
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    navi.reset();
    CollTriangle ground;
    navi.groundTriangle = &ground;
    navi.lastSmokePosition = Vector3f{};
    navi.position = Vector3f{30.0f, 4.0f, 0.0f};
    navi.velocity = Vector3f{120.0f, 0.0f, -60.0f};
    navi.leaveSmoke();
    EXPECT_TRUE(soil.starts.empty()) << "30 from the last smoke";
    navi.position = Vector3f{40.0f, 4.0f, 0.0f};
    navi.leaveSmoke();
    ASSERT_EQ(soil.starts.size(), 1u);
    const Start& start = soil.starts.back();
    EXPECT_FLOAT_EQ(start.at.x, 40.0f);
    EXPECT_FLOAT_EQ(start.at.y, 5.0f);
    EXPECT_FLOAT_EQ(start.direction.x, 0.01667f * 120.0f);
    EXPECT_FLOAT_EQ(start.direction.y, 2.0f);
    EXPECT_FLOAT_EQ(start.direction.z, 0.01667f * -60.0f);
    EXPECT_FLOAT_EQ(start.scale, 1.0f);
    EXPECT_EQ(navi.lastSmokePosition.x, 40.0f);
}

TEST_F(CaptainsTest, TouchingAPelletAddsUpAndAFinishedWorkObjectIsNoContact) {
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    navi.reset();
    Navi* pellet = ambrel::heapNew<Navi>(nullptr, 9);
    pellet->objType = ObjectKind::Pellet;
    CollEvent event(pellet, nullptr);
    for (int i = 0; i < 3; ++i) {
        navi.contactCreature = nullptr;  // the frame update clears it every tick
        navi.collisionCallback(event);
    }
    EXPECT_EQ(navi.contactCreature, pellet);
    EXPECT_NEAR(navi.contactTime, 3.0f * gsys->frameDt, 1e-5f);
}

// A work object with nothing left to do (one without a test of its own counts so) is no contact:
// the whole event is dropped. One that is still being worked is touched. A finished object that is
// ready and whose platform the captain stands on, facing back along it, is touched too, and past
// half a second it goes to the first follower as a bridge start, not as a collision.
TEST_F(CaptainsTest, AFinishedWorkObjectIsNoContactUnlessTheCaptainStandsOnItFacingBack) {
    struct Work final : WorkObject {
        Work() : WorkObject(nullptr) {}
        bool isCompleted() override { return done; }
        bool isReady() override { return ready; }
        bool done = true;
        bool ready = false;
    };
    struct Follower final : Navi {
        Follower() : Navi(nullptr, 9) {}
        void collisionCallback(CollEvent& /*event*/) override { ++touches; }
        int touches = 0;
    };
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    navi.reset();
    auto* plain = ambrel::heapNew<WorkObject>(nullptr);
    auto* work = ambrel::heapNew<Work>();
    work->rotation.y = 0.0f;  // pointing along +z
    const auto touch = [&](Creature* other) {
        navi.contactCreature = nullptr;
        CollEvent event(other, nullptr);
        navi.collisionCallback(event);
        return navi.contactCreature == other;
    };
    EXPECT_FALSE(touch(plain)) << "an object without a test of its own is finished";
    work->done = false;
    EXPECT_TRUE(touch(work)) << "still being worked";
    work->done = true;
    EXPECT_FALSE(touch(work));
    DynCollShape deck(nullptr);
    deck.owner = work;
    CollTriangle face;
    face.plane.normal = Vector3f{0.0f, 0.0f, -1.0f};
    navi.platform = &deck;
    navi.platformTriangle = &face;
    EXPECT_FALSE(touch(work)) << "not ready";
    work->ready = true;
    face.plane.normal = Vector3f{0.0f, 0.0f, -0.7f};
    EXPECT_FALSE(touch(work)) << "not facing back far enough";
    face.plane.normal = Vector3f{0.0f, 0.0f, -1.0f};
    EXPECT_TRUE(touch(work));
    Follower* follower = ambrel::heapNew<Follower>();
    navi.plate->slots[0].owner.set(follower);
    navi.contactTime = 0.0f;
    const int half = int(std::lround(0.5f / gsys->frameDt));
    for (int i = 0; i < half + 2; ++i) touch(work);
    EXPECT_EQ(follower->touches, 0) << "a finished object is no collision for the follower";
    EXPECT_LT(navi.contactTime, 0.5f);
    navi.plate->slots[0].owner.reset();
    navi.platform = nullptr;
    navi.platformTriangle = nullptr;
}

// Past half a second of leaning on a pellet the first follower is handed the contact, with the
// captain's hand-over flag up while it takes it; the time starts again.
TEST_F(CaptainsTest, LeaningOnAPelletHandsItToTheFirstFollower) {
    // A creature standing in for the follower (any creature's collision receiver would do).
    struct Follower final : Navi {
        explicit Follower(Navi& captain) : Navi(nullptr, 9), captain(captain) {}
        void collisionCallback(CollEvent& event) override {
            ++touches;
            touched = event.other;
            flagUp = captain.pushingForBudl;
        }
        Navi& captain;
        int touches = 0;
        Creature* touched = nullptr;
        bool flagUp = false;
    };
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    navi.reset();
    setMode(0);
    Navi* pellet = ambrel::heapNew<Navi>(nullptr, 9);
    pellet->objType = ObjectKind::Pellet;
    CollEvent event(pellet, nullptr);
    const auto lean = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            navi.contactCreature = nullptr;
            navi.collisionCallback(event);
        }
    };
    const int half = int(std::lround(0.5f / gsys->frameDt));  // ticks in half a second
    lean(half + 10);  // past 0.5 s with nobody in the formation: nothing, and the time starts again
    EXPECT_LT(navi.contactTime, 0.5f);
    Follower* follower = ambrel::heapNew<Follower>(navi);
    navi.plate->slots[0].owner.set(follower);
    navi.contactTime = 0.0f;
    lean(half - 1);
    EXPECT_EQ(follower->touches, 0);
    lean(2);
    EXPECT_EQ(follower->touches, 1);
    EXPECT_EQ(follower->touched, pellet);
    EXPECT_TRUE(follower->flagUp);
    EXPECT_FALSE(navi.pushingForBudl);
    EXPECT_LT(navi.contactTime, 1.5f * gsys->frameDt);  // started again
    navi.plate->slots[0].owner.reset();
}

// Each ground attribute has its footstep sound; it reaches the footstep sequence (variant on its
// first port, a trigger on its second) only while no menu blocks the sounds outside a scene.
TEST_F(CaptainsTest, AFootstepKeyHandsTheGroundsVariantToTheFootstepSequence) {
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    navi.reset();
    vaudio::resetSequencer(nullptr);
    vaudio::resetSoundScenes();
    // A track of the sequencer's pool, as the program's are: the captain keeps the footstep track
    // it found, and one on this test's stack would be left behind for the tests after it.
    vaudio::SeqTrack& track = vaudio::sequencer().pool[0];
    track.id = 0x10008;
    vaudio::sequencer().registry[0] = {&track, 0x10008};
    struct Case {
        int attribute;  // -1: no ground triangle
        int variant;
    };
    const Case cases[] = {{-1, 1}, {0, 1}, {1, 3}, {2, 0}, {3, 2}, {4, 5}, {5, 4}, {6, 1}, {7, 1}};
    CollTriangle ground;
    BaniKeyEvent step;
    step.type = BaniKeyEvent::kEventKey0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        ground.mapCode = c.attribute < 0 ? 0 : static_cast<int>(static_cast<std::uint32_t>(c.attribute) << 29);
        navi.groundTriangle = c.attribute < 0 ? nullptr : &ground;
        track.ports[0] = {};
        track.ports[1] = {};
        const bool toggle = navi.footstepToggle;
        navi.onKeyEvent(step);
        EXPECT_EQ(track.ports[0].value, c.variant);
        EXPECT_EQ(track.ports[0].inFlag, 1);
        EXPECT_EQ(track.ports[1].value, 1);
        EXPECT_NE(navi.footstepToggle, toggle);
    }
    // A menu blocks it; so does any other key type.
    track.ports[1] = {};
    vaudio::setScreenMenuFlag(true);
    navi.onKeyEvent(step);
    vaudio::setScreenMenuFlag(false);
    EXPECT_EQ(track.ports[1].inFlag, 0);
    BaniKeyEvent finished;
    navi.onKeyEvent(finished);
    EXPECT_EQ(track.ports[1].inFlag, 0);
    navi.onKeyEvent(step);
    EXPECT_EQ(track.ports[1].inFlag, 1);
    // The day's sound scene does not silence them; a cut scene does, unless the captain walks in it.
    vaudio::stageSetup(0);
    ASSERT_EQ(vaudio::getScene(), vaudio::kGameSoundScene);
    track.ports[1] = {};
    navi.onKeyEvent(step);
    EXPECT_EQ(track.ports[1].inFlag, 1);
    for (const int cinematic : {40, 41, 42, 43, 89, 100}) EXPECT_TRUE(Navi::footstepsHeardDuring(cinematic));
    for (const int cinematic : {0, 28, 39, 44, 87, 99}) EXPECT_FALSE(Navi::footstepsHeardDuring(cinematic));
    vaudio::resetSoundScenes();
    // A sequencer reset drops the track the captain found: the next footstep reaches no track.
    vaudio::resetSequencer(nullptr);
    navi.onKeyEvent(step);
    EXPECT_EQ(track.ports[1].inFlag, 0);
}

// A door takes the captain with a key into the clear state, only from its front and only once.
TEST_F(CaptainsTest, ADoorTouchedFromItsFrontWithAKeyClearsTheDay) {
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    navi.reset();
    DoorItem* door = ambrel::heapNew<DoorItem>(nullptr);
    door->objType = DoorItem::kDoorType;
    door->state = DoorItem::kClosed;
    door->position = Vector3f{100.0f, 0.0f, 100.0f};
    door->faceDirection = 0.0f;  // facing +z
    CollEvent touch(door, nullptr);
    navi.position = Vector3f{100.0f, 0.0f, 140.0f};  // in front, but no key
    navi.collisionCallback(touch);
    EXPECT_EQ(navi.currentStateId(), NaviStateId::kWalk);
    navi.keyCount = 1;
    navi.position = Vector3f{100.0f, 0.0f, 60.0f};  // behind it
    navi.contactCreature = nullptr;
    navi.collisionCallback(touch);
    EXPECT_EQ(navi.currentStateId(), NaviStateId::kWalk);
    navi.position = Vector3f{140.0f, 0.0f, 100.0f};  // exactly beside it counts as the front
    navi.collisionCallback(touch);
    EXPECT_EQ(navi.currentStateId(), NaviStateId::kClear);
    EXPECT_EQ(navi.keyCount, 1);  // a door keeps the key
    navi.reset();
    EXPECT_EQ(navi.keyCount, 0) << "keys are not kept into the next day";
    EXPECT_EQ(navi.currentStateId(), NaviStateId::kWalk);
    navi.keyCount = 1;
    door->state = DoorItem::kGone;  // a door that has gone is no contact
    navi.collisionCallback(touch);
    EXPECT_EQ(navi.currentStateId(), NaviStateId::kWalk);
}

TEST_F(CaptainsTest, TheDailyPlateReadsItsParameterFile) {
    ASSERT_TRUE(ambrel::platform::createDirectories(path("assets/dataDir/parms")));
    const auto bytes = t::BeWriter().parmFloat("p02", 20.0f).parmEnd().data();
    ASSERT_TRUE(ambrel::platform::writeFile(path("assets/dataDir/parms/cunit.bin"), bytes.data(), bytes.size()));
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    navi.reset();
    EXPECT_FLOAT_EQ(navi.plate->parms.spacing.value, 20.0f);
    EXPECT_FLOAT_EQ(navi.plate->parms.maxDepth.value, 150.0f);
}

}  // namespace

namespace {

// While the captain leans into a wall its push direction is its facing, for the Budlets beside it;
// letting go of the stick, or leaving the state, takes the direction away.
TEST_F(CaptainsTest, ThePushingCaptainKeepsItsPushDirectionOnlyWhilePushing) {
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    navi.reset();
    navi.faceDirection = 0.0f;
    navi.controller->stickX = 0;
    navi.controller->stickY = 74;
    navi.transit(NaviStateId::kPush);
    navi.faceDirection = 0.0f;
    navi.stateMachine->exec(navi);
    EXPECT_NEAR(navi.pushDir.x, std::sin(navi.faceDirection), 1e-5f);
    EXPECT_NEAR(navi.pushDir.z, std::cos(navi.faceDirection), 1e-5f);
    navi.transit(NaviStateId::kWalk);
    EXPECT_EQ(navi.pushDir.length(), 0.0f) << "left the state";

    navi.transit(NaviStateId::kPush);
    navi.stateMachine->exec(navi);
    EXPECT_GT(navi.pushDir.length(), 0.9f);
    navi.controller->stickY = 0;
    navi.stateMachine->exec(navi);
    EXPECT_EQ(navi.pushDir.length(), 0.0f) << "let go of the stick";
}

}  // namespace

// The gait reads the speed over the last 1/30 s: a captain carried 8 units on every fourth tick at
// 120 ticks per second moves at 240 units per second, so it breaks into the fast run at once and
// keeps it, although three ticks in four it does not move at all.
TEST_F(CaptainsTest, TheGaitReadsTheSpeedOverAThirtiethOfASecond) {
    NaviMgr& mgr = manager(1);
    Navi& navi = *mgr.birthNavi();
    setMode(0);
    navi.position = Vector3f{};
    navi.reset();
    navi.flags |= Creature::kOnGround;
    std::string seen;
    for (int tick = 0; tick < 60; ++tick) {
        if (tick % 4 == 3) navi.position.x += 8.0f;
        navi.update();
        navi.flags |= Creature::kOnGround;
        seen += std::to_string(navi.lowerMotion) + " ";
        if (tick >= 8) {
            ASSERT_EQ(navi.lowerMotion, Navi::kMotionFastRun) << seen;
        }
    }
}
