/*
 * Drives the animation classes with hand-made lists and checks the counters, listener events and
 * panic messages that come out. In AnimatorTest, makeMgr writes a list to memory, reads it back
 * through a stream and gives its animations a frame count, and startBani then starts the shared
 * BaniAnimator with the recorder listening. Tests adjust endKey or counter after the start,
 * because starting rewrites them, and then call update with a speed in frames per second.
 * AnimMgrLoadTest instead writes lists, animation files and bundles to the test disc, so that the
 * AnimMgr constructor does the loading itself.
 */
#include "src/sysBrisel/shape/animator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "src/sysBrisel/shape/bani_budl_anim_mgr.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/frame_time_smoothing.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "tests/support/anim_list_writer.h"
#include "tests/support/anim_writer.h"
#include "tests/support/be_writer.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/texture_writer.h"
#include "tests/sysBrisel/system_fixtures.h"

namespace {

using ambrel::test::AnimListDesc;
using ambrel::test::AnimListEntry;
using ambrel::test::animListFile;
using ambrel::test::CapturedLog;
using ambrel::test::Panic;
using ambrel::test::PanicCatcher;
using ambrel::test::panicMessageOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Event = std::pair<int, int>;  // key event type and value

// 1/32 is exact in binary, so whole-frame steps carry no rounding error and several tests can
// compare counters with EXPECT_EQ.
constexpr float kDt = 0.03125f;  // 1/32 s: one frame per step at 32 frames per second
constexpr float kOneFramePerStep = 32.0f;
constexpr int kCallerSpeed = 2;  // 'p00' with the caller-speed bit
constexpr int kOwnSpeed = 0;

// Keeps the events in the order they were sent. Tests that update more than once clear the vector
// in between, so that each check covers one update.
struct Recorder : BaniAnimKeyListener {
    void onKeyEvent(const BaniKeyEvent& e) override { events.emplace_back(e.type, e.value); }
    std::vector<Event> events;
};

// The fixed name also turns up in the log text that IllegalCountersAreFatal expects. By default
// the animation moves at the speed passed to update; kOwnSpeed makes it use its own 'spd' instead.
AnimListEntry entry(std::vector<int> keyFrames, int p00 = kCallerSpeed) {
    AnimListEntry e;
    e.name = "a.dck";
    e.p00 = p00;
    e.keyFrames = std::move(keyFrames);
    return e;
}

// A manager read from a list, each animation given data of its frame count (no files).
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDt_ = gsys->frameDt;
        gsys->frameDt = kDt;
        // These are globals that a test may overwrite, so they are reset both before and after.
        // The one-frame steps expected elsewhere depend on no smoothed time being left over.
        ambrel::frameTimeSmoothing = {};
        ambrel::runModeQueries = {};
    }
    void TearDown() override {
        gsys->frameDt = savedDt_;
        ambrel::frameTimeSmoothing = {};
        ambrel::runModeQueries = {};
    }

    // Replaces mgr_ and so destroys the manager of an earlier call. Pointers taken from that one
    // are dead afterwards, which is why callers fetch mgr_.get() again.
    AnimMgr& makeMgr(const std::vector<AnimListEntry>& anims, int frames) {
        AnimListDesc desc;
        desc.anims = anims;
        std::vector<std::uint8_t> bytes = animListFile(desc);
        RamStream stream(bytes.data(), static_cast<int>(bytes.size()));
        mgr_ = std::make_unique<AnimMgr>(nullptr, nullptr, nullptr);
        mgr_->read(stream);
        for (int i = 0; i < mgr_->animCount(); ++i) {
            auto* data = ambrel::heapNew<AnimDck>();
            // The frame count limits the counter: with 31 frames, 0 to 30 are legal and 31 is
            // fatal in the base animator.
            data->numFrames = frames;
            mgr_->anim(i)->data = data;
        }
        return *mgr_;
    }

    // A BaniAnimator started on motion 0 (animation 0) with the recorder as listener.
    BaniAnimator& startBani(const AnimListEntry& anim, int frames) {
        makeMgr({anim}, frames);
        bani_.init(&context_, mgr_.get(), &table_);
        BaniMotionInfo info(0);
        info.listener = &recorder_;
        bani_.startMotion(info);
        return bani_;
    }

    // Declared first, so it is built before the other members and destroyed after them. gsys is
    // already usable in SetUp and still usable in TearDown.
    ambrel::test::ScopedTestSystem system_;
    std::unique_ptr<AnimMgr> mgr_;
    AnimContext context_;
    // table_ points into motions_, which points to motion0_, so the three must live equally long
    // and stay declared in this order.
    const int motion0_[1] = {0};
    const int* const motions_[1] = {motion0_};
    BaniMotionTable table_{1, motions_};
    BaniAnimator bani_;
    Recorder recorder_;

private:
    float savedDt_ = 0.0f;
};

// The first entry sets every kind of field and the second only its name, so the second shows the
// defaults. A p00 of 3 contains the caller-speed bit (3 & 2 = 2), hence usesCallerSpeed. An index
// equal to the count gives null instead of reading past the list.
TEST_F(AnimatorTest, ListIsReadInFileOrderWithDefaultsAndStoredEventTypes) {
    AnimListDesc desc;
    desc.baseFolder = "anims";
    AnimListEntry idle;
    idle.name = "idle.dck";
    idle.p00 = 3;
    idle.spd = 15.0f;
    idle.keyFrames = {0, 10, 20};
    idle.keyInfos = {{1, AnimKeyInfo::kLoopStart, 4}, {2, AnimKeyInfo::kLoopEnd, 0}};
    idle.eventKeys = {{5, 1, 7}, {6, 4, 9}, {7, 2, 3}};
    AnimListEntry walk;
    walk.name = "walk.dck";
    desc.anims = {idle, walk};
    std::vector<std::uint8_t> bytes = animListFile(desc);
    RamStream stream(bytes.data(), static_cast<int>(bytes.size()));
    AnimMgr mgr(nullptr, nullptr, nullptr);
    mgr.read(stream);

    ASSERT_EQ(mgr.animCount(), 2);
    const AnimInfo& a = *mgr.anim(0);
    const AnimInfo& b = *mgr.anim(1);
    EXPECT_STREQ(a.name, "idle.dck");
    EXPECT_EQ(a.path(), "anims/idle.dck");
    EXPECT_EQ(a.p00.value, 3);
    EXPECT_TRUE(a.usesCallerSpeed());
    EXPECT_EQ(a.spd.value, 15.0f);
    ASSERT_EQ(a.keyFrameCount, 3);
    EXPECT_EQ(a.keyFrames[2], 20);
    ASSERT_EQ(a.keyInfoCount, 2);
    EXPECT_EQ(a.keyInfos[0].keyIndex, 1);
    EXPECT_EQ(a.keyInfos[0].extra, 4);
    EXPECT_EQ(a.keyInfos[1].kind, AnimKeyInfo::kLoopEnd);
    ASSERT_EQ(a.eventKeyCount, 3);
    EXPECT_EQ(a.eventKeys[0].type, 1);
    EXPECT_EQ(a.eventKeys[0].value, 7);
    EXPECT_EQ(a.eventKeys[1].type, 0);  // above 2: stored as 0
    EXPECT_EQ(a.eventKeys[2].type, 2);
    EXPECT_STREQ(b.name, "walk.dck");
    EXPECT_EQ(b.p00.value, AnimInfo::kDefaultFlags);
    EXPECT_EQ(b.spd.value, AnimInfo::kDefaultSpeed);
    EXPECT_EQ(mgr.anim(2), nullptr);
    EXPECT_STREQ(AnimMgr(nullptr, nullptr, nullptr).baseFolder(), "base dir");
}

// The older layout has no key info block, yet event keys still follow. Reading back the value 5
// shows that the reader stays aligned when it skips the missing block.
TEST_F(AnimatorTest, VersionZeroListsHaveNoKeyInfos) {
    AnimListDesc desc;
    desc.version = 0;
    AnimListEntry e = entry({3, 4});
    e.eventKeys = {{2, 1, 5}};
    desc.anims = {e};
    std::vector<std::uint8_t> bytes = animListFile(desc);
    RamStream stream(bytes.data(), static_cast<int>(bytes.size()));
    AnimMgr mgr(nullptr, nullptr, nullptr);
    mgr.read(stream);
    ASSERT_EQ(mgr.animCount(), 1);
    EXPECT_EQ(mgr.anim(0)->keyInfoCount, 0);
    ASSERT_EQ(mgr.anim(0)->eventKeyCount, 1);
    EXPECT_EQ(mgr.anim(0)->eventKeys[0].value, 5);
}

TEST_F(AnimatorTest, CountsBeyondTheFileStopAtItsEnd) {
    AnimListDesc desc;
    desc.anims = {entry({1})};
    // The header now claims about a billion animations although one is present. The reader has to
    // stop at the end of the data and keep what it has read, and the count that was cut off reads
    // as 0.
    desc.countOverride = 1 << 30;
    std::vector<std::uint8_t> bytes = animListFile(desc);
    bytes.resize(bytes.size() - 4);  // the event key count is cut off
    RamStream stream(bytes.data(), static_cast<int>(bytes.size()));
    AnimMgr mgr(nullptr, nullptr, nullptr);
    CapturedLog log;
    mgr.read(stream);
    EXPECT_EQ(mgr.animCount(), 1);
    EXPECT_EQ(mgr.anim(0)->eventKeyCount, 0);
}

// Starting puts the counter on the frame of key 0, so a first key at frame 5 gives 5.0. The end
// key is the last index for three keys (2), but stays at 8 for twelve keys, whose last index is
// 11. With no key frames both keys are -1 and the counter is 0.
TEST_F(AnimatorTest, StartAnimTakesKeyFrameZeroAndClampsTheKeys) {
    struct Case {
        std::vector<int> keyFrames;
        float counter;
        int startKey;
        int endKey;
    };
    const std::vector<int> twelve = {5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110};
    for (const Case& c : {Case{{}, 0.0f, -1, -1}, Case{twelve, 5.0f, 0, 8}, Case{{2, 4, 6}, 2.0f, 0, 2}}) {
        SCOPED_TRACE(c.keyFrames.size());
        makeMgr({entry(c.keyFrames)}, 200);
        Animator animator;
        animator.mgr = mgr_.get();
        // A leftover value, so that a start which failed to set the counter would show up.
        animator.counter = 17.0f;
        animator.startAnim(Animator::kLoop, 0);
        EXPECT_EQ(animator.counter, c.counter);
        EXPECT_EQ(animator.startKey, c.startKey);
        EXPECT_EQ(animator.endKey, c.endKey);
        EXPECT_EQ(animator.mode, Animator::kLoop);
        EXPECT_EQ(animator.current, mgr_->anim(0));
    }
}

TEST_F(AnimatorTest, StartWithoutStartKeyKeepsTheCounterOnlyForTheSameAnimation) {
    makeMgr({entry({0, 10, 20}), entry({0, 10, 20})}, 40);
    Animator animator;
    animator.mgr = mgr_.get();
    animator.startAnim(Animator::kLoop, 0);
    animator.counter = 12.5f;
    // The fields are mode, animation number, start key and end key. With kNoKey as start key and
    // the same animation, the counter stays at 12.5 while the mode and keys are renewed.
    animator.queued = Animator::Start{Animator::kOnce, 0, Animator::kNoKey, 2};
    animator.startQueued();
    EXPECT_EQ(animator.counter, 12.5f);
    EXPECT_EQ(animator.startKey, 0);
    EXPECT_EQ(animator.endKey, 2);
    // Animation 1 is a different one, so 12.5 would mean nothing in it and the counter goes back
    // to 0.
    animator.queued = Animator::Start{Animator::kOnce, 1, Animator::kNoKey, 2};
    animator.startQueued();
    EXPECT_EQ(animator.counter, 0.0f);
    EXPECT_EQ(animator.animNumber, 1);
}

// Checks the counter at both places where it can go wrong. At the start, key frame 0 lies at frame
// 40 of an animation with 31 frames; in update, the counter itself is already out of range.
TEST_F(AnimatorTest, IllegalCountersAreFatal) {
    makeMgr({entry({40})}, 31);
    Animator animator;
    animator.mgr = mgr_.get();
    CapturedLog log;
    EXPECT_THAT(panicMessageOf([&] { animator.startAnim(Animator::kLoop, 0); }),
                HasSubstr("StartAnim: initialising with illegal counter value!! : 40.000000"));
    EXPECT_THAT(log.take(), HasSubstr("AnimMgr: StartAnim: name = a.dck : numFrames = 31"));

    makeMgr({entry({0, 20})}, 31);
    animator.mgr = mgr_.get();
    // Held mode does not move the counter, so the value rejected below is exactly the 31 set by
    // hand, one past the last frame.
    animator.startAnim(Animator::kHeld, 0);
    animator.counter = 31.0f;
    EXPECT_THAT(panicMessageOf([&] { animator.update(1.0f); }), HasSubstr("Illegal counter value!! : 31, 31.000000"));
}

// Running past the end key in loop mode carries the overshoot over: 19 + 3 = 22 is 2 past 20, so
// the counter becomes 12. If it is still past the end after one loop length, as with 19 + 25 = 44
// and then 34, it goes to the start key. When key 1 lies before key 0, playback runs backward and
// the rules mirror: 11 - 3 = 8 becomes 18.
TEST_F(AnimatorTest, BaseUpdateFollowsTheMode) {
    struct Case {
        const char* name;
        std::vector<int> keyFrames;
        int mode;
        float counter;
        float speed;  // frames per step
        float after;
        int animAfter;
    };
    const Case cases[] = {
        {"held", {10, 20}, Animator::kHeld, 15.0f, 3.0f, 15.0f, 0},
        {"forward", {10, 20}, Animator::kLoop, 15.0f, 3.0f, 18.0f, 0},
        {"loops back", {10, 20}, Animator::kLoop, 19.0f, 3.0f, 12.0f, 0},
        {"loops to the start when still past the end", {10, 20}, Animator::kLoop, 19.0f, 25.0f, 10.0f, 0},
        {"below the start", {10, 20}, Animator::kLoop, 2.0f, 3.0f, 10.0f, 0},
        {"once ends before the end key and starts the queue", {10, 20}, Animator::kOnce, 19.0f, 3.0f, 0.0f, 1},
        {"backward", {20, 10}, Animator::kLoop, 15.0f, 3.0f, 12.0f, 0},
        {"backward loops", {20, 10}, Animator::kLoop, 11.0f, 3.0f, 18.0f, 0},
        {"backward above the start", {20, 10}, Animator::kLoop, 25.0f, 3.0f, 20.0f, 0},
        {"backward once stops at the end key", {20, 10}, Animator::kOnce, 11.0f, 3.0f, 0.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second animation has no key frames, so starting it from the queue leaves the counter
        // at 0. That is the value the two "once" cases expect.
        makeMgr({entry(c.keyFrames), entry({})}, 40);
        Animator animator;
        animator.mgr = mgr_.get();
        animator.startAnim(c.mode, 0);
        animator.endKey = 1;
        // Must come after startAnim, which sets the counter to the frame of key 0.
        animator.counter = c.counter;
        // Queued in every case, but taken up only when a kOnce run reaches its end; in the other
        // modes animNumber stays 0.
        animator.queued = Animator::Start{Animator::kLoop, 1, 0, 0};
        animator.update(c.speed * kOneFramePerStep);
        EXPECT_FLOAT_EQ(animator.counter, c.after);
        EXPECT_EQ(animator.animNumber, c.animAfter);
    }
}

// The animation's own 64 frames per second give 64 / 32 = 2 frames. The caller's 100 would have
// given 3.125, so the two sources cannot be confused.
TEST_F(AnimatorTest, OwnSpeedUnlessTheCallerGivesIt) {
    makeMgr({entry({0, 30}, kOwnSpeed)}, 40);
    mgr_->anim(0)->spd.value = 2.0f * kOneFramePerStep;
    Animator animator;
    animator.mgr = mgr_.get();
    animator.startAnim(Animator::kLoop, 0);
    animator.endKey = 1;
    animator.update(100.0f);
    EXPECT_EQ(animator.counter, 2.0f);
}

// A step uses the smoothed time only outside deterministic mode and when both the smoothed and the
// raw time are nonzero; otherwise it falls back to frameDt. With twice the frame time that means 2
// frames against 1. Outside the first draw pass nothing moves, so drawing a frame more than once
// does not speed the animation up.
TEST_F(AnimatorTest, FrameStepFollowsTheSmoothedFrameTimeOutsideDeterministicMode) {
    struct Case {
        bool deterministic;
        bool firstPass;
        float smoothed;
        float raw;
        float advance;
    };
    // Static, so that the lambdas below can read them without a capture and still see the values
    // each case assigns.
    static bool deterministic = false;
    static bool firstPass = true;
    ambrel::runModeQueries.isDeterministic = [] { return deterministic; };
    ambrel::runModeQueries.isFirstDrawPass = [] { return firstPass; };
    for (const Case& c : {Case{false, true, 2 * kDt, kDt, 2.0f}, Case{true, true, 2 * kDt, kDt, 1.0f},
                          Case{false, true, 0.0f, kDt, 1.0f}, Case{false, true, 2 * kDt, 0.0f, 1.0f},
                          Case{false, false, kDt, kDt, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.deterministic << c.firstPass << c.smoothed << c.raw);
        deterministic = c.deterministic;
        firstPass = c.firstPass;
        ambrel::frameTimeSmoothing.smoothedDt = c.smoothed;
        ambrel::frameTimeSmoothing.rawDt = c.raw;
        makeMgr({entry({0, 30})}, 40);
        Animator animator;
        animator.mgr = mgr_.get();
        animator.startAnim(Animator::kLoop, 0);
        animator.endKey = 1;
        animator.update(kOneFramePerStep);
        EXPECT_FLOAT_EQ(animator.counter, c.advance);

        // This replaces mgr_, so the local animator above points at a destroyed manager from here
        // on and must not be updated again.
        BaniAnimator& bani = startBani(entry({0, 30}), 40);
        bani.endKey = 1;
        bani.update(kOneFramePerStep);
        EXPECT_FLOAT_EQ(bani.counter, c.advance);
    }
}

// Only a motion of the table whose animation the manager holds can play.
TEST_F(AnimatorTest, AMotionHasItsAnimationOnlyWhenTheTableAndTheManagerHoldIt) {
    // bani_ has not been initialised at this point, so the query must cope with having neither a
    // manager nor a table.
    EXPECT_FALSE(bani_.hasMotion(0)) << "no manager yet";
    BaniAnimator& bani = startBani(entry({0, 30}), 40);
    EXPECT_TRUE(bani.hasMotion(0));
    EXPECT_FALSE(bani.hasMotion(1)) << "past the table";
    EXPECT_FALSE(bani.hasMotion(-1));
}

// With no key frames there is nothing to play, so the first update reports the end with value -1.
// The finished position then keeps later updates from sending it again, which a listener reacting
// to the end relies on.
TEST_F(AnimatorTest, AnimationWithoutKeyFramesFinishesOnItsFirstUpdate) {
    BaniAnimator& bani = startBani(entry({}), 30);
    EXPECT_EQ(bani.startKey, Animator::kNoKey);
    EXPECT_EQ(bani.endKey, Animator::kNoKey);
    bani.update(kOneFramePerStep);
    EXPECT_EQ(bani.keyInfoPosition, BaniAnimator::kFinishedPosition);
    EXPECT_EQ(bani.counter, 0.0f);
    EXPECT_THAT(recorder_.events, ElementsAre(Event{BaniKeyEvent::kFinished, -1}));
    bani.update(kOneFramePerStep);  // finished: nothing more
    EXPECT_EQ(recorder_.events.size(), 1u);
}

// An update covers the frames from the old counter up to, but not including, the new one. Going
// from 4 to 5 sends the key at 4, and the key at 5 waits for the next update, so consecutive
// updates neither skip nor repeat a key. The key at 3 is already behind, and its place at the end
// of the list does not matter.
TEST_F(AnimatorTest, EventKeyAtThePreviousCounterIsSentOneAtTheNewCounterIsNot) {
    AnimListEntry anim = entry({0, 20});
    anim.eventKeys = {{4, 0, 11}, {5, 1, 12}, {6, 0, 13}, {3, 1, 14}};
    BaniAnimator& bani = startBani(anim, 30);
    bani.endKey = 1;
    bani.counter = 4.0f;
    bani.update(kOneFramePerStep);  // 4 -> 5
    EXPECT_THAT(recorder_.events, ElementsAre(Event{BaniKeyEvent::kEventKey0, 11}));
    recorder_.events.clear();
    bani.update(kOneFramePerStep);  // 5 -> 6
    EXPECT_THAT(recorder_.events, ElementsAre(Event{BaniKeyEvent::kEventKey1, 12}));
}

// The list reader keeps type 2, but the animator has no event for it. The listener gets kFinished
// with the key's own value 9, whereas a real end carries -1, so kFinished alone does not prove
// that playback has stopped.
TEST_F(AnimatorTest, UnsupportedEventTypeIsLoggedAndSentAsFinished) {
    AnimListEntry anim = entry({0, 20});
    anim.eventKeys = {{1, 2, 9}};
    BaniAnimator& bani = startBani(anim, 30);
    bani.endKey = 1;
    CapturedLog log;
    bani.update(2 * kOneFramePerStep);
    EXPECT_THAT(recorder_.events, ElementsAre(Event{BaniKeyEvent::kFinished, 9}));
    EXPECT_THAT(log.take(), HasSubstr(":not supported event type:2"));
    EXPECT_EQ(bani.keyInfoPosition, 0);  // still playing
}

TEST_F(AnimatorTest, KeyInfosLoopAndCue) {
    AnimListEntry anim = entry({0, 2, 6, 8, 12});
    // The key infos sit at frames 2, 6, 8, 12 and 0. Loop start is sent as event 5 and loop end as
    // event 6, while the cues of kind 3 and 5 arrive as events 2 and 4, one less than their kind.
    anim.keyInfos = {{1, AnimKeyInfo::kLoopStart}, {2, 3}, {3, AnimKeyInfo::kLoopEnd}, {4, 5}, {0, 9}};
    BaniAnimator& bani = startBani(anim, 20);
    bani.endKey = 4;
    bani.counter = 1.0f;
    // The loop runs from 2 to 8, so it is 6 frames long, and the counter wraps from 9 to 9 - 6 =
    // 3. The key info position goes back to 1, just after the loop start, so the cue at 6 is sent
    // again on the next round.
    bani.update(8 * kOneFramePerStep);  // 1 -> 9: loop start, cue, loop end jumps back to 3
    EXPECT_FLOAT_EQ(bani.counter, 3.0f);
    EXPECT_THAT(recorder_.events, ElementsAre(Event{5, -1}, Event{2, -1}, Event{6, -1}));
    EXPECT_EQ(bani.keyInfoPosition, 1);
    EXPECT_EQ(bani.loopStartPosition, 0);

    recorder_.events.clear();
    BaniMotionInfo info(-1);
    info.listener = &recorder_;
    // Finishing lets the current loop run out instead of cutting it off: the position is kept and
    // only the jump at the loop end is dropped.
    bani.finishMotion(info);
    EXPECT_EQ(bani.finishing, 1);
    EXPECT_EQ(bani.counter, 3.0f);      // restarted where it was
    bani.update(6 * kOneFramePerStep);  // 3 -> 9: the loop end no longer loops
    EXPECT_FLOAT_EQ(bani.counter, 9.0f);
    EXPECT_THAT(recorder_.events, ElementsAre(Event{2, -1}, Event{6, -1}));
    recorder_.events.clear();
    bani.update(4 * kOneFramePerStep);  // 9 -> 13: the cue of kind 5, then the end at 12
    EXPECT_THAT(recorder_.events, ElementsAre(Event{4, -1}, Event{BaniKeyEvent::kFinished, -1}));
    // The move to 13 is cut back to the end key's frame, 12.
    EXPECT_EQ(bani.counter, 12.0f);
    EXPECT_EQ(bani.keyInfoPosition, BaniAnimator::kFinishedPosition);
    EXPECT_EQ(bani.getKeyInfoFrame(AnimKeyInfo::kLoopEnd), 8.0f);
    // No key info has kind 4, and a kind that is not found gives frame 0.
    EXPECT_EQ(bani.getKeyInfoFrame(4), 0.0f);

    // This info carries no listener, so starting with it also drops the recorder.
    BaniMotionInfo again(0);
    bani.startMotion(again);  // clears the finishing flag and restarts the key infos
    EXPECT_EQ(bani.finishing, 0);
    EXPECT_EQ(bani.keyInfoPosition, 0);
    EXPECT_EQ(bani.listener, nullptr);
}

// Loop start and loop end share frame 4, so the loop has length 0 and jumping back would meet the
// same loop end again without end. The update must send the three events once and go on to 5.
TEST_F(AnimatorTest, LoopEndAtItsLoopStartDoesNotHang) {
    AnimListEntry anim = entry({0, 4, 10});
    anim.keyInfos = {{1, AnimKeyInfo::kLoopStart}, {1, 2}, {1, AnimKeyInfo::kLoopEnd}};
    BaniAnimator& bani = startBani(anim, 20);
    bani.endKey = 2;
    bani.update(5 * kOneFramePerStep);
    EXPECT_FLOAT_EQ(bani.counter, 5.0f);
    EXPECT_THAT(recorder_.events, ElementsAre(Event{5, -1}, Event{1, -1}, Event{6, -1}));
}

// Key index 7 does not exist among two key frames, so the key info is placed at frame 0. The
// counter is already at 3, which makes it due even though a speed of 0 moves nothing.
TEST_F(AnimatorTest, KeyInfoPastTheKeyFramesCountsAsFrameZero) {
    AnimListEntry anim = entry({3, 9});
    anim.keyInfos = {{7, 2}};
    BaniAnimator& bani = startBani(anim, 20);
    bani.endKey = 1;
    bani.counter = 3.0f;
    bani.update(0.0f);
    EXPECT_THAT(recorder_.events, ElementsAre(Event{1, -1}));
}

// The limit is checked in update and not at the start, which is why startBani stands outside the
// panic check.
TEST_F(AnimatorTest, MoreThanSixteenKeyInfosAreFatal) {
    AnimListEntry anim = entry({0, 9});
    anim.keyInfos.assign(17, {0, 2});
    BaniAnimator& bani = startBani(anim, 20);
    EXPECT_THAT(panicMessageOf([&] { bani.update(kOneFramePerStep); }),
                HasSubstr("checkConstantKeys:getKeyInfoCount():0,17"));
}

// Ten frames end at frame 9, so there is nothing left to play at counter 10. finishMotion logs
// this and sends the finished event itself, without waiting for an update and without the panic
// that the base animator raises for such a counter.
TEST_F(AnimatorTest, FinishMotionPastTheLastFrameEndsAtOnce) {
    BaniAnimator& bani = startBani(entry({0, 9}), 10);
    bani.counter = 10.0f;
    BaniMotionInfo info(-1);
    info.listener = &recorder_;
    CapturedLog log;
    bani.finishMotion(info);
    EXPECT_THAT(log.take(), HasSubstr(":10.000000,10.000000"));
    EXPECT_EQ(bani.keyInfoPosition, BaniAnimator::kFinishedPosition);
    EXPECT_THAT(recorder_.events, ElementsAre(Event{BaniKeyEvent::kFinished, -1}));
}

// Motion 0 names animation 0, which the empty manager does not hold. Start, update and
// updateContext must all cope with having no current animation, and the context keeps its null
// data.
TEST_F(AnimatorTest, WithoutAnimationsTheAnimatorStaysIdle) {
    makeMgr({}, 10);
    bani_.init(&context_, mgr_.get(), &table_);
    BaniMotionInfo info(0);
    bani_.startMotion(info);
    bani_.update(kOneFramePerStep);
    bani_.updateContext();
    EXPECT_EQ(bani_.current, nullptr);
    EXPECT_EQ(context_.data, nullptr);
}

// The context receives the manager's own data pointer and the counter with its fraction, not
// rounded to a whole frame.
TEST_F(AnimatorTest, UpdateContextPublishesDataAndCounter) {
    BaniAnimator& bani = startBani(entry({0, 9}), 10);
    bani.counter = 4.5f;
    bani.updateContext();
    EXPECT_EQ(context_.data, mgr_->anim(0)->data);
    EXPECT_EQ(context_.frame, 4.5f);
}

// The upper body moves at its own or the caller's speed, and that pace is stored in heldSpeed.
// While finishing, the stored pace replaces the caller's speed, and the lower body takes the
// faster of it and the upper animation's own speed. With 2.5 held and an own speed of 2, the upper
// body moves 2 frames and the lower 2.5; with 1 held, both move 2.
TEST_F(AnimatorTest, TwoPartCreaturesKeepTheUpperBodysPace) {
    struct Case {
        const char* name;
        int upperP00;
        bool finishing;
        float held;
        float upperSteps;  // frames each animator moves
        float lowerSteps;
        float heldAfter;
    };
    const float upperOwn = 2.0f;  // the upper animation's 'spd', in frames per step
    const float caller = 3.0f;
    const Case cases[] = {
        {"caller speed", kCallerSpeed, false, 0.0f, caller, caller, caller},
        {"own speed", kOwnSpeed, false, 0.0f, upperOwn, caller, upperOwn},
        {"finishing, own speed faster than held", kOwnSpeed, true, 1.0f, upperOwn, upperOwn, upperOwn},
        {"finishing with caller speed keeps the held pace", kCallerSpeed, true, 2.5f, 2.5f, 2.5f, 2.5f},
        {"finishing with own speed", kOwnSpeed, true, 2.5f, upperOwn, 2.5f, upperOwn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeMgr({entry({0, 30}, c.upperP00), entry({0, 30}, kCallerSpeed)}, 40);
        mgr_->anim(0)->spd.value = upperOwn * kOneFramePerStep;
        BaniBudlAnimMgr pair;
        pair.upper.init(&context_, mgr_.get(), &table_);
        pair.lower.init(&context_, mgr_.get(), &table_);
        // Only the lower part is started explicitly. The upper one runs on what init left it with,
        // and the expected steps need that to be animation 0, whose 'spd' is set above.
        pair.lower.startAnim(Animator::kOnce, 1);
        pair.upper.endKey = pair.lower.endKey = 1;
        // The flag is set directly, because finishMotion would also restart the upper motion.
        pair.upper.finishing = c.finishing ? 1 : 0;
        pair.heldSpeed = c.held * kOneFramePerStep;
        pair.update(caller * kOneFramePerStep);
        EXPECT_FLOAT_EQ(pair.upper.counter, c.upperSteps);
        EXPECT_FLOAT_EQ(pair.lower.counter, c.lowerSteps);
        EXPECT_FLOAT_EQ(pair.heldSpeed, c.heldAfter * kOneFramePerStep);
    }
}

// Loading from the model's files: the list, the bundle and the animation files.
class AnimMgrLoadTest : public ambrel::test::SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        shape_.joints.allocate(1);
        // The bundle's path comes from this name with another extension: "stage/model.mod" leads
        // to "stage/model.anm".
        shape_.name = "stage/model.mod";
    }
    void TearDown() override {
        // A load can leave this pointing at shape_, which is destroyed together with the fixture.
        // It is cleared while gsys is still set up, before the base class tears down.
        gsys->currentBundleShape = nullptr;
        SystemTest::TearDown();
    }

    void writeList(const std::vector<AnimListEntry>& anims) {
        AnimListDesc desc;
        desc.baseFolder = "anims";
        desc.anims = anims;
        writeDiscFile("dataDir/list.bin", animListFile(desc));
    }
    static void writeAnim(const std::string& path) {
        const std::string text = ambrel::test::animText(ambrel::test::sampleKeyedRotation(), true);
        writeDiscFile("dataDir/" + path, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    // The p00 value 6 contains the caller-speed bit and is distinctive enough to be recognised
    // later in the loaded data's flags.
    static AnimListEntry named(const char* name, std::vector<int> keyFrames) {
        AnimListEntry e = entry(std::move(keyFrames), 6);
        e.name = name;
        return e;
    }

    Shape shape_;
};

// Values from the list are limited to what the loaded animation has. With 31 frames, key frame 40
// and event frame 99 both become 30, and key index 5 becomes 1, the last of two. The missing
// animation gets a dummy with 0 frames, so its key frame 3 becomes 0.
TEST_F(AnimMgrLoadTest, LoadsRegistersClampsAndFallsBackToADummy) {
    AnimListEntry idle = named("idle.dck", {0, 40});
    idle.keyInfos = {{5, AnimKeyInfo::kLoopEnd}};
    idle.eventKeys = {{99, 0, 1}};
    writeList({idle, named("gone.dck", {3})});
    writeAnim("anims/idle.dck");
    // Must exist before the manager, because the constructor does the loading and logs the missing
    // file.
    CapturedLog log;
    AnimMgr mgr(&shape_, "list.bin", nullptr);

    ASSERT_EQ(mgr.animCount(), 2);
    const AnimInfo& a = *mgr.anim(0);
    ASSERT_NE(a.data, nullptr);
    EXPECT_EQ(a.data->numFrames, 31);
    EXPECT_EQ(a.data->flags, 6u);  // the 'p00' value
    EXPECT_EQ(a.keyFrames[1], 30);
    EXPECT_EQ(a.keyInfos[0].keyIndex, 1);
    EXPECT_EQ(a.eventKeys[0].frame, 30);

    const AnimInfo& b = *mgr.anim(1);
    ASSERT_NE(b.data, nullptr);
    EXPECT_STREQ(b.data->name, "Null Anim");
    EXPECT_EQ(b.data->numFrames, 0);
    EXPECT_EQ(b.keyFrames[0], 0);
    EXPECT_THAT(log.take(), HasSubstr("AnimMgr: COULD NOT FIND ANIM (gone.dck) CREATING DUMMY"));

    std::vector<std::string> registered;
    // The dummy is registered under the path that was asked for, although its data is named "Null
    // Anim", so a later lookup of that path can find it.
    for (const GfxobjInfo* e : resources()) {
        if (e->kind[0] == GfxobjInfo::kAnimation) registered.push_back(e->name);
    }
    EXPECT_THAT(registered, ElementsAre("anims/gone.dck", "anims/idle.dck"));

    // The dummy can be played: it stands at frame 0.
    BaniAnimator bani;
    AnimContext context;
    bani.init(&context, &mgr, nullptr);
    // Starts by animation number, so the null motion table is not needed. With 0 frames even
    // counter 0 is not below the frame count, yet this start must not be fatal.
    bani.startAnim(Animator::kOnce, 1);
    EXPECT_EQ(bani.counter, 0.0f);

    AnimMgr again(&shape_, "list.bin", nullptr);  // the registered data is shared
    EXPECT_EQ(again.anim(0)->data, a.data);
}

// The animation is not written to the disc as a file of its own, so it can only come from the
// bundle, where it is stored under its full path including the base folder.
TEST_F(AnimMgrLoadTest, MissingAnimationsComeFromTheModelsBundle) {
    writeList({named("idle.dck", {0})});
    const std::vector<std::uint8_t> payload = ambrel::test::animBinary(ambrel::test::sampleKeyedRotation(), true);
    writeDiscFile("dataDir/stage/model.anm",
                  ambrel::test::BundleWriter()
                      .object(ambrel::test::BundleWriter::kDckAnimation, "anims/idle.dck", payload)
                      .file());

    AnimMgr mgr(&shape_, "list.bin", nullptr);
    ASSERT_NE(mgr.anim(0)->data, nullptr);
    EXPECT_STREQ(mgr.anim(0)->data->name, "anims/idle.dck");
    EXPECT_EQ(mgr.anim(0)->data->numFrames, 31);
    EXPECT_EQ(gsys->currentBundleShape, &shape_);
}

}  // namespace
