/*
 * Checks how campaign JSON is read and written: defaults, error messages, numeric and size limits,
 * and a full write-then-read round trip. Text goes through one of two helpers, which expect
 * success or failure and hand back the campaign or the error. Failures raised by the project's own
 * checks are compared as whole translated messages, while those from nlohmann::json are recognised
 * by their error number. The last tests call the rule and colour helpers and the writer directly.
 */
#include <gtest/gtest.h>

#include "maplib/campaign/campaign.h"
#include "maplib/document/text_table.h"

namespace ambrel {
namespace {

// Holds only a name and an empty zone list, with no "format", so everything else a test reads from
// it is a default.
constexpr const char* kMinimal = R"({"meta": {"name": "C"}, "zones": []})";

Campaign read(const std::string& text) {
    Campaign c;
    std::string error;
    EXPECT_TRUE(readCampaign(text, c, error)) << error;
    return c;
}

std::string failure(const std::string& text) {
    Campaign c;
    // A marker value: if a failed read had written even part of its result to the output campaign,
    // the check below would catch it.
    c.name = "untouched";
    std::string error;
    EXPECT_FALSE(readCampaign(text, c, error)) << text;
    EXPECT_EQ(c.name, "untouched");
    return error;
}

// Sets text in both languages, rules with and without a colour, and arrays with distinct numbers,
// so a swapped or dropped field shows up when the round trip compares whole campaigns.
Campaign fullCampaign() {
    Campaign c;
    c.name = "Campaña «Sur»";
    c.author = "Ana";
    c.version = "2";
    c.worldMap = "worldmap.png";
    c.intro = "Érase una vez";
    c.nameEn = "South";
    c.introEn = "Once";
    c.introImage = "intro.png";
    c.diary = {{3, "a", "día tres", "day three"}, {0, "", "x", ""}};
    c.pois = {{0.25, 0.75, "Lago", "Lake", "t", ""}};
    CampaignZone a;
    a.id = "a";
    a.name = "Zona A";
    a.x = 0.1;
    a.y = 0.2;
    a.photo = "game:fo_snap";
    a.music = "forest";
    CampaignZone b;
    b.id = "b";
    b.name = "b";
    // The four fields are type, count, id and colour index, where -1 means no colour. The second
    // rule asks for 20 budlet of colour 2, yellow.
    b.unlock.all = {{"zone", 1, "a", -1}, {"budlet", 20, "", 2}};
    b.unlock.any = {{"medal", 2, "a", -1}, {"onion", 1, "", 0}};
    c.zones = {a, b};
    c.paths = {{"a", "b"}};
    c.startZone = "a";
    c.startOnions = {1, 0, 1};
    c.startBudlet = {5, 6, 7};
    c.endingType = "zone";
    c.endingCount = 4;
    c.endingZone = "b";
    c.endingDayLimit = 30;
    c.endingGood = "bien";
    c.endingBad = "mal";
    c.endingGoodEn = "good";
    c.endingBadEn = "bad";
    c.endingImage = "end.png";
    return c;
}

TEST(CampaignJson, Defaults) {
    const Campaign c = read(kMinimal);
    EXPECT_EQ(c.name, "C");
    EXPECT_EQ(c.version, "1.0");
    EXPECT_EQ(c.worldMap, "game");
    EXPECT_EQ(c.startOnions, (std::array<std::uint8_t, 3>{0, 1, 0}));
    EXPECT_EQ(c.startBudlet, (std::array<std::int32_t, 3>{0, 10, 0}));
    EXPECT_EQ(c.endingType, "parts");
    EXPECT_TRUE(c.zones.empty());
    EXPECT_EQ(Campaign().name, "Campaña nueva");
}

// Covers partly filled objects. The zone has no name or position, so it takes its id "z1" and x
// 0.5, and the rule has no count, so it gets 1.
TEST(CampaignJson, ReadsZonesStartAndRules) {
    const Campaign c = read(R"({"format": 1, "meta": {"name": "C"},
        "zones": [{"id": "z1", "unlock": {"any": [{"type": "zone", "id": "z0"}]}}],
        "start": {"onions": [], "budlet": {"red": 5}}})");
    ASSERT_EQ(c.zones.size(), 1u);
    EXPECT_EQ(c.zones[0].name, "z1");
    EXPECT_EQ(c.zones[0].x, 0.5);
    ASSERT_EQ(c.zones[0].unlock.any.size(), 1u);
    EXPECT_EQ(c.zones[0].unlock.any[0], (CampaignUnlockCondition{"zone", 1, "z0", -1}));
    // An empty "onions" list replaces the default {0, 1, 0} instead of falling back to it.
    EXPECT_EQ(c.startOnions, (std::array<std::uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(c.startBudlet, (std::array<std::int32_t, 3>{0, 5, 0}));
    const std::string written = writeCampaignJson(c);
    EXPECT_NE(written.find(R"("name": "z1")"), std::string::npos);
    // A count of 1 is what the reader assumes, so the writer leaves it out; reading the text back
    // still gives 1.
    EXPECT_FALSE(unlockRuleToJson(c.zones[0].unlock.any[0]).contains("count"));
}

TEST(CampaignJson, Failures) {
    EXPECT_EQ(failure(R"({"format": 2, "meta": {"name": "C"}, "zones": []})"), tr("versión de formato no soportada"));
    // nlohmann::json numbers its exceptions: 403 is a missing key, 306 a value() call on something
    // other than an object, 302 a wrong type and 401 an array index out of range. Only the number
    // is matched, so the library's wording may change.
    EXPECT_NE(failure(R"({"zones": []})").find("403"), std::string::npos);
    EXPECT_NE(failure(R"({"meta": {}, "zones": []})").find("403"), std::string::npos);
    EXPECT_NE(failure(R"({"meta": {"name": "C"}})").find("403"), std::string::npos);
    EXPECT_NE(failure("[1]").find("306"), std::string::npos);
    EXPECT_NE(failure(R"({"meta": {"name": 3}, "zones": []})").find("302"), std::string::npos);
    EXPECT_NE(failure(R"({"meta": {"name": "C"}, "zones": [], "pois": [{"pos": [1]}]})").find("401"),
              std::string::npos);
    EXPECT_NE(failure("{ nope").find("parse"), std::string::npos);
    EXPECT_EQ(failure(R"({"meta": {"name": "C"}, "zones": [], "ending": {"type": "x"}})"),
              tr("final desconocido: ") + std::string("x"));
    EXPECT_EQ(failure(R"({"meta": {"name": "C"}, "zones": [], "start": {"onions": ["green"]}})"),
              tr("color desconocido: ") + std::string("green"));
    EXPECT_EQ(failure(R"({"meta": {"name": "C"}, "zones": [{"id": "a", "unlock": {"all": [{"type": "fly"}]}}]})"),
              tr("regla de desbloqueo desconocida: ") + std::string("fly"));
    // A rule without "type" fails as a missing key, not as an unknown rule.
    EXPECT_NE(
        failure(R"({"meta": {"name": "C"}, "zones": [{"id": "a", "unlock": {"all": [{"id": "b"}]}}]})").find("403"),
        std::string::npos);
    EXPECT_EQ(failure(R"({"meta": {"name": "C"}, "zones": [{"id": "a", "unlock": {"any": [{"type": "onion",
              "color": "pink"}]}}]})"),
              tr("color desconocido: ") + std::string("pink"));
}

TEST(CampaignJson, AZoneIdThatCannotNameAFolderInsideTheCampaignIsRefusedAtReading) {
    // The id names "zones/" + id: its map and thumbnail are read from there before any validation.
    for (const char* id : {"../../../etc/passwd", "..", "a/b", "a\\\\b", "C:x", "", "zona 1"}) {
        // dump() adds the quotes and escapes backslashes, so the reader gets exactly the id in the
        // list and the message must quote it unescaped.
        const std::string text =
            std::string(R"({"meta": {"name": "C"}, "zones": [{"id": )") + nlohmann::json(id).dump() + "}]}";
        EXPECT_EQ(failure(text), tr("id de zona no válido (solo letras, números, _ y -): ") + std::string(id)) << id;
    }
    EXPECT_EQ(read(R"({"meta": {"name": "C"}, "zones": [{"id": "Zona_1-b"}]})").zones.at(0).id, "Zona_1-b");
}

TEST(CampaignJson, WriteThenReadGivesTheSameDocument) {
    const Campaign c = fullCampaign();
    const std::string text = writeCampaignJson(c);
    EXPECT_EQ(read(text), c);
    // The text ends in exactly one line break: the last character is one and the character before
    // it is not.
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text[text.size() - 2], '\n');
    // A line break followed by exactly two spaces marks a top-level key, since nested keys are
    // indented further.
    EXPECT_NE(text.find("\n  \"diary\""), std::string::npos);
    EXPECT_NE(text.find("Campaña «Sur»"), std::string::npos);
    // Top-level keys in byte order.
    std::size_t last = 0;
    // Byte order puts "introImage" before "intro_en" because 'I' (0x49) is below '_' (0x5F). The
    // closing quote in each search string keeps "intro" from matching the longer keys.
    for (const char* key : {"\"diary\"", "\"ending\"", "\"format\"", "\"intro\"", "\"introImage\"", "\"intro_en\"",
                            "\"meta\"", "\"paths\"", "\"pois\"", "\"start\"", "\"worldmap\"", "\"zones\""}) {
        const std::size_t at = text.find(std::string("\n  ") + key);
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last) << key;
        last = at;
    }
    // Colours outside the three do not survive; a count read on any rule type does.
    Campaign odd = c;
    // Colour 7 on the zone rule is dropped and reads back as -1, while the counts 9 and 0 return
    // unchanged although those rules are not about quantities.
    odd.zones[1].unlock.all = {{"zone", 9, "a", 7}, {"onion", 3, "", 0}, {"visited", 0, "b", -1}, {"part", 2, "p", -1}};
    const std::vector<CampaignUnlockCondition> back{
        {"zone", 9, "a", -1}, {"onion", 3, "", 0}, {"visited", 0, "b", -1}, {"part", 2, "p", -1}};
    EXPECT_EQ(read(writeCampaignJson(odd)).zones[1].unlock.all, back);
}

// Every integer is checked like map.json's: a number that does not fit 32 bits fails.
TEST(CampaignJson, NumbersThatDoNotFitTheirFieldAreRefused) {
    // Has no outer braces, so the last case can add them after putting a number in place of COUNT.
    const std::string zones =
        R"("meta": {"name": "C"}, "zones": [{"id": "a", "unlock": {"all": [{"type": "day", "count": COUNT}]}}])";
    // 4294967297 is 2^32 + 1: cut to 32 bits it would become 1, a supported format, so the range
    // must be checked before narrowing. Other cases lie one step outside the signed range, at
    // 2147483648 and -2147483649, or are floating-point numbers far beyond it.
    const std::string cases[] = {
        R"({"format": 4294967297, "meta": {"name": "C"}, "zones": []})",
        R"({"format": 1e308, "meta": {"name": "C"}, "zones": []})",
        R"({"meta": {"name": "C"}, "zones": [], "start": {"budlet": {"yellow": 2147483648}}})",
        R"({"meta": {"name": "C"}, "zones": [], "start": {"budlet": {"red": 1e308}}})",
        R"({"meta": {"name": "C"}, "zones": [], "ending": {"count": -2147483649}})",
        R"({"meta": {"name": "C"}, "zones": [], "ending": {"dayLimit": 1e308}})",
        R"({"meta": {"name": "C"}, "zones": [], "diary": [{"day": 9223372036854775808}]})",
        "{" + std::string(zones).replace(zones.find("COUNT"), 5, "2147483648") + "}",
    };
    for (const std::string& text : cases)
        EXPECT_NE(failure(text).find("does not fit 32 bits"), std::string::npos) << text;
    // The largest signed 32-bit value is still accepted, which fixes the limit from the other
    // side.
    EXPECT_EQ(
        read(R"({"meta": {"name": "C"}, "zones": [], "start": {"budlet": {"yellow": 2147483647}}})").startBudlet[2],
        2147483647);
}

// A document is bounded before it is parsed, and its values while it is parsed.
TEST(CampaignJson, DocumentsOverTheirLimitsAreRefusedNamingTheLimit) {
    std::string big = kMinimal;
    // Inserted before the closing brace, so the document stays valid JSON and only its size, just
    // over 4 MiB, can make it fail.
    big.insert(big.size() - 1, ", \"intro\": \"" + std::string(4u << 20, 'x') + "\"");
    EXPECT_EQ(failure(big), tr("el documento pasa del tamaño máximo de ") + std::string("4 MiB"));
    std::string many = R"({"meta": {"name": "C"}, "zones": [], "junk": [0)";
    // Gives 500,001 numbers in about 1 MB of text, so the value limit is hit and not the size
    // limit.
    for (int i = 0; i < 500'000; ++i) many += ",0";
    many += "]}";
    EXPECT_EQ(failure(many), tr("el documento pasa del máximo de valores: ") + std::string("500000"));
}

TEST(CampaignJson, RuleAndColourHelpers) {
    EXPECT_EQ(parseColor("yellow"), 2);
    // Colour names are case-sensitive.
    EXPECT_THROW(parseColor("Red"), std::runtime_error);
    // Compact output shows what is left out: an empty id, a colour of -1 and a count of 1.
    EXPECT_EQ(unlockRuleToJson({"day", 4, "", -1}).dump(), R"({"count":4,"type":"day"})");
    EXPECT_EQ(unlockRuleToJson({"onion", 1, "", 1}).dump(), R"({"color":"red","type":"onion"})");
    const CampaignUnlockCondition rule =
        parseUnlockRule(nlohmann::json::parse(R"({"type": "medal", "id": "a", "count": 2})"));
    EXPECT_EQ(rule, (CampaignUnlockCondition{"medal", 2, "a", -1}));
}

TEST(CampaignJson, WriterRefusesInvalidUtf8) {
    Campaign c;
    // 0xFF cannot occur in UTF-8, and nlohmann::json's default dump() throws on such text.
    c.name = std::string(1, '\xff');  // assigning the literal trips a false -Wrestrict in g++ 12 -O3
    EXPECT_THROW(writeCampaignJson(c), nlohmann::json::type_error);
}

}  // namespace
}  // namespace ambrel
