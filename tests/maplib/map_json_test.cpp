/*
 * Checks that the map document's JSON reader and writer agree with each other and report bad input
 * precisely. Most tests start from one reference text, kKitchenSinkJson, change some values
 * through nlohmann::json, dump it and pass it to parseMapJson, then compare MapDoc fields, the
 * text written back or the exact error message. Tables of Mutation rows drive the error checks,
 * and a seeded random generator looks for maps that read but do not survive being written.
 * Messages follow the language set with setLanguageSpanish, which is shared between tests, so a
 * test that switches to Spanish must switch back before it ends.
 */
#include "maplib/document/map_json.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "maplib/document/text_table.h"
#include "tests/maplib/map_fixture.h"

// Declared at global scope, outside ambrel, so the definition has to be global too and needs
// external linkage, which a const array does not have by default in C++. The size is unknown here,
// so its users depend on the terminating zero.
extern const char kKitchenSinkJson[];

namespace ambrel {
namespace {

using nlohmann::json;

// Passes the length explicitly and leaves out the optional last argument, the field path, which
// only the test of misplaced values asks for.
bool parse(const std::string& text, MapDoc& doc, std::string& error) {
    return parseMapJson(text.data(), text.size(), doc, error);
}

// Reads into a throwaway document and returns the message in the current language. Success gives a
// visible word instead of an empty text, so a table row whose bad value is accepted fails with a
// readable difference.
std::string failureOf(const std::string& text) {
    MapDoc doc;
    std::string error;
    return parse(text, doc, error) ? "no failure" : error;
}

TEST(MapJson, KitchenSinkReadsAndWritesBackByteIdentical) {
    const std::string golden = kKitchenSinkJson;
    // The writer is compared with the golden text before the reader is involved, so a failure here
    // points to the writer or the fixture, and one further down to the reader.
    EXPECT_EQ(writeMapJson(test::kitchenSinkMap()), golden);
    MapDoc doc;
    std::string error;
    ASSERT_TRUE(parse(golden, doc, error)) << error;
    EXPECT_EQ(writeMapJson(doc), golden);
    EXPECT_EQ(doc.story.triggers.size(), 2u);
    // The grid is 2 by 1 cells, so it has 3 by 2 vertices and index 4 is the middle of the second
    // row. The value is the lowest a signed 16-bit number can hold, which shows the sign and the
    // full range survive.
    EXPECT_EQ(doc.terrain.heights[4], -32768);
    EXPECT_EQ(doc.name, "Cráter «grande»");
}

// A map with only the versus mode is written in the older shape: one "mode" word instead of the
// "modes" list, and its lists inside "vs" instead of "entities".
TEST(MapJson, VersusOnlyMapIsFormatOneWithItsListsInVs) {
    MapDoc doc = test::smallVersusMap();
    doc.pellets.push_back(MapPellet{});
    const json written = json::parse(writeMapJson(doc));
    EXPECT_EQ(written["format"], 1);
    EXPECT_EQ(written["mode"], "vs");
    EXPECT_FALSE(written.contains("modes"));
    EXPECT_FALSE(written.contains("entities"));
    EXPECT_FALSE(written.contains("story"));
    EXPECT_EQ(written["vs"]["pellets"].size(), 1u);
    EXPECT_EQ(written["environment"].size(), 2u);  // only baseStage and sun at their defaults
    MapDoc back;
    std::string error;
    ASSERT_TRUE(parse(written.dump(), back, error)) << error;
    EXPECT_EQ(back.pellets.size(), 1u);
    // Fails only when three things hold together: the source map is rotated, the text says so, and
    // the map read back is not. For a source map without the symmetry it passes whatever was read.
    EXPECT_FALSE(back.rotate180 == false && doc.rotate180 == true && written["symmetry"] == "rotate180");
}

// Maps whose per-player pairs were never filled still read back once written: each record is
// written as the player of its place.
TEST(MapJson, MapsWithoutVersusLayoutSurviveOpenAndSave) {
    MapDoc fresh;
    MapDoc back;
    std::string error;
    ASSERT_TRUE(parse(writeMapJson(fresh), back, error)) << error;

    json solo = json::parse(kKitchenSinkJson);
    // Braces around a single value build a JSON array here, so this is a list of one mode. "vs"
    // can then be removed, because that section is demanded only of maps with the versus mode.
    solo["modes"] = {"solo"};
    solo.erase("vs");
    MapDoc opened;
    ASSERT_TRUE(parse(solo.dump(), opened, error)) << error;
    EXPECT_EQ(opened.modes, kModeSolo);
    const std::string saved = writeMapJson(opened);
    MapDoc reopened;
    ASSERT_TRUE(parse(saved, reopened, error)) << error;
    // The first save may add records the opened text did not have, so the saves are compared with
    // each other and not with the solo text. Saving, opening and saving again must change nothing.
    EXPECT_EQ(writeMapJson(reopened), saved);
}

TEST(MapJson, FailedReadLeavesTheDocumentAlone) {
    MapDoc doc = test::kitchenSinkMap();
    // The folder is not part of the JSON text, which makes it a good marker: it keeps its value as
    // long as the document has not been replaced.
    doc.folder = "maps/mine";
    std::string error;
    // Comments are not accepted, so this fails as a syntax error before the missing sections can
    // matter.
    EXPECT_FALSE(parse("{\"format\": 2} // comment", doc, error));
    EXPECT_NE(error.find("parse_error"), std::string::npos) << error;
    EXPECT_EQ(doc.folder, "maps/mine");
    // A complete map followed by anything else is refused as well: the reader must reach the end
    // of the text, not just the end of the first object.
    EXPECT_FALSE(parse(std::string(kKitchenSinkJson) + "{}", doc, error));
    EXPECT_NE(error.find("parse_error"), std::string::npos) << error;
    ASSERT_TRUE(parse(kKitchenSinkJson, doc, error));
    // A successful read replaces the whole document, folder included. A caller that wants to keep
    // the folder has to set it again after the call.
    EXPECT_EQ(doc.folder, "");
}

TEST(MapJson, ReadingRulesAndDefaults) {
    json file = json::parse(kKitchenSinkJson);
    file["modes"] = "coop";  // a single value is a list of one
    // The fraction is dropped, so 2.7 is read as format 2. The limit is checked on the whole
    // number, and 3 is refused in the table of messages.
    file["format"] = 2.7;
    file.erase("symmetry");
    file["meta"].erase("author");
    file["meta"].erase("version");
    // A fourth number is ignored, while a list of two is an error, because the reader takes the
    // elements at 0, 1 and 2.
    file["environment"]["tint"] = {10, 20, 30, 40};
    file["terrain"]["palette"][0].erase("attribute");
    file["terrain"].erase("layers");
    file["terrain"].erase("border");
    // The stored bound is overridden for a grid: with two cells across, the right edge comes out
    // as minX + 2 * cell, whatever the file says.
    file["bounds"]["maxX"] = 999;
    // One outline has two corners and the other three. The expected count of 1 means that two
    // corners are not enough to make a block; the short one is dropped without an error.
    file["routes"]["blocks"] = json::parse("[[[0, 0], [10, 0]], [[0, 0], [10, 0], [10, 10]]]");
    file["routes"]["links"] = json::parse("[[0, 0, 0, 100, 0, 100, 7]]");
    file["story"].erase("rules");
    // Both triggers use the short form, with "when" in place of a conditions list and "message" or
    // "reaction" in place of an actions list. Reading turns each into one condition and one
    // action, and the reaction becomes a "spawn" at the trigger's position.
    file["story"]["triggers"] = json::parse(R"([{"when": "parts", "count": 3, "message": "hola"},
                                                {"when": "day", "reaction": {"action": "bomb"}, "pos": [4, 5]}])");
    // Zero is accepted although 1 is refused for this same enemy in the table of messages, so 0 is
    // exempt from the comparison with fromDay.
    file["entities"]["enemies"][1]["untilDay"] = 0;
    MapDoc doc;
    std::string error;
    ASSERT_TRUE(parse(file.dump(), doc, error)) << error;
    EXPECT_EQ(doc.modes, kModeCoop);
    EXPECT_FALSE(doc.rotate180);
    EXPECT_EQ(doc.author, "");
    EXPECT_EQ(doc.version, "1.0");
    EXPECT_EQ(doc.tint, (std::array<std::int32_t, 3>{10, 20, 30}));
    EXPECT_EQ(doc.terrain.palette[0].attribute, 2);
    EXPECT_EQ(doc.terrain.layers.size(), 2u);
    // Without stored layers the reader still makes one per palette material, each with a zero for
    // all six vertices, so code that indexes layers by material finds one there.
    EXPECT_EQ(doc.terrain.layers[1], std::vector<std::uint8_t>(6, 0));
    EXPECT_EQ(doc.terrain.border.attribute, 1);
    EXPECT_EQ(doc.maxX, doc.minX + 2 * doc.cell);
    EXPECT_EQ(doc.blocks.size(), 1u);
    EXPECT_EQ(doc.links.size(), 1u);
    EXPECT_EQ(doc.story.objective, "parts");
    EXPECT_EQ(doc.story.startBudlet, (std::array<std::int32_t, 3>{0, 10, 0}));
    ASSERT_EQ(doc.story.triggers.size(), 2u);
    EXPECT_EQ(doc.story.triggers[0].conditions[0].count, 3);
    EXPECT_EQ(doc.story.triggers[0].actions[0].text, "hola");
    EXPECT_EQ(doc.story.triggers[1].actions[0].type, "spawn");
    EXPECT_EQ(doc.story.triggers[1].actions[0].x, 4);
    const json back = json::parse(writeMapJson(doc));
    // The single word came in as plain text, but the writer puts it out as a list.
    EXPECT_EQ(back["modes"], json::parse(R"(["coop"])"));
    // The writer uses only the full form, so the short keys are gone after one save. Objects keep
    // their keys in sorted order, which is what allows comparing the dump as text.
    EXPECT_EQ(
        back["story"]["triggers"][0].dump(),
        R"({"actions":[{"text":"hola","type":"message"}],"conditions":[{"count":3,"type":"parts"}],"match":"all"})");
}

// Converts values stored per cell into values per vertex. The grid has two cells side by side, so
// each row of three vertices touches cell 0, both cells, and cell 1.
TEST(MapJson, OlderPerCellTerrainIsConverted) {
    json file = json::parse(kKitchenSinkJson);
    json& terrain = file["terrain"];
    // With the per-vertex data removed, the cells are the only source left for the floor and the
    // material layers.
    terrain.erase("floor");
    terrain.erase("layers");
    terrain["cells"] = "AQA=";  // cell 0 material 1, cell 1 a hole
    terrain["water"] = "AQA=";  // cell 0 wet
    MapDoc doc;
    std::string error;
    ASSERT_TRUE(parse(file.dump(), doc, error)) << error;
    const TerrainGrid& t = doc.terrain;
    // Vertex row 0: corner (one solid cell), edge (solid and hole), corner (hole).
    EXPECT_EQ(t.floor, (std::vector<std::uint8_t>{255, 127, 0, 255, 127, 0}));
    // Water is not averaged like the floor: the middle vertex touches one wet and one dry cell and
    // still gets 255, where the floor gets 127, half of 255 rounded down.
    EXPECT_EQ(t.water, (std::vector<std::uint8_t>{255, 255, 0, 255, 255, 0}));
    // The first material covers all the vertices, even those over the hole. The hole is expressed
    // by the floor alone, so the paint does not fade towards its edge.
    EXPECT_EQ(t.layers[0], (std::vector<std::uint8_t>{255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(t.layers[1], (std::vector<std::uint8_t>(6, 0)));
    const json back = json::parse(writeMapJson(doc));
    EXPECT_FALSE(back["terrain"].contains("cells"));
    EXPECT_TRUE(back["terrain"].contains("floor"));
}

// One broken map and the message it must give. The name labels the row in failures, and in the
// field test it is also the JSON pointer expected back.
struct Mutation {
    const char* name;
    // Edits are applied in order. A null pointer removes the member, while the text "null" keeps
    // the member and stores a JSON null in it; the two can lead to different messages.
    std::vector<std::pair<const char*, const char*>> edits;  // pointer, new JSON value (null: remove)
    std::string message;
};

// Parses the reference text anew for each row, so no edit carries over to the next one.
std::string mutated(const Mutation& mutation) {
    json file = json::parse(kKitchenSinkJson);
    for (const auto& [pointer, value] : mutation.edits) {
        const json::json_pointer where(pointer);
        if (value == nullptr) {
            // Erasing by key works on objects only, and on an array element the library throws. A
            // row that shortens an array has to replace the whole array instead.
            file[where.parent_pointer()].erase(where.back());
        } else {
            // Assigning through a pointer creates a missing member, which rows such as the one
            // adding "/mode" need. It also means a misspelled pointer adds an unknown key, and the
            // row then ends in "no failure".
            file[where] = json::parse(value);
        }
    }
    return file.dump();
}

TEST(MapJson, AValueOfTheWrongKindIsToldWithWhereItStands) {
    // The texts with a bracketed prefix are the JSON library's own, compared word for word, so a
    // library update that rewords them changes these rows.
    const std::vector<Mutation> table = {
        {"/format", {{"/format", "\"2\""}}, "[json.exception.type_error.302] type must be number, but is string"},
        {"/meta/name", {{"/meta/name", "5"}}, "[json.exception.type_error.302] type must be string, but is number"},
        {"/routes/auto",
         {{"/routes/auto", "1"}},
         "[json.exception.type_error.302] type must be boolean, but is number"},
        {"/story/triggers/0/wave",
         {{"/story/triggers/0/wave", "1"}},
         "[json.exception.type_error.302] type must be boolean, but is number"},
        {"/entities/guards/0",
         {{"/entities/guards/0", "\"ruzidi\""}},
         "[json.exception.type_error.306] cannot use value() with string"},
        // Failures that are not about a value's kind name no field.
        {"", {{"/walls/0/b", nullptr}}, "[json.exception.out_of_range.403] key 'b' not found"},
        {"", {{"/symmetry", "\"mirror\""}}, "unknown symmetry: mirror"},
    };
    for (const Mutation& mutation : table) {
        const std::string text = mutated(mutation);
        MapDoc doc;
        std::string error;
        // Starts with a leftover value, so the rows that expect no field prove that a failed read
        // clears the argument and does not merely leave it untouched.
        std::string field = "stale";
        EXPECT_FALSE(parseMapJson(text.data(), text.size(), doc, error, &field)) << mutation.name;
        EXPECT_EQ(error, mutation.message) << mutation.name;
        EXPECT_EQ(field, mutation.name);
    }
}

// Each row pins one message. Rows with two faults also pin which check comes first: a negative
// index is reported before a bad attribute, and a bad colour in condition 1 before an unknown type
// in condition 0.
TEST(MapJson, MutationsGiveTheirExactMessages) {
    // Several values sit just past a limit: 401 cells against 400, or a radius of 1000.5 against
    // 1000. Player 4294967296 is 2 to the 32nd and would wrap to 0, a valid player, so the range
    // must be checked before narrowing. A cell of 1e308 is finite by itself, but two of them pass
    // the largest double, about 1.8e308.
    const std::vector<Mutation> table = {
        {"format3", {{"/format", "3"}}, "unsupported format version"},
        {"formatText", {{"/format", "\"2\""}}, "[json.exception.type_error.302] type must be number, but is string"},
        {"format1Solo", {{"/format", "1"}, {"/mode", "\"solo\""}}, "format 1 only supports \"vs\" maps"},
        {"format1NoMode", {{"/format", "1"}}, "[json.exception.out_of_range.403] key 'mode' not found"},
        {"modesEmpty", {{"/modes", "[]"}}, "modes: at least one mode is needed"},
        {"modesNull", {{"/modes", "null"}}, "modes: at least one mode is needed"},
        {"modeUnknown", {{"/modes", "[\"Solo\"]"}}, "unknown mode: Solo"},
        {"symmetry", {{"/symmetry", "\"mirror\""}}, "unknown symmetry: mirror"},
        {"noName", {{"/meta/name", nullptr}}, "[json.exception.out_of_range.403] key 'name' not found"},
        {"shortTint",
         {{"/environment/tint", "[10, 20]"}},
         "[json.exception.out_of_range.401] array index 2 is out of range"},
        {"terrainType", {{"/terrain/type", "\"Grid\""}}, "unknown terrain: \"Grid\" (flat, grid or none)"},
        {"terrainSize", {{"/terrain/size", "[401, 1]"}}, "terrain: size outside 1..400 cells"},
        {"terrainSizeZero", {{"/terrain/size", "[0, 5]"}}, "terrain: size outside 1..400 cells"},
        {"terrainSizeShort",
         {{"/terrain/size", "[10]"}},
         "[json.exception.out_of_range.401] array index 1 is out of range"},
        {"heights", {{"/terrain/heights", "\"AAAA\""}}, "terrain: the heights don't match the size"},
        {"hugeCell",
         {{"/terrain/cell", "1e308"}},
         "[json.exception.out_of_range.406] number overflow: the grid's bounds are not finite"},
        {"base64", {{"/terrain/heights", "\"AA\\tAA\""}}, "terrain: broken base64 data"},
        {"noPalette", {{"/terrain/palette", nullptr}}, "terrain: between 1 and 250 materials are needed"},
        {"negativeIndex",
         {{"/terrain/palette/0/index", "-1"}, {"/terrain/palette/0/attribute", "9"}},
         "terrain: material with a negative index"},
        {"attribute", {{"/terrain/palette/0/attribute", "-1"}}, "terrain: unknown material attribute"},
        {"floor", {{"/terrain/floor", "\"AAAA\""}}, "terrain: the data doesn't match the size"},
        {"tooManyLayers",
         {{"/terrain/layers", "[\"AAAAAAAA\", \"AAAAAAAA\", \"AAAAAAAA\"]"}},
         "terrain: the data doesn't match the size"},
        {"layer", {{"/terrain/layers/0", "\"AAAA\""}}, "terrain: a material doesn't match the size"},
        {"cells",
         {{"/terrain/floor", nullptr}, {"/terrain/cells", "\"AQI=\""}},
         "terrain: the cells don't match the size"},
        {"cellMaterial",
         {{"/terrain/floor", nullptr}, {"/terrain/water", nullptr}, {"/terrain/cells", "\"AQM=\""}},
         "terrain: a cell uses a material that is not in the palette"},
        {"routesAuto", {{"/routes/auto", "false"}}, "for now paths can only be automatic"},
        {"routesAutoNumber",
         {{"/routes/auto", "1"}},
         "[json.exception.type_error.302] type must be boolean, but is number"},
        {"shortLink",
         {{"/routes/links", "[[0, 0]]"}},
         "[json.exception.out_of_range.401] array index 2 is out of range"},
        {"wallEnd", {{"/walls/0/b", nullptr}}, "[json.exception.out_of_range.403] key 'b' not found"},
        {"arcSegments", {{"/walls/1/arc/segments", "5000"}}, "arc.segments: at most 4096"},
        {"hugePlayer",
         {{"/vs/bases/0/player", "1e300"}},
         "[json.exception.out_of_range.406] number overflow: 1e+300 does not fit 32 bits"},
        {"wrappingPlayer",
         {{"/vs/bases/0/player", "4294967296"}},
         "[json.exception.out_of_range.406] number overflow: 4294967296 does not fit 32 bits"},
        {"wrappingIndex",
         {{"/terrain/palette/0/index", "2147483648"}},
         "[json.exception.out_of_range.406] number overflow: 2147483648 does not fit 32 bits"},
        {"player2", {{"/vs/bases/0/player", "2"}}, "player must be 0 or 1"},
        {"missingPlayer", {{"/vs/bases/1/player", "0"}}, "vs.bases: a player is missing"},
        {"rocketReaction",
         {{"/vs/rockets/0/reaction", "{\"action\": \"enemy\"}"}},
         "vs.rockets: this element does not support reactions"},
        {"emptyReaction", {{"/vs/gates/0/reaction", "{}"}}, "unknown reaction: "},
        {"reactionCount",
         {{"/vs/gates/0/reaction", "{\"action\": \"enemy\", \"count\": 0}"}},
         "reaction: count must be between 1 and 8"},
        {"reactionRadius",
         {{"/vs/gates/0/reaction", "{\"action\": \"bomb\", \"radius\": 1000.5}"}},
         "reaction: radius must be between 0 and 1000"},
        {"onionMissing", {{"/vs/onions/5/color", "\"blue\""}}, "vs.onions: an Onion is missing"},
        {"onionColour", {{"/vs/onions/0/color", "\"green\""}}, "unknown Onion colour: green"},
        {"pieceKind", {{"/vs/pieces/0/kind", "\"medium\""}}, "unknown part type: medium"},
        {"noVs", {{"/vs", nullptr}}, "the \"vs\" section is missing"},
        {"respawn", {{"/entities/enemies/0/respawn", "\"sometimes\""}}, "enemy: unknown respawn: sometimes"},
        {"respawnDays",
         {{"/entities/enemies/0/respawn", "\"always\""}, {"/entities/enemies/0/respawnDays", "0"}},
         "enemy: respawnDays from 1 to 30"},
        {"untilDay", {{"/entities/enemies/1/untilDay", "1"}}, "enemy: invalid fromDay / untilDay"},
        {"ambrelReaction", {{"/entities/objects/1/reaction", "{}"}}, "ambrel does not support reactions"},
        {"guardText",
         {{"/entities/guards/0", "\"ruzidi\""}},
         "[json.exception.type_error.306] cannot use value() with string"},
        {"noStory", {{"/story", nullptr}}, "the \"story\" section is missing"},
        {"noCaptain", {{"/story/captains", "[]"}}, "story.captains: player 1 is missing"},
        {"threeCaptains",
         {{"/story/captains", "[{\"pos\": [0, 0]}, {\"pos\": [1, 0]}, {\"pos\": [2, 0]}]"}},
         "story.captains: at most 2"},
        {"objective", {{"/story/rules/objective", "\"bosses\""}}, "unknown objective: bosses"},
        {"timeLimitEnd", {{"/story/rules/timeLimitEnd", "\"win\""}}, "timeLimitEnd: \"lose\" or \"endday\""},
        {"rulesArray", {{"/story/rules", "[]"}}, "[json.exception.type_error.306] cannot use value() with array"},
        {"hugeDays",
         {{"/story/rules/days", "-3000000000"}},
         "[json.exception.out_of_range.406] number overflow: -3000000000 does not fit 32 bits"},
        {"condition", {{"/story/triggers/0/conditions/0/type", "\"boss\""}}, "unknown condition: boss"},
        {"conditionColour",
         {{"/story/triggers/0/conditions/0/type", "\"boss\""}, {"/story/triggers/0/conditions/1/color", "\"green\""}},
         "unknown Onion colour: green"},
        {"action", {{"/story/triggers/0/actions/0/type", "\"say\""}}, "unknown action: say"},
        {"countdownEnd", {{"/story/triggers/1/actions/0/then", "\"draw\""}}, "unknown countdown end: draw"},
        {"waveNumber",
         {{"/story/triggers/0/wave", "1"}},
         "[json.exception.type_error.302] type must be boolean, but is number"},
        {"whenNoReactionAction",
         {{"/story/triggers/1", "{\"when\": \"day\", \"reaction\": {}}"}},
         "unknown reaction: "},
    };
    // The loop below would pass on an empty table, so a minimum number of rows is demanded first.
    ASSERT_GE(table.size(), 40u);
    for (const Mutation& mutation : table) {
        EXPECT_EQ(failureOf(mutated(mutation)), mutation.message) << mutation.name;
    }
    // Looks a row up by name to reuse its edits. An unknown name gives an empty text, which is not
    // valid JSON, so renaming a row shows up as a wrong message in the checks below.
    const auto named = [&table](std::string_view name) {
        for (const Mutation& mutation : table) {
            if (name == mutation.name) {
                return mutated(mutation);
            }
        }
        return std::string();
    };
    // The same broken maps are read in Spanish. These checks use EXPECT, which carries on after a
    // failure; an ASSERT could return before the language is set back and upset the tests that
    // follow.
    setLanguageSpanish(1);
    EXPECT_EQ(failureOf(named("modesEmpty")), "modes: hace falta al menos un modo");
    EXPECT_EQ(failureOf(named("missingPlayer")), "vs.bases: falta un jugador");
    setLanguageSpanish(0);
}

TEST(MapJson, OverlongListsAreRefusedBeforeTheyAreRead) {
    json file = json::parse(kKitchenSinkJson);
    file["walls"] = json::array();
    // Adds 65,537 nulls. A null is not a valid wall, so getting the message about the count shows
    // that the length is checked before the first element is read.
    for (int i = 0; i <= 65536; ++i) {
        file["walls"].push_back(nullptr);
    }
    EXPECT_EQ(failureOf(file.dump()), "too many elements: walls");
}

// A document is bounded before it is parsed, and its values while it is parsed.
TEST(MapJson, DocumentsOverTheirLimitsAreRefusedNamingTheLimit) {
    json file = json::parse(kKitchenSinkJson);
    // The filler alone is 16 MiB, 16,777,216 characters, so the rest of the map takes the text
    // over the limit.
    file["junk"] = std::string(16u << 20, 'x');
    EXPECT_EQ(failureOf(file.dump()), tr("el documento pasa del tamaño máximo de ") + std::string("16 MiB"));
    std::string many = "[0";
    // Gives 2,000,001 zeros in about 4 MB of text. That is far below the size limit, so only the
    // limit on values can refuse it.
    for (int i = 0; i < 2'000'000; ++i) many += ",0";
    many += "]";
    EXPECT_EQ(failureOf(many), tr("el documento pasa del máximo de valores: ") + std::string("2000000"));
    // The untouched reference map shows that the limits do not get in the way of an ordinary
    // document.
    EXPECT_EQ(failureOf(kKitchenSinkJson), "no failure");
}

// Long lists of objects, the shapes a shared map may bring: the unknown key is read past, the
// overlong palette refused by its own rule once the whole text is parsed.
TEST(MapJson, LongListsOfObjectsAreParsedWhole) {
    json file = json::parse(kKitchenSinkJson);
    file["junk"] = json::array();
    // 200,000 objects are more than a list of walls may hold, yet under an unknown key they count
    // only towards the limit on values.
    for (int i = 0; i < 200'000; ++i) file["junk"].push_back(json::object());
    EXPECT_EQ(failureOf(file.dump()), "no failure");
    file.erase("junk");
    // A copy, not a reference: the palette it comes from is overwritten on the next line.
    const json material = file["terrain"]["palette"][0];
    file["terrain"]["palette"] = json::array();
    for (int i = 0; i < 70'000; ++i) file["terrain"]["palette"].push_back(material);
    // Indenting makes the text longer, and it must still stay under 16 MiB or the size limit would
    // answer first. With 70,000 materials that leaves about 239 bytes for each.
    EXPECT_EQ(failureOf(file.dump(2)), tr("terreno: hacen falta entre 1 y 250 materiales"));
}

// Random edits of the kitchen sink: whatever reads must write a text that reads again to the
// same text; whatever is refused must be refused cleanly.
json randomValue(std::mt19937& random) {
    // Built once and reused by all the cases. It mixes limits and their neighbours, such as 400
    // and 401, with words valid in some fields only. Adding or reordering entries changes what the
    // fixed seed produces.
    static const std::vector<json> pool = {nullptr,
                                           true,
                                           false,
                                           0,
                                           -1,
                                           1,
                                           2,
                                           3,
                                           400,
                                           401,
                                           2147483647,
                                           -2147483648,
                                           4294967296.0,
                                           1e300,
                                           -1e300,
                                           0.5,
                                           -0.5,
                                           1000.5,
                                           "",
                                           "vs",
                                           "solo",
                                           "coop",
                                           "grid",
                                           "none",
                                           "flat",
                                           "blue",
                                           "red",
                                           "pr01",
                                           "spawn",
                                           "countdown",
                                           "after",
                                           "area",
                                           "enemy",
                                           "days",
                                           "ambrel",
                                           "AAAA",
                                           "AA==",
                                           "\t",
                                           json::array(),
                                           json::object(),
                                           json::array({1, 2}),
                                           json::array({1, 2, 3, 4, 5, 6}),
                                           json::parse(R"({"action": "enemy"})")};
    return pool[random() % pool.size()];
}

// Walks down from the node and makes one edit at a random depth. At the root, one draw in four
// replaces the whole document; otherwise a child is picked, and one time in six it is removed
// instead of entered. Values and empty containers are always replaced.
void mutateRandomly(json& node, std::mt19937& random) {
    // The check for emptiness must come before the walk down, since the size is used as a divisor
    // when picking a child.
    if ((node.is_object() || node.is_array()) && !node.empty() && random() % 4 != 0) {
        auto it = node.begin();
        std::advance(it, random() % node.size());
        if (random() % 6 == 0) {
            // key() works only on an object's iterator and throws on an array's, hence the two
            // ways of erasing. Either one invalidates the iterator, so the function returns at
            // once.
            if (node.is_object()) {
                node.erase(it.key());
            } else {
                node.erase(it);
            }
            return;
        }
        mutateRandomly(*it, random);
        return;
    }
    node = randomValue(random);
}

TEST(MapJson, FuzzedMapsReadWriteReadOrFailCleanly) {
    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing case
    // number can be run again with the same edits.
    std::mt19937 random(0x6d61706a);
    const json base = json::parse(kKitchenSinkJson);
    int accepted = 0;
    constexpr int kCases = 1200;
    for (int i = 0; i < kCases; ++i) {
        std::string text;
        // One case in five, 240 of the 1200, overwrites one to three raw characters and mostly
        // exercises the parser. The others edit the parsed values, so their text is always valid
        // JSON and reaches the map's own rules.
        if (i % 5 == 4) {
            text = kKitchenSinkJson;
            for (int edits = 1 + int(random() % 3); edits > 0; --edits) {
                // The right side of an assignment is evaluated first since C++17, so the character
                // is drawn before its position. Splitting this into two statements the other way
                // round would change the cases.
                text[random() % text.size()] = char(random() % 128);
            }
        } else {
            json file = base;
            for (int edits = random() % 4 == 0 ? 2 : 1; edits > 0; --edits) {
                mutateRandomly(file, random);
            }
            text = file.dump();
        }
        MapDoc doc;
        std::string error;
        if (!parseMapJson(text.data(), text.size(), doc, error)) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        ++accepted;
        // The written text is compared with a second writing, not with the input, because reading
        // fills in defaults and may drop elements.
        const std::string written = writeMapJson(doc);
        MapDoc again;
        ASSERT_TRUE(parseMapJson(written.data(), written.size(), again, error)) << "case " << i << ": " << error;
        ASSERT_EQ(writeMapJson(again), written) << "case " << i;
    }
    // At least 121 cases must be accepted. If nearly all were refused, the round trip above would
    // hardly be tested and the test would still pass.
    EXPECT_GT(accepted, kCases / 10);
}

}  // namespace
}  // namespace ambrel

namespace ambrel {
namespace {

// Sets values that the writer is expected to omit next to ones it must keep, then reads the text
// back to see which defaults take their place.
TEST(MapJson, WriterLeavesOutWhatIsUnsetAndReadsDefaultsBack) {
    MapDoc doc = test::smallVersusMap();
    doc.course = "courses/cave/cave.mod";
    doc.ponds.push_back(MapPond{});
    doc.props.push_back(MapProp{"objects/a.mod", {0, 0, 0}, {0, 0, 0}, 1, true, false});
    doc.enemies.push_back(MapEnemy{});
    doc.enemies.push_back(MapEnemy{"frog", 0, 0, 0, {}, "never", 7, 0, 0});
    doc.story.enabled = true;
    doc.modes = kModeSolo;
    MapTrigger trigger;
    trigger.conditions.push_back(TriggerCondition{"day", 2, -1, 0, 0, 0, 50});
    trigger.actions.push_back(TriggerAction{"countdown", "", 0, 0, 0, 10, "", {}});
    trigger.cooldown = 10;
    doc.story.triggers.push_back(trigger);
    doc.story.timeLimitEnd = "endday";
    const json file = json::parse(writeMapJson(doc));
    EXPECT_EQ(file["gens"], json::array());
    // Compared as text because the library treats 0 and 0.0 as equal values; only the dump shows
    // that a real number was written.
    EXPECT_EQ(file["ponds"][0]["island"].dump(), "0.0");
    EXPECT_EQ(file["props"][0].dump(),
              R"({"asset":"objects/a.mod","collide":true,"pos":[0.0,0.0,0.0],"rot":[0.0,0.0,0.0],"scale":1.0})");
    EXPECT_EQ(file["entities"]["enemies"][0].dump(), R"({"face":0.0,"pos":[0.0,0.0],"type":"swallow"})");
    EXPECT_EQ(file["entities"]["enemies"][1].dump(), R"({"face":0.0,"pos":[0.0,0.0],"respawn":"never","type":"frog"})");
    EXPECT_EQ(
        file["story"]["triggers"][0].dump(),
        R"({"actions":[{"seconds":10,"then":"","type":"countdown"}],"conditions":[{"count":2,"type":"day"}],"match":"all"})");
    EXPECT_FALSE(file["story"]["rules"].contains("medals"));
    EXPECT_FALSE(file["story"]["rules"].contains("timeLimitEnd"));
    // The versus section is written even though the map is solo only, so its layout is not lost
    // when the mode is turned off.
    EXPECT_EQ(file["vs"]["bombPiles"][0].dump(), R"({"player":0,"pos":[-700.0,300.0]})");

    MapDoc back;
    std::string error;
    ASSERT_TRUE(parse(file.dump(), back, error)) << error;
    // What was left out is not kept: the cooldown of 10 comes back as 30, "endday" as "lose" and
    // the 7 respawn days as 1. Comparing a document with its reread copy field by field would
    // therefore fail for such maps.
    EXPECT_EQ(back.story.triggers[0].cooldown, 30);
    EXPECT_EQ(back.story.timeLimitEnd, "lose");
    EXPECT_EQ(back.enemies[1].respawnDays, 1);
    EXPECT_EQ(back.modes, kModeSolo);
}

}  // namespace
}  // namespace ambrel
