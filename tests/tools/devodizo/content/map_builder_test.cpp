/*
 * Checks the map-building kit from its small maths helpers up to a complete arena. Builder tests
 * set a shape function and a palette, then either call finish and read single vertices or run
 * placement calls and inspect the document and the random state. The arena tests build the whole
 * document, compare it with known counts and formulas, and hold it against the JSON text the game
 * carries. The template data folder is global state, so tests that set it also put it back.
 */
#include "tools/devodizo/content/map_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "game/custom/builtin_arena_json.h"
#include "maplib/document/map_def_build.h"
#include "maplib/document/map_json.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/devodizo/content/content_fixture.h"
#include "tools/devodizo/content/impact_arena.h"
#include "tools/devodizo/content/map_templates.h"

namespace ambrel::test {
namespace {

TEST(BuilderNoise, PointSymmetricInRangeAndRandomDrawsReplay) {
    const double points[][2] = {{0, 0}, {13.7, -420.25}, {-1599, 899}, {1e5, 3.5}};
    for (const auto& p : points) {
        for (const double scale : {110.0, 380.0}) {
            const double n = am::noise(p[0], p[1], scale, 9);
            // Negating both coordinates is a half turn about the map's centre, so terrain made
            // from this noise matches for both sides.
            EXPECT_DOUBLE_EQ(n, am::noise(-p[0], -p[1], scale, 9));
            EXPECT_GE(n, -1);
            EXPECT_LE(n, 1);
        }
    }
    EXPECT_DOUBLE_EQ(am::smooth01(0.5), 0.5);
    // Halfway along a ramp from (0, 0) to (10, 0) that climbs from 0 to 100, and 1 off its axis,
    // gives 50. At 3 off the axis, beyond the width of 2, the result is -1e9, which stands for
    // "not on the ramp".
    EXPECT_DOUBLE_EQ(am::rampHeight(5, 1, 0, 0, 10, 0, 2, 0, 100), 50);
    EXPECT_DOUBLE_EQ(am::rampHeight(5, 3, 0, 0, 10, 0, 2, 0, 100), -1e9);
    // The reach of 4 less the distance of 1 to the path leaves 3. A path of one point has no
    // segment, hence -1e9 below.
    EXPECT_DOUBLE_EQ(am::pathReach(5, 1, {{0, 0}, {10, 0}}, 4), 3);
    EXPECT_DOUBLE_EQ(am::pathReach(5, 1, {{0, 0}}, 4), -1e9);
    // A half turn takes (-99, -50) to (99, 50), 1 away from the first point and so within 2.
    EXPECT_TRUE(am::mirroredNear(100, 50, -99, -50, 2));
}

TEST(Builder, FinishWritesFloorWaterLayersAndCliffPaint) {
    am::Builder b("Prado tranquilo", "stages/chal0.ini");
    EXPECT_EQ(b.doc.terrain.sizeX, 128);
    EXPECT_EQ(b.doc.terrain.sizeZ, 72);
    EXPECT_EQ(b.doc.author, "Free Ambrel");
    EXPECT_EQ(b.addMaterial({"courses/practice/practice.mod", 14, 2}), 0);
    // A cliff material already in the palette is reused, whatever its attribute.
    EXPECT_EQ(b.addMaterial({"courses/stage2/cave.mod", 13, 2}), 1);
    // Without the kit's bumps the slopes come from the shape alone, which the exact cliff values
    // below depend on.
    b.bumpHeight = 0;
    // Edge by x: 0 at x = 0, 25 and more to the east, -25 and less to the west. A slope of 1
    // (full cliff) east of x = 400, 0.7 (none) between 200 and 300. Negative weights only at z > 500.
    b.shape = [](double x, double z, am::Pt& p) {
        p.edge = x;
        p.water = -x;
        p.height = x > 400 ? x - 400 : (x > 200 && x < 300 ? 0.7 * x : 0);
        if (z > 500) p.weights = {-1, -2};
    };
    const MapDoc doc = b.finish();
    // Edge and water distances turn into bytes over a band from -25 to 25: 0 gives 128, 25 gives
    // 255, -25 gives 0. The point at z = 600 has only negative weights and still gets the first
    // material in full. A slope of 1 at x = 600 moves all the paint from layer 0 to the cliff
    // layer.
    const struct {
        double x, z;
        int floor, water, layer0, cliff;
    } cases[] = {
        {0, 0, 128, 128, 255, 0},    {25, 0, 255, 0, 255, 0},  {-25, 0, 0, 255, 255, 0},
        {-600, 600, 0, 255, 255, 0}, {250, 0, 255, 0, 255, 0}, {600, 0, 255, 0, 0, 255},
    };
    for (const auto& c : cases) {
        const std::size_t v = vertex(doc, c.x, c.z);
        EXPECT_EQ(doc.terrain.floor[v], c.floor) << c.x;
        EXPECT_EQ(doc.terrain.water[v], c.water) << c.x;
        EXPECT_EQ(doc.terrain.layers[0][v], c.layer0) << c.x;
        EXPECT_EQ(doc.terrain.layers[1][v], c.cliff) << c.x;
    }
    // Still two materials: finish found the cliff paint in the palette and did not append it
    // again.
    EXPECT_EQ(doc.terrain.palette.size(), 2u);
}

TEST(Builder, PlacementOperationsKeepTheirRules) {
    am::Builder b("Prado tranquilo", "stages/chal0.ini");
    b.addMaterial({"courses/practice/practice.mod", 14, 2});
    b.shape = [](double, double, am::Pt&) {};
    const std::uint32_t before = b.rng;
    // Without a data folder no generator is placed and no number drawn.
    b.placeGens({"plnt:0"}, 6, 160);
    EXPECT_EQ(b.rng, before);
    // Unknown pieces only waste their attempts: three draws each, 6 x 160 attempts.
    b.scatterDecor({"nada"}, 6, false, 1, 1);
    // Replays the generator from state 1 for 3 * 6 * 160 = 2880 steps. The unsigned product wraps
    // modulo 2^32, which is part of the sequence. Any extra or missing draw in scatterDecor
    // changes the final state.
    std::uint32_t replay = 1;
    for (int i = 0; i < 3 * 6 * 160; ++i) replay = replay * 1664525u + 1013904223u;
    EXPECT_EQ(b.rng, replay);
    EXPECT_TRUE(b.doc.props.empty());
    b.scatterCover(
        am::stoneModels, 10, 100, [](double, double) { return true; }, 0.25);
    EXPECT_EQ(b.doc.props.size(), 10u);
    for (const MapProp& p : b.doc.props) {
        // Cover is placed in the west half only and never blocks movement.
        EXPECT_LT(p.pos[0], 0);
        EXPECT_FALSE(p.collide);
    }
    b.addGateWalls(-800, 0, 90);
    // Must stop the test on failure: size() - 2 is unsigned and would wrap to a huge index with
    // fewer than two walls.
    ASSERT_GE(b.doc.walls.size(), 2u);
    const MapWall& w = b.doc.walls[b.doc.walls.size() - 2];
    // For a gate at z = 0 this wall starts 70 from the centre and runs 120 further, to 190.
    EXPECT_NEAR(w.az, 70, 1e-9);
    EXPECT_NEAR(w.bz, 190, 1e-9);
    EXPECT_DOUBLE_EQ(w.height, 90);
    b.setupStory({{"uf01", -900, 0}, {"uf02", -800, 0}, {"uf03", -700, 0}, {"uf04", -600, 0}, {"uf05", -500, 0}},
                 {-1000, -300}, {-1000, 300}, 3);
    EXPECT_EQ(b.doc.modes, 7);
    EXPECT_EQ(b.doc.story.captainCount, 2);
    ASSERT_EQ(b.doc.story.onions.size(), 3u);
    EXPECT_TRUE(b.doc.story.onions[1].buried);
    EXPECT_EQ(b.doc.story.startBudlet[1], 20);
}

class BuilderGens : public TempDirTest {};

TEST_F(BuilderGens, PlacedFromTheDataFoldersCatalogueInTheWestHalfMirrored) {
    GenFileDesc plants;
    plants.generators = {generatorAt(genPlant(4), {0, 0, 0})};
    writeDataFile(path("data/stages/practice/plants.gen"), genFile(plants));
    am::setTemplateDataDir(path("data"));
    am::Builder b("Prado tranquilo", "stages/chal0.ini");
    b.addMaterial({"courses/practice/practice.mod", 14, 2});
    b.shape = [](double, double, am::Pt&) {};
    // The catalogue holds only kind 4, so the second id matches nothing; the three requested
    // generators are placed all the same.
    b.placeGens({"plnt:4", "plnt:99"}, 3, 300);
    // Put back before the ASSERT below, which leaves the test on failure and would let the folder
    // leak into later tests.
    am::setTemplateDataDir("");
    ASSERT_EQ(b.doc.gens.size(), 3u);
    for (const CourseGen& g : b.doc.gens) {
        EXPECT_EQ(g.file, "plants");
        EXPECT_EQ(g.label, "Diente de león");
        EXPECT_TRUE(g.mirror);
        EXPECT_LT(g.pos[0], -60);
        EXPECT_GE(std::hypot(g.pos[0], g.pos[2]), 200);
    }
    for (std::size_t i = 0; i < b.doc.gens.size(); ++i) {
        for (std::size_t k = 0; k < i; ++k) {
            const CourseGen& a = b.doc.gens[i];
            const CourseGen& c = b.doc.gens[k];
            // The 300 is the spacing given to placeGens; it has to hold against the half-turned
            // copy of another generator as well.
            EXPECT_FALSE(am::mirroredNear(a.pos[0], a.pos[2], c.pos[0], c.pos[2], 300)) << i << " " << k;
        }
    }
}

TEST(TemplateTable, ThirteenRecordsInTableOrder) {
    const std::vector<am::MapTemplate>& list = am::templateList();
    ASSERT_EQ(list.size(), 13u);
    // Both calls must return the same object, so references and pointers into the table stay
    // usable.
    EXPECT_EQ(&list, &am::templateList());
    EXPECT_EQ(list[0].id, "glades");
    EXPECT_EQ(list[5].name, "Prado tranquilo");
    EXPECT_TRUE(list[5].easy);
    EXPECT_EQ(list[12].id, "dew");
    EXPECT_EQ(list[12].modes, 2u);
}

TEST(ImpactArena, TheVersusArenaItsElementsAndItsDecoration) {
    am::setTemplateDataDir("assets/dataDir");
    const MapDoc doc = am::impactArena();
    EXPECT_EQ(am::templateDataDir, "assets/dataDir");
    am::setTemplateDataDir("");
    EXPECT_EQ(doc.name, "Vevoza Vaduv");
    EXPECT_EQ(doc.author, "Free Ambrel");
    EXPECT_EQ(doc.walls.size(), 9u);
    EXPECT_EQ(doc.passes.size(), 6u);
    EXPECT_EQ(doc.pellets.size(), 5u);
    EXPECT_EQ(doc.pieces.size(), 5u);
    EXPECT_EQ(doc.guards.size(), 1u);
    EXPECT_FALSE(doc.story.enabled);
    EXPECT_TRUE(doc.gens.empty());
    EXPECT_TRUE(doc.enemies.empty());
    EXPECT_EQ(doc.terrain.palette.size(), 5u);
    // Heights belong to vertices, one more than the cells each way: 128 x 72 cells need 129 x 73
    // values.
    EXPECT_EQ(doc.terrain.heights.size(), 129u * 73u);
    // 12 cut-outs, then 22 flowers, 26 weeds and 4 water plants.
    ASSERT_EQ(doc.props.size(), 64u);
    for (std::size_t i = 0; i < doc.props.size(); ++i) {
        // rfind with position 0 is a "starts with" test. Comparing it with i < 12 also rejects a
        // cut-out further down the list.
        EXPECT_EQ(doc.props[i].asset.rfind("cut:", 0) == 0, i < 12) << i;
    }
    // Index 33 is the last of the 22 flowers that follow the 12 cut-outs.
    EXPECT_EQ(doc.props[33].asset.find("objects/plants/"), 0u);
    // The prefix has 15 characters, so this holds only when the name begins with it.
    EXPECT_EQ(doc.props[63].asset, "objects/plants/" + doc.props[63].asset.substr(15));
    // The islands are dry, the ponds' middle ring wet.
    EXPECT_EQ(doc.terrain.water[vertex(doc, 0, 650)], 0);
    EXPECT_EQ(doc.terrain.water[vertex(doc, 0, -600)], 0);
    EXPECT_EQ(doc.terrain.water[vertex(doc, 150, 650)], 255);

    MapDef def;
    std::string error;
    EXPECT_TRUE(buildMapDef(doc, def, error, 1)) << error;
    // This second build runs after the data folder was changed, so equal text also shows that the
    // folder has no influence on the arena.
    EXPECT_EQ(writeMapJson(am::impactArena()), writeMapJson(doc));
}

TEST(ImpactArena, TheIslandsAreDryAndThePondsFullAcrossTheGrid) {
    const MapDoc doc = am::impactArena();
    int dry = 0;
    int full = 0;
    for (double z = doc.minZ; z <= doc.maxZ; z += doc.cell) {
        for (double x = doc.minX; x <= doc.maxX; x += doc.cell) {
            const int water = doc.terrain.water[vertex(doc, x, z)];
            for (const double pondZ : {640.0, -640.0}) {
                const double fromIsland = std::hypot(x, z - pondZ);
                // Falls from 170 at the pond's centre to 0 on an ellipse with half axes 280 and
                // 170. At (150, 640) it is about 79 and the distance to the island's centre is
                // 150, so both conditions hold and the water must be 255. Vertices in the fading
                // bands match neither branch and go unchecked.
                const double dome = 170 * (1 - std::hypot(x / 280, (z - pondZ) / 170));
                if (fromIsland <= 50) {
                    EXPECT_EQ(water, 0) << x << " " << z;
                    ++dry;
                }
                if (fromIsland - 75 >= 25 && dome >= 25) {
                    EXPECT_EQ(water, 255) << x << " " << z;
                    ++full;
                }
            }
        }
    }
    // Guards against the loops passing because no vertex met a condition.
    EXPECT_GT(dry, 0);
    EXPECT_GT(full, 0);
}

// Equal trees, numbers within a relative 1e-9: another host's maths library may round a cosine or
// a power differently in the last place.
void expectSameJson(const nlohmann::json& a, const nlohmann::json& b, const std::string& where) {
    // Numbers come before the type comparison, because the library gives integers and floats
    // different types, and 5 against 5.0 should pass.
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>();
        const double y = b.get<double>();
        // The max makes the tolerance absolute for small values: with x = 0 a purely relative
        // bound would allow no difference at all.
        EXPECT_LE(std::fabs(x - y), 1e-9 * std::max(1.0, std::fabs(x))) << where;
        return;
    }
    ASSERT_EQ(a.type(), b.type()) << where;
    if (a.is_object()) {
        // Equal sizes plus every key of a found in b mean the same set of keys. An ASSERT here
        // leaves only this call, so the caller goes on with the sibling values.
        ASSERT_EQ(a.size(), b.size()) << where;
        for (auto it = a.begin(); it != a.end(); ++it) {
            ASSERT_TRUE(b.contains(it.key())) << where << "/" << it.key();
            expectSameJson(it.value(), b.at(it.key()), where + "/" + it.key());
        }
    } else if (a.is_array()) {
        ASSERT_EQ(a.size(), b.size()) << where;
        for (std::size_t i = 0; i < a.size(); ++i) expectSameJson(a[i], b[i], where + "/" + std::to_string(i));
    } else {
        EXPECT_EQ(a, b) << where;
    }
}

TEST(ImpactArena, TheGameCarriesExactlyTheArenaItBuilds) {
    // Regenerate with ambrel-arena-text game/custom/builtin_arena_json.cpp when this fails.
    const std::string built = writeMapJson(am::impactArena());
    const std::string carried(builtinArenaJson());
#ifndef _WIN32
    EXPECT_EQ(carried, built);
#endif
    // Runs on every platform, and its failure message carries the path of the value that differs,
    // which the comparison of whole texts does not.
    expectSameJson(nlohmann::json::parse(carried), nlohmann::json::parse(built), "");
}

}  // namespace
}  // namespace ambrel::test
