// The AI occupancy grid, the velocity step on slopes, the fall out of the world, leaving a ledge,
// a tube sticker and disabling sticks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/fast_grid.h"
#include "src/sysBrisel/world/world_hooks.h"
#include "tests/sysBrisel/map_fixtures.h"
#include "tests/sysBrisel/stream_fixtures.h"

namespace {

using ambrel::test::CapturedLog;
using ambrel::test::FloorMapTest;
using ambrel::test::GridMap;
using ambrel::test::RecordingCreature;
using ambrel::test::WorldTest;

// Moves on by one character after each hit, so overlapping matches count too: "aa" is found twice
// in "aaa".
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

using AIGridTest = WorldTest;

// The world is 65536 units wide and a cell is 2^shift units, so shift 7 gives 65536 / 128 = 512
// cells a side and shift 9 gives 128.
TEST_F(AIGridTest, SizeCoversTheWorldAndComesFromTheCurrentHeap) {
    struct Case {
        int shift;
        int size;
    } cases[] = {{7, 512}, {9, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        // Read again for each case, because the grid of the case before may still take up room in
        // the same heap.
        const int usedBefore = system_.heap().used;
        CapturedLog log;
        FastGrid::createAIGrid(c.shift);
        EXPECT_EQ(FastGrid::aiGridSize(), c.size);
        // The whole array and its alignment slack come from the game heap.
        EXPECT_GE(system_.heap().used - usedBefore, c.size * c.size + FastGrid::kGridAlignment);
        const std::uint8_t* first = FastGrid::occupancy(0, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % FastGrid::kGridAlignment, 0u);
        const std::string text = log.take();
        EXPECT_NE(text.find("fastGrid: aiGridSize = " + std::to_string(c.size) +
                            " : total = " + std::to_string(c.size * c.size) + " (KBytes)"),
                  std::string::npos);
        EXPECT_NE(text.find("gridSize = " + std::to_string(c.size) +
                            " : 32768 / gridSize = " + std::to_string(32768 / c.size)),
                  std::string::npos);
        // The corner cells of the world are the grid's corners.
        EXPECT_EQ(FastGrid::aiCellOf(-32768.0f), 0);
        // With shift 7, 32767 + 32768 = 65535 divided by 128 rounds down to 511, the last cell.
        // Position 0 gives 32768 / 128 = 256, the middle.
        EXPECT_EQ(FastGrid::aiCellOf(32767.0f), c.size - 1);
        EXPECT_EQ(FastGrid::aiCellOf(0.0f), c.size / 2);
    }
}

TEST_F(AIGridTest, TheGridIsCountedUnderItsStatisticsLabel) {
    // The statistics must exist before the grid is made, or its allocation would have no label to
    // be counted under.
    MemStat::create();
    FastGrid::createAIGrid(FastGrid::kDefaultAIShift);
    const MemInfo* label = nullptr;
    for (CoreNode* n = MemStat::root()->child; n != nullptr; n = n->next) {
        if (std::string(n->name) == "aiGrid") label = static_cast<MemInfo*>(n);
    }
    ASSERT_NE(label, nullptr);
    // One byte per cell makes 262144 bytes at the default shift. The bound is a minimum, since
    // alignment slack may be counted as well.
    EXPECT_GE(label->bytes, 512 * 512);
    MemStat::destroy();
}

// A cell is 128 units wide here. An observer at 0 is in cell 256 and looks at 255 to 257: a Budl
// at 130 is in 257 and seen, one at 260 is in 258 and not. At -10 it is in cell 255 on both axes,
// so diagonal neighbours count. Cells 0 and 511 are not neighbours, because the grid does not wrap
// round.
TEST_F(AIGridTest, CountedCreaturesOccupyTheirCellAndOthersSeeIt) {
    struct Case {
        const char* name;
        Vector3f counted;   // where a Budl stands
        Vector3f observer;  // where another creature asks
        bool clear;
    } cases[] = {
        {"same cell", {10.0f, 0.0f, 10.0f}, {20.0f, 0.0f, 20.0f}, false},
        {"next cell", {130.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, false},
        {"two cells away", {260.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, true},
        {"diagonal neighbour", {-10.0f, 0.0f, -10.0f}, {10.0f, 0.0f, 10.0f}, false},
        // The observer's neighbours beyond the grid are ignored.
        {"far away at the world's edge", {-32700.0f, 0.0f, 0.0f}, {32700.0f, 0.0f, 0.0f}, true},
        {"observer at the world's edge", {-32700.0f, 0.0f, -32700.0f}, {-32768.0f, 0.0f, -32768.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FastGrid::createAIGrid(FastGrid::kDefaultAIShift);
        FastGrid budl, other;
        // Passing true adds the creature to its cell's count; false only records the cell, so the
        // observer does not block itself.
        budl.updateAICell(c.counted, true);
        other.updateAICell(c.observer, false);
        EXPECT_EQ(other.isAreaClear(), c.clear);
        budl.leaveAICell();
        // Leaving must take back exactly what was counted, or the area would stay occupied with
        // nobody in it.
        EXPECT_TRUE(other.isAreaClear());
    }
}

TEST_F(AIGridTest, CellsOutsideTheGridAreNotClampedToItsBorder) {
    FastGrid::createAIGrid(FastGrid::kDefaultAIShift);
    EXPECT_EQ(FastGrid::occupancy(-1, 0), nullptr);
    // Without a range check on z this would land on byte 512, which belongs to cell (1, 0), and
    // silently read another cell.
    EXPECT_EQ(FastGrid::occupancy(0, 512), nullptr);
    // The byte of cell (x, z) is at x * size + z.
    EXPECT_EQ(FastGrid::occupancy(1, 0) - FastGrid::occupancy(0, 0), 512);
    EXPECT_EQ(FastGrid::occupancy(0, 1) - FastGrid::occupancy(0, 0), 1);
    // A counted creature on the last cell row: its neighbours beyond the grid are not looked at.
    FastGrid edge;
    edge.updateAICell(Vector3f{32767.0f, 0.0f, 32767.0f}, true);
    EXPECT_EQ(edge.aiCellX, 511);
    EXPECT_EQ(*FastGrid::occupancy(511, 511), 1);
    // Counting marks only the creature's own cell. The neighbourhood comes in when an area is
    // asked about, not when a creature is counted.
    EXPECT_EQ(*FastGrid::occupancy(510, 510), 0);
}

TEST_F(AIGridTest, AHeapResetTakesTheGridWithIt) {
    FastGrid::createAIGrid(FastGrid::kDefaultAIShift);
    ASSERT_NE(FastGrid::occupancy(0, 0), nullptr);
    // The grid lives in this heap, so a pointer kept past the reset would refer to memory that can
    // be handed out again.
    gsys->resetHeap(gsys->currentHeap);
    EXPECT_EQ(FastGrid::occupancy(0, 0), nullptr);
    FastGrid budl;
    budl.updateAICell(Vector3f{}, true);
    // With no grid there is no byte to raise, so the creature must not believe it holds one.
    // Otherwise a later leave would take back a count that was not made.
    EXPECT_EQ(budl.occupying, 0);
    // Without a grid nobody is counted: no creature may rest on it.
    EXPECT_FALSE(budl.isAreaClear());
}

// At range 16 two cells apart is still within range and three is not, the same along x and z. A
// range of 0 keeps creatures of the same cell in, and a negative range puts even a diagonal
// neighbour out.
TEST(FastGridRange, OutOfRangeFollowsTheCellRule) {
    struct Case {
        int dx, dz;
        float range;
        bool out;
    } cases[] = {
        {0, 0, 0.0f, false},  {2, 0, 16.0f, false}, {3, 0, 16.0f, true},
        {0, 2, 16.0f, false}, {0, 3, 16.0f, true},  {1, 1, -16.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dz) + " " + std::to_string(c.range));
        FastGrid a, b;
        // The range rule reads cellX and cellZ, which are separate from the aiCellX used for the
        // occupancy grid.
        b.cellX = std::int16_t(c.dx);
        b.cellZ = std::int16_t(c.dz);
        EXPECT_EQ(a.outOfRange(b, c.range), c.out);
    }
}

// A triangle whose plane has the normal n (at the origin) and the sliding code.
CollTriangle slope(Vector3f n, int slideCode) {
    CollTriangle tri;
    // Works in place on the parameter, which is a copy, so callers can pass a direction of any
    // length but zero.
    n.normalise();
    tri.plane.normal = n;
    tri.plane.d = 0.0f;
    // The sliding code sits in the map code from bit 27 upward. Shifting as unsigned avoids signed
    // overflow when a larger code reaches the top bit.
    tri.mapCode = std::int32_t(std::uint32_t(slideCode) << 27);
    return tri;
}

using VelocityStepTest = WorldTest;

TEST_F(VelocityStepTest, SlopesPullByTheirSlidingCodeAndStillCreaturesStay) {
    const float dt = clock_.step();
    constexpr float kGravity = 550.0f;
    struct Case {
        const char* name;
        int code;
        Vector3f target;
        float slopeSpeed;  // the along-plane speed the slope adds, down the slope (< 0: up)
    } cases[] = {
        {"code 1 slides at the gravity step", 1, {}, kGravity * dt * 1.0f},
        {"code 2 slides 2.5 times as fast", 2, {}, kGravity * dt * 2.5f},
        {"code 3 slides like code 1", 3, {}, kGravity * dt * 1.0f},
        {"no code, standing: cancels the slope's pull", 0, {}, -1.0f},
        {"no code, walking: no slope term", 0, {50.0f, 0.0f, 0.0f}, 0.0f},
    };
    // Each triangle stands at the index of its own sliding code, so ground[c.code] picks the
    // matching one. The order must stay 0 to 3.
    const CollTriangle ground[] = {slope({0.0f, 1.0f, 0.5f}, 0), slope({0.0f, 1.0f, 0.5f}, 1),
                                   slope({0.0f, 1.0f, 0.5f}, 2), slope({0.0f, 1.0f, 0.5f}, 3)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCreature creature;
        creature.groundTriangle = const_cast<CollTriangle*>(&ground[c.code]);
        creature.targetVelocity = c.target;
        creature.updateVelocity();
        const Vector3f n = ground[c.code].plane.normal;
        // Down the slope: gravity's part along the plane.
        Vector3f down{0.0f - n.x * -n.y, -1.0f - n.y * -n.y, 0.0f - n.z * -n.y};
        // normalise() makes the vector unit length and returns the length it had. For this slope,
        // (0, -0.2, 0.4) gives about 0.447, the share of gravity that acts along the plane.
        const float fallAlong = down.normalise();
        const Vector3f v = creature.velocity;
        // The sign of slopeSpeed selects the check. Only a positive value is the expected speed
        // itself; -1 and 0 just name the other two cases.
        if (c.slopeSpeed > 0.0f) {
            EXPECT_NEAR(v.x * down.x + v.y * down.y + v.z * down.z, c.slopeSpeed, 1e-3f);
        } else if (c.slopeSpeed < 0.0f) {
            // One frame of gravity along the plane, taken back: with the move's gravity it nets zero.
            EXPECT_NEAR(v.x * down.x + v.y * down.y + v.z * down.z, -kGravity * dt * fallAlong, 1e-3f);
            Vector3f after{v.x, v.y - kGravity * dt, v.z};
            EXPECT_NEAR(after.x * down.x + after.y * down.y + after.z * down.z, 0.0f, 1e-3f);
        } else {
            // Only the response to the target, which follows the plane.
            EXPECT_NEAR(v.x * n.x + v.y * n.y + v.z * n.z, 0.0f, 1e-3f);
            EXPECT_GT(v.x, 0.0f);
        }
    }
}

TEST_F(VelocityStepTest, ACaptainSlippingSaysSo) {
    const CollTriangle ground = slope({0.0f, 1.0f, 0.5f}, 1);
    RecordingCreature navi;
    // The slip message goes with this kind of creature, and sliding code 1 under its feet provides
    // the slip.
    navi.objType = ObjectKind::Navi;
    navi.groundTriangle = const_cast<CollTriangle*>(&ground);
    CapturedLog log;
    navi.updateVelocity();
    EXPECT_NE(log.take().find("navi slip!"), std::string::npos);
}

class LedgeCreature : public RecordingCreature {
public:
    // Stores what it was told instead of reacting, so a test can check both the number of calls
    // and their arguments.
    void ledgeCallback(float distance, float threshold) override {
        ++ledges;
        lastDistance = distance;
        lastThreshold = threshold;
    }
    int ledges = 0;
    float lastDistance = 0.0f;
    float lastThreshold = 0.0f;
};

class LedgeTest : public WorldTest {
protected:
    // Four cells of 64 units make 256, centred on the origin, so the map runs from -128 to 128.
    GridMap map_{4, 64.0f};
};

TEST_F(LedgeTest, LeavingTheGroundOverAnOpenEdgeIsALedgeAndOverAJoinedOneIsNot) {
    struct Case {
        const char* name;
        Vector3f at;   // where the creature is after leaving the ground (high above it)
        int triangle;  // the ground it stood on
        bool ledge;
    } cases[] = {
        // The first triangle of the corner cell; beyond x -128 there is no neighbour.
        {"over the map's outer edge", {-140.0f, 400.0f, -100.0f}, 0, true},
        {"onto the joined flat neighbour", {-90.0f, 400.0f, -90.0f}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LedgeCreature creature;
        creature.position = c.at;
        creature.mapRadius = 5.0f;
        // Together with the ground flag this is the state of a creature that stood on the triangle
        // one frame ago. At height 400 the move finds no ground, which is what starts the ledge
        // check.
        creature.lastGroundTriangle = &map_.triangle(c.triangle);
        creature.flags |= Creature::kOnGround;
        creature.moveAndCollide(clock_.step());
        EXPECT_EQ(creature.groundTriangle, nullptr);
        // The remembered triangle is dropped in both cases, so one departure cannot be reported
        // again in the next frame.
        EXPECT_EQ(creature.lastGroundTriangle, nullptr);
        EXPECT_EQ(creature.flags & Creature::kOnGround, 0u);
        EXPECT_EQ(creature.ledges, c.ledge ? 1 : 0);
        if (c.ledge) {
            // The threshold is passed as the cosine of 90 degrees, so it is practically zero and
            // not an angle.
            EXPECT_NEAR(creature.lastThreshold, std::cos(90.0f * 3.14159265f / 180.0f), 1e-5f);
            // The edge crossed is the one the creature is farthest outside of: 12 units past x -128.
            EXPECT_NEAR(creature.lastDistance, -12.0f, 1e-3f);
        }
    }
}

using FallOutTest = FloorMapTest;

TEST_F(FallOutTest, BelowTheWorldBudlDiePelletsComeBackAndOthersDie) {
    struct Case {
        const char* name;
        int kind;
        bool killed;
        const char* line;
        std::size_t lines;
        int falls;  // counted by the Budl's fall counter
    } cases[] = {
        {"a Budl", ObjectKind::Budl, true, "fall budl", 1, 1},
        {"a pellet", ObjectKind::Pellet, false, "++++ PELLET (kinoko) FALL !!!!!!!", 20, 0},
        {"an enemy", ObjectKind::Teki, true, "fall budl", 0, 0},
    };
    // The hooks are global, so the originals are kept and put back after the loop, before later
    // tests can call these replacements.
    const WorldHooks saved = worldHooks();
    // Static, so the hook's lambda can reach it without a capture. It therefore outlives a case
    // and is set back to zero in each one.
    static int falls = 0;
    worldHooks().countBudlFall = [](Creature&) { ++falls; };
    worldHooks().pelletName = [](Creature&) { return "kinoko"; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        falls = 0;
        RecordingCreature creature;
        creature.objType = c.kind;
        // One unit below the limit at -2000; the last check uses one unit above it.
        creature.position = Vector3f{20.0f, -2001.0f, 10.0f};
        CapturedLog log;
        creature.moveAndCollide(clock_.step());
        EXPECT_EQ(creature.has("doKill"), c.killed);
        // The number of lines matters too: the pellet's message is expected 20 times for one fall,
        // and the enemy dies without the Budl's line.
        EXPECT_EQ(count(log.take(), c.line), c.lines);
        EXPECT_EQ(falls, c.falls);
        if (!c.killed) {
            // A pellet is not lost but set down 30 units above the floor, from where it can drop
            // back onto it.
            EXPECT_NEAR(creature.position.y, kFloorY + 30.0f, 1e-3f);
        }
    }
    worldHooks() = saved;
    // Just above the line nothing happens.
    RecordingCreature safe;
    safe.position = Vector3f{20.0f, -1999.0f, 10.0f};
    safe.moveAndCollide(clock_.step());
    EXPECT_FALSE(safe.has("doKill"));
}

class TubeStickTest : public WorldTest {
protected:
    // Builds a tube of radius 5 from x 0 to x 100: the first part links to the second by index,
    // and both name the info that holds them.
    TubeStickTest() {
        parts_[0].type = CollPart::kTubeToNext;
        parts_[0].next = 1;
        parts_[0].centre = Vector3f{0.0f, 0.0f, 0.0f};
        parts_[0].radius = 5.0f;
        parts_[1].centre = Vector3f{100.0f, 0.0f, 0.0f};
        parts_[1].radius = 5.0f;
        for (CollPart& p : parts_) p.owner = &info_;
        info_.parts = parts_;
        info_.partCount = 2;
        target_.collInfo = &info_;
    }
    // The target is declared last and so destroyed first, while the info and parts it points to
    // still exist.
    CollPart parts_[2];
    CollInfo info_;
    RecordingCreature target_;
};

TEST_F(TubeStickTest, ASlidingStickerStaysOnTheSurfaceAndFallsOffPastTheEnd) {
    RecordingCreature sticker;
    sticker.position = Vector3f{50.0f, 8.0f, 0.0f};
    sticker.startStickPart(&target_, &parts_[0]);
    ASSERT_EQ(sticker.stickTarget, &target_);
    // On a tube, x of the offset is the place along the axis as a fraction of its length: 50 of
    // 100 gives 0.5.
    EXPECT_NEAR(sticker.stickOffset.x, 0.5f, 1e-4f);

    // Across the axis the velocity is dropped; along it the sticker slides and stays on the surface.
    sticker.velocity = Vector3f{30.0f, 0.0f, 300.0f};
    sticker.stickUpdate();
    EXPECT_EQ(sticker.stickTarget, &target_);
    EXPECT_NEAR(sticker.position.z, 0.0f, 1e-3f);
    EXPECT_NEAR(std::hypot(sticker.position.y, sticker.position.z), 5.0f, 1e-3f);
    // Only the speed of 30 along the axis counts, so one step adds 30 * dt / 100 to the fraction.
    EXPECT_NEAR(sticker.stickOffset.x, (50.0f + 30.0f * clock_.step()) / 100.0f, 1e-3f);

    // Past the tube's end it lets go.
    sticker.velocity = Vector3f{3000.0f, 0.0f, 0.0f};
    // Nearly half the tube is left, about 50 units. At speed 3000 one step passes the end only if
    // it lasts longer than about 0.0165 seconds.
    sticker.stickUpdate();
    EXPECT_EQ(sticker.stickTarget, nullptr);
    EXPECT_EQ(target_.stickers, nullptr);
}

TEST_F(TubeStickTest, DisableStickDeactivatesEveryPartOrSaysNothingIsDone) {
    // The part has to start out active or stickable, or finding it inactive below would prove
    // nothing.
    ASSERT_TRUE(parts_[0].isStickable() || parts_[0].active == 1);
    target_.disableStick();
    for (const CollPart& p : parts_) EXPECT_EQ(p.active, 0);
    EXPECT_FALSE(parts_[0].isStickable());

    struct Case {
        const char* name;
        bool withInfo;
    } cases[] = {{"no collision info", false}, {"collision info without parts", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An info with no parts must take the same way out as a missing one: there is nothing to
        // deactivate, and the log says so.
        CollInfo empty;
        RecordingCreature bare;
        if (c.withInfo) bare.collInfo = &empty;
        CapturedLog log;
        bare.disableStick();
        EXPECT_NE(log.take().find("Creature: disableStick * nothing is done"), std::string::npos);
    }
}

}  // namespace
