/*
 * Drives creatures through pair collisions, a moving platform and sticking to one another, and
 * reads the outcome from their public fields. The collision tests either call the response
 * directly or fill a creature's search buffer by hand and run collisionCheck(), which reports each
 * meeting through collisionCallback(). The pile-up test goes through a manager instead, with the
 * neighbour search ahead of the update in each frame. The stick tests link stickers into a
 * target's list, then check positions, the order of the list, log lines and the stops raised for
 * broken states.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "src/sysBrisel/collision/coll_event.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/world/creature.h"
#include "tests/support/panic_catcher.h"
#include "tests/sysBrisel/map_fixtures.h"
#include "tests/sysBrisel/stream_fixtures.h"

namespace {

using ambrel::test::CapturedLog;
using ambrel::test::FloorMapTest;
using ambrel::test::Panic;
using ambrel::test::PanicCatcher;
using ambrel::test::RecordingCreature;
using ambrel::test::RecordingMgr;
using ambrel::test::WorldTest;

// Answers the body queries from plain fields, so a case can set them per creature. Left alone, it
// is movable, has mobility 100 and does not follow platforms.
class BodyCreature : public RecordingCreature {
public:
    float getMobility() override { return mobility; }
    bool isImmovable() override { return immovable; }
    bool followsPlatform() override { return follows; }

    float mobility = 100.0f;
    bool immovable = false;
    bool follows = false;
};

// Rejects NaN as well as both infinities, in any one component.
bool finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

using CreatureCollisionTest = FloorMapTest;

TEST_F(CreatureCollisionTest, ResponseSharesTheOverlapByMobility) {
    const float dt = clock_.step();
    const struct {
        const char* name;
        float mobilityA, mobilityB;
        bool immovableA, immovableB;
        float shareA, shareB;
    } cases[] = {
        {"two movable", 100.0f, 100.0f, false, false, 0.5f, 0.5f},
        {"uneven mobility", 100.0f, 300.0f, false, false, 0.25f, 0.75f},
        {"both without mobility", 0.0f, 0.0f, false, false, 0.5f, 0.5f},
        {"one without mobility", 0.0f, 100.0f, false, false, 0.0f, 1.0f},
        {"immovable against movable", 100.0f, 100.0f, true, false, 0.0f, 1.0f},
        {"both immovable", 100.0f, 100.0f, true, true, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BodyCreature a, b;
        a.mobility = c.mobilityA;
        b.mobility = c.mobilityB;
        a.immovable = c.immovableA;
        b.immovable = c.immovableB;
        Vector3f push{0.0f, 0.0f, 4.0f};  // a toward b along z, overlap 4
        Creature::collisionResponse(a, b, nullptr, nullptr, push);
        // The push is half the speed that would clear the body's share in one step. With overlap 4
        // and share 0.5 that is 2 / dt * 0.5 = 1 / dt, away from the other body.
        EXPECT_NEAR(a.pushVelocity.z, -c.shareA * 4.0f / dt * 0.5f, 1e-3f);
        EXPECT_NEAR(b.pushVelocity.z, c.shareB * 4.0f / dt * 0.5f, 1e-3f);
        EXPECT_FLOAT_EQ(a.pushVelocity.y, 0.0f);
        // Being bumped depends on being movable, not on the share: a body with mobility 0 beside
        // one with 100 gets no push but still counts the bump.
        EXPECT_EQ(a.bumped, c.immovableA ? 0 : 1);
        EXPECT_EQ(b.bumped, c.immovableB ? 0 : 1);
    }
}

// Creatures on the same point have a distance of zero and so no direction to be pushed in.
// Normalising such a difference carelessly would give NaN, which would then spread through
// positions and velocities.
TEST_F(CreatureCollisionTest, PileUpOnOnePointStaysFinite) {
    constexpr int kCount = 50;
    RecordingMgr pool(kCount, 1, kCount);
    for (int i = 0; i < kCount; ++i) ASSERT_NE(pool.spawn(Vector3f{30.0f, kFloorY, 20.0f}), nullptr);
    for (int frame = 0; frame < 30; ++frame) {
        clock_.tick();
        pool.searchNeighbours(pool);
        pool.update();
        pool.postUpdate();
    }
    float spread = 0.0f;
    for (int i = 0; i < kCount; ++i) {
        RecordingCreature* c = pool.at(i);
        // Has to come before the fmax below, which drops a NaN operand and would hide the broken
        // creature from the spread.
        ASSERT_TRUE(finite(c->position)) << i;
        ASSERT_TRUE(finite(c->velocity)) << i;
        ASSERT_TRUE(finite(c->pushVelocity)) << i;
        spread = std::fmax(spread, std::fabs(c->position.z - 20.0f));
    }
    EXPECT_GT(spread, 1.0f);  // they were pushed apart
}

TEST_F(CreatureCollisionTest, PlatformMovedUnderACreatureCarriesIt) {
    const struct {
        bool follows;
        float x;
    } cases[] = {{true, 1040.0f}, {false, 1030.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.follows);
        DynCollShape& platform = addPlatform(Vector3f{1000.0f, 50.0f, 0.0f});
        BodyCreature rider;
        rider.follows = c.follows;
        // Half a unit above the platform's height of 50, so the frames below let the rider settle
        // and take the platform as its ground before anything moves.
        Vector3f start{1030.0f, 50.5f, 25.0f};
        rider.init(start);
        rider.mapRadius = 5.0f;
        for (int frame = 0; frame < 5; ++frame) {
            map_.updateDynShapes();  // standing still: each frame's carry is no move
            rider.update();
        }
        ASSERT_EQ(rider.platform, &platform);
        ASSERT_NEAR(rider.position.y, 50.0f, 0.01f);

        platform.translation = Vector3f{1010.0f, 60.0f, 0.0f};
        // The shape has to take up its new translation before the rider's update, which reads how
        // far the platform moved.
        map_.updateDynShapes();
        rider.update();
        // The platform moved 10 along x, so a follower goes from 1030 to 1040 while the other
        // stays at 1030.
        EXPECT_NEAR(rider.position.x, c.x, 0.01f);
        if (c.follows) {
            EXPECT_NEAR(rider.position.y, 60.0f, 0.01f);
            // The shift is held as old place minus new, 1000 - 1010, hence the minus sign.
            EXPECT_NEAR(rider.platformShift.x, -10.0f, 0.01f);
        }
        // The next case puts its own platform at the same place, so this one must be gone by then.
        platform.remove();
    }
}

// Records whom it met; moves itself by `shift` at its first meeting, as a collision callback may.
class MeetingCreature : public BodyCreature {
public:
    void collisionCallback(CollEvent& event) override {
        met.push_back(event.other);
        // Moving only at the first meeting keeps the later tests of the same pass at one known
        // place.
        if (met.size() == 1) position = position + shift;
    }

    Vector3f shift;
    std::vector<Creature*> met;
};

TEST_F(CreatureCollisionTest, EachNeighbourMeetsTheCreatureWhereTheLastCollisionLeftIt) {
    // The creature (no parts) at the origin, radius 15, meets a first neighbour at x 20; that
    // collision moves it by shiftX before the second neighbour, at x cx, is tested.
    const struct {
        bool secondHasParts;
        float cx, shiftX;
        bool secondMet;
    } cases[] = {
        {false, -50.0f, 0.0f, false},   // never in reach
        {false, -50.0f, -40.0f, true},  // moved into reach: 10 apart
        {false, -25.0f, 0.0f, true},    // in reach where it stood
        {false, -25.0f, 40.0f, false},  // moved out of reach
        {true, -50.0f, 0.0f, false},    // the same against a neighbour's one sphere part
        {true, -50.0f, -40.0f, true},  {true, -25.0f, 0.0f, true}, {true, -25.0f, 40.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.secondHasParts << " " << c.cx << " " << c.shiftX);
        MeetingCreature first, second;
        // Both radii are 15, so the reach is 30 and a first neighbour at distance 20 is met in
        // each case. This is what triggers the shift.
        first.position = Vector3f{20.0f, 0.0f, 0.0f};
        second.position = Vector3f{c.cx, 0.0f, 0.0f};
        CollPart sphere;
        sphere.type = CollPart::kSphere;
        // The part's centre is a world position, not an offset from its creature. With the same
        // centre and radius as the body, it must give the same results as the cases without parts.
        sphere.centre = second.position;
        sphere.radius = 15.0f;
        CollInfo parts;
        parts.parts = &sphere;
        parts.partCount = parts.capacity = 1;
        if (c.secondHasParts) second.collInfo = &parts;

        MeetingCreature creature;
        creature.shift = Vector3f{c.shiftX, 0.0f, 0.0f};
        creature.searchBuffer.init(2);
        // The buffer is filled by hand in place of a neighbour search. The first neighbour has the
        // smaller distance and must be handled first, or the shift would come too late for the
        // second.
        creature.searchBuffer.insert(&first, 20.0f);
        creature.searchBuffer.insert(&second, 50.0f);
        creature.collisionCheck();

        ASSERT_EQ(first.met, std::vector<Creature*>{&creature});
        // After a shift of -40 the second neighbour at -50 is 10 away and met; after a shift of 40
        // the one at -25 is 65 away and missed.
        EXPECT_EQ(second.met.size(), c.secondMet ? 1u : 0u);
        if (c.secondMet) {
            // Pushed away from where the creature is now: along -x, 20 of overlap either way.
            EXPECT_LT(second.pushVelocity.x, 0.0f);
            EXPECT_EQ(creature.met, (std::vector<Creature*>{&first, &second}));
        }
        creature.searchBuffer.clear();
    }
}

// Both creatures have parts: a sphere meets a tube part. A tube to the next part or to the first
// child takes its radius from both ends along the axis, and reaches no farther than its ends; a
// cylinder group keeps its own radius all along and is capped at its ends.
TEST_F(CreatureCollisionTest, ASphereMeetsATubePartByItsKindsRadius) {
    // At x 75 the tube's radius is 5 + 0.75 * (15 - 5) = 12.5, and the ball adds 2. A ball 13 off
    // the axis is within 14.5, one at 15 is not. The cylinder group keeps 5, so its reach is 7 and
    // 13 is too far, but a ball 1 past the end is still met.
    const struct {
        const char* name;
        std::uint8_t tubeType;
        Vector3f sphere;
        bool met;
    } cases[] = {
        {"tube to child, radius grown toward the end", CollPart::kTubeToChild, {75.0f, 13.0f, 0.0f}, true},
        {"tube to next, radius grown toward the end", CollPart::kTubeToNext, {75.0f, 13.0f, 0.0f}, true},
        {"tube to child, beyond the grown radius", CollPart::kTubeToChild, {75.0f, 15.0f, 0.0f}, false},
        {"tube to child, past its end", CollPart::kTubeToChild, {101.0f, 0.0f, 0.0f}, false},
        {"cylinder group, its own radius all along", CollPart::kCylinderGroup, {75.0f, 13.0f, 0.0f}, false},
        {"cylinder group, capped past its end", CollPart::kCylinderGroup, {101.0f, 0.0f, 0.0f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tube from (0, 0, 0), radius 5, to (100, 0, 0), radius 15.
        CollPart tube[2];
        tube[0].type = c.tubeType;
        tube[0].centre = Vector3f{};
        tube[0].radius = 5.0f;
        // This part serves as the tube's far end. A ball at x 101 lies well within its radius of
        // 15, yet the tube case expects no meeting, so it must not be tested as a sphere of its
        // own.
        tube[1].type = CollPart::kSphere;
        tube[1].centre = Vector3f{100.0f, 0.0f, 0.0f};
        tube[1].radius = 15.0f;
        if (c.tubeType == CollPart::kTubeToNext) {
            // The links are indexes into the info's part array, so 1 names the second tube entry.
            // Both the tube to child and the cylinder group use the child link.
            tube[0].next = 1;
        } else {
            tube[0].child = 1;
        }
        CollInfo tubeInfo;
        tubeInfo.parts = tube;
        tubeInfo.partCount = tubeInfo.capacity = 2;
        for (CollPart& p : tube) p.owner = &tubeInfo;
        CollPart ball;
        ball.type = CollPart::kSphere;
        ball.centre = c.sphere;
        ball.radius = 2.0f;
        CollInfo ballInfo;
        ballInfo.parts = &ball;
        ballInfo.partCount = ballInfo.capacity = 1;
        ball.owner = &ballInfo;

        MeetingCreature tubed, creature;
        tubed.position = Vector3f{50.0f, 0.0f, 0.0f};
        tubed.collInfo = &tubeInfo;
        creature.position = c.sphere;
        creature.collInfo = &ballInfo;
        creature.searchBuffer.init(1);
        creature.searchBuffer.insert(&tubed, 0.0f);
        creature.collisionCheck();
        EXPECT_EQ(tubed.met.size(), c.met ? 1u : 0u);
        creature.searchBuffer.clear();
    }
}

using StickTest = WorldTest;

TEST_F(StickTest, SecondStickIsRefusedAndTheFirstKept) {
    RecordingCreature sticker, first, second;
    sticker.position = Vector3f{20.0f, 0.0f, 0.0f};
    sticker.startStickPart(&first, nullptr);
    // Capturing starts after the first stick, so the message can only come from the two refused
    // attempts.
    CapturedLog log;
    sticker.startStickPart(&second, nullptr);
    EXPECT_FALSE(sticker.startStick(&second, nullptr));
    EXPECT_NE(log.take().find("already stick to something !"), std::string::npos);
    EXPECT_EQ(sticker.stickTarget, &first);
    EXPECT_EQ(first.stickers, &sticker);
    EXPECT_EQ(second.stickers, nullptr);
}

TEST_F(StickTest, BodyStickerFollowsItsTarget) {
    RecordingCreature sticker, target;
    sticker.position = Vector3f{20.0f, 0.0f, 0.0f};
    sticker.startStickPart(&target, nullptr);
    EXPECT_TRUE(sticker.flags & Creature::kStuckToObject);
    // The sticker starts 20 away and is drawn in to the target's radius of 15. The offset is kept,
    // so a target moved to 100 puts it at 115.
    EXPECT_NEAR(sticker.stickOffset.x, 15.0f, 1e-4f);  // on the target's centre radius
    target.position = Vector3f{100.0f, 0.0f, 0.0f};
    sticker.update();
    EXPECT_NEAR(sticker.position.x, 115.0f, 1e-3f);
    EXPECT_FLOAT_EQ(sticker.velocity.x, 0.0f);
}

// Notes how many stickers it still has each time one is reported gone.
class CountingTarget : public RecordingCreature {
public:
    void stickerRemoved(Creature& /*sticker*/) override { countsSeen.push_back(stickerCount()); }
    std::vector<int> countsSeen;
};

TEST_F(StickTest, UnlinkingReportsWhichPlaceLeftTheList) {
    CountingTarget target;
    RecordingCreature a, b, c;
    for (RecordingCreature* s : {&a, &b, &c}) s->startStickPart(&target, nullptr);
    ASSERT_EQ(target.stickers, &a);
    ASSERT_EQ(a.nextSticker, &b);  // appended in order
    CapturedLog log;
    // The removal order reaches each kind of unlinking once: b has neighbours on both sides, a is
    // then first with c behind it, and c is finally alone.
    b.endStick();
    a.endStick();
    c.endStick();
    const std::string text = log.take();
    const auto middle = text.find("course 3 : prev and next");
    const auto top = text.find("course 2 : top");
    const auto only = text.find("course 1 : only");
    ASSERT_NE(middle, std::string::npos);
    ASSERT_NE(top, std::string::npos);
    ASSERT_NE(only, std::string::npos);
    EXPECT_LT(middle, top);
    EXPECT_LT(top, only);
    EXPECT_EQ(target.stickers, nullptr);
    EXPECT_EQ(target.countsSeen, (std::vector<int>{3, 2, 1}));  // told before each one leaves
}

TEST_F(StickTest, BrokenStickStatesStopWithTheirMessage) {
    PanicCatcher catcher;
    RecordingCreature target;
    CollPart groupPart;
    groupPart.type = CollPart::kCylinderGroup;  // a part kind no stick point is kept on
    groupPart.id = FourCharId{"abcd"};
    const struct {
        const char* name;
        const char* message;
        // A plain function pointer takes only lambdas without captures, so all that a case needs
        // arrives as parameters.
        void (*run)(RecordingCreature& sticker, RecordingCreature& target, CollPart& part);
    } cases[] = {
        {"carrying slot on a non-pellet", "stick to non-pellet!",
         [](RecordingCreature& sticker, RecordingCreature& to, CollPart&) {
             sticker.startStickPart(&to, nullptr);
             // A carry slot number makes endStick() treat the target as a pellet, which this
             // target is not.
             sticker.carrySlot = 2;
             sticker.endStick();
         }},
        {"part that cannot be kept", "abcd : none",
         [](RecordingCreature& sticker, RecordingCreature& to, CollPart& part) {
             sticker.carrySlot = Creature::kNoCarrySlot;
             sticker.startStick(&to, &part);
             sticker.updateObjectStick();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCreature sticker;
        // The target is shared by the cases while each sticker lives for one only. A run cut short
        // by its stop may leave its sticker linked, so the list is emptied first.
        target.stickers = nullptr;
        try {
            c.run(sticker, target, groupPart);
            // Reached only when the run returns normally, which means that the broken state went
            // unnoticed.
            ADD_FAILURE() << "no stop";
        } catch (const Panic& panic) {
            EXPECT_NE(std::string(panic.what()).find(c.message), std::string::npos) << panic.what();
        }
    }
}

}  // namespace
