/*
 * Pins the fixed content tables and the lookups built on them: stage lists, cutout pieces,
 * generator descriptions, their English texts and the place catalogue. The table tests compare
 * against literal strings, while the folder tests write small data trees into a temporary
 * directory and read them back. The expected labels are Spanish except in the fixture that
 * switches the language, which is shared state it has to put back. describeGenObject fills a
 * CourseGen that the caller supplies, and the catalogue's entries carry the same kind of record.
 */
#include <gtest/gtest.h>

#include "maplib/document/base64.h"
#include "maplib/document/text_table.h"
#include "maplib/gameformats/gen_file.h"
#include "tests/support/stage_text_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/devodizo/content/content_fixture.h"
#include "tools/devodizo/content/asset_index.h"
#include "tools/devodizo/content/course_base.h"
#include "tools/devodizo/content/gen_description.h"
#include "tools/devodizo/content/map_templates.h"
#include "tools/devodizo/content/place_catalog.h"
#include "tools/devodizo/content/stage_lists.h"

namespace ambrel::test {
namespace {

TEST(StageLists, FiveStagesEachNamedAlikePositionByPosition) {
    ASSERT_EQ(am::storyStages().size(), 5u);
    ASSERT_EQ(am::challengeStages().size(), 5u);
    EXPECT_STREQ(am::storyStages()[4].ini, "stages/last.ini");
    EXPECT_STREQ(am::storyStages()[4].folder, "stages/last/");
    EXPECT_STREQ(am::challengeStages()[0].folder, "stages/chal0/");
    // The names are compared as text, index by index, so reordering one list without the other
    // fails here. The size assertions above stop the test before a short list could be indexed out
    // of range.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_STREQ(am::storyStages()[i].name, am::challengeStages()[i].name);
    EXPECT_STREQ(am::storyStages()[0].name, "Zona del Impacto");
}

TEST(CutoutCatalog, IdsFindPiecesExactlyAndGiveTheirBoxIds) {
    ASSERT_EQ(am::cutoutCatalog().size(), 23u);
    const am::CutoutPiece* can = am::findCutout("lata_tumbada");
    ASSERT_NE(can, nullptr);
    // The id joins the course model path, six box numbers and "obj" with bars. The first three
    // numbers are the low corner and the last three the high one: here x runs from -731 to -622, y
    // from -83 to 33 and z from 2956 to 3118.
    EXPECT_EQ(am::cutoutAssetId(*can), "cut:courses/stage1/forest.mod|-731,-83,2956,-622,33,3118|obj");
    EXPECT_EQ(am::cutoutAssetId(*am::findCutout("tuberia")),
              "cut:courses/laststage/garden.mod|-682,52,1258,-622,135,1343|obj");
    // Lookup takes the whole id and nothing near it: the empty text, a label-like spelling, an id
    // one letter short and an id with a trailing space each give null.
    for (const char* none : {"", "Lata tumbada", "lata_tumbad", "lata_tumbada "}) {
        EXPECT_EQ(am::findCutout(none), nullptr) << none;
    }
    EXPECT_EQ(am::findCutout("ramita")->collide, 0);
}

::ambrel::GenRecord object(const char (&kind)[5], std::int32_t value, const std::string& text = {},
                           std::uint32_t itemId = 0) {
    ::ambrel::GenRecord g;
    // The parameter type admits only a five-character array, four letters and the terminator, so a
    // kind literal of another length does not compile.
    g.object.kind = fourCc(kind);
    g.object.value = value;
    g.object.text = text;
    g.object.itemId = itemId;
    return g;
}

TEST(DescribeGenObject, LabelsModelsAndResultsByKind) {
    struct Case {
        ::ambrel::GenRecord generator;
        // The expected return value; when it is false, label and model are expected to stay empty.
        bool described;
        const char* label;
        const char* model;
    };
    // Unlisted numbers fall back by kind: teki 13 keeps its number in "Enemigo 13", but boss 12
    // becomes a bare "Jefe". A pellet id is read as p, a colour letter and two digits, so "py05"
    // gives yellow and 5 without the leading zero. Work and item objects go by their text, and a
    // plain "sluice" is described by that very text with no model.
    const Case cases[] = {
        {object("teki", 13), true, "Enemigo 13", ""},
        {object("teki", 7), true, "Flor de pastillas", "tekis/palm/palm.mod"},
        // -1 is the catalogue's mark of "no such number", never a number a generator matches.
        {object("teki", -1), true, "Enemigo -1", ""},
        {object("boss", -1), true, "Jefe", ""},
        {object("boss", 9), true, "Picaplumas (jefe)", "bosses/snake/snake.mod"},
        {object("boss", 12), true, "Jefe", ""},
        {object("plnt", 4), true, "Diente de león", "objects/plants/tanpopo.mod"},
        {object("plnt", -1), true, "Planta", ""},
        {object("pelt", 0, {}, fourCc("pb20")), true, "Pastilla azul de 20", "objects/pellets/white4.mod"},
        {object("pelt", 0, {}, fourCc("py05")), true, "Pastilla amarilla de 5", "objects/pellets/white2.mod"},
        {object("pelt", 0, {}, fourCc("pr01")), true, "Pastilla roja de 1", "objects/pellets/white1.mod"},
        {object("pelt", 0, {}, fourCc("ua01")), false, "", ""},
        {object("pelt", 0, {}, 0x01020304u), false, "", ""},
        {object("budl", 0), true, "Budlet salvajes", "budls/redModel.mod"},
        {object("work", 0, "old bridge 2"), true, "Puente", "objects/bridge/brd_test.mod"},
        {object("work", 0, "move stone"), true, "Bloque que se empuja", "objects/hinderrock/cube10.mod"},
        {object("item", 0, "sluice bombhard"), true, "Puerta de roca negra", "objects/gate/gt_hard.mod"},
        {object("item", 0, "goal"), false, "", ""},
        {object("item", 0, "ufo"), false, "", ""},
        {object("item", 0, "sluice"), true, "sluice", ""},
        {object("navi", 0), false, "", ""},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, so a refused object cannot pass or fail on text left by
        // the one before.
        CourseGen gen;
        gen.pos = {1, 2, 3};
        EXPECT_EQ(am::describeGenObject(c.generator, gen), c.described) << c.label;
        EXPECT_EQ(gen.label, c.label);
        EXPECT_EQ(gen.model, c.model) << c.label;
        // The file name and the position do not depend on the object: they hold for refused kinds
        // too, and the position set before the call survives it.
        EXPECT_EQ(gen.file, "default");
        EXPECT_EQ(gen.pos[2], 3);
    }
}

// In English every kind of text the content shows or raises reads in English.
class EnglishContentTexts : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The language setting outlives a single test, so it is changed here and not inside the
        // test body.
        setLanguageSpanish(0);
    }
    void TearDown() override {
        // Goes back to Spanish even when the test fails, because the other tests in this program
        // compare Spanish texts.
        setLanguageSpanish(1);
        TempDirTest::TearDown();
    }
};

TEST_F(EnglishContentTexts, EachGroupIsTranslated) {
    const auto label = [](const ::ambrel::GenRecord& g) {
        CourseGen gen;
        EXPECT_TRUE(am::describeGenObject(g, gen));
        return gen.label;
    };
    // An unknown id yields an empty string, which makes the comparison below fail plainly.
    const auto fortress = [] {
        for (const am::MapTemplate& t : am::templateList()) {
            if (t.id == "fortress") return t.description;
        }
        return std::string();
    };
    std::string courseError;
    // The scene and its model both exist and can be read, but the route has a single point. That
    // takes the load as far as the route check, whose message is the one wanted.
    writeDataText(path("data/stages/stage1.ini"), stageSceneText(StageScene{"courses/stage1/forest.mod", {}}));
    writeDataFile(path("data/courses/stage1/forest.mod"), courseModel(1500, {{0, 0}}));
    MapDoc doc;
    EXPECT_FALSE(am::loadCourseAsBase(path("data"), am::storyStages()[1], doc, courseError));
    AssetIndex index;
    std::string noIndex;
    EXPECT_FALSE(readAssetIndex(path("cache"), index, noIndex));
    std::string noFolder;
    EXPECT_FALSE(buildAssetIndex(path("nothing"), path("cache"), index, noFolder, {}));

    // Table texts pass through tr here, whereas generator labels and error messages are compared
    // as they come, so those must already be in English when they are produced.
    const std::pair<std::string, std::string> cases[] = {
        {tr(am::storyStages()[1].name), "The Forest of Hope"},
        {tr(am::findCutout("lata_pequena")->label), "Small can"},
        {label(object("boss", 9)), "Burrowing Hookneck (boss)"},
        {label(object("pelt", 0, {}, fourCc("pb20"))), "blue pellet of 20"},
        {label(object("item", 0, "water")), "Ambrel"},
        {tr(fortress().c_str()), "A bit of everything: moat, causeways, keys, locked doors, ambrel and ramparts."},
        {courseError, "that stage has no paths for Budlet"},
        {noIndex, "no index in " + path("cache")},
        {noFolder, "there is no folder " + path("nothing")},
    };
    // Expectations do not stop the loop, so one run reports each text that is wrong.
    for (const auto& [shown, english] : cases) EXPECT_EQ(shown, english);
}

class PlaceCatalog : public TempDirTest {};

TEST_F(PlaceCatalog, OneEntryPerKindBestScoredFirstFoundGroupedByGroupText) {
    const std::string data = path("data");
    // Story stage 1 first: its offset enemy 3 loses to challenge 0's enemy 3 at its own point.
    GenFileDesc stage1;
    stage1.generators = {generatorAt(genTeki(3), {10, 0, 10}, {5, 0, 0}), generatorAt(genPlant(4), {0, 0, 0}),
                         generatorAt(genPellet("pb05"), {0, 0, 0}),
                         generatorAt(genWork("move stone", "cube"), {0, 0, 0}),
                         generatorAt(genItem("goal"), {0, 0, 0})};
    writeDataFile(data + "/stages/stage1/1-2.gen", genFile(stage1));
    GenFileDesc chal0;
    chal0.generators = {generatorAt(genTeki(3), {20, 0, 20}), generatorAt(genBoss(9), {0, 0, 0}),
                        generatorAt(genBudl(), {0, 0, 0})};
    writeDataFile(data + "/stages/chal0/default.gen", genFile(chal0));
    GenFileDesc plants;
    plants.generators = {generatorAt(genPlant(4), {0, 0, 0})};  // equal score: the earlier stays
    writeDataFile(data + "/stages/chal1/plants.gen", genFile(plants));
    // A file that does not parse as generators must add nothing and must not stop the rest from
    // being read.
    writeDataText(data + "/stages/chal1/broken.gen", "no es un generador");

    const std::vector<am::PlaceEntry>& list = am::buildPlaceCatalog(data);
    std::vector<std::string> keys;
    for (const am::PlaceEntry& e : list) keys.push_back(e.key + " " + e.group);
    // Each string is the key, a space and the group, so "budl:" is a key with nothing after its
    // colon. The order follows the group text: Budlet, Enemigos, Jefes, Plantas. The pellet, the
    // "move stone" work object and the goal item leave no entry.
    EXPECT_EQ(keys, (std::vector<std::string>{"budl: Budlet salvajes", "teki:3 Enemigos (como en el juego)",
                                              "boss:9 Jefes y géiseres", "plnt:4 Plantas"}));
    const am::PlaceEntry* enemy = am::findPlaceEntry(data, "teki:3");
    ASSERT_NE(enemy, nullptr);
    // The chosen generator's bytes, not the first one's.
    ::ambrel::GenFile read;
    std::string error;
    ASSERT_TRUE(::ambrel::readGenFile(data + "/stages/chal0/default.gen", read, error)) << error;
    // The entry keeps the generator's raw record in base64. Record 0 of this file is the enemy at
    // (20, 0, 20) without offset, which beat the one offset by 5.
    EXPECT_EQ(enemy->gen.data, base64Encode(read.generators[0].raw));
    EXPECT_EQ(enemy->gen.file, "default");
    EXPECT_EQ(enemy->gen.label, "Grumpet enano");
    // The name shows which plant won: an entry from plants.gen would say "plants", while one from
    // the day file 1-2.gen says "default".
    EXPECT_EQ(am::findPlaceEntry(data, "plnt:4")->gen.file, "default");
    EXPECT_EQ(am::findPlaceEntry(data, "work:move stone"), nullptr);
    // A kind prefix without its number is no key, so it does not match "teki:3".
    EXPECT_EQ(am::findPlaceEntry(data, "teki:"), nullptr);

    // Cached by the folder text: a new file is not seen until another folder is asked for.
    writeDataFile(data + "/stages/chal2/default.gen", genFile(stage1));
    // Comparing addresses shows that the same list object came back, not an equal one built again.
    EXPECT_EQ(&am::buildPlaceCatalog(data), &list);
    EXPECT_EQ(am::buildPlaceCatalog(data).size(), 4u);
    // A missing folder gives an empty list, not an error. This call stays last because asking for
    // another folder displaces the cached list that the references above look into.
    EXPECT_TRUE(am::buildPlaceCatalog(path("nothing")).empty());
}

}  // namespace
}  // namespace ambrel::test
