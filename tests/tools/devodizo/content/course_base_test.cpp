/*
 * Tests how a stage's scene, course model and generator files turn into an editable map document.
 * Each fixture test writes a stage into a temporary data folder, calls loadCourseAsBase and
 * inspects the document: bounds come from the collision, bases from the route points, and pieces
 * and generators from the .gen files. The last test calls pickSpreadPoint directly on hand-made
 * points.
 */
#include "tools/devodizo/content/course_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "maplib/document/map_def_build.h"
#include "tests/support/stage_text_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/devodizo/content/content_fixture.h"

namespace ambrel::test {
namespace {

// Eight route points along x from -1400 to 1400 on a course 3000 wide.
std::vector<std::pair<float, float>> routeLine(int count) {
    std::vector<std::pair<float, float>> points;
    // Spacing is 400, so 8 points end at -1400 + 7 * 400 = 1400, while 7 points end at 1000.
    for (int i = 0; i < count; ++i) points.emplace_back(-1400.0f + 400.0f * float(i), 0.0f);
    return points;
}

class CourseBase : public TempDirTest {
protected:
    am::StageRef stage{"stages/stage1.ini", "stages/stage1/", "Bosque de la Esperanza"};

    std::string data() const { return path("data"); }
    void writeStage(int routePoints) {
        // The scene names its model by a path relative to the data folder, so it must match the
        // file written on the next line.
        writeDataText(data() + "/stages/stage1.ini", stageSceneText(StageScene{"courses/stage1/forest.mod", {}}));
        writeDataFile(data() + "/courses/stage1/forest.mod", courseModel(1500, routeLine(routePoints)));
    }
    // A generator file holding one plant whose number tells the files apart.
    void writeGen(const std::string& name, int plant, GenVector start = {}) {
        GenFileDesc desc;
        desc.start = start;
        // The plant number doubles as the x position. The offset is not zero, so a test can tell
        // whether it was added.
        desc.generators = {generatorAt(genPlant(plant), {float(plant), 5, 0}, {3, 0, 3})};
        writeDataFile(data() + "/stages/stage1/" + name, genFile(desc));
    }
};

TEST_F(CourseBase, EightRoutePointsLoadSevenAreRefusedAndLeaveTheDocument) {
    // One point below the minimum of eight, so the refusal comes from the route and not from a
    // missing file.
    writeStage(7);
    MapDoc doc;
    doc.name = "sin tocar";
    std::string error;
    EXPECT_FALSE(am::loadCourseAsBase(data(), stage, doc, error));
    EXPECT_EQ(error, "ese escenario no tiene caminos para los Budlet");
    // A refused load must leave the caller's document as it was, so the name set beforehand has to
    // survive.
    EXPECT_EQ(doc.name, "sin tocar");

    EXPECT_FALSE(am::loadCourseAsBase(path("missing"), stage, doc, error));
    EXPECT_FALSE(error.empty());

    writeStage(8);
    error.clear();
    ASSERT_TRUE(am::loadCourseAsBase(data(), stage, doc, error)) << error;
    EXPECT_EQ(doc.name, "Bosque de la Esperanza");
    EXPECT_EQ(doc.course, "courses/stage1/forest.mod");
    EXPECT_EQ(doc.baseStage, "stages/stage1.ini");
    EXPECT_FALSE(doc.rotate180);
    EXPECT_FALSE(doc.terrain.grid);
    EXPECT_TRUE(doc.walls.empty());
    // The floor reaches 1500 each way and the bounds lie 50 beyond it.
    EXPECT_DOUBLE_EQ(doc.minX, -1550);
    EXPECT_DOUBLE_EQ(doc.maxZ, 1550);
    // The scene starts at (0, 0): -200 and 200 tie as the nearest point and the lower index wins;
    // the second base is the point farthest from it.
    EXPECT_DOUBLE_EQ(doc.bases[0].x, -200);
    // From -200 the east end is 1600 away and the west end only 1200, so 1400 is taken.
    EXPECT_DOUBLE_EQ(doc.bases[1].x, 1400);
    // The bases face each other along x: 90 looks towards +x and -90 back towards -x.
    EXPECT_NEAR(doc.bases[0].face, 90, 1e-4);
    EXPECT_NEAR(doc.bases[1].face, -90, 1e-4);
    // No ship parts among the generators: the three default pieces around the centre.
    ASSERT_EQ(doc.pieces.size(), 3u);
    EXPECT_EQ(doc.pieces[2].kind, 2);
}

TEST_F(CourseBase, TakesTheFirstDayFilesAndTheFixedOnesInByteOrder) {
    writeStage(8);
    // Each name tries one rule. 1-3 covers day 1 and is taken; 2 and 4-6 begin later and are left
    // out; default and plants are taken on any day; notes is neither a day nor a fixed name and is
    // ignored.
    writeGen("1-3.gen", 1);
    writeGen("2.gen", 2);
    writeGen("4-6.gen", 3);
    writeGen("default.gen", 4, {-1400, 0, 0});
    writeGen("plants.gen", 5);
    writeGen("notes.gen", 6);
    MapDoc doc;
    std::string error;
    ASSERT_TRUE(am::loadCourseAsBase(data(), stage, doc, error)) << error;
    ASSERT_EQ(doc.gens.size(), 3u);
    EXPECT_EQ(doc.gens[0].label, "Planta rastrera");   // 1-3.gen
    EXPECT_EQ(doc.gens[1].label, "Diente de león");    // default.gen
    EXPECT_EQ(doc.gens[2].label, "Flor azul grande");  // plants.gen
    EXPECT_EQ(doc.gens[0].file, "default");
    EXPECT_EQ(doc.gens[2].file, "plants");
    // The generator's own position, without its offset.
    EXPECT_EQ(doc.gens[1].pos, (std::array<double, 3>{4, 5, 0}));
    // default.gen's start moves the first base to the line's west end.
    EXPECT_DOUBLE_EQ(doc.bases[0].x, -1400);
    MapDef def;
    // The loaded document must also convert to a map definition, not just hold the expected
    // fields.
    EXPECT_TRUE(buildMapDef(doc, def, error, 1)) << error;
}

TEST_F(CourseBase, ShipPartPelletsBecomeAtMostSixteenPieces) {
    writeStage(8);
    GenFileDesc desc;
    // Eighteen parts go two past the limit, each with its own x so that the surviving ones can be
    // told apart.
    for (int i = 0; i < 18; ++i) desc.generators.push_back(generatorAt(genPellet("ua01"), {float(i), 0, 7}, {1, 0, 1}));
    writeDataFile(data() + "/stages/stage1/default.gen", genFile(desc));
    writeGen("1.gen", 1);
    writeGen("1-2.gen", 2);
    writeGen("3-1.gen", 3);
    MapDoc doc;
    std::string error;
    ASSERT_TRUE(am::loadCourseAsBase(data(), stage, doc, error)) << error;
    ASSERT_EQ(doc.pieces.size(), 16u);
    EXPECT_EQ(doc.pieces[0].part, "ua01");
    // Pieces include the offset, unlike generators: 15 + 1 = 16 in x and 7 + 1 = 8 in z.
    EXPECT_DOUBLE_EQ(doc.pieces[15].x, 16);
    EXPECT_DOUBLE_EQ(doc.pieces[15].z, 8);
    // 1-2.gen and 1.gen both start on day 1; 3-1.gen does not.
    ASSERT_EQ(doc.gens.size(), 2u);
    // In byte order '-' comes before '.', so 1-2.gen with plant 2 precedes 1.gen with plant 1. The
    // ship parts of default.gen became pieces and are not counted among the generators.
    EXPECT_EQ(doc.gens[0].label, "Brote");
    EXPECT_EQ(doc.gens[1].label, "Planta rastrera");
}

TEST_F(CourseBase, ACourseWithoutCollisionKeepsTheStarterBounds) {
    writeDataText(data() + "/stages/stage1.ini", stageSceneText(StageScene{"courses/stage1/forest.mod", {}}));
    SampleModel model = sampleModel();
    // Both the triangles and the rooms are emptied, so the model offers no collision to measure.
    model.collTris.clear();
    model.collRooms.clear();
    std::ostringstream text;
    text << "route {\n  name \"main\"\n  id main\n";
    // Eight points still satisfy the route check, which leaves the absent collision as the only
    // difference. They span x from 0 to 700, and the bounds below do not follow them.
    for (int i = 0; i < 8; ++i) text << "  point {\n    index " << i + 1 << "\n    pos " << i * 100 << " 0 0\n  }\n";
    text << "}\n";
    model.text = text.str();
    writeDataFile(data() + "/courses/stage1/forest.mod", model.build());
    MapDoc doc;
    std::string error;
    ASSERT_TRUE(am::loadCourseAsBase(data(), stage, doc, error)) << error;
    EXPECT_DOUBLE_EQ(doc.minX, -1600);
    EXPECT_DOUBLE_EQ(doc.maxX, 1600);
    EXPECT_DOUBLE_EQ(doc.minZ, -900);
    EXPECT_DOUBLE_EQ(doc.maxZ, 900);
}

TEST(PickSpreadPoint, FarthestFromThePickedInsideTheBandElseTheOwnPoint) {
    std::vector<RoutePoint> points(4);
    const float xs[4] = {0, 100, 200, 1000};
    for (int i = 0; i < 4; ++i) points[std::size_t(i)].pos[0] = xs[i];
    std::vector<std::int32_t> picked{0};
    // Within the band of 50 to 300 lie only x = 100 and x = 200; 200 is farther from the picked
    // point 0, so index 2 wins. Each call appends its result to picked, so the next one returns
    // index 1.
    EXPECT_EQ(am::pickSpreadPoint(points, picked, 0, 50, 300), 2);
    EXPECT_EQ(am::pickSpreadPoint(points, picked, 0, 50, 300), 1);
    // No point lies 2000 to 3000 away, so the own index 0 comes back, and it is appended even
    // though it is already in the list.
    EXPECT_EQ(am::pickSpreadPoint(points, picked, 0, 2000, 3000), 0);
    EXPECT_EQ(picked, (std::vector<std::int32_t>{0, 2, 1, 0}));
}

}  // namespace
}  // namespace ambrel::test
