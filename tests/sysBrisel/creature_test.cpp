/*
 * Runs single creatures through reset, update, kill, geometry queries and shadow drawing, and
 * checks the state and the recorded calls left behind. A test typically builds a
 * RecordingCreature, sets flags or links by hand, calls one method and compares the result with a
 * table row. Much of the state reached is shared: the static creature manager, the AI grid, the
 * shadow texture, the clock mode and the run-mode query, so order matters, and a test that changes
 * one of these sets it before the call that reads it. The shadow tests build on the same fixture
 * and add a map, a texture and a graphics recorder.
 */
#include "src/sysBrisel/world/creature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/draw/draw_path.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/world/update_mgr.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/recording_world_hooks.h"
#include "tests/sysBrisel/stream_fixtures.h"
#include "tests/sysBrisel/world_fixtures.h"

namespace {

using ambrel::test::CapturedLog;
using ambrel::test::GridMap;
using ambrel::test::RecordingCreature;
using ambrel::test::RecordingGraphics;
using ambrel::test::RecordingMgr;
using ambrel::test::RecordingWorldHooks;

// A reference that goes out of scope gives nothing back, because neither type runs code on
// destruction. Whoever sets a CreatureRef must reset it, or the target keeps a count that has no
// holder; the tests below rely on explicit resets for this reason.
static_assert(std::is_trivially_destructible_v<CreatureRef>);
static_assert(std::is_trivially_destructible_v<SearchBuffer>);

// The value 5 sits in the top three bits (0xA0000000). The water test expects the same 5 back as
// the argument in "startWater 5".
constexpr std::uint32_t kWaterAttribute = 5u << 29;

class CreatureTest : public ambrel::test::WorldTest {};

TEST_F(CreatureTest, ConstructionAndResetState) {
    RecordingCreature c;
    EXPECT_EQ(c.objType, -1);
    EXPECT_STREQ(ObjectKind::getName(c.objType), "invalid objname");
    EXPECT_FLOAT_EQ(c.scale.x, 1.0f);
    EXPECT_FLOAT_EQ(c.scale.z, 1.0f);
    EXPECT_EQ(c.refCount, 0);
    EXPECT_EQ(c.updateContext.index, -1);
    EXPECT_FLOAT_EQ(c.orientation.w, 1.0f);
    EXPECT_FLOAT_EQ(c.mapRadius, 16.0f);
    EXPECT_FLOAT_EQ(c.searchBuffer.farthestDistance, -100.0f);
    EXPECT_EQ(c.grid.aiRadius, 1);

    UpdateMgr slots(9);
    UpdateMgr::creatureMgr = &slots;
    EXPECT_EQ(c.updateContext.index, -1);  // not registered until resetState
    // Every bit is set and the count is made nonzero so that the checks show resetState assigns
    // whole values: 0x100C means exactly bits 2, 3 and 12 remain, whatever was there before.
    c.flags = 0xFFFFFFFF;
    c.refCount = 3;
    c.resetState();
    EXPECT_EQ(c.flags, 0x100Cu);
    EXPECT_EQ(c.refCount, 0);
    EXPECT_EQ(c.carrySlot, -1);
    EXPECT_EQ(c.updateContext.index, 0);
    EXPECT_EQ(slots.total, 1);
}

// Unnamed kinds lie between named ones (48 and 53) as well as below 0 and above 55, and each of
// them must give the same fallback text. A new kind that fills a gap needs its row changed here.
TEST_F(CreatureTest, KindNames) {
    const struct {
        int kind;
        const char* name;
    } cases[] = {{0, "budl"},
                 {14, "bomb"},
                 {27, "<demo:sunset> start"},
                 {47, "boss:KingBack"},
                 {48, "invalid objname"},
                 {49, "boss:Mizu"},
                 {53, "invalid objname"},
                 {54, "navi"},
                 {55, "teki"},
                 {56, "invalid objname"},
                 {57, "invalid objname"},
                 {-1, "invalid objname"}};
    for (const auto& c : cases) EXPECT_STREQ(ObjectKind::getName(c.kind), c.name) << c.kind;
}

// The slot with the smallest count wins, and a tie goes to the lower index: {3, 1, 1, 2} gives
// slot 1, not 2. A slot that already holds kSlotLimit is full, so with no slot below the limit the
// creature stays unregistered at index -1.
TEST_F(CreatureTest, RegistersInLeastLoadedSlotBelowLimit) {
    const struct {
        std::vector<int> counts;
        int kind;
        int slot;
    } cases[] = {
        {{3, 1, 1, 2}, 0, 1},  // the first of equal ones; a Budl counts as one
        {{UpdateMgr::kSlotLimit, UpdateMgr::kSlotLimit + 5}, 1, -1},
        {{UpdateMgr::kSlotLimit, 7}, 1, 1},
    };
    for (const auto& c : cases) {
        UpdateMgr slots(int(c.counts.size()));
        // The counts are seeded directly and total is left alone, which is why total is expected
        // to be 0 again after exit even though the slots still hold their seeded counts.
        for (std::size_t i = 0; i < c.counts.size(); ++i) slots.counts[i] = c.counts[i];
        UpdateMgr::creatureMgr = &slots;
        RecordingCreature creature;
        creature.objType = c.kind;
        creature.resetState();
        EXPECT_EQ(creature.updateContext.index, c.slot);
        if (c.slot >= 0) {
            EXPECT_EQ(slots.counts[c.slot], c.counts[c.slot] + 1);
            EXPECT_EQ(slots.budlCounts[c.slot], c.kind == 0 ? 1 : 0);
            creature.updateContext.exit();
            EXPECT_EQ(slots.counts[c.slot], c.counts[c.slot]);
            EXPECT_EQ(slots.total, 0);
        }
    }
}

// A birth resets a creature more than once (a Budl's birth reset, then its state reset, then its
// init): each reset takes the least-loaded slot again, and the creature is counted in one slot.
TEST_F(CreatureTest, ResettingAgainLeavesTheEarlierSlot) {
    UpdateMgr slots(3);
    slots.counts[0] = 2;
    UpdateMgr::creatureMgr = &slots;
    RecordingCreature creature;
    creature.objType = 0;
    for (int reset = 0; reset < 3; ++reset) creature.resetState();
    EXPECT_EQ(slots.total, 1);
    // The sum is the 2 seeded entries plus this one creature. If a reset did not leave the earlier
    // slot, three resets would give a sum of 5 and a total of 3, and kill would then take back
    // only one of them.
    EXPECT_EQ(slots.counts[0] + slots.counts[1] + slots.counts[2], 3);
    EXPECT_EQ(slots.budlCounts[0] + slots.budlCounts[1] + slots.budlCounts[2], 1);
    ASSERT_EQ(creature.updateContext.index, 1);
    EXPECT_EQ(slots.counts[1], 1);
    creature.kill(false);
    EXPECT_EQ(slots.total, 0);
    EXPECT_EQ(slots.counts[0] + slots.counts[1] + slots.counts[2], 2);
}

// The rows show two levels of stopping. A suspended creature skips both animation and AI, while
// being held, moved from outside, flagged kAISuspended or having inactive AI skips doAI alone. In
// each row bumped must still be cleared, so that step does not depend on either.
TEST_F(CreatureTest, UpdateRunsAnimationAIAndVelocityInOrderAndSkipsThem) {
    RecordingCreature holder;
    const struct {
        const char* name;
        std::uint32_t suspended;
        std::uint8_t externallyMoved;
        std::uint32_t flags;
        bool aiActive;
        bool held;
        std::vector<std::string> calls;
    } cases[] = {
        {"plain", 0, 0, 0, true, false, {"updateAnimation", "doAI"}},
        {"suspended", 1, 0, 0, true, false, {}},
        {"held", 0, 0, 0, true, true, {"updateAnimation"}},
        {"moved from outside", 0, 1, 0, true, false, {"updateAnimation"}},
        {"AI suspended", 0, 0, Creature::kAISuspended, true, false, {"updateAnimation"}},
        {"AI inactive", 0, 0, 0, false, false, {"updateAnimation"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCreature creature;
        Vector3f start{};
        creature.init(start);
        // Only the calls made by update are compared, so anything recorded during init is dropped
        // first. The row's flags are applied after init for a similar reason: init must not
        // overwrite them.
        creature.calls.clear();
        creature.suspended = c.suspended;
        creature.externallyMoved = c.externallyMoved;
        creature.flags |= c.flags;
        creature.aiActive = c.aiActive;
        if (c.held) creature.heldBy.set(&holder);
        creature.bumped = 1;
        creature.update();
        EXPECT_EQ(creature.calls, c.calls);
        EXPECT_EQ(creature.bumped, 0);
        // The holder outlives the creature of each row, and the reference has no destructor to
        // release it. Without this reset the holder's count would stay raised for a creature that
        // no longer exists.
        creature.heldBy.reset();
    }
}

// Freezing needs all the conditions together: off screen, not deterministic, not exempt by flag,
// no Budl nearby and not a Navi. Each later row changes one of them from the first row, and each
// change alone is enough to let doAI run.
TEST_F(CreatureTest, GridCullingFreezesOnlyOffScreenFarCreaturesOutsideDeterministicMode) {
    const struct {
        const char* name;
        int kind;
        bool offScreen;
        bool deterministic;
        bool neverFrozen;
        bool budlNear;
        bool frozen;
    } cases[] = {
        {"far and off screen", 1, true, false, false, false, true},
        {"on screen", 1, false, false, false, false, false},
        {"deterministic", 1, true, true, false, false, false},
        {"never frozen", 1, true, false, true, false, false},
        {"a Budl nearby", 1, true, false, false, true, false},
        {"a captain itself", ObjectKind::Navi, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The grid is shared, so it is made afresh for each row; otherwise the Budl of one row
        // could still count as near in the next.
        FastGrid::createAIGrid(FastGrid::kDefaultAIShift);
        clock_.setDeterministic(c.deterministic);
        RecordingCreature budl;
        budl.objType = ObjectKind::Budl;
        if (c.budlNear) {
            // At x = 150 the Budl is between 128 and 256, one cell away from the creature at 0.
            // The default aiRadius of 1 reaches that neighbouring cell, so the creature must not
            // be culled. The Budl's own update runs before the creature's, which is the one that
            // decides.
            Vector3f near{150.0f, 0.0f, 0.0f};  // the next 128-unit AI cell
            budl.init(near);
            budl.update();
        }
        RecordingCreature creature;
        creature.objType = c.kind;
        Vector3f start{};
        creature.init(start);
        creature.calls.clear();
        if (c.offScreen) creature.flags |= Creature::kOffScreen;
        if (c.neverFrozen) creature.flags |= Creature::kNeverFrozen;
        creature.update();
        EXPECT_EQ(creature.has("doAI"), !c.frozen);
        EXPECT_EQ(creature.isGridCulled(), c.frozen || c.neverFrozen);  // bit 20 exempts, it does not uncull
    }
}

// Two parts play different roles: the first gives the bounding radius (7), and the one with the id
// "cent" gives the centre and centre radius (4 on x, and 3). Once the creature is culled the part
// positions are not used: both centres fall back to its position, and the radius doubles from 7 to
// 14.
TEST_F(CreatureTest, BoundingSphereOfCulledCreatureIsPositionAndDoubleRadius) {
    CollPart parts[2];
    parts[0].centre = Vector3f{1.0f, 2.0f, 3.0f};
    parts[0].radius = 7.0f;
    parts[1].id = FourCharId{"cent"};
    parts[1].centre = Vector3f{4.0f, 5.0f, 6.0f};
    parts[1].radius = 3.0f;
    CollInfo info;
    info.parts = parts;
    info.partCount = 2;
    // Deterministic mode turns grid culling off, so it must be off here for the second half of the
    // test to reach the culled answers.
    clock_.setDeterministic(false);

    RecordingCreature c;
    c.objType = 1;
    c.position = Vector3f{100.0f, 0.0f, 0.0f};
    c.collInfo = &info;
    EXPECT_FLOAT_EQ(c.getBoundingSphereRadius(), 7.0f);
    EXPECT_FLOAT_EQ(c.getCentre().x, 4.0f);
    EXPECT_FLOAT_EQ(c.getCentreRadius(), 3.0f);
    c.flags |= Creature::kOffScreen;  // and no Budl anywhere
    EXPECT_FLOAT_EQ(c.getBoundingSphereRadius(), 14.0f);
    EXPECT_FLOAT_EQ(c.getBoundingSphereCentre().x, 100.0f);
    EXPECT_FLOAT_EQ(c.getCentre().x, 100.0f);
    c.collInfo = nullptr;
    // With no collision info the radius is 15, even though the creature is still flagged off
    // screen.
    EXPECT_FLOAT_EQ(c.getBoundingSphereRadius(), 15.0f);
}

// The quick gap: the cheap ground distance between the centres (their 'cent' parts when they
// have them, else their positions) less both centre radii; height plays no part.
TEST_F(CreatureTest, QuickGapIsTheQuickDistanceOfTheCentresLessBothCentreRadii) {
    CollPart centre;
    centre.id = FourCharId{"cent"};
    centre.centre = Vector3f{30.0f, 50.0f, 40.0f};
    centre.radius = 4.0f;
    CollInfo info;
    info.parts = &centre;
    info.partCount = 1;
    clock_.setDeterministic(false);
    // The distance is the longer leg plus half the shorter one: legs of 30 and 40 give 40 + 15 =
    // 55, where the true length is 50. With the default centre radius of 15 on both sides the gap
    // is 25; with the part's radius of 4 on one side it is 36. The gap is not clamped, so two
    // creatures at the same ground point give -30, even with 90 units of height between them.
    const struct {
        Vector3f other;
        bool withCentrePart;
        float gap;
    } cases[] = {
        {{30.0f, 0.0f, 0.0f}, false, 30.0f - 15.0f - 15.0f},
        {{30.0f, 0.0f, 40.0f}, false, 55.0f - 30.0f},      // 30 + 40 - 30 / 2
        {{0.0f, 0.0f, 0.0f}, true, 55.0f - 15.0f - 4.0f},  // to the part at (30, 40)
        {{0.0f, -90.0f, 0.0f}, false, -30.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.other.x << " " << c.other.z << " " << c.withCentrePart);
        RecordingCreature a;
        RecordingCreature b;
        b.position = c.other;
        if (c.withCentrePart) b.collInfo = &info;
        EXPECT_FLOAT_EQ(a.quickGap(b), c.gap);
        // The gap must be the same from either side, including when only one of the two has a
        // 'cent' part.
        EXPECT_FLOAT_EQ(b.quickGap(a), c.gap);
    }
}

// Headings are atan2(x, z), so a target velocity along +x means pi / 2. From 0.5 the difference is
// about 1.071, and one step covers that difference times rate, dt and 10. A target of length
// exactly 1 does not turn the creature, since the length has to be above 1.
TEST_F(CreatureTest, TurningFollowsTargetVelocityAboveUnitLength) {
    const float dt = clock_.step();
    const float rate = RecordingCreature::sharedProps().creatureProps.turnRate.value;
    const struct {
        const char* name;
        Vector3f target;
        std::uint32_t flags;
        float heading;
    } cases[] = {
        {"length 1 leaves the heading", {1.0f, 0.0f, 0.0f}, 0, 0.5f},
        {"turns toward the target",
         {10.0f, 0.0f, 0.0f},
         0,
         0.5f + angleDifference(std::atan2(10.0f, 0.0f), 0.5f) * rate * dt * 10.0f},
        {"kept face direction", {10.0f, 0.0f, 0.0f}, Creature::kKeepFaceDirection, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCreature creature;
        Vector3f start{};
        creature.init(start);
        creature.flags |= c.flags;
        creature.faceDirection = 0.5f;
        creature.targetVelocity = c.target;
        // The x tilt starts at 1 so that its zero afterwards proves update clears it, and y must
        // equal the heading even in the rows where the heading itself does not change.
        creature.rotation = Vector3f{1.0f, 0.0f, 1.0f};
        creature.update();
        EXPECT_NEAR(creature.faceDirection, c.heading, 1e-6f);
        EXPECT_NEAR(creature.rotation.y, c.heading, 1e-6f);
        EXPECT_FLOAT_EQ(creature.rotation.x, 0.0f);
    }
}

// The pull is a velocity of ten times the offset, pointed back at the anchor: 10 units away gives
// -100, and 29 gives -290. At exactly 30 there is no pull any more, so the limit is exclusive.
TEST_F(CreatureTest, StandingStillPullsBackOnlyWithinThirtyUnits) {
    GridMap map(2, 500.0f);
    const struct {
        float offset;
        bool pulled;
    } cases[] = {{10.0f, true}, {29.0f, true}, {30.0f, false}, {0.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        RecordingCreature creature;
        Vector3f start{0.0f, 0.0f, 0.0f};
        creature.init(start);
        creature.flags |= Creature::kStandStill;
        creature.groundTriangle = &map.triangle(0);
        // The anchor is taken by an update, not by setting the flag. This update must therefore
        // come before the creature is displaced, or the displaced spot would become the anchor and
        // there would be nothing to pull back to.
        creature.update();  // takes the anchor where it stands
        ASSERT_TRUE(creature.flags & Creature::kAnchorTaken);
        creature.position.x += c.offset;
        // Velocity is zeroed so that what is read after the next update comes from the pull alone.
        creature.velocity = Vector3f{};
        creature.update();
        if (c.pulled) {
            EXPECT_NEAR(creature.velocity.x, -c.offset * 10.0f, 1e-3f);
        } else {
            EXPECT_FLOAT_EQ(creature.velocity.x, 0.0f);
        }
        creature.targetVelocity = Vector3f{5.0f, 0.0f, 0.0f};  // moving again drops the anchor
        creature.update();
        EXPECT_FALSE(creature.flags & Creature::kAnchorTaken);
    }
}

TEST_F(CreatureTest, WaterTimerCountsToLimitAndEffectsStartAndFinishOnce) {
    GridMap water(1, 100.0f, kWaterAttribute);
    GridMap dry(1, 100.0f);
    RecordingCreature creature;
    Vector3f start{};
    creature.init(start);
    creature.flags |= Creature::kStaysInPlace;  // no map move: the ground stays as the test sets it
    creature.groundTriangle = &water.triangle(0);
    // 300 updates is more than the limit, so the timer must stop at 240 instead of counting on.
    // The start effect must also appear once over all of these updates, not once for each.
    for (int i = 0; i < 300; ++i) creature.update();
    EXPECT_EQ(creature.waterTimer, 240);
    creature.groundTriangle = &dry.triangle(0);
    creature.update();
    creature.update();
    EXPECT_EQ(creature.waterTimer, 0);
    int starts = 0, finishes = 0;
    for (const std::string& call : creature.calls) {
        starts += call == "startWater 5" ? 1 : 0;
        // rfind with position 0 only matches at the beginning of the string, so a finishWater call
        // counts whatever argument follows it.
        finishes += call.rfind("finishWater", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(finishes, 1);
}

// Two links are involved. The creature's position follows the sticker attached to it (y becomes
// 6), while the mouth flag lasts only as long as the creature is itself stuck to a target. After
// endStick the next update clears the flag and logs the reset, even though the sticker is still
// attached.
TEST_F(CreatureTest, MouthHoldFollowsFirstStickerAndResetsWhenNoLongerStuck) {
    CapturedLog log;
    RecordingCreature creature, sticker, target;
    Vector3f start{};
    creature.init(start);
    sticker.position = Vector3f{5.0f, 6.0f, 7.0f};
    sticker.startStick(&creature);
    creature.startStick(&target);
    creature.flags |= Creature::kHeldInMouth;
    creature.update();
    EXPECT_FLOAT_EQ(creature.position.y, 6.0f);
    EXPECT_TRUE(creature.flags & Creature::kHeldInMouth);
    creature.endStick();
    creature.update();
    EXPECT_FALSE(creature.flags & Creature::kHeldInMouth);
    EXPECT_NE(log.take().find("MOUTH RESET"), std::string::npos);
}

TEST_F(CreatureTest, KillUnhooksEverythingInOrder) {
    UpdateMgr slots(9);
    UpdateMgr::creatureMgr = &slots;
    RecordingWorldHooks hooks;
    CapturedLog log;
    RecordingMgr pool(2);
    RecordingCreature* victim = pool.spawn();
    RecordingCreature* neighbour = pool.spawn();
    victim->searchBuffer.init(4);
    // Inserting into the search buffer takes a count on the neighbour. kill must empty the buffer
    // and give that count back, or the neighbour could not be freed later.
    victim->searchBuffer.insert(neighbour, 5.0f);
    ASSERT_EQ(neighbour->refCount, 1);

    auto* generator = reinterpret_cast<Generator*>(&slots);  // only its address is passed on
    auto* sound = reinterpret_cast<SeContext*>(&hooks);
    victim->generator = generator;
    victim->seContext = sound;

    RecordingCreature bomb;
    bomb.objType = ObjectKind::Bomb;
    victim->holding.set(&bomb);
    // The hold is linked in both directions, and each direction takes a count: one on the bomb and
    // one on the victim. Both must be gone after kill, since the victim's slot cannot become free
    // while the bomb still refers to it.
    bomb.heldBy.set(victim);

    // Stickers of every sort, one of which leaves the list by itself when released.
    RecordingCreature objectSticker, mouthSticker, plainSticker;
    objectSticker.startStick(victim);
    mouthSticker.startStick(victim);
    // The two flags choose how a sticker is released. Swapping the object flag for the mouth flag
    // sends this one down the mouth path, and the next one, with neither flag, is just unlinked.
    mouthSticker.flags = (mouthSticker.flags & ~Creature::kStuckToObject) | Creature::kHeldInMouth;
    plainSticker.startStick(victim);
    plainSticker.flags &= ~Creature::kStuckToObject;
    RecordingCreature victimsRope;
    // The victim stands on both sides of the rope links: it rides another rope, and it is a rope
    // with a doubly linked list of two riders. kill has to clear its own entry in the other
    // creature's list as well as the rope pointer of the riders on it.
    victim->rope = &victimsRope;
    victimsRope.ropeRiders = victim;
    RecordingCreature rider1, rider2;
    rider1.rope = rider2.rope = victim;
    victim->ropeRiders = &rider1;
    rider1.ropeNext = &rider2;
    rider2.ropePrev = &rider1;

    victim->kill(false);

    // The whole list is compared, so both the order of these hooks and the absence of any other
    // hook call are fixed here.
    EXPECT_EQ(hooks.names(),
              (std::vector<std::string>{"informDeath", "dropHeldBomb", "releaseSoundEvent", "finishBoundParticles"}));
    EXPECT_EQ(hooks.calls[0].subject, generator);
    EXPECT_EQ(hooks.calls[0].other, victim);
    EXPECT_EQ(victim->generator, nullptr);
    EXPECT_EQ(victim->holding.get(), nullptr);
    EXPECT_EQ(bomb.heldBy.get(), nullptr);
    EXPECT_EQ(bomb.refCount, 0);
    EXPECT_EQ(slots.total, 1);  // only the neighbour is still registered
    EXPECT_EQ(victim->searchBuffer.count, 0);
    EXPECT_EQ(neighbour->refCount, 0);
    EXPECT_EQ(victim->stickers, nullptr);
    for (const RecordingCreature* s : {&objectSticker, &mouthSticker, &plainSticker}) {
        EXPECT_EQ(s->stickTarget, nullptr);
    }
    // Only the stickers that end their stick are reported; the plain one is just unlinked.
    EXPECT_EQ(std::count(victim->calls.begin(), victim->calls.end(), "stickerRemoved"), 2);
    EXPECT_FALSE(mouthSticker.flags & Creature::kHeldInMouth);
    EXPECT_EQ(victim->rope, nullptr);
    EXPECT_EQ(victimsRope.ropeRiders, nullptr);
    EXPECT_EQ(victim->ropeRiders, nullptr);
    EXPECT_EQ(rider2.rope, nullptr);
    EXPECT_EQ(victim->calls.front(), "finishWater 0");
    EXPECT_TRUE(victim->has("doKill"));
    // The slot is free at once, with no pool update in between. That happens only because kill
    // dropped the references to the victim; one that remained would leave the slot at kDying.
    EXPECT_EQ(pool.status[0], MonoObjectMgr::kFree);

    const std::string text = log.take();
    // Only the presence of each line is checked, not the order. The line break after "stick off"
    // matters: without it the text would also match the object and mouth lines, and the plain
    // release would go unchecked.
    for (const char* line : {"## resetStateGrabbed", "died : release all stickers ..", "stick off object",
                             "stick off mouth", "stick off\n", "died : release all ropeStickers ..", "done"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

TEST_F(CreatureTest, DefaultAnswersAndLogs) {
    CapturedLog log;
    RecordingCreature c;
    c.position = Vector3f{1.0f, 2.0f, 3.0f};
    c.faceDirection = ambrel::maths::kPi / 2.0f;
    const Vector3f hold = c.getHoldPosition();
    // A heading of pi / 2 points along +x, so the hold point lies 0.95 * 15 = 14.25 ahead, at x =
    // 15.25, while z stays at 3.
    EXPECT_NEAR(hold.x, 1.0f + 0.95f * 15.0f, 1e-4f);
    EXPECT_NEAR(hold.z, 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(c.getMobility(), 100.0f);
    EXPECT_EQ(c.getFormationPriority(), 128);
    c.objType = ObjectKind::Teki;
    EXPECT_TRUE(c.isEnemyOrBoss());
    c.objType = 45;
    EXPECT_TRUE(c.isEnemyOrBoss());
    // The kind has to be Budl before needShadow is called, because the log line checked below
    // names it. The answer is still true; the call only adds the message.
    c.objType = ObjectKind::Budl;
    EXPECT_FALSE(c.isEnemyOrBoss());
    EXPECT_TRUE(c.needShadow());
    c.health = 0.0f;
    EXPECT_FALSE(c.isAlive());
    EXPECT_FALSE(c.acceptInteraction(*reinterpret_cast<Interaction*>(&c)));
    const std::string text = log.take();
    EXPECT_NE(text.find(" ????????? budl uses Creature::needShadow "), std::string::npos);
    EXPECT_NE(text.find("objType=budl creature "), std::string::npos);
}

// The first two calls pass sound 3, one with no creature and one with a creature that has no
// context, and both must be ignored. The single playSound with value 7 shows that neither got
// through, and updateSound comes from update once a context is set.
TEST_F(CreatureTest, PlayCreatureSoundNeedsCreatureAndContext) {
    RecordingWorldHooks hooks;
    RecordingCreature c;
    Creature::playCreatureSound(nullptr, 3);
    Creature::playCreatureSound(&c, 3);
    c.seContext = reinterpret_cast<SeContext*>(&hooks);
    Creature::playCreatureSound(&c, 7);
    c.update();
    ASSERT_EQ(hooks.names(), (std::vector<std::string>{"playSound", "updateSound"}));
    EXPECT_EQ(hooks.calls[0].value, 7);
}

// Gives each shadow test a shadow texture, flat ground at height 0 and a recorder for the
// polygons. The recorder is a member, so it outlives the locals of a test body and collects across
// loop rows until clearRecord is called.
class ShadowTest : public CreatureTest {
protected:
    ambrel::test::ScopedShadowTexture shadow_;
    RecordingGraphics gfx_;
    GridMap map_{8, 50.0f};  // 400 units across
};

// Without the shadow texture neither kind of shadow is drawn: the darkening blend would draw its
// untextured colour as a black quad, or black over every ground triangle a big shadow covers.
TEST_F(ShadowTest, NoShadowIsDrawnWithoutTheShadowTexture) {
    Creature::shadowTexture = nullptr;
    for (const float scale : {1.0f, 2.0f}) {  // the simple quad and the projected shadow
        SCOPED_TRACE(scale);
        RecordingCreature creature;
        creature.scale = Vector3f{scale, scale, scale};
        creature.position = Vector3f{10.0f, 0.0f, 10.0f};
        creature.drawGroundShadow(gfx_);
        EXPECT_TRUE(gfx_.polygons.empty());
    }
}

// At scale 1 the half width is 15 * (1 + y / 200) and the alpha 255 * (1 - y / 200), held at 255
// at most. At y = 100 that gives 22.5 and 127 (127.5 cut down); at y = -3 the width shrinks to
// 14.775 while the alpha stays at 255. At 200 nothing is left to draw, and at -6 the creature is
// too far under the ground.
TEST_F(ShadowTest, SimpleShadowFadesWithHeight) {
    const struct {
        float y;
        int polygons;
        int alpha;
        float half;
    } cases[] = {
        {0.0f, 1, 255, 15.0f},     // size 15, on the ground
        {100.0f, 1, 127, 22.5f},   // half way up
        {200.0f, 0, 0, 0.0f},      // too high
        {-3.0f, 1, 255, 14.775f},  // a little under the ground: still opaque
        {-6.0f, 0, 0, 0.0f},       // below the ground
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        gfx_.clearRecord();
        RecordingCreature creature;
        creature.position = Vector3f{10.0f, c.y, 10.0f};
        creature.drawGroundShadow(gfx_);
        ASSERT_EQ(int(gfx_.polygons.size()), c.polygons);
        if (c.polygons == 0) continue;
        const auto& quad = gfx_.polygons[0];
        ASSERT_EQ(quad.vertices.size(), 6u);
        EXPECT_EQ(quad.colour.a, c.alpha);
        EXPECT_EQ(quad.colour.r, 255);
        float minX = 1e9f, maxX = -1e9f;
        for (const Vector3f& v : quad.vertices) {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            // The quad lies 0.1 above the ground, not at the creature's height, so this value is
            // the same for every row.
            EXPECT_FLOAT_EQ(v.y, 0.1f);
        }
        EXPECT_NEAR(maxX - minX, 2.0f * c.half, 1e-3f);
        for (const TexCoord& t : quad.texCoords) {
            EXPECT_TRUE(t.s == 0.0f || t.s == 1.0f);
            EXPECT_TRUE(t.t == 0.0f || t.t == 1.0f);
        }
    }
}

TEST_F(ShadowTest, SimpleShadowStretchesTowardTheCamera) {
    Camera camera;
    camera.position = Vector3f{10.0f, 50.0f, 210.0f};  // 200 units along +z
    gfx_.currentCamera = &camera;
    RecordingCreature creature;
    creature.position = Vector3f{10.0f, 0.0f, 10.0f};
    creature.drawGroundShadow(gfx_);
    ASSERT_EQ(gfx_.polygons.size(), 1u);
    float minZ = 1e9f, maxZ = -1e9f;
    for (const Vector3f& v : gfx_.polygons[0].vertices) {
        minZ = std::min(minZ, v.z);
        maxZ = std::max(maxZ, v.z);
    }
    // Only the edge on the camera's side moves: the far edge stays at -5, the plain half width of
    // 15, while the near one reaches 55.
    EXPECT_NEAR(minZ, 10.0f - 15.0f, 1e-3f);
    EXPECT_NEAR(maxZ, 10.0f + 15.0f + 30.0f, 1e-3f);  // a quarter of 206 units, capped at 30
    // The camera is a local and the recorder a member of the fixture, so the pointer is cleared
    // before the camera goes out of scope.
    gfx_.currentCamera = nullptr;
}

TEST_F(ShadowTest, OffScreenCreaturesCastShadowsOnlyInDeterministicMode) {
    RecordingCreature creature;
    creature.flags |= Creature::kOffScreen;
    clock_.setDeterministic(false);
    creature.drawGroundShadow(gfx_);
    EXPECT_TRUE(gfx_.polygons.empty());
    clock_.setDeterministic(true);
    creature.drawGroundShadow(gfx_);
    EXPECT_EQ(gfx_.polygons.size(), 1u);
}

// A shadow on the ground is no shadow caster: the shadow pass takes nothing while it is drawn.
TEST_F(ShadowTest, GroundShadowsAreDrawnWithShadowCaptureSuspended) {
    for (const float scale : {1.0f, 2.0f}) {  // the simple quad and the projected shadow
        SCOPED_TRACE(scale);
        gfx_.clearRecord();
        RecordingCreature creature;
        creature.scale = Vector3f{scale, scale, scale};
        creature.position = Vector3f{10.0f, 0.0f, 10.0f};
        creature.drawGroundShadow(gfx_);
        // An empty record would let the loop below pass without checking anything, so at least one
        // polygon is required first.
        ASSERT_FALSE(gfx_.polygons.empty());
        for (const auto& polygon : gfx_.polygons) EXPECT_TRUE(polygon.shadowCaptureSuspended);
        EXPECT_FALSE(ambrel::gl::shadowCaptureSuspended()) << "capture resumes after the shadow";
    }
}

// The simulation pass shows nothing: its shadows draw no polygon, but leave the colour and texture
// set that drawing them would, and ask the map for the same ground.
TEST_F(ShadowTest, TheSuppressedSimulationPassDrawsNoShadowButLeavesItsState) {
    const struct {
        float scale, y;
    } cases[] = {
        {1.0f, 0.0f},    // the simple quad on the ground
        {1.0f, 100.0f},  // half faded
        {1.0f, -3.0f},   // a little under the ground
        {1.0f, 200.0f},  // too high: nothing set
        {2.0f, 0.0f},    // the projected shadow
        {2.0f, -6.0f},   // below the ground: nothing set
    };
    // The query is global, so it is saved here and put back at the end. The test uses only EXPECT
    // checks, which carry on after a failure; an ASSERT would return early and leave the changed
    // query to later tests.
    const auto savedPass = ambrel::runModeQueries.isFirstDrawPass;
    ambrel::runModeQueries.isFirstDrawPass = nullptr;  // the first pass
    // An unusual colour, packed as 0x01020304, serves as a marker: in the rows that set nothing,
    // it must still be there after both the shown and the suppressed draw.
    const Colour before{1, 2, 3, 4};
    const auto packed = [](const Colour& c) { return std::uint32_t(c.r) << 24 | c.g << 16 | c.b << 8 | c.a; };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.y);
        RecordingCreature creature;
        creature.scale = Vector3f{c.scale, c.scale, c.scale};
        creature.position = Vector3f{10.0f, c.y, 10.0f};
        // Draws the shadow once from a fixed starting colour and texture and returns what it left
        // behind. The map's query counter keeps running, so the difference around the draw is
        // returned. Suppression is switched off again before returning, so that the next call
        // starts from the same conditions.
        const auto shadowOf = [&](bool suppressed) {
            gfx_.clearRecord();
            gfx_.setColour(before);
            gfx_.useTexture(nullptr, 0);
            ambrel::gx::setGlSuppressed(suppressed);
            const std::int32_t queries = mapMgr->groundTriangleQueryCount;
            creature.drawGroundShadow(gfx_);
            ambrel::gx::setGlSuppressed(false);
            return std::tuple{packed(gfx_.primaryColour), packed(gfx_.secondaryColour), gfx_.currentTextures[0],
                              mapMgr->groundTriangleQueryCount - queries, gfx_.polygons.size()};
        };
        const auto [colour, secondary, texture, queries, polygons] = shadowOf(false);
        const auto [hiddenColour, hiddenSecondary, hiddenTexture, hiddenQueries, hiddenPolygons] = shadowOf(true);
        EXPECT_EQ(hiddenPolygons, 0u);
        EXPECT_EQ(hiddenColour, colour);
        EXPECT_EQ(hiddenSecondary, secondary);
        EXPECT_EQ(hiddenTexture, texture);
        EXPECT_EQ(hiddenQueries, queries);
        // Only that pass: a presentation pass drawn with output suppressed draws its shadows.
        ambrel::runModeQueries.isFirstDrawPass = [] { return false; };
        // With the query answering false this is no longer the first pass, so suppression alone
        // must not remove the polygons: the count has to equal that of the shown draw, which is 0
        // in the rows that are too high or too low.
        EXPECT_EQ(std::get<4>(shadowOf(true)), polygons);
        ambrel::runModeQueries.isFirstDrawPass = nullptr;
    }
    ambrel::runModeQueries.isFirstDrawPass = savedPass;
}

TEST_F(ShadowTest, ProjectedShadowCoversNeighboursAtMostFiftyTrianglesOnce) {
    RecordingCreature big;
    big.scale = Vector3f{2.0f, 2.0f, 2.0f};  // scaled size 30
    big.position = Vector3f{0.0f, 0.0f, 0.0f};
    big.drawGroundShadow(gfx_);
    ASSERT_GT(gfx_.polygons.size(), 1u);
    EXPECT_LE(gfx_.polygons.size(), 50u);
    std::vector<std::vector<float>> seen;
    for (const auto& tri : gfx_.polygons) {
        ASSERT_EQ(tri.vertices.size(), 3u);
        // The x and z of the three corners identify a triangle, since all corners share the height
        // 0.1. Comparing each key with the earlier ones catches a triangle reached again through a
        // different neighbour.
        std::vector<float> key;
        for (const Vector3f& v : tri.vertices) {
            key.push_back(v.x);
            key.push_back(v.z);
        }
        for (const auto& other : seen) EXPECT_NE(other, key);
        seen.push_back(key);
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(tri.vertices[k].y, 0.1f);
            // The creature stands at x = 0, so x is also the offset from it. At size 30 the
            // texture spans 64 units: x = -32 maps to 0, x = 0 to 0.5 and x = 32 to 1.
            EXPECT_NEAR(tri.texCoords[k].s, tri.vertices[k].x * (30.0f / 30.0f) / 64.0f + 0.5f, 1e-5f);
        }
    }
}

TEST_F(CreatureTest, CollisionSphereIsGreenAtLoweredPosition) {
    RecordingGraphics gfx;
    RecordingCreature c;
    c.position = Vector3f{0.0f, 20.0f, 0.0f};
    c.collisionYOffset = 5.0f;
    c.drawCollisionSphere(gfx);
    ASSERT_FALSE(gfx.lines.empty());
    EXPECT_EQ(gfx.lines[0].colour.g, 255);
    EXPECT_EQ(gfx.lines[0].colour.r, 0);
    // The sphere's height is in the matrix, 20 - 5 = 15, while the line's end points are relative
    // to the centre. That is why the length of the start point alone gives the radius.
    EXPECT_FLOAT_EQ(gfx.lines[0].matrix.m[1][3], 15.0f);
    EXPECT_NEAR(gfx.lines[0].from.length(), 16.0f, 1e-4f);  // the map-collision radius
}

}  // namespace
