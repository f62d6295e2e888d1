// Pulling buried Budlet out: the search for a sprout, the turn and pull, a sprout let go before
// it came loose going back into the ground, and the wait beside a plucking captain.
#include <gtest/gtest.h>

#include "game/world/actions/act_pullout.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_state.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "tests/world/budlet_world_test.h"

namespace {

namespace t = ambrel::test;

// Holds one Budlet at the origin, puller_, which performs the actions under test; distances and
// facing angles in the tests are measured from there.
class PulloutTest : public t::BudletWorldTest {
protected:
    PulloutTest() : BudletWorldTest(6, true) {}
    void SetUp() override {
        BudletWorldTest::SetUp();
        puller_ = born(Vector3f{});
    }
    Budl* born(const Vector3f& at) {
        Budl* b = budls_->birthBudl();
        EXPECT_NE(b, nullptr);
        b->resetForBirth(captain_);
        b->position = at;
        return b;
    }
    // A sprout is an ordinary Budlet moved to the kBury state, which is what the search looks for.
    Budl* sprout(const Vector3f& at) {
        Budl* b = born(at);
        b->transit(BudlStateId::kBury);
        return b;
    }
    // Hands the action an animation key directly, so a test decides when a cue arrives without
    // playing the animation.
    void key(Action& action, int type) {
        Msg msg;
        msg.type = Msg::kAnimKey;
        msg.value = type;
        action.procAnimMsg(*puller_, msg);
    }
    // No target is passed, so the action has to search for itself. The unchecked cast relies on
    // kPullout having just been started.
    ActPullout* startPullout() {
        puller_->aiAction->start(TopAction::kPullout, nullptr);
        return static_cast<ActPullout*>(puller_->aiAction->currentChild());
    }
    Budl* puller_ = nullptr;
};

TEST_F(PulloutTest, ItSearchesOnlyBuriedBudletWithinThreeHundred) {
    born(Vector3f{50.0f, 0.0f, 0.0f});                    // standing: no sprout
    sprout(Vector3f{300.0f, 0.0f, 0.0f});                 // at the edge: out of reach
    // Across the ground it is 250 away, inside 300; counting height it would be about 559 and be
    // missed.
    Budl* near = sprout(Vector3f{0.0f, 500.0f, 250.0f});  // height does not count
    ActPullout* pullout = startPullout();
    ASSERT_NE(pullout, nullptr);
    EXPECT_EQ(pullout->target.get(), near);
    // Once this one stands up, the sole sprout left is the one at exactly 300, so the second
    // search finds nothing.
    near->transit(BudlStateId::kNormal);
    puller_->aiAction->abandonCurrent();
    pullout = startPullout();
    EXPECT_EQ(pullout->target.get(), nullptr);
    EXPECT_EQ(pullout->exec(), Action::kDone) << "no sprout around: nothing to do";
}

TEST_F(PulloutTest, ItTurnsToTheSproutThenPullsItAndTheSproutStaysOutOnceLoose) {
    // Behind and to the side: the angle runs from +z towards +x, so (-40, -40) lies at 225
    // degrees, or 3.927 radians.
    Budl* s = sprout(Vector3f{-40.0f, 0.0f, -40.0f});
    for (bool loose : {false, true}) {
        SCOPED_TRACE(loose ? "came loose" : "let go early");
        s->transit(BudlStateId::kBury);
        // Driven by hand rather than through aiAction, so the test itself must call init, exec and
        // cleanup in that order.
        ActPulloutCreature pull(puller_);
        puller_->faceDirection = 0.0f;
        pull.init(s);
        int ticks = 0;
        // The cap of 50 ticks ends the loop if the turn never finishes; the assertion on the phase
        // then fails.
        while (pull.phase == ActPulloutCreature::kTurning && ticks < 50) {
            EXPECT_EQ(pull.exec(), Action::kContinue);
            ++ticks;
        }
        ASSERT_EQ(pull.phase, ActPulloutCreature::kPulling);
        EXPECT_GT(ticks, 1) << "it turns by a share each tick";
        EXPECT_NEAR(puller_->faceDirection, 3.927f, 0.1f) << "facing the sprout behind it";
        EXPECT_EQ(s->currentStateId(), BudlStateId::kNukare) << "the pull reaches the sprout";
        EXPECT_EQ(pull.exec(), Action::kContinue);
        // This cue alone separates the two passes. Both end in kDone, but without it cleanup puts
        // the sprout back to kBury.
        if (loose) key(pull, BaniKeyEvent::kFirstCue + 1);
        key(pull, BaniKeyEvent::kFinished);
        EXPECT_EQ(pull.exec(), Action::kDone);
        pull.cleanup();
        EXPECT_EQ(s->currentStateId(), loose ? BudlStateId::kNukare : BudlStateId::kBury);
        EXPECT_EQ(pull.target.get(), nullptr);
    }
}

TEST_F(PulloutTest, AfterACutShortPullItWaitsOnlyWhileItsCaptainPlucks) {
    sprout(Vector3f{0.0f, 0.0f, 30.0f});
    ActPullout* pullout = startPullout();
    ASSERT_NE(pullout->target.get(), nullptr);
    // Abandoning before any key has arrived is the cut-short pull that sets pluckAssist.
    puller_->aiAction->abandonCurrent();
    EXPECT_EQ(puller_->pluckAssist, 1);
    pullout = startPullout();
    puller_->leader = captain_;
    captain_->position = Vector3f{100.0f, 0.0f, 0.0f};
    captain_->transit(NaviStateId::kNuku);
    // Starts out moving, so a zero velocity afterwards shows that exec stopped it.
    puller_->targetVelocity = Vector3f{1.0f, 0.0f, 0.0f};
    EXPECT_EQ(pullout->exec(), Action::kContinue);
    EXPECT_EQ(puller_->targetVelocity.length(), 0.0f);
    EXPECT_NEAR(puller_->faceDirection, 1.5708f, 0.01f) << "facing its captain";
    // As soon as the captain leaves kNuku the wait ends in kFailed, not kDone.
    captain_->transit(NaviStateId::kWalk);
    EXPECT_EQ(pullout->exec(), Action::kFailed);
    puller_->aiAction->abandonCurrent();
    puller_->resetForBirth(captain_);
    EXPECT_EQ(puller_->pluckAssist, 0) << "a Budl born again starts without the flag";
}

}  // namespace
