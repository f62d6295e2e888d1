/*
 * Exercises route finding over way points that link to each other by index: the searches, the
 * slots that spread a search over frames, the conversion of stage data and the debug drawing. A
 * finder works on an array of points and writes the route into the caller's buffer, returning the
 * number of points, 0 for no way. The searches also obey static route flags, an avoided index and
 * replaceable mode queries, which the main fixture resets around its tests. The manager's update
 * advances the slots, static as well, on the points of its default group.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/world/path_finder.h"
#include "src/sysBrisel/world/route_group.h"
#include "src/sysBrisel/world/route_mgr.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/recording_graphics.h"
#include "tests/sysBrisel/stream_fixtures.h"
#include "tests/sysBrisel/world_fixtures.h"

namespace {

using ambrel::test::CapturedLog;
using ambrel::test::Panic;
using ambrel::test::PanicCatcher;
using ambrel::test::panicMessageOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Route = std::vector<int>;

constexpr int kBuffer = 16;

// Takes at most eight links, the room a way point has; places not given keep the point's default,
// which the searches take for no link.
WayPoint point(int index, float x, float z, std::initializer_list<int> links) {
    WayPoint p;
    p.index = index;
    p.position = Vector3f{x, 0.0f, z};
    int i = 0;
    for (int l : links) p.links[i++] = l;
    return p;
}

// Six points: 0 in the middle, 1 and 2 equally far towards 5, 3 and 4 a detour round the west and
// north, with 4 the lake.
//
//          4
//   3   0     5
//        1 2
std::vector<WayPoint> sixPoints() {
    // Every link has its counterpart, so the graph can be walked both ways. From 0 to 5 the ways
    // through 1 and through 2 are both 223.6 long; from 0 to 4 the way through 3 is 382.8 and the
    // one through 1 and 5 is 447.2.
    return {point(0, 0, 0, {1, 2, 3}), point(1, 100, 50, {0, 5}),  point(2, 100, -50, {0, 5}),
            point(3, -100, 0, {0, 4}), point(4, 100, 200, {3, 5}), point(5, 200, 0, {1, 2, 4})};
}

class RouteTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // All of this is static, so what one test leaves would steer the next. Running it at teardown
    // too lets go of the slots before the fixture's path buffers are destroyed.
    static void reset() {
        PathFinder::routeFlags = 0;
        PathFinder::avoidedIndex = -1;
        AsyncPathFinder::releaseAll();
        ambrel::runModeQueries = {};
    }

    static Route route(const PathEntry* buffer, int length) {
        Route r;
        for (int i = 0; i < length; ++i) r.push_back(buffer[i].index);
        return r;
    }

    // The same size goes to the finder and to the buffer, because the finder fills up to that many
    // entries.
    Route find(std::vector<WayPoint>& points, int start, int goal, bool allowClosed, bool shortest,
               int bufferSize = kBuffer) {
        PathFinder finder(points.data(), static_cast<int>(points.size()), bufferSize);
        std::vector<PathEntry> buffer(static_cast<std::size_t>(bufferSize));
        CapturedLog log;
        const int n = shortest ? finder.findPathShortest(buffer.data(), start, goal, allowClosed)
                               : finder.findPathDepth(buffer.data(), start, goal, allowClosed);
        log_ = log.take();
        return route(buffer.data(), n);
    }

    std::string log_;
};

TEST_F(RouteTest, BothSearchesOnTheSixPointGraph) {
    struct Case {
        const char* name;
        int start;
        int goal;
        std::vector<int> closed;
        std::vector<int> water;
        std::uint16_t flags;
        int avoided;
        bool allowClosed;
        Route depth;
        Route shortest;
    };
    // In the greedy case the depth search goes from 0 to 1, the neighbour nearest to 4 (150 units,
    // against 250 from 2 and 282.8 from 3), and reaches 4 by way of 5. It keeps the first way that
    // works, while the shortest search compares whole lengths.
    const Case cases[] = {
        {"start equal to goal", 3, 3, {}, {}, 0, -1, false, {3}, {3}},
        {"equal costs take the lower link", 0, 5, {}, {}, 0, -1, false, {0, 1, 5}, {0, 1, 5}},
        {"closed points are passed by", 0, 5, {1, 2}, {}, 0, -1, false, {0, 3, 4, 5}, {0, 3, 4, 5}},
        {"closed points allowed", 0, 5, {1, 2}, {}, 0, -1, true, {0, 1, 5}, {0, 1, 5}},
        {"water is avoided even when it is the only way",
         0,
         5,
         {1, 2},
         {4},
         PathFinder::kAvoidWater,
         -1,
         false,
         {},
         {}},
        {"water is crossed unless avoided", 0, 5, {1, 2}, {4}, 0, -1, false, {0, 3, 4, 5}, {0, 3, 4, 5}},
        {"the avoided point", 0, 5, {}, {}, PathFinder::kAvoidPoint, 1, false, {0, 2, 5}, {0, 2, 5}},
        {"the avoided index counts only with its flag", 0, 5, {}, {}, 0, 1, false, {0, 1, 5}, {0, 1, 5}},
        {"greedy depth search against the shortest way", 0, 4, {}, {}, 0, -1, false, {0, 1, 5, 4}, {0, 3, 4}},
        {"no way", 0, 5, {1, 2, 4}, {}, 0, -1, false, {}, {}},
    };
    for (const Case& c : cases) {
        for (const bool shortest : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (shortest ? " (shortest)" : " (depth)"));
            // Built anew for each search, since the lines below close points and mark water in
            // place.
            std::vector<WayPoint> points = sixPoints();
            for (int i : c.closed) points[static_cast<std::size_t>(i)].enabled = 0;
            for (int i : c.water) points[static_cast<std::size_t>(i)].flags |= WayPoint::kInWater;
            PathFinder::routeFlags = c.flags;
            PathFinder::avoidedIndex = c.avoided;
            EXPECT_EQ(find(points, c.start, c.goal, c.allowClosed, shortest), shortest ? c.shortest : c.depth);
        }
    }
}

TEST_F(RouteTest, AvoidingWaterIsAnnounced) {
    std::vector<WayPoint> points = sixPoints();
    PathFinder::routeFlags = PathFinder::kAvoidWater;
    find(points, 0, 5, false, false);
    // The message names the goal before the start.
    EXPECT_THAT(log_, HasSubstr("routeMgr: *** AVOID_WATER ROUTE FINDING START (5 - 0)"));
}

TEST_F(RouteTest, TheModeChoosesTheSearch) {
    // Static, so that the lambdas can read them without a capture. Either mode on its own is
    // enough to choose the shortest search, recognised by the route through 3.
    static bool twoCaptains = false;
    static bool mission = false;
    ambrel::runModeQueries.isTwoCaptainMode = [] { return twoCaptains; };
    ambrel::runModeQueries.missionActive = [] { return mission; };
    struct Case {
        bool twoCaptains;
        bool mission;
        Route route;
    };
    for (const Case& c :
         {Case{false, false, {0, 1, 5, 4}}, Case{true, false, {0, 3, 4}}, Case{false, true, {0, 3, 4}}}) {
        twoCaptains = c.twoCaptains;
        mission = c.mission;
        std::vector<WayPoint> points = sixPoints();
        PathFinder finder(points.data(), 6, kBuffer);
        PathEntry buffer[kBuffer];
        EXPECT_EQ(route(buffer, finder.findPath(buffer, 0, 4, false)), c.route);
    }
}

TEST_F(RouteTest, ARouteLongerThanTheBuffer) {
    std::vector<WayPoint> points = sixPoints();
    // A route that does not fit is not cut off: the caller gets the same answer as for no way at
    // all.
    EXPECT_EQ(find(points, 0, 4, false, true, 2), Route{});  // the shortest way has three points
    EXPECT_EQ(find(points, 0, 4, false, true, 3), (Route{0, 3, 4}));
    // The depth search backtracks from the long way it tries first to one that fits.
    EXPECT_EQ(find(points, 0, 4, false, false, 3), (Route{0, 3, 4}));
    EXPECT_THAT(log_, HasSubstr("@@ backtrack (full buffer ptr=3 buffSize=3)"));
}

TEST_F(RouteTest, SelectWayClearsLinksThatCanNeverBeTaken) {
    std::vector<WayPoint> points = sixPoints();
    points[0].links[3] = 0;  // to itself: skipped
    points[3].enabled = 0;
    PathFinder finder(points.data(), 6, kBuffer);
    PathEntry entry{0, 0xFF};
    const PathEntry path[] = {{1, 0}};
    // The result is the link's place in the point's list, not a point index: place 1 leads to
    // point 2.
    EXPECT_EQ(finder.selectWay(entry, 5, path, 1, false), 1);  // 1 is on the path already
    // The mask has one bit per link. 0xFF less bit 2 and bits 4 to 7 leaves 0x0B: the links to
    // point 1 and to the point itself are skipped but keep their bits, and the chosen link's bit
    // is still set as well.
    EXPECT_EQ(entry.untried, 0x0B);                            // links 2 (closed) and 4-7 (none) cleared
}

TEST_F(RouteTest, FarCandidatesAreNeverChosen) {
    // The only way to point 2 leads over point 1, 128000 units off. That link is open and untried,
    // yet the result is -1, as if there were nothing to take.
    std::vector<WayPoint> points = {point(0, 0, 0, {1}), point(1, 128000, 0, {0, 2}), point(2, 0, 0, {1})};
    PathFinder finder(points.data(), 3, kBuffer);
    PathEntry entry{0, 0x01};
    EXPECT_EQ(finder.selectWay(entry, 2, nullptr, 0, false), -1);
}

TEST_F(RouteTest, LinksOutsideTheGroupAreFatal) {
    std::vector<WayPoint> points = sixPoints();
    // Valid indexes are 0 to 5. The depth search panics on a bad link or start, while the shortest
    // search ignores the bad link, goes 0, 2, 5 and answers a bad start or goal with 0.
    points[0].links[0] = 6;
    PathFinder finder(points.data(), 6, kBuffer);
    PathEntry buffer[kBuffer];
    EXPECT_THAT(panicMessageOf([&] { finder.findPathDepth(buffer, 0, 5, false); }), HasSubstr("no getwaypoint!"));
    EXPECT_THAT(panicMessageOf([&] { finder.findPathDepth(buffer, 9, 5, false); }), HasSubstr("wp is null!"));
    EXPECT_EQ(finder.findPathShortest(buffer, 0, 5, false), 3);  // the shortest path passes such links by
    EXPECT_EQ(finder.findPathShortest(buffer, 0, 9, false), 0);
    EXPECT_EQ(finder.findPathShortest(buffer, -1, 5, false), 0);
}

// A line of points, each linked to both neighbours; the depth search walks it one point a step.
class AsyncRouteTest : public RouteTest {
protected:
    static constexpr int kLength = 100;
    static constexpr int kSlotBuffer = 128;

    void SetUp() override {
        RouteTest::SetUp();
        for (int i = 0; i < kLength; ++i)
            line_.push_back(point(i, 10.0f * i, 0, {i - 1, i + 1 < kLength ? i + 1 : -1}));
        // The manager reads the points through this pointer and does not copy them: a later test
        // marks water in line_ and the search sees it. The vector must therefore not grow after
        // this call.
        mgr_.addGroup(FourCharId("test"), line_.data(), kLength);
    }

    // Queues a search whose first path entry carries the start. The slot holds a bare pointer, so
    // the buffer has to outlive it; adding further buffers may move the inner vectors but not
    // their storage, which keeps earlier pointers valid.
    void addSlot(int handle, int start, int goal, std::uint16_t flags = 0) {
        AsyncPathFinder slot;
        buffers_.emplace_back(kSlotBuffer);
        slot.path = buffers_.back().data();
        slot.path[0] = PathEntry{start, 0};
        slot.goal = goal;
        slot.handle = handle;
        slot.routeFlags = flags;
        ASSERT_TRUE(AsyncPathFinder::add(slot));
    }

    std::vector<WayPoint> line_;
    std::vector<std::vector<PathEntry>> buffers_;
    RouteMgr mgr_{4, kSlotBuffer};
};

TEST_F(AsyncRouteTest, SlotsShareTheFramesStepBudget) {
    for (int handle : {1, 2, 3}) addSlot(handle, 0, kLength - 1);
    CapturedLog log;
    // Walking from 0 to 99 takes 99 steps of one point each. The first update gives every slot 85
    // and the second finishes them; a slot alone has 256 and needs one update.
    mgr_.update();
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(AsyncPathFinder::slots[s].top, 85) << s;  // 256 / 3 steps each
        EXPECT_EQ(AsyncPathFinder::slots[s].state, AsyncPathFinder::kSearching);
    }
    mgr_.update();
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(AsyncPathFinder::slots[s].state, AsyncPathFinder::kFound);
        EXPECT_EQ(AsyncPathFinder::slots[s].result, kLength);
        EXPECT_EQ(AsyncPathFinder::slots[s].path[kLength - 1].index, kLength - 1);
    }
    EXPECT_THAT(log.take(), HasSubstr("routeMgr: OK FOUND!"));

    AsyncPathFinder::releaseAll();
    addSlot(4, 0, kLength - 1);
    mgr_.update();  // a slot alone has the whole budget
    EXPECT_EQ(AsyncPathFinder::slots[0].state, AsyncPathFinder::kFound);
}

TEST_F(AsyncRouteTest, EachSlotSearchesUnderItsOwnRouteFlags) {
    // Point 50 is the only connection between the two halves of the line, so the slot that avoids
    // water cannot get from 40 to 60, while the other finds all 21 points.
    line_[50].flags = WayPoint::kInWater;
    PathFinder::routeFlags = PathFinder::kAvoidPoint;
    addSlot(1, 40, 60, PathFinder::kAvoidWater);
    addSlot(2, 40, 60);
    CapturedLog log;
    mgr_.update();
    EXPECT_EQ(AsyncPathFinder::slots[0].state, AsyncPathFinder::kGivenUp);
    EXPECT_EQ(AsyncPathFinder::slots[0].result, AsyncPathFinder::kGaveUpResult);
    EXPECT_EQ(AsyncPathFinder::slots[1].state, AsyncPathFinder::kFound);
    EXPECT_EQ(AsyncPathFinder::slots[1].result, 21);
    // Whatever flags the slots search under, the update must leave the shared ones as it found
    // them.
    EXPECT_EQ(PathFinder::routeFlags, PathFinder::kAvoidPoint);
    EXPECT_THAT(log.take(), HasSubstr("routeMgr: GIVE UP"));
}

TEST_F(AsyncRouteTest, ReleaseMovesLaterSlotsDown) {
    for (int handle : {7, 8, 9}) addSlot(handle, 0, 5);
    AsyncPathFinder::release(42);  // not present: nothing changes
    EXPECT_EQ(AsyncPathFinder::slotCount, 3);
    // Slots stay packed and in order, so 9 takes the place of 8: the handle identifies a search,
    // its slot number does not.
    AsyncPathFinder::release(8);
    ASSERT_EQ(AsyncPathFinder::slotCount, 2);
    EXPECT_EQ(AsyncPathFinder::slots[0].handle, 7);
    EXPECT_EQ(AsyncPathFinder::slots[1].handle, 9);
}

TEST_F(AsyncRouteTest, OnlyTheDefaultGroupIsAdvanced) {
    RouteMgr other(2, kSlotBuffer);
    other.addGroup(FourCharId("abcd"), line_.data(), kLength);
    addSlot(1, 0, 5);
    // The slot is waiting, but this manager has no group under the default id, the four characters
    // test, so the search does not move from its start.
    other.update();
    EXPECT_EQ(AsyncPathFinder::slots[0].top, 0);
    EXPECT_EQ(other.getPathFinder(FourCharId("test")), nullptr);
    EXPECT_NE(other.getPathFinder(FourCharId("abcd")), nullptr);
    EXPECT_EQ(RouteMgr::kDefaultGroup.value, 0x74657374u);
}

TEST_F(RouteTest, StageRouteGroupsBecomeWayPoints) {
    RouteGroup group;
    group.id = FourCharId("test").value;
    RoutePoint a, b, c;
    a.pos = Vector3f{1, 2, 3};
    b.state = 0;
    // A stage point's own index is not carried over: the way point gets its place in the group's
    // list, so c becomes 2. Link targets are pointers and turn into such places as well, with -1
    // filling the unused links.
    c.index = 7;
    for (RoutePoint* p : {&a, &b, &c}) group.points.add(p);
    RouteLink ab, ac, ca;
    ab.target = &b;
    ac.target = &c;
    ca.target = &a;
    a.links.add(&ab);
    a.links.add(&ac);
    c.links.add(&ca);
    Shape stage;
    stage.routeGroups.add(&group);

    RouteMgr mgr(2, kBuffer);
    mgr.addGroups(stage);
    ASSERT_EQ(mgr.groupCount, 1);
    const RouteMgr::Group& g = mgr.groups[0];
    ASSERT_EQ(g.count, 3);
    EXPECT_EQ(g.points[0].position.z, 3.0f);
    EXPECT_THAT(g.points[0].links, ElementsAre(1, 2, -1, -1, -1, -1, -1, -1));
    EXPECT_EQ(g.points[1].enabled, 0);
    EXPECT_EQ(g.points[2].index, 2);
    EXPECT_EQ(g.points[2].links[0], 0);
    EXPECT_NE(mgr.getPathFinder(RouteMgr::kDefaultGroup), nullptr);
}

// A stage point whose highest ground triangle carries attribute 5 (water) is marked, so that
// searches avoiding water go around it; without the map nothing is marked.
TEST(StageRouteWater, PointsOverWaterAreMarked) {
    ambrel::test::ScopedTestSystem system;
    ambrel::test::GridMap map(2, 100.0f);
    // The attribute sits in the top three bits. The shift is done unsigned because 5 << 29 does
    // not fit a signed 32-bit int.
    map.triangle(0).mapCode = static_cast<int>(5u << 29);  // the lower left half of cell (0, 0)
    map.triangle(1).mapCode = static_cast<int>(4u << 29);
    RouteGroup group;
    group.id = FourCharId("test").value;
    RoutePoint wet, dry, otherAttribute;
    wet.pos = Vector3f{-90.0f, 0.0f, -90.0f};
    dry.pos = Vector3f{90.0f, 0.0f, 90.0f};
    // In the same cell as wet but in its other half, triangle 1, whose attribute 4 does not count
    // as water.
    otherAttribute.pos = Vector3f{-10.0f, 0.0f, -10.0f};
    for (RoutePoint* p : {&wet, &dry, &otherAttribute}) group.points.add(p);
    Shape stage;
    stage.routeGroups.add(&group);
    for (MapMgr* withMap : {mapMgr, static_cast<MapMgr*>(nullptr)}) {
        RouteMgr mgr(1, kBuffer);
        mgr.addGroups(stage, withMap);
        const WayPoint* points = mgr.groups[0].points;
        EXPECT_EQ(points[0].flags & WayPoint::kInWater, withMap != nullptr ? WayPoint::kInWater : 0u);
        EXPECT_EQ(points[1].flags & WayPoint::kInWater, 0u);
        EXPECT_EQ(points[2].flags & WayPoint::kInWater, 0u);
    }
}

}  // namespace

// Counts the labels instead of drawing them; lines are recorded by the base.
class LabelCountingGraphics : public ambrel::test::RecordingGraphics {
public:
    int printAt(Font*, const Vector3f*, int, int, const char*, ...) override {
        ++labels;
        return 0;
    }
    int labels = 0;
};

TEST(RouteDebugDraw, EveryPointGetsAMarkerAndEveryLinkALabelledLine) {
    std::vector<WayPoint> points = sixPoints();
    points[3].enabled = 0;
    RouteMgr mgr{2, 16};
    mgr.addGroup(RouteMgr::kDefaultGroup, points.data(), static_cast<int>(points.size()));
    LabelCountingGraphics gfx;
    mgr.drawWayPoints(gfx);
    int links = 0;
    for (const WayPoint& p : points) {
        for (int l : p.links) links += l >= 0 ? 1 : 0;
    }
    // The graph has 14 link entries, each direction counted, so 6 points give 20 lines and 20
    // labels.
    EXPECT_EQ(static_cast<int>(gfx.lines.size()), static_cast<int>(points.size()) + links);
    EXPECT_EQ(gfx.labels, static_cast<int>(points.size()) + links);
    // The closed point's marker is drawn at half intensity, the open ones at full.
    EXPECT_EQ(gfx.lines[0].colour.r, 255);
    // A point's marker is followed by the lines of its links, so the marker of point 3 comes after
    // 3 markers and 3 + 2 + 2 links: index 10.
    int closedMarker = 0;
    for (int i = 0; i < 3; ++i) {
        for (int l : points[i].links) closedMarker += l >= 0 ? 1 : 0;
    }
    EXPECT_EQ(gfx.lines[3 + closedMarker].colour.r, 128);
}

TEST(RouteDebugDraw, NothingWithoutTheDefaultGroup) {
    std::vector<WayPoint> points = sixPoints();
    RouteMgr mgr{2, 16};
    mgr.addGroup(FourCharId("othr"), points.data(), static_cast<int>(points.size()));
    LabelCountingGraphics gfx;
    mgr.drawWayPoints(gfx);
    EXPECT_TRUE(gfx.lines.empty());
    EXPECT_EQ(gfx.labels, 0);
}

// Records the formatted texts printed at screen positions and the points drawn.
class InfoGraphics : public ambrel::test::RecordingGraphics {
public:
    void print(Font* font, int x, int y, const char* format, ...) override {
        // Formatted at once, because the arguments are valid only during the call; text past 255
        // characters is cut.
        char text[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        prints.push_back({font, x, y, text});
    }
    int printAt(Font*, const Vector3f*, int, int, const char*, ...) override { return 0; }
    void drawPoints(const Vector3f* points, int count) override { marks.insert(marks.end(), points, points + count); }

    struct Print {
        Font* font;
        int x, y;
        std::string text;
    };
    std::vector<Print> prints;
    std::vector<Vector3f> marks;
};

TEST(RouteGroupInfo, InfoLineNamesTheGroupOneLineFurtherDown) {
    struct Case {
        const char* name;
        const char* label;  // null: the group's default name
        int line;
        const char* text;
    } cases[] = {
        {"a new group", nullptr, 0, "route [ sample route ]"},
        {"a named group further down", "bridge way", 24, "route [ bridge way ]"},
        {"an empty name", "", -12, "route [  ]"},
    };
    Font* const savedFont = gsys->consoleFont;
    gsys->consoleFont = reinterpret_cast<Font*>(&gsys);  // any font: only handed through
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteGroup group;
        if (c.label != nullptr) std::snprintf(group.label, sizeof group.label, "%s", c.label);
        InfoGraphics gfx;
        int line = c.line;
        // Called through the node's own slot, as the debug screen walks its nodes.
        EditNode& node = group;
        node.infoLine(gfx, line);
        EXPECT_EQ(line, c.line + EditNode::kInfoLineHeight);
        ASSERT_EQ(gfx.prints.size(), 1u);
        EXPECT_EQ(gfx.prints[0].text, c.text);
        EXPECT_EQ(gfx.prints[0].x, 0);
        // The line is moved on first and the text printed at the new height, so a start of 24
        // prints at 24 plus the line height.
        EXPECT_EQ(gfx.prints[0].y, line);
        EXPECT_EQ(gfx.prints[0].font, gsys->consoleFont);
    }
    gsys->consoleFont = savedFont;
}

TEST(RouteDebugDraw, EveryLinkIsMarkedAFifthOfTheWayAlong) {
    WayPoint points[2];
    points[0].position = Vector3f{0.0f, 0.0f, 0.0f};
    points[1].position = Vector3f{100.0f, 20.0f, -50.0f};
    for (int& l : points[0].links) l = -1;
    for (int& l : points[1].links) l = -1;
    points[0].links[0] = 1;
    points[0].enabled = points[1].enabled = 1;
    RouteMgr mgr{2, 16};
    mgr.addGroup(RouteMgr::kDefaultGroup, points, 2);
    InfoGraphics gfx;
    mgr.drawWayPoints(gfx);
    ASSERT_EQ(gfx.marks.size(), 1u);
    EXPECT_NEAR(gfx.marks[0].x, 20.0f, 1e-4f);
    // A fifth of (100, 20, -50) is (20, 4, -10); the other 30 is the height by which the mark is
    // raised.
    EXPECT_NEAR(gfx.marks[0].y, 30.0f + 4.0f, 1e-4f);
    EXPECT_NEAR(gfx.marks[0].z, -10.0f, 1e-4f);
}
