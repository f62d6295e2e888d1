// Lock-on and charge: acquiring and releasing a target in the two lock-on modes, the released
// target of the automatic mode, the search order, the reach that lets go, and the charge that sends
// the formation at a locked enemy.
#include "game/world/captains/lock_on.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game/port/input_hook.h"
#include "game/port/run_mode.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/core/game_core_hooks.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/output_capture.h"
#include "tests/support/recording_graphics.h"
#include "tests/world/budlet_world_test.h"
#include "tests/world/list_object_mgr.h"

namespace {

namespace t = ambrel::test;

// Stands for the charge setting. The hook that SetUp installs is a lambda without captures, so it
// reads this variable at the moment of the call, and a test can switch charge off between two
// ticks without installing hooks again.
int gCharge = 1;

// A creature that stands where it is put.
class Target : public Creature {
public:
    // The base class gets the address of the shared properties before any Target field exists,
    // which works because props() is static and needs no object. Health starts above zero because
    // isLockable turns down a creature whose health is 0.
    Target(int kind, const Vector3f& at) : Creature(&props()) {
        objType = kind;
        position = at;
        health = 10.0f;
    }
    // One property record serves every Target. It is built on the first call and outlives the
    // targets, which are locals of the test bodies.
    static CreatureProp& props() {
        static CreatureProp p;
        return p;
    }
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}
};

using ListMgr = ambrel::test::ListObjectMgr;

class LockOnTest : public t::BudletWorldTest {
protected:
    // Upper bound on the followers a test can take, since follower() draws from this pool. The
    // charge test needs two.
    static constexpr int kPool = 8;
    LockOnTest() : BudletWorldTest(kPool, true) {}
    // The hooks are copied before chargeOn is replaced, so the other hooks keep working and the
    // saved copy can go back unchanged. The captain is reset first and placed afterwards: origin,
    // facing 0, aim point 100 ahead on z. The distances in the tests are worked out from that
    // pose.
    void SetUp() override {
        BudletWorldTest::SetUp();
        savedHooks_ = naviHooks();
        NaviHooks hooks = savedHooks_;
        hooks.chargeOn = [] { return gCharge; };
        setNaviHooks(hooks);
        gCharge = 1;
        dayTekiMgr = &enemies_;
        dayBossMgr = &bosses_;
        captain_->reset();
        captain_->position = Vector3f{};
        captain_->faceDirection = 0.0f;
        aimAt(Vector3f{0.0f, 0.0f, 100.0f});
    }
    // The managers are fields of this fixture and their lists point at locals of the test body, so
    // the global pointers to them must be cleared before the fixture goes. Putting savedHooks_
    // back also undoes the hooks a single test has added.
    void releaseOthers() override {
        dayTekiMgr = dayBossMgr = nullptr;
        setNaviHooks(savedHooks_);
    }

    // Sets the cursor and the point it moves towards together, so the aim point is already at rest
    // there on the next tick.
    void aimAt(const Vector3f& offset) { captain_->cursorOffset = captain_->cursorTarget = offset; }
    // Runs one tick of lock-on and charge. The mode comes first here but third in lockOnStep,
    // after the two keys. The keys default to not pressed, so step(1) is an idle tick in mode 1.
    void step(int mode, bool lock = false, bool charge = false, bool log = false) {
        captain_->lockOnStep(lock, charge, mode, log);
    }
    // Gives a budlet that already walks in the captain's formation, whose top action is then
    // kCrowd. The position is set after resetForBirth and before startFormation, so the budlet
    // joins from the given spot.
    Budl& follower(const Vector3f& at) {
        Budl* budl = budls_->birthBudl();
        EXPECT_NE(budl, nullptr);
        budl->resetForBirth(captain_);
        budl->position = at;
        budl->startFormation(captain_);
        return *budl;
    }

    NaviHooks savedHooks_;
    ListMgr enemies_;
    ListMgr bosses_;
};

// A target's lock radius is 15 (the bounding radius): a search from 100 ahead reaches 27 away.
TEST_F(LockOnTest, TheLockKeyTogglesInModeOneAndFindsNothingOutOfReach) {
    // It lies 27.5 from the aim point, just past the reach of 15 + 12 = 27. The near target below
    // lies 26 away, just inside it.
    Target far(ObjectKind::Teki, Vector3f{0.0f, 0.0f, 127.5f});
    enemies_.list = {&far};
    step(1, true);
    EXPECT_EQ(captain_->lockOnTarget, nullptr);
    step(1);
    Target near(ObjectKind::Teki, Vector3f{0.0f, 0.0f, 126.0f});
    // The unreachable target stays first in the list, so finding the near one shows that the
    // search goes on past a candidate it turns down.
    enemies_.list = {&far, &near};
    step(1, true);
    EXPECT_EQ(captain_->lockOnTarget, &near);
    step(1);
    EXPECT_EQ(captain_->lockOnTarget, &near) << "mode 1 keeps it without a key press";
    step(1, true);
    EXPECT_EQ(captain_->lockOnTarget, nullptr);
    step(1);
    EXPECT_EQ(captain_->lockOnTarget, nullptr) << "mode 1 never searches on its own";
}

TEST_F(LockOnTest, ModeTwoDoesNotReacquireAReleasedTargetUntilTheAimPointLeavesIt) {
    // 10 from the aim point at 100, well inside 27, so distance is not what keeps it from being
    // locked again below.
    Target enemy(ObjectKind::Teki, Vector3f{0.0f, 0.0f, 110.0f});
    enemies_.list = {&enemy};
    step(2);
    ASSERT_EQ(captain_->lockOnTarget, &enemy) << "automatic acquisition";
    step(2, true);
    EXPECT_EQ(captain_->lockOnTarget, nullptr);
    EXPECT_EQ(captain_->releasedTarget, &enemy);
    for (int i = 0; i < 3; ++i) step(2);
    EXPECT_EQ(captain_->lockOnTarget, nullptr) << "not automatically";
    step(2, true);
    EXPECT_EQ(captain_->lockOnTarget, nullptr) << "not by the key either";
    // Another candidate there is taken instead.
    Target other(ObjectKind::Teki, Vector3f{0.0f, 0.0f, 90.0f});
    // The other target is also 10 from the aim point, on the near side. The released one comes
    // first in the list at the same distance and is still passed over.
    enemies_.list = {&enemy, &other};
    step(2);
    EXPECT_EQ(captain_->lockOnTarget, &other);
    step(2, true);
    // With the other target gone from the list, the first enemy is the only one that can be locked
    // in the steps that follow.
    enemies_.list = {&enemy};
    // Once the aim point is farther than 15 + 12 from it, the released target is forgotten.
    aimAt(Vector3f{0.0f, 0.0f, 150.0f});
    // From 150 the first enemy is 40 away and the other one 60, both beyond 27. So whichever of
    // them was remembered is forgotten, and nothing is near enough to be locked in its place.
    step(2);
    EXPECT_EQ(captain_->releasedTarget, nullptr);
    EXPECT_EQ(captain_->lockOnTarget, nullptr);
    aimAt(Vector3f{0.0f, 0.0f, 100.0f});
    step(2);
    EXPECT_EQ(captain_->lockOnTarget, &enemy);
}

TEST_F(LockOnTest, TheEarlierManagerWinsATieAndOnlyLockableKindsAreFound) {
    // The boss at 110 and the enemy at 90 are both 10 from the aim point, so only the order of the
    // managers decides. The budlet kind sits exactly on the aim point and first in its list, and
    // would win if its kind were not ruled out.
    Target boss(ObjectKind::FirstBoss, Vector3f{0.0f, 0.0f, 110.0f});
    Target enemy(ObjectKind::Teki, Vector3f{0.0f, 0.0f, 90.0f});
    Target budlLike(ObjectKind::Budl, Vector3f{0.0f, 0.0f, 100.0f});
    enemies_.list = {&budlLike, &enemy};
    bosses_.list = {&boss};
    step(1, true);
    EXPECT_EQ(captain_->lockOnTarget, &enemy);
    EXPECT_FALSE(lockon::isLockable(nullptr));
    EXPECT_FALSE(lockon::isLockable(&budlLike));
    // Health alone changes here: the same creature was locked a moment ago.
    enemy.health = 0.0f;
    EXPECT_FALSE(lockon::isLockable(&enemy));
    EXPECT_EQ(lockon::lockOnRadius(boss), 15.0f);
}

TEST_F(LockOnTest, ATargetOutOfReachOrGoneIsReleasedAndTheCursorStaysAtTheAimPoint) {
    Target enemy(ObjectKind::Teki, Vector3f{0.0f, 0.0f, 100.0f});
    enemies_.list = {&enemy};
    step(1, true);
    ASSERT_EQ(captain_->lockOnTarget, &enemy);
    // Planted by hand so that the release has a recognisable point to leave the cursor at. Its
    // length is 50, from 30 and 40, which is the cursor distance expected below.
    captain_->lockOnOffset = Vector3f{30.0f, 0.0f, 40.0f};
    captain_->position = Vector3f{0.0f, 0.0f, 100.0f - 614.0f};  // 614 < 15 + 600
    step(1);
    EXPECT_EQ(captain_->lockOnTarget, &enemy);
    // The distance is now exactly 15 + 600 = 615 and the lock is dropped, so the reach does not
    // include its own limit.
    captain_->position = Vector3f{0.0f, 0.0f, 100.0f - 615.0f};
    step(1);
    EXPECT_EQ(captain_->lockOnTarget, nullptr);
    EXPECT_FLOAT_EQ(captain_->cursorOffset.x, 30.0f);
    EXPECT_FLOAT_EQ(captain_->cursorTarget.z, 40.0f);
    EXPECT_FLOAT_EQ(captain_->cursorDistance, 50.0f);
    // Gone from its manager: released on the next tick.
    captain_->position = Vector3f{};
    // The release left the aim point at (30, 0, 40), about 67 from the enemy. Without moving it
    // back, the key press would find nothing within 27.
    aimAt(Vector3f{0.0f, 0.0f, 100.0f});
    step(1, true);
    ASSERT_EQ(captain_->lockOnTarget, &enemy);
    // The creature itself still exists and is in reach; being absent from the manager's walk is
    // enough to lose the lock.
    enemies_.list.clear();
    step(1);
    EXPECT_EQ(captain_->lockOnTarget, nullptr);
    // Mode 0 lets go at once.
    enemies_.list = {&enemy};
    step(1, true);
    step(0);
    EXPECT_EQ(captain_->lockOnTarget, nullptr);
}

TEST_F(LockOnTest, AChargeSendsTheNearFollowersAtOnceAndTheRestAfterTwoAndAHalfSeconds) {
    Target enemy(ObjectKind::Teki, Vector3f{0.0f, 0.0f, 100.0f});
    enemies_.list = {&enemy};
    Budl& near = follower(Vector3f{0.0f, 0.0f, 50.0f});  // 50 < 15 + 40
    // 120 from the enemy, far outside the 55 within which followers leave at once, so it has to
    // wait for the timer.
    Budl& far = follower(Vector3f{0.0f, 0.0f, -20.0f});
    ASSERT_EQ(near.aiAction->current, TopAction::kCrowd);
    step(1, true);
    std::string out;
    {
        // The capture lives only inside this block, so the checks that may print a failure run
        // after it has ended, on the text kept in out.
        t::StdoutCapture capture;
        step(1, false, true, true);
        out = capture.take();
    }
    EXPECT_NE(out.find("navi=0 charge started at type 55\n"), std::string::npos) << out;
    EXPECT_NE(out.find("charge released 1 budlet\n"), std::string::npos) << out;
    EXPECT_EQ(near.aiAction->current, TopAction::kAttack);
    EXPECT_EQ(far.aiAction->current, TopAction::kCrowd);
    // With a frameDt of 1/30 this gives 75. The loop runs 73 ticks after the one that started the
    // charge, and the far follower must still be waiting. The two steps after it complete the 75,
    // which leaves a tick of slack for rounding in the timer.
    const int ticks = int(std::ceil(2.5f / gsys->frameDt));
    for (int i = 1; i < ticks - 1; ++i) step(1);
    EXPECT_EQ(far.aiAction->current, TopAction::kCrowd);
    step(1);
    step(1);
    EXPECT_EQ(far.aiAction->current, TopAction::kAttack) << "the rest go at the end";
    // The timer goes down in frame steps that need not land exactly on zero, so a value slightly
    // below it counts as finished too.
    EXPECT_LE(captain_->chargeTimer, 0.0f);
}

TEST_F(LockOnTest, ChargeDoesNothingAtAPelletOrWithTheSettingOff) {
    Target pelletLike(ObjectKind::Pellet, Vector3f{0.0f, 0.0f, 100.0f});
    bosses_.list = {&pelletLike};
    // Only 10 from the pellet, so it would be near enough to be sent at once if a pellet could be
    // charged.
    follower(Vector3f{0.0f, 0.0f, 90.0f});
    step(1, true);
    ASSERT_EQ(captain_->lockOnTarget, &pelletLike);
    step(1, false, true);
    EXPECT_EQ(captain_->chargeTimer, 0.0f);
    Target enemy(ObjectKind::Teki, Vector3f{0.0f, 0.0f, 100.0f});
    bosses_.list.clear();
    enemies_.list = {&enemy};
    // This idle tick drops the pellet, which has left its manager. If it were still locked, the
    // key press on the next tick would release it instead of taking the enemy.
    step(1);
    step(1, true);
    ASSERT_EQ(captain_->lockOnTarget, &enemy);
    gCharge = 0;
    step(1, false, true);
    EXPECT_EQ(captain_->chargeTimer, 0.0f);
}

// A charge steers the formation to the target, which puts the walk-target chevrons on the ground:
// every corner they hand the renderer has a texture coordinate.
TEST_F(LockOnTest, TheWalkChevronsOfAChargeGiveEveryCornerATextureCoordinate) {
    t::RecordingGraphics gfx;
    Camera camera;
    gfx.setCamera(&camera);
    captain_->formationMarkTime = Navi::walkTargetClock();  // fresh
    captain_->formationMarkX = 100.0f;
    captain_->formationMarkZ = 0.0f;
    captain_->drawWalkChevrons(gfx);
    // Must stop the test when nothing was drawn, since the loop below would pass without checking
    // a single corner.
    ASSERT_FALSE(gfx.polygons.empty());
    for (const auto& polygon : gfx.polygons) EXPECT_EQ(polygon.texCoords.size(), polygon.vertices.size());
}

}  // namespace

// Locked on an enemy with charge on but no charge running, the formation does not go to the cursor;
// with charge off it goes to the cursor where it was last drawn.
TEST_F(LockOnTest, ReadyToChargeTheFormationKeyDoesNotSendTheFormationToTheCursor) {
    Target enemy(ObjectKind::Teki, Vector3f{0.0f, 0.0f, 100.0f});
    // Starts from the hooks now in place, which include the chargeOn of SetUp, so gCharge still
    // decides here.
    NaviHooks hooks = naviHooks();
    hooks.formationToCursorHeld = [](int) { return true; };
    setNaviHooks(hooks);
    captain_->lockOnTarget = &enemy;
    captain_->chargeTimer = 0.0f;
    captain_->cursorOffset = Vector3f{0.0f, 0.0f, 200.0f};
    t::RecordingGraphics gfx;
    Camera camera;
    gfx.setCamera(&camera);
    // Drawing comes first because the formation is sent to the cursor where it was last drawn. The
    // mark time is cleared after it, so a later nonzero value can only come from steerFormation.
    captain_->drawOverlays(gfx);
    captain_->formationMarkTime = 0;
    captain_->steerFormation(false);
    EXPECT_EQ(captain_->formationMarkTime, 0);
    // The same lock and the same held key now do send the formation. The captain stands at the
    // origin, so the offset of 200 is also the world z of the mark.
    gCharge = 0;
    captain_->steerFormation(false);
    EXPECT_NE(captain_->formationMarkTime, 0);
    EXPECT_FLOAT_EQ(captain_->formationMarkZ, 200.0f);
}

// Outside deterministic play the walking code stamps its target by the program clock, and the
// chevrons time it by that clock too, however far the tick's time lies from it.
TEST_F(LockOnTest, OutsideDeterministicPlayTheWalkTargetChevronsShowWhileTheTargetIsFresh) {
    // The run modes and the tick are shared by the whole process, so they are saved here and put
    // back at the end. The checks in this test do not stop it on failure, so the restoring lines
    // are reached.
    const bool wasDeterministic = ambrel::det::isDeterministic();
    const bool wasUnthrottled = ambrel::det::isUnthrottled();
    const std::uint32_t wasTick = ambrel::det::currentTick();
    NaviHooks hooks = naviHooks();
    hooks.formationToCursorHeld = [](int) { return true; };
    setNaviHooks(hooks);
    gCharge = 0;
    ambrel::det::setRunModes(false, false);
    ambrel::det::setCurrentTick(40000);  // 22 minutes of ticks
    captain_->cursorOffset = Vector3f{0.0f, 0.0f, 200.0f};
    t::RecordingGraphics gfx;
    Camera camera;
    gfx.setCamera(&camera);
    captain_->drawOverlays(gfx);
    captain_->formationMarkTime = 0;
    captain_->steerFormation(false);
    EXPECT_NE(captain_->formationMarkTime, 0);
    // Drops what drawOverlays recorded, so the polygons counted below come from the chevrons
    // alone.
    gfx.clearRecord();
    captain_->drawWalkChevrons(gfx);
    EXPECT_FALSE(gfx.polygons.empty());
    ambrel::det::setRunModes(wasDeterministic, wasUnthrottled);
    ambrel::det::setCurrentTick(wasTick);
}

namespace {

// What the provider hands out for the first player. The test fills it before each inputHook call,
// because the provider itself carries no state.
ambrel::det::ExtendedControlsEntry gExtended;
void provideExtended(ambrel::det::ExtendedControls& controls) { controls[0] = gExtended; }

}  // namespace

// In deterministic play the captain's one-shot keys come from the tick's action switches and the
// camera's aim from its aim bits, each key from its own bit and no other.
TEST_F(LockOnTest, DeterministicPlayTakesEachCaptainKeyFromItsOwnExtendedBit) {
    namespace det = ambrel::det;
    // One row sets bits in one of the two bytes and names which of three effects may follow. The
    // rows that expect none show that neighbouring bits do not leak into the lock, the bomb or the
    // camera aim.
    struct Case {
        const char* what;
        std::uint8_t buttons;
        std::uint8_t flags;
        bool locks;
        bool bombs;
        bool cameraAim;
    };
    const Case cases[] = {
        {"the lock switch", 0, det::kExtLockKey, true, false, false},
        {"the bomb switch", 0, det::kExtBombKey, false, true, false},
        {"the charge and formation switches", 0, det::kExtChargeKey | det::kExtFormationToCursor, false, false, false},
        {"the camera-aim bit", det::kExtCameraAim, 0, false, false, true},
        {"the other aim bits", det::kExtPointerAim | det::kExtPadDown | det::kExtRecentre, 0, false, false, false},
    };
    const bool wasDeterministic = det::isDeterministic();
    const bool wasUnthrottled = det::isUnthrottled();
    const auto savedProvider = det::extendedControlsProvider();
    NaviHooks hooks = naviHooks();
    // Mode 1 locks only on the key. In mode 2 the enemy, 10 from the aim point, would be taken
    // automatically and every row would report a lock.
    hooks.lockOnMode = [] { return 1; };
    setNaviHooks(hooks);
    det::setExtendedControlsProvider(provideExtended);
    det::setRunModes(true, false);
    Target enemy(ObjectKind::Teki, Vector3f{0.0f, 0.0f, 110.0f});
    enemies_.list = {&enemy};
    std::array<PadRecord, det::kPlayerCount> pads{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        captain_->lockOnTarget = nullptr;
        aimAt(Vector3f{0.0f, 0.0f, 100.0f});
        gExtended = det::ExtendedControlsEntry{c.buttons, 0, 0.0f, 0.0f, c.flags};
        // Takes in the entry set just above, so it has to come after gExtended is filled and
        // before the captain asks for its keys. The matching endTickInput closes the tick before
        // the next row.
        ASSERT_FALSE(det::inputHook(pads).has_value());
        captain_->lockOnAndCharge();
        EXPECT_EQ(captain_->lockOnTarget != nullptr, c.locks);
        bool extLog = false;
        EXPECT_EQ(captain_->bombKeyPressed(extLog), c.bombs);
        // Only the lock row leaves a target behind. Clearing it lets updateCursor start without a
        // lock in each row.
        captain_->lockOnTarget = nullptr;
        captain_->updateCursor();
        // Without a recorded yaw the camera looks down -z: its aim is 0.8 of the cursor limit that way.
        EXPECT_EQ(captain_->cursorOffset.z == -240.0f, c.cameraAim) << captain_->cursorOffset.z;
        det::endTickInput();
    }
    det::setRunModes(wasDeterministic, wasUnthrottled);
    det::setExtendedControlsProvider(savedProvider);
}
