// Converting a map document or a map.json text into the MapDef the game plays.
#include "maplib/document/map_def_build.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "maplib/document/base64.h"
#include "maplib/document/catalogues.h"
#include "maplib/document/course_gen_blocks.h"
#include "maplib/document/map_json.h"
#include "maplib/document/starter_map.h"
#include "maplib/document/text_table.h"
#include "platform/files.h"
#include "tests/support/gen_file_writer.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

// Supplies path(), which maps a relative name into a temporary directory. Only the file-loading
// test needs it; the others build their documents in memory and share the fixture so that they run
// under one suite name.
class MapDefBuild : public test::TempDirTest {};

// Folds result and message into one string, so a single EXPECT_EQ proves both that a document was
// refused and why. A document that passes gives "converts". A non-zero check also turns on the
// per-mode checks that CheckFlag covers.
std::string failureOf(const MapDoc& doc, int check = 0) {
    MapDef def;
    std::string error;
    return buildMapDef(doc, def, error, check) ? "converts" : error;
}

// Uses EXPECT rather than ASSERT because gtest's fatal assertions cannot be used in a function
// that returns a value. After a failed conversion the caller therefore goes on with whatever def
// holds, so tests assert list sizes before indexing.
MapDef converted(const MapDoc& doc) {
    MapDef def;
    std::string error;
    EXPECT_TRUE(buildMapDef(doc, def, error, 0)) << error;
    return def;
}

// The Spanish text is itself the lookup key for tr. Expected messages go through the same table as
// the real ones, so they follow the language that is set; tail is the untranslated part, such as
// the offending name.
std::string msg(const char* key, const std::string& tail = "") { return tr(key) + tail; }

TEST_F(MapDefBuild, LoadsMapFilesAndTheirFolder) {
    const std::string text = writeMapJson(starterMap());
    ASSERT_TRUE(platform::createDirectories(path("user/maps/vs/arena/sub")));
    ASSERT_TRUE(platform::writeFile(path("user/maps/vs/arena/map.json"), text.data(), text.size()));
    // A backslash separates folders: on Windows this is sub's file, elsewhere a file named so.
    ASSERT_TRUE(platform::writeFile(path("user/maps/vs/arena/sub/map.json"), text.data(), text.size()));
    // Where the backslash is a separator, this rewrites the file above with the same text, so the
    // "sub\map.json" case below finds a file with equal contents on either kind of platform.
    ASSERT_TRUE(platform::writeFile(path("user/maps/vs/arena/sub\\map.json"), text.data(), text.size()));
    const std::string broken = "{ \"format\": ";
    ASSERT_TRUE(platform::writeFile(path("broken.json"), broken.data(), broken.size()));
    // The relative names in the table resolve against this directory. A bare "map.json" must
    // report "." as its folder, not an empty string.
    ASSERT_TRUE(platform::setCurrentDirectory(path("user/maps/vs/arena")));
    for (int spanish : {1, 0}) {
        setLanguageSpanish(spanish);
        // Built inside the loop because tr is evaluated here, after the language has been set. The
        // not-found text is a plain literal and is expected unchanged in both passes, while the
        // JSON error is translated.
        const struct {
            std::string file;
            bool ok;
            std::string folderOrError;
        } cases[] = {
            {path("user/maps/vs/arena/map.json"), true, path("user/maps/vs/arena")},
            {"map.json", true, "."},
            {"sub\\map.json", true, "sub"},
            {path("none/map.json"), false, std::string("no se encuentra ") + path("none/map.json")},
            {path("broken.json"), false, tr("no es un texto JSON válido: ") + path("broken.json")},
        };
        for (const auto& c : cases) {
            MapDef def;
            def.name = "untouched";
            std::string error, raw;
            const bool ok = loadMapFile(c.file, def, error, &raw);
            EXPECT_EQ(ok, c.ok) << c.file << ": " << error;
            // Compares the folder on success and the error on failure, so each row needs just one
            // expected string.
            EXPECT_EQ(ok ? def.folder : error, c.folderOrError) << c.file << " " << spanish;
            if (ok) {
                EXPECT_EQ(raw, text);
            } else if (raw.empty()) {
                // An empty raw after a failure means no text was handed back, as with the missing
                // file, and then def must still hold its old name. A failure that did fill raw
                // gets no check on def.
                EXPECT_EQ(def.name, "untouched");
            }
        }
    }
    // The language is set outside the fixture and outlives the test, so it is put back here
    // whatever order the loop uses.
    setLanguageSpanish(0);
}

TEST_F(MapDefBuild, StarterMapThroughMapJson) {
    MapDef def;
    std::string error;
    ASSERT_TRUE(parseMapDef(writeMapJson(starterMap()), def, error)) << error;
    EXPECT_EQ(def.modes, 1);
    EXPECT_EQ(def.walls.size(), 2u * (6 + 3 + 3 + 6));  // every arc segment followed by its mirror
    EXPECT_EQ(def.pellets.size(), 4u);
    EXPECT_EQ(def.pieces.size(), 6u);
    EXPECT_TRUE(def.guards.empty() && def.enemies.empty() && def.constructions.empty() && def.props.empty());
    EXPECT_TRUE(def.defaultGen.empty() && def.plantsGen.empty());
    EXPECT_TRUE(def.grid);
    EXPECT_EQ(def.sizeX, 64);
    EXPECT_EQ(def.sizeZ, 36);
    // Heights sit on cell corners, not in cells, so each axis has one more sample than it has
    // cells: 64 by 36 cells need 65 * 37 = 2405 values.
    EXPECT_EQ(def.heights.size(), 65u * 37u);
    EXPECT_EQ(def.layers.size(), 1u);
    // The material's attribute number lands in the bits from 29 up: 2 gives 0x40000000, and with
    // the extra palette bit 0x42000000. The border word on the next line carries its number, 1,
    // without that extra bit.
    EXPECT_EQ(def.palette[0].attributeWord, (2u << 29) | 0x02000000u);
    EXPECT_EQ(def.border.attributeWord, 1u << 29);
    EXPECT_FLOAT_EQ(def.pellets[1].x, 1300);  // the mirror follows its original
    EXPECT_EQ(def.pellets[1].pellet, def.pellets[0].pellet);
    EXPECT_EQ(def.pellets[0].pellet, parsePelletId("pr01"));
    EXPECT_FLOAT_EQ(def.vsBases[1].x, 1260);
    EXPECT_NEAR(def.vsBases[1].face, -3.1415927f / 2, 1e-6);
    EXPECT_FLOAT_EQ(def.vsOnions[1][0].z, -700);
    EXPECT_EQ(def.music, -1);

    // A text that cannot be read leaves the caller's record alone.
    def.name = "kept";
    EXPECT_FALSE(parseMapDef("{", def, error));
    EXPECT_EQ(def.name, "kept");
}

TEST_F(MapDefBuild, MusicAndHours) {
    MapDoc doc;
    doc.music = "forest";
    EXPECT_EQ(converted(doc).music, 1);
    // Names are matched with case: "forest" is track 1, but "Forest" is refused and quoted in the
    // message. The name is cleared afterwards so that it cannot be the reason the hour rows below
    // fail.
    doc.music = "Forest";
    EXPECT_EQ(failureOf(doc), msg("música desconocida: ", "Forest"));
    doc.music.clear();
    const std::string refused = msg("horas del día no válidas (de 5 a 22, y al menos una hora de día)");
    // A 0 is accepted at either end, alone or in both. Otherwise 4 and 23 fall outside the range
    // and 5 to 5.5 is under an hour. Length alone does not decide: 5 to 6 passes while 21 to 22 is
    // refused.
    const struct {
        double s, e;
        bool ok;
    } hours[] = {{0, 0, true},    {0, 6, true},    {5, 6, true},   {20, 22, true}, {0, 23, false},
                 {5, 5.5, false}, {21, 22, false}, {4, 10, false}, {5, 0, true}};
    for (const auto& h : hours) {
        doc.startHour = h.s;
        doc.endHour = h.e;
        // A fresh record for each row, because buildMapDef writes into def as it goes, even when
        // it then refuses. parseMapDef differs: the starter map test shows it keeping the caller's
        // record on unreadable text.
        MapDef def;
        std::string error;
        EXPECT_EQ(buildMapDef(doc, def, error, 0), h.ok) << h.s << " " << h.e;
        if (!h.ok) {
            EXPECT_EQ(error, refused);
            EXPECT_FLOAT_EQ(def.startHour, float(h.s));  // already stored when refused
            EXPECT_FLOAT_EQ(def.endHour, float(h.e));
        }
    }
}

TEST_F(MapDefBuild, TerrainGrid) {
    MapDoc doc;
    doc.minX = -250;
    doc.minZ = -100;
    // With a grid, the far edges come from the minimum corner and the cell count, so this value
    // must be ignored. Cells are 50 wide: -250 + 10 * 50 = 250 and -100 + 5 * 50 = 150.
    doc.maxX = 9999;
    TerrainGrid& t = doc.terrain;
    t.grid = true;
    t.sizeX = 10;
    t.sizeZ = 5;
    // 66 is (10 + 1) * (5 + 1), one value per cell corner; heights, floor, water and the layer all
    // use that count, and index 65 is the last corner.
    t.heights.assign(66, -7);
    t.floor.assign(66, 200);
    t.water.assign(66, 3);
    t.palette = {TerrainMaterial{"a.mod", 3, 4, 1.5}};
    t.layers = {std::vector<std::uint8_t>(66, 255)};
    const MapDef def = converted(doc);
    EXPECT_FLOAT_EQ(def.maxX, 250);
    EXPECT_FLOAT_EQ(def.maxZ, 150);
    EXPECT_FLOAT_EQ(def.heights[65], -7.0f);
    EXPECT_EQ(def.palette[0].attributeWord, (4u << 29) | 0x02000000u);
    EXPECT_FLOAT_EQ(def.palette[0].uvScale, 1.5f);
    t.heights.resize(65);
    EXPECT_EQ(failureOf(doc), msg("terreno: los datos no cuadran con el tamaño"));
    // The right height count is restored first, so that the only mismatch left is a palette of one
    // material with no layer to go with it.
    t.heights.resize(66);
    t.layers.clear();
    EXPECT_EQ(failureOf(doc), msg("terreno: los datos no cuadran con el tamaño"));

    MapDoc none;
    none.terrain.none = true;
    EXPECT_TRUE(converted(none).noTerrain);
    EXPECT_FALSE(converted(none).grid);
}

TEST_F(MapDefBuild, WallsAndWorld) {
    MapDoc doc;
    doc.rotate180 = false;
    MapWall arc;
    arc.arc = true;
    arc.radius = 100;
    arc.from = 0;
    arc.to = 90;
    // 90 degrees in 3 segments makes steps of 30, so the segments end at 30, 60 and 90 degrees.
    // The checks below read one end each: 100 * cos 30 and 100 * sin 60 are both about 86.6, and
    // the last x is 0.
    arc.segments = 3;
    doc.walls = {arc};
    MapDef def = converted(doc);
    ASSERT_EQ(def.walls.size(), 3u);
    EXPECT_NEAR(def.walls[0].bx, 100 * std::cos(3.1415927f / 6), 1e-3);
    EXPECT_NEAR(def.walls[1].bz, 100 * std::sin(3.1415927f / 3), 1e-3);
    EXPECT_NEAR(def.walls[2].bx, 0, 1e-3);
    doc.rotate180 = true;
    def = converted(doc);
    ASSERT_EQ(def.walls.size(), 6u);
    // Copies are interleaved, not appended: a wall at document index i goes to 2i and its
    // half-turn copy to 2i + 1. The half turn negates x and z.
    EXPECT_FLOAT_EQ(def.walls[1].ax, -def.walls[0].ax);
    EXPECT_FLOAT_EQ(def.walls[1].bz, -def.walls[0].bz);
    doc.walls[0].segments = 0;
    EXPECT_EQ(failureOf(doc), msg("arc.segments debe ser >= 1"));
    doc.walls.clear();

    doc.props = {MapProp{"a.mod", {10, 5, 20}, {0, 90, 0}, 2, true, false}};
    doc.ponds = {MapPond{}};
    doc.ponds[0].centerX = 30;
    doc.links = {RouteLink{{1, 2, 3}, {4, 5, 6}}};
    doc.blocks = {{{1, 2}, {3, 4}, {5, 6}}};
    doc.passes = {{7, 8}};
    doc.barrierX = {12};
    doc.brightness = 9;
    doc.fog = std::nan("");
    doc.tint = {-5, 300, 128};
    // Rotation is on again here, so props, ponds, links and blocks double. A prop's height stays 5
    // while its yaw goes from 90 to 270 degrees, stored in radians. Passes and barrierX keep their
    // single entry.
    def = converted(doc);
    ASSERT_EQ(def.props.size(), 2u);
    EXPECT_FLOAT_EQ(def.props[1].x, -10);
    EXPECT_FLOAT_EQ(def.props[1].y, 5);
    EXPECT_NEAR(def.props[1].rotY, 270 * 3.1415927f / 180, 1e-5);
    EXPECT_FLOAT_EQ(def.ponds[1].centerX, -30);
    ASSERT_EQ(def.links.size(), 2u);
    EXPECT_FLOAT_EQ(def.links[1].ay, 2);
    EXPECT_FLOAT_EQ(def.links[1].bx, -4);
    ASSERT_EQ(def.blocks.size(), 2u);
    EXPECT_FLOAT_EQ(def.blocks[1][2].second, -6);
    EXPECT_EQ(def.passes.size(), 1u);
    EXPECT_EQ(def.barrierX.size(), 1u);
    // Out-of-range values are pulled in rather than refused: brightness 9 becomes 2, tint -5 and
    // 300 become 0 and 255. A NaN fog must come out as a usable number, here 10.
    EXPECT_FLOAT_EQ(def.brightness, 2.0f);
    EXPECT_FLOAT_EQ(def.fog, 10.0f);
    EXPECT_EQ(def.tint, (std::array<std::int32_t, 3>{0, 255, 128}));
}

TEST_F(MapDefBuild, Reactions) {
    // With no kind given, the count of 5 and radius of 100 are dropped for the defaults 1 and 60.
    // An unknown kind such as "dance" below is still accepted and keeps its count.
    const MapDef::Reaction empty = convertReaction(Reaction{"", "", 5, 100});
    EXPECT_EQ(empty.count, 1);
    EXPECT_FLOAT_EQ(empty.radius, 60);
    EXPECT_EQ(empty.kind, 0);
    // An empty pellet id falls back to "pr01". The count is held between 1 and 8, so 12 becomes 8
    // and the 0 further down becomes 1; a NaN radius ends at 1000 and a negative one at 0.
    const MapDef::Reaction pellet = convertReaction(Reaction{"pellet", "", 12, std::nan("")});
    EXPECT_EQ(pellet.kind, 2);
    EXPECT_EQ(pellet.pellet, parsePelletId("pr01"));
    EXPECT_EQ(pellet.count, 8);
    EXPECT_FLOAT_EQ(pellet.radius, 1000);
    const MapDef::Reaction king = convertReaction(Reaction{"enemy", "king", 0, -3});
    EXPECT_EQ(king.kind, 1);
    // Ordinary enemies and bosses have separate numberings; a boss leaves enemyType at -1 and
    // fills bossType instead.
    EXPECT_EQ(king.enemyType, -1);
    EXPECT_EQ(king.bossType, 3);
    EXPECT_EQ(king.count, 1);
    EXPECT_FLOAT_EQ(king.radius, 0);
    EXPECT_EQ(convertReaction(Reaction{"bomb", "", 1, 60}).kind, 3);
    EXPECT_EQ(convertReaction(Reaction{"ambrel", "", 1, 60}).kind, 4);
    EXPECT_EQ(convertReaction(Reaction{"dance", "", 3, 60}).count, 3);
    // convertReaction reports a bad enemy by throwing, unlike buildMapDef, which returns false
    // with a message. The explicit catch lets the text be compared. An empty enemy id has no
    // fallback, in contrast to an empty pellet id.
    try {
        convertReaction(Reaction{"enemy", "", 1, 60});
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), msg("reacción: enemigo desconocido: "));
    }
}

TEST_F(MapDefBuild, PlacedThings) {
    MapDoc doc;
    MapEnemy days;
    days.respawn = "days";
    days.respawnDays = 3;
    days.face = 90;
    MapEnemy never;
    never.respawn = "never";
    MapEnemy blank;
    blank.respawn.clear();
    doc.enemies = {days, never, blank};
    doc.objects = {MapConstruction{}, MapConstruction{}};
    doc.objects[1].work = 20;
    doc.pieces = {VsPiece{3, 1, 2, ""}, VsPiece{0, 5, 5, shipPartCatalog()[0].id}};
    doc.guards = {MapGuard{}};
    MapDef def = converted(doc);
    ASSERT_EQ(def.enemies.size(), 6u);
    // Originals are at the even indices 0, 2 and 4. One field holds every respawn rule: "days"
    // stores the day count itself, "never" is -2 and an empty rule is -1.
    EXPECT_EQ(def.enemies[0].respawn, 3);
    EXPECT_EQ(def.enemies[2].respawn, -2);
    EXPECT_EQ(def.enemies[4].respawn, -1);
    EXPECT_NEAR(def.enemies[1].face, 3.1415927f * 1.5f, 1e-5);
    EXPECT_FLOAT_EQ(def.enemies[1].x, -def.enemies[0].x);
    ASSERT_EQ(def.constructions.size(), 4u);
    // Index 3 is the mirrored copy of the second construction, so this shows that the copy also
    // carries the limited value: work 20 becomes 9.
    EXPECT_EQ(def.constructions[3].work, 9);
    EXPECT_EQ(def.pieces[0].part, 0u);
    // A part id is packed as four characters with the first in the highest byte. Each goes through
    // uint8_t first, since a negative char would otherwise sign-extend over the other bytes. A
    // piece with no part id stores 0.
    EXPECT_EQ(def.pieces[2].part, (std::uint32_t(std::uint8_t(shipPartCatalog()[0].id[0])) << 24) |
                                      (std::uint32_t(std::uint8_t(shipPartCatalog()[0].id[1])) << 16) |
                                      (std::uint32_t(std::uint8_t(shipPartCatalog()[0].id[2])) << 8) |
                                      std::uint8_t(shipPartCatalog()[0].id[3]));
    EXPECT_EQ(def.guards.size(), 2u);

    // Each row breaks one thing in its own copy of the valid document, so the failures cannot mask
    // one another. The pellet row holds a marker instead of a message: there only the refusal is
    // checked, not its wording.
    const struct {
        std::function<void(MapDoc&)> change;
        std::string message;
    } failures[] = {
        {[](MapDoc& d) { d.pieces[0].kind = 5; }, msg("tipo de pieza desconocido")},
        {[](MapDoc& d) { d.pieces[0].part = "zzzz"; }, msg("pieza de la nave desconocida: ", "zzzz")},
        {[](MapDoc& d) { d.enemies[0].type = "dragon"; }, msg("enemigo desconocido: ", "dragon")},
        {[](MapDoc& d) { d.objects[0].kind = "tower"; }, msg("construcción desconocida: ", "tower")},
        {[](MapDoc& d) {
             d.pellets = {MapPellet{"px99", 0, 0}};
         },
         "a pellet failure"},
    };
    for (const auto& f : failures) {
        MapDoc changed = doc;
        f.change(changed);
        const std::string error = failureOf(changed);
        if (f.message == "a pellet failure") {
            EXPECT_NE(error, "converts");
        } else {
            EXPECT_EQ(error, f.message);
        }
    }
}

TEST_F(MapDefBuild, Story) {
    MapDoc doc;
    doc.modes = kModeSolo;
    // The story section is required only when solo mode is chosen; the same document converts as a
    // versus map.
    EXPECT_EQ(failureOf(doc), msg("falta la sección \"story\""));
    doc.modes = kModeVs;
    EXPECT_EQ(failureOf(doc), "converts");

    doc.modes = kModeSolo;
    doc.story.enabled = true;
    doc.story.captainCount = 2;
    doc.story.captains[1].x = 44;
    doc.story.parts = {StoryPart{shipPartCatalog()[1].id, 1, 2}};
    doc.story.timeLimitEnd = "endday";
    doc.objects = {MapConstruction{}, MapConstruction{}};
    MapTrigger t;
    t.conditions = {TriggerCondition{}};
    t.conditions[0].type = "object";
    t.conditions[0].index = 1;
    t.actions = {TriggerAction{}};
    t.actions[0].type = "break";
    t.actions[0].index = 0;
    t.cooldown = 12;
    t.repeat = true;
    doc.story.triggers = {t};
    MapDef def = converted(doc);
    EXPECT_EQ(def.captainCount, 2);
    EXPECT_FLOAT_EQ(def.captains[1].x, 44);
    EXPECT_EQ(def.timeLimitEnd, 3);
    // startBudlet is never set in this test, so 10 is the document's default coming through.
    EXPECT_EQ(def.startBudlet[1], 10);
    ASSERT_EQ(def.triggers.size(), 1u);
    EXPECT_EQ(def.triggers[0].conditions[0].type, 8);
    EXPECT_EQ(def.triggers[0].conditions[0].index, 2);  // the mirrored list doubles construction indices
    EXPECT_EQ(def.triggers[0].actions[0].type, 4);
    EXPECT_EQ(def.triggers[0].actions[0].index, 0);
    EXPECT_FLOAT_EQ(def.triggers[0].cooldown, 12);
    EXPECT_TRUE(def.triggers[0].repeat);
    // The document has two constructions, so the valid indices are 0 and 1. The range applies to
    // the index as written in the document, before it is doubled for the mirrored list.
    doc.story.triggers[0].conditions[0].index = 2;
    EXPECT_EQ(failureOf(doc), msg("disparador: construcción que no existe"));
    // Put back in range so that the action's -1 is the only fault; conditions and actions share
    // the same message.
    doc.story.triggers[0].conditions[0].index = 1;
    doc.story.triggers[0].actions[0].index = -1;
    EXPECT_EQ(failureOf(doc), msg("disparador: construcción que no existe"));
    doc.story.triggers.clear();
    // A story part must name a known part, whereas a versus piece may leave its id empty. The
    // triggers are cleared first because their bad index would still be refused.
    doc.story.parts[0].id.clear();
    EXPECT_EQ(failureOf(doc), msg("pieza de la nave desconocida: "));
}

TEST_F(MapDefBuild, CheckFlag) {
    MapDoc doc = starterMap();
    EXPECT_EQ(failureOf(doc, 1), "converts");
    doc.pieces.clear();
    doc.modes = kModeVs | kModeSolo;
    doc.story.enabled = true;
    doc.story.startBudlet = {0, 0, 0};
    doc.story.days = 99;  // the solo check would fail too, but never runs
    EXPECT_EQ(failureOf(doc, 1), std::string("vs: ") + tr("hace falta al menos una pieza"));
    // The document just refused converts when check is 0: these playability rules are separate
    // from the conversion itself, so an unfinished map can still be built.
    EXPECT_EQ(failureOf(doc, 0), "converts");
    doc.modes = kModeSolo;
    EXPECT_EQ(failureOf(doc, 1), std::string("solo: ") + tr("story.rules.days: de 1 a 30"));
    doc.modes = 0;
    EXPECT_EQ(failureOf(doc, 1), msg("modes: hace falta al menos un modo"));  // a limit failure alone
}

TEST_F(MapDefBuild, CourseGenerators) {
    test::GenFileDesc desc;
    test::GenRecord g;
    g.object = test::genTeki(2);
    g.area = test::genPointArea();
    // The middle value is the stored angle in degrees, which the mirrored copy below must show as
    // 30 + 180 = 210.
    g.type = test::genOneType({0, 30, 0});
    desc.generators = {g};
    const std::vector<std::uint8_t> file = test::genFile(desc);
    const std::vector<std::uint8_t> block(file.begin() + 24, file.end());  // without the file header

    MapDoc doc;
    doc.gens = {CourseGen{"default", base64Encode(block), {100, 7, -50}, "enemy", "", true},
                CourseGen{"plants", base64Encode(block), {1, 2, 3}, "", "", true}};
    MapDef def = converted(doc);
    EXPECT_EQ(def.genEnemies, 4);  // two objects and their mirrors, one each
    GenFile parsed;
    std::string error;
    ASSERT_TRUE(parseGen(def.defaultGen.data(), def.defaultGen.size(), parsed, error)) << error;
    ASSERT_EQ(parsed.generators.size(), 2u);
    EXPECT_FLOAT_EQ(parsed.generators[0].position.x, 100);
    EXPECT_FLOAT_EQ(parsed.generators[1].position.x, -100);
    EXPECT_FLOAT_EQ(parsed.generators[1].position.y, 7);
    EXPECT_FLOAT_EQ(parsed.generators[1].position.z, 50);
    // The mirrored generator's raw bytes are wrapped in a new course block so that
    // inspectCourseGen can read back the angle that was written into them.
    CourseGen mirrored{"default", base64Encode(parsed.generators[1].raw), {}, "", "", false};
    CourseGenInfo info;
    ASSERT_TRUE(inspectCourseGen(mirrored, info));
    EXPECT_EQ(info.angle, 210);
    ASSERT_TRUE(parseGen(def.plantsGen.data(), def.plantsGen.size(), parsed, error)) << error;
    EXPECT_EQ(parsed.generators.size(), 2u);

    doc.rotate180 = false;
    doc.gens.pop_back();
    def = converted(doc);
    EXPECT_TRUE(def.plantsGen.empty());
    // Without rotation and without the plants block, one object is left and it is counted once.
    EXPECT_EQ(def.genEnemies, 1);
    doc.gens[0].data = base64Encode(std::vector<std::uint8_t>(59, 0));
    EXPECT_EQ(failureOf(doc), msg("generador roto"));
}

// The mirrored copy turns by half a turn whatever angle the block stores, one near the int
// limit included.
TEST_F(MapDefBuild, MirroredGeneratorAnglesTurnByHalfATurn) {
    struct Case {
        float stored;
        // The expected angle is wrapped into one turn: -90 gives 90, and 359 + 180 = 539 gives
        // 179. The angle has to be reduced before the half turn is added, since 2147483520 + 180
        // is already past the largest 32-bit int, 2147483647.
        std::int32_t mirrored;
    };
    // 2147483520 is the largest float below 2^31; it is 0 degrees modulo 360.
    for (const Case c : {Case{2147483520.0f, 180}, Case{-2147483520.0f, 180}, Case{-90.0f, 90}, Case{359.0f, 179}}) {
        // All rows share the assertions below, so the stored angle is attached to a failure to
        // tell which row it came from.
        SCOPED_TRACE(c.stored);
        test::GenFileDesc desc;
        test::GenRecord g;
        g.object = test::genTeki(2);
        g.area = test::genPointArea();
        g.type = test::genOneType({0, c.stored, 0});
        desc.generators = {g};
        const std::vector<std::uint8_t> file = test::genFile(desc);
        MapDoc doc;
        doc.gens = {CourseGen{"default",
                              base64Encode(std::vector<std::uint8_t>(file.begin() + 24, file.end())),
                              {1, 0, 1},
                              "",
                              "",
                              true}};
        const MapDef def = converted(doc);
        GenFile parsed;
        std::string error;
        ASSERT_TRUE(parseGen(def.defaultGen.data(), def.defaultGen.size(), parsed, error)) << error;
        ASSERT_EQ(parsed.generators.size(), 2u);
        CourseGenInfo info;
        ASSERT_TRUE(
            inspectCourseGen(CourseGen{"default", base64Encode(parsed.generators[1].raw), {}, "", "", false}, info));
        EXPECT_EQ(info.angle, c.mirrored);
    }
}

}  // namespace
}  // namespace ambrel
