// Scene and route text read into records: defaults, first-statement rules, lights and fog,
// the missing model refusal and the shapes of link blocks.
#include "maplib/gameformats/scene_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/mod_writer.h"

namespace ambrel {
namespace {

// The statement has no line end after it: the end of the text closes it as well.
TEST(SceneReader, MapFileAloneGivesDefaults) {
    SceneInfo scene;
    std::string error;
    ASSERT_TRUE(parseScene("map_file stages/test/map.mod", scene, error)) << error;
    EXPECT_EQ(scene.mapFile, "stages/test/map.mod");
    EXPECT_EQ(scene.naviStart[0], 0.0f);
    EXPECT_EQ(scene.naviStart[1], 0.0f);
    EXPECT_EQ(scene.dayMultiply, 1.0f);
    EXPECT_TRUE(scene.timeSettings.empty());
}

TEST(SceneReader, FirstTopLevelStatementsCount) {
    SceneInfo scene;
    std::string error;
    ASSERT_TRUE(
        parseScene("blk {\nmap_file inner.mod\n}\nmap_file a.mod\nmap_file b.mod\nnavi_start 100\n"
                   "day_multiply\nday_multiply 3",
                   scene, error));
    // The name inside blk comes first in the text but is nested, so it is passed over; of the two
    // at top level, a.mod wins.
    EXPECT_EQ(scene.mapFile, "a.mod");
    EXPECT_EQ(scene.naviStart[0], 100.0f);
    EXPECT_EQ(scene.naviStart[1], 0.0f);
    // The bare day_multiply is the first statement of that name, so it uses up the choice: the
    // default 1 stays and the later 3 is not read.
    EXPECT_EQ(scene.dayMultiply, 1.0f);
}

// Has no map_file on purpose, and mixes full, empty and missing blocks with short value lists.
const char* const kLitScene = R"(// stage
dayMgr {
  timesetting 0 {
    light 0 {
      type 2.9
      attach -1.5
      fov 30
      position 1 2 3
      direction 0 -1
      colour 128 64 32
    }
    light 1 {
      type 1
    }
    light
    ambient { colour 10 20 30 40 }
    fog {
      colour 1 2 3
      dist 100 900
    }
    fog { colour 9 }
  }
  timesetting 1
  timesetting 2 { }
}
)";

TEST(SceneReader, LightsAmbientAndFog) {
    SceneInfo scene;
    std::string error;
    // The refusal does not discard what was read: the time settings are still in scene for the
    // checks below.
    EXPECT_FALSE(parseScene(kLitScene, scene, error));
    EXPECT_EQ(error, "no tiene map_file");
    ASSERT_EQ(scene.timeSettings.size(), 2u);  // a timesetting without a block adds none
    const SceneTimeSetting& t = scene.timeSettings[0];
    ASSERT_EQ(t.lights.size(), 2u);  // a light without a block adds none
    // Fractions are cut towards zero, not rounded: 2.9 gives 2 and -1.5 gives -1.
    EXPECT_EQ(t.lights[0].type, 2);
    EXPECT_EQ(t.lights[0].attach, -1);
    EXPECT_EQ(t.lights[0].fov, 30.0f);
    EXPECT_EQ(t.lights[0].position[2], 3.0f);
    EXPECT_EQ(t.lights[0].direction[1], -1.0f);
    EXPECT_EQ(t.lights[0].direction[2], 0.0f);
    // Red is the lowest byte and alpha the highest: 128 64 32 is 0x80, 0x40, 0x20 from the bottom
    // up. The alpha that was not given becomes 0xFF.
    EXPECT_EQ(t.lights[0].colour, 0xFF204080u);
    EXPECT_EQ(t.lights[1].colour, 0xFFFFFFFFu);
    // Four values fill all the bytes: 10, 20, 30, 40 are 0x0A, 0x14, 0x1E, 0x28, lowest first.
    EXPECT_EQ(t.ambient, 0x281E140Au);
    // The later fog block overrides the colour and keeps the distances read before.
    EXPECT_EQ(t.fogColour, 0xFFFFFF09u);
    EXPECT_EQ(t.fogNear, 100.0f);
    EXPECT_EQ(t.fogFar, 900.0f);
    // Entries follow the order of the blocks, not their numbers, so timesetting 2 is at position
    // 1. Its empty block leaves the default white.
    EXPECT_EQ(scene.timeSettings[1].ambient, 0xFFFFFFFFu);
}

TEST(SceneReader, ParseErrorsPassThrough) {
    SceneInfo scene;
    std::string error;
    EXPECT_FALSE(parseScene("map_file a\n}", scene, error));
    // Lines are counted from 1, and the message names the one with the stray brace.
    EXPECT_EQ(error, "llave } de más en la línea 2");
    EXPECT_FALSE(readSceneFile("/nonexistent/dir/scene.ini", scene, error));
    EXPECT_EQ(error, "no se puede abrir /nonexistent/dir/scene.ini");
}

TEST(RouteReader, PointsAndLinkShapes) {
    const char* text = R"(// routes
route {
  point 0 {
    index 3
    pos 1 2 3
    width 50
  }
  point 9 { index 5 pos 1 }
  point 1 {
    index 4.7
    pos 5
  }
  link 0 { 3 4 }
  link 1 { 3 4 5 }
  link 2 { 3 }
  link 3 {
    3 4
    5 6
  }
  link 4 { -2x 7 }
  other { 1 2 }
}
route {
  point 2 { }
  link 5 { 4 3 }
}
)";
    RouteData routes;
    // Leftover points must be replaced, not added to: the count below would otherwise be 7.
    routes.points.resize(3);
    std::string error;
    ASSERT_TRUE(parseRoutes(text, routes, error)) << error;
    // Points of both route blocks go into one list in text order. The number after "point" is not
    // the index: point 9 comes second, with index 5.
    ASSERT_EQ(routes.points.size(), 4u);
    EXPECT_EQ(routes.points[0].index, 3);
    EXPECT_EQ(routes.points[0].pos[1], 2.0f);
    EXPECT_EQ(routes.points[0].width, 50.0f);
    // A statement runs to the end of its line: "pos" here is a value of "index".
    EXPECT_EQ(routes.points[1].index, 5);
    EXPECT_EQ(routes.points[1].pos[0], 0.0f);
    EXPECT_EQ(routes.points[2].index, 4);
    EXPECT_EQ(routes.points[2].pos[1], 0.0f);
    // An empty block still adds a point, with index 0.
    EXPECT_EQ(routes.points[3].index, 0);
    // A link needs exactly one line of exactly two values. Links 0, 4 and 5 qualify; three values,
    // one value, two lines and the block called other give nothing.
    ASSERT_EQ(routes.links.size(), 3u);
    EXPECT_EQ(routes.links[0].from, 3);
    EXPECT_EQ(routes.links[0].to, 4);
    // Only the leading number of "-2x" is read. No point has index -2 or 7, yet the link is kept.
    EXPECT_EQ(routes.links[1].from, -2);
    EXPECT_EQ(routes.links[1].to, 7);
    EXPECT_EQ(routes.links[2].from, 4);
    // Text without routes is no error, and it clears the points of the previous call.
    EXPECT_TRUE(parseRoutes("nothing here", routes, error));
    EXPECT_TRUE(routes.points.empty());
}

// The test assets' stage models carry their routes in the writer's text: the map tools must read
// the same points and links from it that the game does.
TEST(SceneReaderTest, TheTestAssetsRouteTextReadsBackWithItsPositions) {
    // The second point gives no width; the table below expects 20 for it. The last link joins
    // points of different routes.
    const std::string text = test::modRouteText(
        {test::ModRoute{"main", "main", {{1, {10.5f, -2.0f, 20.0f}, 50.0f}, {2, {-650.0f, 3.0f, -400.0f}}}, {{1, 2}}},
         test::ModRoute{"own", "own", {{3, {7.0f, 0.0f, 9.0f}, 10.0f}}, {{3, 1}, {2, 3}}}});
    RouteData routes;
    std::string error;
    ASSERT_TRUE(parseRoutes(text, routes, error)) << error;
    const struct {
        int index;
        float x, y, z, width;
    } points[] = {{1, 10.5f, -2.0f, 20.0f, 50.0f}, {2, -650.0f, 3.0f, -400.0f, 20.0f}, {3, 7.0f, 0.0f, 9.0f, 10.0f}};
    ASSERT_EQ(routes.points.size(), std::size(points)) << text;
    for (std::size_t i = 0; i < std::size(points); ++i) {
        SCOPED_TRACE(i);
        // Exact comparison works because each of these values has an exact float form.
        EXPECT_EQ(routes.points[i].index, points[i].index);
        EXPECT_EQ(routes.points[i].pos[0], points[i].x);
        EXPECT_EQ(routes.points[i].pos[1], points[i].y);
        EXPECT_EQ(routes.points[i].pos[2], points[i].z);
        EXPECT_EQ(routes.points[i].width, points[i].width);
    }
    ASSERT_EQ(routes.links.size(), 3u);
    // Links of both routes share one list: one from main, then two from own, so this is own's
    // second.
    EXPECT_EQ(routes.links[2].from, 2);
    EXPECT_EQ(routes.links[2].to, 3);
}

}  // namespace
}  // namespace ambrel
