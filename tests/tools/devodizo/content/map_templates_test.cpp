/*
 * Builds the map templates and samples the resulting documents at chosen points, comparing
 * heights, water, floor, palettes and story data with the shapes they should have. General checks
 * walk the template table; the later ones call single templates directly. Heights mostly carry a
 * tolerance of 7 for the kit's bumps, while flat outer ground, holes and full water are compared
 * exactly. The stored mission also has its text and run decoders tested on their own. Interface
 * language and data folder are global, so tests that change them restore them.
 */
#include "tools/devodizo/content/map_templates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "maplib/document/map_def_build.h"
#include "maplib/document/map_json.h"
#include "maplib/document/text_table.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/devodizo/content/content_fixture.h"
#include "tools/devodizo/content/dew_hollow.h"
#include "tools/devodizo/content/dew_hollow_data.h"
#include "tools/devodizo/content/easy_templates.h"
#include "tools/devodizo/content/landscape_templates.h"

namespace ambrel::test {
namespace {

int heightAt(const MapDoc& doc, double x, double z) { return doc.terrain.heights[vertex(doc, x, z)]; }
// Widened from a byte to int, so a failed expectation prints a number and not a character.
int waterAt(const MapDoc& doc, double x, double z) { return doc.terrain.water[vertex(doc, x, z)]; }

TEST(Templates, EachBuiltTemplateReplaysAndPassesTheMapChecks) {
    int built = 0;
    for (const am::MapTemplate& t : am::templateList()) {
        // The table may hold records without a build function; the count at the end makes sure
        // that not everything was skipped.
        if (t.build == nullptr) continue;
        ++built;
        SCOPED_TRACE(t.id);
        const MapDoc doc = t.build();
        EXPECT_EQ(doc.name, t.name);
        // A second build must give identical text, so a template may not depend on random state
        // left over from an earlier one.
        EXPECT_EQ(writeMapJson(doc), writeMapJson(t.build()));
        EXPECT_FALSE(doc.props.empty());
        EXPECT_TRUE(doc.gens.empty());  // no data folder set
        // One common mode bit is enough; the document may offer more modes than its record lists,
        // or fewer.
        EXPECT_TRUE(doc.modes & t.modes);
        MapDef def;
        std::string error;
        EXPECT_TRUE(buildMapDef(doc, def, error, 1)) << error;
    }
    EXPECT_GE(built, 4);
}

TEST(Templates, TheVersusOnlyTemplatesKeepTheStartersStoryOff) {
    for (const auto build :
         {am::meadow, am::river, am::mushrooms, am::lakes, am::volcano, am::plateaus, am::fortress}) {
        const MapDoc doc = build();
        SCOPED_TRACE(doc.name);
        EXPECT_EQ(doc.modes, kModeVs);
        EXPECT_FALSE(doc.story.enabled);
        EXPECT_TRUE(doc.story.parts.empty());
    }
}

TEST(Templates, TheCliffPaintIsAddedOnceUnlessATemplateBringsItsOwn) {
    struct Case {
        MapDoc (*build)();
        std::size_t palette;
    };
    // The counts include the cliff paint: the meadow's 3 are two ground materials and the cliff.
    for (const Case& c : {Case{am::meadow, 3},
                          {am::river, 4},
                          {am::lakes, 4},
                          {am::volcano, 4},
                          {am::plateaus, 4},
                          {am::deepCaves, 4},
                          {am::springIslands, 5},
                          {am::fortress, 5}}) {
        const MapDoc doc = c.build();
        SCOPED_TRACE(doc.name);
        ASSERT_EQ(doc.terrain.palette.size(), c.palette);
        EXPECT_EQ(std::count_if(
                      doc.terrain.palette.begin(), doc.terrain.palette.end(),
                      [](const TerrainMaterial& m) { return m.source == "courses/stage2/cave.mod" && m.index == 13; }),
                  1);
    }
}

TEST(EasyTemplates, SampleHeightsAndWaterOfTheirShapes) {
    // The kit's fine bumps add at most 7 in the middle of the map and nothing from |x| = 1150 on.
    const MapDoc meadow = am::meadow();
    // The shape alone gives 35 here, and the bumps may move it by up to 7 either way.
    EXPECT_NEAR(heightAt(meadow, 0, 0), 35, 7);
    EXPECT_EQ(heightAt(meadow, -1200, 0), 0);

    const MapDoc mushrooms = am::mushrooms();
    for (const auto& [x, z] : {std::pair{0.0, 0.0}, {100.0, -100.0}, {-150.0, 0.0}, {0.0, 150.0}}) {
        EXPECT_LE(std::abs(heightAt(mushrooms, x, z)), 7) << x << " " << z;
    }
    for (const auto& [x, z] : {std::pair{-1150.0, 0.0}, {-1300.0, 400.0}, {1200.0, -600.0}}) {
        // Exact, since these points lie at |x| = 1150 or more, where the bumps have faded out.
        EXPECT_EQ(heightAt(mushrooms, x, z), 0) << x << " " << z;
    }

    const MapDoc lakes = am::lakes();
    EXPECT_EQ(waterAt(lakes, 0, 0), 0);  // the island
    EXPECT_LE(std::abs(heightAt(lakes, 0, 0)), 7);
    EXPECT_EQ(waterAt(lakes, 560, -560), 255);
    EXPECT_NEAR(heightAt(lakes, 560, -560), -14, 7);
    // The half-turned counterpart of the lake sampled above.
    EXPECT_EQ(waterAt(lakes, -560, 560), 255);
}

TEST(EasyTemplates, TheRiverNarrowsAtTheBridgesAndThePondPieceLiesInWater) {
    const MapDoc river = am::river();
    const double cell = river.cell;
    struct Narrowing {
        double z;
        double halfWidth;
    };
    // Half-widths by z: 70 at the two crossings at -525 and 525, 135 at -150 and 150, and 170 at
    // -800.
    for (const Narrowing& n : {Narrowing{-525, 70}, {525, 70}, {150, 135}, {-150, 135}, {-800, 170}}) {
        SCOPED_TRACE(n.z);
        // The river's centre line is odd in z, so a half turn maps it onto itself.
        const double line = 140 * std::sin(n.z / 320);
        // The last vertex east of the line inside the half-width, then the first one past it.
        const double inside = river.minX + std::ceil((line + n.halfWidth - cell - river.minX) / cell) * cell;
        // 128 is the byte value right on the bank, so more means wet and less means dry.
        EXPECT_GT(waterAt(river, inside, n.z), 128);
        EXPECT_LT(waterAt(river, inside + cell, n.z), 128);
        // The same search towards the west, rounding down: at z = 525 the bank is at about 69.7,
        // so 75 is wet and 50 is dry.
        const double west = river.minX + std::floor((line - n.halfWidth + cell - river.minX) / cell) * cell;
        EXPECT_GT(waterAt(river, west, n.z), 128);
        EXPECT_LT(waterAt(river, west - cell, n.z), 128);
    }
    ASSERT_EQ(river.pieces.size(), 3u);
    EXPECT_EQ(river.pieces[2].kind, 4);
    EXPECT_NEAR(river.pieces[2].x, 174.21050385616158, 1e-9);
    // The position follows from a formula, so the water under it is checked too: moving the river
    // without the piece would fail here.
    EXPECT_GT(waterAt(river, river.pieces[2].x, river.pieces[2].z), 128);
    ASSERT_EQ(river.objects.size(), 4u);
    EXPECT_NEAR(river.objects[0].x, -224.79438767557642, 1e-9);
    EXPECT_NEAR(river.objects[1].x, -82.88042459541158, 1e-9);
    EXPECT_EQ(river.objects[2].kind, "push_rock");
    EXPECT_EQ(river.objects[3].kind, "gate_soft");
}

// 0 is a hole, 255 solid ground and 128 the edge between them.
int floorAt(const MapDoc& doc, double x, double z) { return doc.terrain.floor[vertex(doc, x, z)]; }

TEST(LandscapeTemplates, SampleHeightsOfTheVolcanoAndThePlateaus) {
    const MapDoc volcano = am::volcano();
    EXPECT_NEAR(heightAt(volcano, 0, 0), 110, 7);    // the crater floor
    EXPECT_NEAR(heightAt(volcano, 0, 250), 286, 7);  // the rim, off the road
    EXPECT_NEAR(heightAt(volcano, 275, 0), 160, 7);  // the road cut through the rim
    // A tolerance of 0 makes this exact, as the point is beyond the reach of the bumps.
    EXPECT_NEAR(heightAt(volcano, -1300, 0), 0, 0);

    const MapDoc plateaus = am::plateaus();
    EXPECT_NEAR(heightAt(plateaus, 0, 0), 260, 7);
    // The ramp up to the lower level along z = -460, and its mirror along z = 460.
    EXPECT_NEAR(heightAt(plateaus, 800, -450), 130, 7);
    EXPECT_NEAR(heightAt(plateaus, 1125, -450), 2, 7);
    EXPECT_NEAR(heightAt(plateaus, -800, 450), 130, 7);
    ASSERT_EQ(plateaus.objects.size(), 1u);
    EXPECT_EQ(plateaus.objects[0].kind, "gate_bomb");
}

TEST(LandscapeTemplates, IslandsAndCavesCarryAStoryOnTheirDryGround) {
    const MapDoc islands = am::springIslands();
    EXPECT_EQ(waterAt(islands, 0, 0), 0);
    EXPECT_EQ(waterAt(islands, 500, 0), 255);
    const MapDoc caves = am::deepCaves();
    EXPECT_EQ(waterAt(caves, 0, 0), 255);
    // A hole in the cave floor, while the centre of the map is water.
    EXPECT_EQ(floorAt(caves, -400, -800), 0);
    EXPECT_DOUBLE_EQ(caves.routeStep, 100);
    for (const MapDoc* doc : {&islands, &caves}) {
        SCOPED_TRACE(doc->name);
        EXPECT_TRUE(doc->story.enabled);
        EXPECT_EQ(doc->modes, 7);
        ASSERT_EQ(doc->story.parts.size(), 5u);
        for (const StoryPart& part : doc->story.parts) {
            // A part over a hole or in deep water could not be fetched, so each must lie on the
            // solid side of the floor edge and on the dry side of the bank.
            EXPECT_GT(floorAt(*doc, part.x, part.z), 128) << part.id;
            EXPECT_LT(waterAt(*doc, part.x, part.z), 128) << part.id;
        }
        // The buried yellow Onion waits on the opponent's half.
        ASSERT_EQ(doc->story.onions.size(), 3u);
        EXPECT_EQ(doc->story.onions[1].color, 2);
        EXPECT_TRUE(doc->story.onions[1].buried);
        // Positive x is the opponent's half; the first side's ground is in the west.
        EXPECT_GT(doc->story.onions[1].x, 0);
    }
}

TEST(LandscapeTemplates, GladesTerracesCraterAndFortressKeepTheirWaterHolesAndStory) {
    const MapDoc glades = am::forestGlades();
    EXPECT_DOUBLE_EQ(glades.routeStep, 100);
    std::size_t wet = 0;
    for (double z = glades.minZ; z <= glades.maxZ; z += glades.cell) {
        for (double x = glades.minX; x <= glades.maxX; x += glades.cell) {
            // The pond is an ellipse stretched by 1.25 along x: (125, 0) gives q = 100 and must be
            // full, (200, 0) gives 160 and must be dry. The shore between 110 and 160 is left
            // open.
            const double q = std::hypot(x / 1.25, z);
            if (q <= 110) {
                EXPECT_EQ(waterAt(glades, x, z), 255) << x << " " << z;
            }
            if (q >= 160) {
                EXPECT_EQ(waterAt(glades, x, z), 0) << x << " " << z;
            }
            wet += waterAt(glades, x, z) > 0;
        }
    }
    // Counts vertices with any water, so the test cannot pass on a grid where the pond was never
    // met.
    EXPECT_GT(wet, 0u);
    EXPECT_NEAR(heightAt(glades, -425, -775), 110, 7);  // the flat lookout

    const MapDoc terraces = am::gardenTerraces();
    EXPECT_TRUE(std::all_of(terraces.terrain.water.begin(), terraces.terrain.water.end(),
                            [](std::uint8_t w) { return w == 0; }));
    // Two holes and their half-turned counterparts: (375, -550) pairs with (-375, 550), and (550,
    // 25) with (-550, -25).
    for (const auto& [x, z] : {std::pair{375.0, -550.0}, {550.0, 25.0}, {-375.0, 550.0}, {-550.0, -25.0}}) {
        EXPECT_EQ(floorAt(terraces, x, z), 0) << x << " " << z;
    }
    // The cliff paint is the fourth material, not a fifth one.
    EXPECT_EQ(terraces.terrain.palette.size(), 4u);

    const MapDoc fortress = am::fortress();
    // The water lies north and south of the centre only; the ground to the east and west stays
    // dry.
    EXPECT_EQ(waterAt(fortress, 500, 0), 0);
    EXPECT_EQ(waterAt(fortress, -500, 0), 0);
    EXPECT_EQ(waterAt(fortress, 0, 500), 255);
    EXPECT_EQ(waterAt(fortress, 0, -500), 255);
    EXPECT_FALSE(fortress.story.enabled);
    EXPECT_EQ(fortress.modes, kModeVs);

    const MapDoc crater = am::impactCrater();
    ASSERT_FALSE(crater.props.empty());
    EXPECT_EQ(crater.props[0].asset, "cinemas/demo01/meteor.mod");
    for (const MapDoc* doc : {&glades, &terraces, &crater}) {
        SCOPED_TRACE(doc->name);
        EXPECT_EQ(doc->modes, 7);
        ASSERT_EQ(doc->story.parts.size(), 5u);
        EXPECT_EQ(doc->story.onions.size(), 3u);
        for (const StoryPart& part : doc->story.parts) {
            // Only the floor is checked for these three maps, not the water.
            EXPECT_GT(floorAt(*doc, part.x, part.z), 128) << part.id;
        }
    }
    EXPECT_EQ(crater.story.parts[2].id, "uf07");
    EXPECT_DOUBLE_EQ(crater.story.parts[2].x, -400);
    EXPECT_DOUBLE_EQ(crater.story.parts[2].z, 800);
}

TEST(DewHollow, TheStoredMissionAndItsCounts) {
    const MapDoc dew = am::dewHollow();
    EXPECT_EQ(dew.modes, kModeSolo);
    EXPECT_FALSE(dew.rotate180);
    const TerrainGrid& t = dew.terrain;
    // 193 x 153 vertices. All the stored layers share this size, and the corner indices in a later
    // test rely on rows of 193.
    ASSERT_EQ(t.heights.size(), 29529u);
    EXPECT_EQ(*std::min_element(t.heights.begin(), t.heights.end()), 0);
    EXPECT_EQ(*std::max_element(t.heights.begin(), t.heights.end()), 795);
    EXPECT_TRUE(std::all_of(t.floor.begin(), t.floor.end(), [](std::uint8_t f) { return f == 255; }));
    EXPECT_EQ(std::count_if(t.water.begin(), t.water.end(), [](std::uint8_t w) { return w != 0; }), 2571);
    // 2571 - 2315 = 256 vertices carry a partial value between dry and full.
    EXPECT_EQ(std::count(t.water.begin(), t.water.end(), 255), 2315);
    ASSERT_EQ(t.palette.size(), 10u);
    ASSERT_EQ(t.layers.size(), 10u);
    for (const auto& layer : t.layers) EXPECT_EQ(layer.size(), 29529u);
    // The landing floor by the ship is one material; its border with the rim blends.
    const std::size_t ship = vertex(dew, -300, -1200);
    // A weight of 255 in layer 1 and 0 in the other nine: no blending at this vertex.
    for (std::size_t k = 0; k < 10; ++k) EXPECT_EQ(t.layers[k][ship], k == 1 ? 255 : 0) << k;
    ASSERT_EQ(dew.props.size(), 863u);
    EXPECT_EQ(dew.props[0].asset.rfind("cut:", 0), 0u);
    EXPECT_TRUE(dew.props[0].collide);
    EXPECT_DOUBLE_EQ(dew.props[0].rot[1], 231);
    // Together with the check on the first prop, this says that it is the only one that blocks
    // movement.
    EXPECT_EQ(std::count_if(dew.props.begin(), dew.props.end(), [](const MapProp& p) { return p.collide; }), 1);
    EXPECT_EQ(dew.enemies.size(), 29u);
    EXPECT_EQ(dew.objects.size(), 9u);
    EXPECT_EQ(dew.objects[7].kind, "bridge");
    // Four over its bridges and gate, then the ways down from the western ledge and the plateau.
    ASSERT_EQ(dew.links.size(), 6u);
    EXPECT_EQ(dew.links[4].a, (std::array<double, 3>{-1100, 80, -225}));
    EXPECT_EQ(dew.links[5].b, (std::array<double, 3>{1450, 40, 650}));
    EXPECT_EQ(dew.pellets.size(), 8u);
    EXPECT_EQ(dew.story.captainCount, 1);
    EXPECT_EQ(dew.story.onions.size(), 3u);
    EXPECT_EQ(dew.story.parts.size(), 10u);
    // One less than the ten parts on the map, so the target can be met with one part left behind.
    EXPECT_EQ(dew.story.target, 9);
    EXPECT_EQ(dew.story.days, 1);
    ASSERT_EQ(dew.story.triggers.size(), 8u);
    EXPECT_EQ(dew.story.triggers[2].actions[0].reaction.value, "chappb");
}

TEST(DewHollow, NameAndTriggerTextsFollowTheInterfaceLanguage) {
    // The language is global to the test run and set to Spanish once at its start, so later tests
    // depend on getting it back.
    const std::int32_t kept = languageSpanish();
    setLanguageSpanish(1);
    const MapDoc spanish = am::dewHollow();
    setLanguageSpanish(0);
    const MapDoc english = am::dewHollow();
    // Restored before the first expectation. The documents keep the texts chosen while they were
    // built, so comparing them afterwards is fine.
    setLanguageSpanish(kept);
    EXPECT_EQ(spanish.name, "Hondonada del Rocío");
    EXPECT_EQ(english.name, "Dewdrop Hollow");
    EXPECT_EQ(spanish.story.triggers[3].actions[1].text, "¡Zancón Gris guarda la última pieza!");
    EXPECT_EQ(english.story.triggers[3].actions[1].text, "Stiltstomper guards the last part!");
    EXPECT_EQ(english.story.triggers[7].actions[0].text, "Little daylight is left.");
}

TEST(DewHollow, StoredTextAndRunsDecodeForgivingly) {
    // Pieces join into one bit stream; "=" ends a piece, strangers are skipped.
    const char* const pieces[] = {"SG", "V*sb", "G8=AAAA"};
    const std::vector<std::uint8_t> bytes = am::decodePieces(pieces);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Hello");
    // Pairs of value and count: 7 twice, 9 not at all, 5 once. The final 3 has no count, and the
    // rest of the layer stays 0.
    const std::uint8_t runs[] = {7, 2, 9, 0, 5, 1, 3};  // a zero count adds nothing, a lone byte is ignored
    const std::vector<std::uint8_t> layer = am::expandRuns(runs);
    ASSERT_EQ(layer.size(), 29529u);
    EXPECT_EQ(layer[0], 7);
    EXPECT_EQ(layer[1], 7);
    EXPECT_EQ(layer[2], 5);
    EXPECT_EQ(layer[3], 0);
    std::vector<std::uint8_t> tooLong;
    // 200 runs of 255 make 51000 values, more than a layer holds; the surplus has to be cut off.
    for (int i = 0; i < 200; ++i) tooLong.insert(tooLong.end(), {4, 255});
    EXPECT_EQ(am::expandRuns(tooLong).size(), 29529u);
}

TEST(DewHollow, MaterialRegionsCornersAndWetGroundHaveTheirSizes) {
    const std::vector<std::uint8_t> materials = am::expandRuns(am::decodePieces(am::dewMaterialRuns));
    // The water runs are a single piece, wrapped in a span of one to suit the decoder's list of
    // pieces.
    const std::vector<std::uint8_t> water = am::expandRuns(am::decodePieces(std::span(&am::dewWaterRuns, 1)));
    // The ten counts add up to 29529, so every vertex belongs to exactly one of the regions 0 to
    // 9.
    const std::size_t expected[10] = {4381, 4429, 572, 1247, 2026, 4749, 319, 1080, 1315, 9411};
    for (std::uint8_t k = 0; k < 10; ++k) {
        EXPECT_EQ(std::size_t(std::count(materials.begin(), materials.end(), k)), expected[k]) << int(k);
    }
    std::size_t wetBasin = 0;
    // The comparison yields 0 or 1, which counts the wet vertices among the 4749 of material 5.
    for (std::size_t i = 0; i < water.size(); ++i) wetBasin += water[i] != 0 && materials[i] == 5;
    EXPECT_EQ(wetBasin, 2552u);
    const MapDoc dew = am::dewHollow();
    // With rows of 193, these are the first and last vertex of the first row, then the first and
    // last of the final row.
    for (const std::size_t corner : {std::size_t{0}, std::size_t{192}, std::size_t{29529 - 193}, std::size_t{29528}}) {
        EXPECT_GE(dew.terrain.heights[corner], 608) << corner;
        EXPECT_LE(dew.terrain.heights[corner], 718) << corner;
    }
}

class TemplatesWithData : public TempDirTest {};

TEST_F(TemplatesWithData, CourseGeneratorsComeOnTopOfAnUnchangedMap) {
    GenFileDesc plants;
    for (int kind = 0; kind < 12; ++kind) plants.generators.push_back(generatorAt(genPlant(kind), {0, 0, 0}));
    writeDataFile(path("data/stages/practice/plants.gen"), genFile(plants));
    for (const am::MapTemplate& t : am::templateList()) {
        if (t.build == nullptr) continue;
        SCOPED_TRACE(t.id);
        const MapDoc without = t.build();
        // Set for this one build only: the next round's comparison map has to be built without a
        // folder again.
        am::setTemplateDataDir(path("data"));
        const MapDoc with = t.build();
        am::setTemplateDataDir("");
        MapDoc stripped = with;
        stripped.gens.clear();
        // Equal text without the generators means that placing them shifts no random draw used for
        // the rest of the map. A template that drew for generators before its decoration, from the
        // same sequence, would fail here.
        EXPECT_EQ(writeMapJson(stripped), writeMapJson(without));
        if (t.id == "meadow") {
            EXPECT_FALSE(with.gens.empty());
        }
    }
}

}  // namespace
}  // namespace ambrel::test
