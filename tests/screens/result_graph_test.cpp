// The day result's graph: points per hour scaled between the day's least and greatest counts, the
// fixed curve without a game, and the mends: at most 16 points for a long day, and an hour the
// table lacks is left out instead of stopping the game.
#include "game/screens/result_graph.h"

#include <gtest/gtest.h>

#include "tests/support/output_capture.h"

namespace ambrel::test {
namespace {

constexpr int kTableHours = 24;

bool countsByHour(int colour, int hour, std::int32_t& count) {
    if (hour < 0 || hour >= 20) return false;  // the table ends at hour 19
    count = colour == 1 ? 100 + hour * 50 : (colour == 0 ? hour : -1);
    return true;
}

TEST(ResultGraph, PointsFollowTheHoursAndTheDaysRange) {
    zen::ResultGraph graph;
    zen::ResultGraphDay day;
    day.hasPlayerState = true;
    day.firstHour = 7;
    day.lastHour = 19;
    day.hourCount = countsByHour;
    StdoutCapture quiet;
    graph.setup(0, 100, 240, 200, day);  // step 20, height 100
    EXPECT_EQ(graph.max, 1050);
    EXPECT_EQ(graph.min, 7);
    ASSERT_EQ(graph.pointCount[1], 13);
    EXPECT_EQ(graph.points[1][0][0], 0);
    EXPECT_EQ(graph.points[1][12][0], 240);
    EXPECT_EQ(graph.points[1][12][1], 100 + (100 - (1050 - 7) * 100 / (1050 - 7)));  // the top
    EXPECT_EQ(graph.points[2][0][1], 100 + 110);                                     // yellow unknown: below
}

TEST(ResultGraph, ALongDayIsCutAt16HoursAndMissingHoursDoNotStop) {
    zen::ResultGraph graph;
    zen::ResultGraphDay day;
    day.hasPlayerState = true;
    day.firstHour = 0;
    day.lastHour = kTableHours + 6;  // 31 hours, most outside the table
    day.hourCount = countsByHour;
    StdoutCapture quiet;
    graph.setup(0, 0, 240, 100, day);
    for (int c = 0; c < zen::ResultGraph::kColours; ++c) EXPECT_LE(graph.pointCount[c], zen::ResultGraph::kMostPoints);
    EXPECT_EQ(graph.pointCount[0], zen::ResultGraph::kMostPoints);

    day.firstHour = 18;
    day.lastHour = 22;  // hours 20-22 are not in the table
    graph.setup(0, 0, 240, 100, day);
    ASSERT_EQ(graph.pointCount[0], 5);
    EXPECT_EQ(graph.counts[0][2], -1);
    EXPECT_EQ(graph.points[0][4][1], 110);
}

TEST(ResultGraph, WithoutAGameTheRedCurveIsFixed) {
    zen::ResultGraph graph;
    zen::ResultGraphDay day;
    day.redCount = 42;
    graph.setup(0, 0, 120, 200, day);
    EXPECT_EQ(graph.max, 42);
    ASSERT_EQ(graph.pointCount[1], zen::ResultGraph::kFixedPoints);
    EXPECT_EQ(graph.points[1][4][0], 40);
    EXPECT_EQ(graph.points[1][4][1], 180);
    EXPECT_EQ(graph.pointCount[0], 0);
}

}  // namespace
}  // namespace ambrel::test
