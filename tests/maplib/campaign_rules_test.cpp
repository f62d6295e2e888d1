/*
 * Checks the campaign rules both during play and when a campaign is validated. The first tests
 * evaluate zone lookup, unlock rules and the ending against a progress record. The validation
 * tests start from one valid three-zone campaign with a map for each zone, change a detail and
 * compare the error text. Zones and maps are matched by index, so a test that changes the length
 * of one list must change the other too, unless the mismatch is what it tests.
 */
#include <gtest/gtest.h>

#include "maplib/campaign/campaign.h"
#include "maplib/document/catalogues.h"
#include "maplib/document/map_doc.h"
#include "maplib/document/text_table.h"

namespace ambrel {
namespace {

// The name equals the id, so an error that quotes either one reads the same.
CampaignZone zone(const std::string& id, ZoneUnlock unlock = {}) {
    CampaignZone z;
    z.id = id;
    z.name = id;
    z.unlock = std::move(unlock);
    return z;
}

// Packs four characters into a number, first character highest: "ust1" becomes 0x75737431. The id
// must have at least four characters, and the casts to uint8_t keep a negative char from spreading
// its sign into the higher bytes.
std::uint32_t code(const char* id) {
    return (std::uint32_t(std::uint8_t(id[0])) << 24) | (std::uint32_t(std::uint8_t(id[1])) << 16) |
           (std::uint32_t(std::uint8_t(id[2])) << 8) | std::uint8_t(id[3]);
}

MapDef soloMap(std::vector<const char*> parts = {}, std::vector<int> onions = {}) {
    MapDef map;
    // Both modes are set, so a test about co-op or solo play only has to take one away.
    map.modes = kModeSolo | kModeCoop;
    for (const char* part : parts) map.storyParts.push_back({0, 0, code(part)});
    for (int colour : onions) map.storyOnions.push_back({0, 0, colour, false});
    return map;
}

TEST(CampaignRules, ZoneLookup) {
    Campaign c;
    EXPECT_EQ(c.startZoneIndex(), -1);
    EXPECT_EQ(c.zoneIndex("a"), -1);
    c.zones = {zone("a"), zone("b")};
    // With no start zone named, the first zone is used; an unknown id falls back to it as well.
    // Only a campaign without zones gives -1.
    EXPECT_EQ(c.startZoneIndex(), 0);
    c.startZone = "nowhere";
    EXPECT_EQ(c.startZoneIndex(), 0);
    c.startZone = "b";
    EXPECT_EQ(c.startZoneIndex(), 1);
    EXPECT_EQ(c.zoneIndex(""), -1);
    EXPECT_EQ(c.zoneIndex("B"), -1);  // at run time ids are exact
}

TEST(CampaignRules, Rules) {
    CampaignProgress p;
    p.budlet = {5, 5, 5};
    p.completedZones = {"done"};
    p.parts = {"ust1", "uf01"};
    p.day = 7;
    p.onions = {0, 1, 0};
    p.medals["m"] = 1;
    // A budlet rule without a colour adds up all three: 5 + 5 + 5 meets 15 but not 16. An onion
    // rule without a colour is not met even though one Onion is owned. A medal rule with count 0
    // still fails for a zone without a medal, and an unknown type such as "fly" is not met
    // whatever its count.
    const struct {
        CampaignUnlockCondition rule;
        bool met;
    } cases[] = {
        {{"budlet", 15, "", -1}, true},  {{"budlet", 16, "", -1}, false},    {{"budlet", 5, "", 2}, true},
        {{"budlet", 6, "", 2}, false},   {{"onion", 1, "", -1}, false},      {{"onion", 1, "", 1}, true},
        {{"onion", 1, "", 0}, false},    {{"visited", 1, "done", -1}, true}, {{"visited", 1, "x", -1}, false},
        {{"zone", 1, "done", -1}, true}, {{"medal", 0, "none", -1}, false},  {{"medal", 1, "m", -1}, true},
        {{"medal", 2, "m", -1}, false},  {{"day", 7, "", -1}, true},         {{"day", 8, "", -1}, false},
        {{"parts", 2, "", -1}, true},    {{"parts", 3, "", -1}, false},      {{"part", 1, "uf01", -1}, true},
        {{"fly", 0, "", -1}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.rule.met(p), c.met) << c.rule.type << " " << c.rule.count;
    // The total drops to 14, one short of the 15 that was met before.
    p.budlet[2] = 4;
    EXPECT_FALSE((CampaignUnlockCondition{"budlet", 15, "", -1}).met(p));

    // No rules means open. Otherwise everything in the first list must hold and, when the second
    // list is not empty, at least one of its rules: day 99 fails in the last case but the finished
    // zone carries it.
    EXPECT_TRUE(ZoneUnlock{}.met(p));
    EXPECT_FALSE((ZoneUnlock{{}, {{"day", 99, "", -1}}}).met(p));
    EXPECT_FALSE((ZoneUnlock{{{"fly", 0, "", -1}}, {}}).met(p));
    EXPECT_TRUE((ZoneUnlock{{{"day", 1, "", -1}}, {{"day", 99, "", -1}, {"zone", 1, "done", -1}}}).met(p));
}

TEST(CampaignRules, OpenZonesAndEnding) {
    Campaign c;
    // No start zone is set, so "a" at index 0 is the start zone and opens in spite of its day 99
    // rule. "b" waits for "a" to be completed.
    c.zones = {zone("a", {{{"day", 99, "", -1}}, {}}), zone("b", {{{"zone", 1, "a", -1}}, {}})};
    CampaignProgress p;
    EXPECT_FALSE(c.zoneOpen(-1, p));
    EXPECT_FALSE(c.zoneOpen(2, p));
    EXPECT_TRUE(c.zoneOpen(0, p));  // the start zone, whatever its rules
    EXPECT_FALSE(c.zoneOpen(1, p));
    p.completedZones = {"a"};
    EXPECT_TRUE(c.zoneOpen(1, p));

    // The empty entry adds nothing, so the sum is 2 + 0 + 1.
    EXPECT_EQ(countZoneParts({soloMap({"ust1", "uf01"}), std::nullopt, soloMap({"uf02"})}), 3);
    CampaignProgress q;
    // The result is 1 for reached, 0 for lost and -1 for undecided. A campaign whose maps hold no
    // parts stays undecided instead of being won at once.
    EXPECT_EQ(c.endingState(q, 0), -1);
    c.endingCount = 3;
    q.parts = {"a", "b", "c"};
    EXPECT_EQ(c.endingState(q, 10), 1);
    // A count of 0 asks for every part there is: three of ten is not enough, but three of three
    // below is.
    c.endingCount = 0;
    EXPECT_EQ(c.endingState(q, 10), -1);
    c.endingDayLimit = 10;
    // The limit day itself still counts as in time; the ending is lost from day 11 on.
    q.day = 10;
    EXPECT_EQ(c.endingState(q, 10), -1);
    q.day = 11;
    EXPECT_EQ(c.endingState(q, 10), 0);
    EXPECT_EQ(c.endingState(q, 3), 1);  // the goal counts even after the limit
    // With a zone ending the number of parts no longer matters: it stays lost after the limit
    // until "b" is completed.
    c.endingType = "zone";
    c.endingZone = "b";
    EXPECT_EQ(c.endingState(q, 3), 0);
    q.completedZones = {"b"};
    EXPECT_EQ(c.endingState(q, 3), 1);
}

// A valid campaign of three zones: b opens with a, c with the yellow Onion a's map places.
struct ValidationCase {
    Campaign campaign;
    ZoneMaps maps;
    std::string error;
    // Filled in by validate(), like the error text; it tells whether the whole campaign can be
    // played in co-op.
    bool coop = false;
    bool validate() { return campaign.validate(maps, coop, error); }
};

ValidationCase validCase() {
    ValidationCase v;
    v.campaign.zones = {zone("a"), zone("b", {{{"zone", 1, "a", -1}}, {}}),
                        zone("c", {{{"budlet", 10, "", 2}, {"part", 1, shipPartCatalog()[0].id, -1}}, {}})};
    // Map "a" places catalogue part 0 and a yellow Onion (colour 2), which together satisfy both
    // rules of "c". Two parts are placed in total, exactly what the ending asks for, so a change
    // to either can break the balance.
    v.maps = {soloMap({shipPartCatalog()[0].id}, {2}), soloMap({shipPartCatalog()[1].id}), soloMap()};
    v.campaign.endingCount = 2;
    return v;
}

// Takes the case by value, so a caller can go on changing its own copy after a failure.
std::string fails(ValidationCase v) {
    EXPECT_FALSE(v.validate());
    return v.error;
}

TEST(CampaignValidate, AValidCampaign) {
    ValidationCase v = validCase();
    EXPECT_TRUE(v.validate()) << v.error;
    EXPECT_TRUE(v.coop);
    // One solo-only zone turns co-op off for the campaign but leaves it valid; a zone without solo
    // play makes it invalid.
    v.maps[1]->modes = kModeSolo;
    EXPECT_TRUE(v.validate());
    EXPECT_FALSE(v.coop);
    v.maps[1]->modes = kModeCoop;
    EXPECT_EQ(fails(v), tr("la zona no es para solo: ") + std::string("b"));
}

TEST(CampaignValidate, Limits) {
    ValidationCase v = validCase();
    v.campaign.zones.resize(30, zone("x"));
    // The copies all carry the id "x", which would be refused as repeated, so they are renamed
    // "z3" to "z29".
    for (int i = 3; i < 30; ++i) v.campaign.zones[i].id = std::string("z").append(std::to_string(i));
    v.maps.resize(30, soloMap());
    EXPECT_TRUE(v.validate()) << v.error;
    v.campaign.zones.push_back(zone("z30"));
    v.maps.push_back(soloMap());
    EXPECT_EQ(fails(v), tr("demasiadas zonas (máximo 30)"));

    v = validCase();
    v.campaign.diary.resize(200);
    v.campaign.pois.resize(32);
    EXPECT_TRUE(v.validate());
    v.campaign.diary.resize(201);
    EXPECT_EQ(fails(v), tr("el diario tiene demasiadas entradas (máximo 200)"));
    v.campaign.diary.resize(200);
    v.campaign.pois.resize(33);
    EXPECT_EQ(fails(v), tr("demasiados puntos de interés (máximo 32)"));

    v = validCase();
    // An empty world map is itself an error, yet the missing map is reported: the list lengths are
    // checked before the picture.
    v.campaign.worldMap = "";
    v.maps.pop_back();
    EXPECT_EQ(fails(v), tr("faltan niveles de zonas"));
    EXPECT_EQ(fails(ValidationCase{}), tr("la campaña no tiene zonas"));
}

TEST(CampaignValidate, PicturePaths) {
    for (const char* good : {"game", "img/world.png"}) {
        ValidationCase v = validCase();
        v.campaign.worldMap = good;
        EXPECT_TRUE(v.validate()) << good << v.error;
    }
    // ".." is refused wherever it stands, even inside a file name such as "w..png", and so are
    // backslashes, colons and a leading slash.
    for (const char* bad : {"", "../w.png", "/w.png", "img\\w.png", "img/w..png", "C:/w.png", "img/a:b.png"}) {
        ValidationCase v = validCase();
        v.campaign.worldMap = bad;
        EXPECT_EQ(fails(v), tr("imagen del mapa no válida: ") + std::string(bad));
    }
    ValidationCase v = validCase();
    v.campaign.endingImage = "x:y.png";
    EXPECT_EQ(fails(v), tr("imagen no válida: ") + std::string("x:y.png"));
    v = validCase();
    v.campaign.zones[0].photo = "game:fo_snap";
    EXPECT_TRUE(v.validate());
    v.campaign.zones[0].photo = "game:../x";
    EXPECT_TRUE(v.validate());
    v.campaign.zones[0].photo = "../x.png";
    EXPECT_EQ(fails(v), tr("foto no válida: ") + std::string("../x.png"));
}

TEST(CampaignValidate, ZoneIdsAndPositions) {
    const std::string longest(64, 'a');
    for (const std::string& good : {std::string("q"), longest, std::string("Aa_0-9")}) {
        ValidationCase v = validCase();
        // No rule refers to the third zone, so it can be renamed without breaking a reference.
        v.campaign.zones[2].id = good;
        EXPECT_TRUE(v.validate()) << good << v.error;
    }
    for (const std::string& bad : {std::string(), longest + "a", std::string("a.b"), std::string("a b")}) {
        ValidationCase v = validCase();
        v.campaign.zones[2].id = bad;
        EXPECT_EQ(fails(v), tr("id de zona no válido (solo letras, números, _ y -): ") + bad);
    }
    for (const char* twin : {"b", "B"}) {  // zone folders must differ on case-blind file systems too
        ValidationCase v = validCase();
        v.campaign.zones[2].id = twin;
        EXPECT_EQ(fails(v), tr("zona repetida: ") + std::string(twin));
    }
    ValidationCase v = validCase();
    // The edges belong to the map: 0 and 1 are accepted, 1.01 is not.
    v.campaign.zones[1].x = 1;
    v.campaign.zones[1].y = 0;
    EXPECT_TRUE(v.validate());
    v.campaign.zones[1].x = 1.01;
    EXPECT_EQ(fails(v), tr("zona fuera del mapa: ") + std::string("b"));
    v = validCase();
    v.campaign.pois.push_back({-0.01, 0.5, "P", "", "", ""});
    EXPECT_EQ(fails(v), tr("punto de interés fuera del mapa: ") + std::string("P"));
    v = validCase();
    // An empty entry stands for a level that could not be read, which differs from a list that is
    // too short.
    v.maps[2].reset();
    EXPECT_EQ(fails(v), tr("la zona no se puede leer: ") + std::string("c"));
}

TEST(CampaignValidate, ReferencesAndRules) {
    ValidationCase v = validCase();
    // This rule sits in the "any" list, so that list is checked as well as "all".
    v.campaign.zones[1].unlock.any = {{"onion", 1, "", -1}};
    EXPECT_EQ(fails(v), tr("regla de cebolla sin color"));
    v = validCase();
    v.campaign.zones[1].unlock.all = {{"visited", 1, "nowhere", -1}};
    EXPECT_EQ(fails(v), tr("regla con una zona que no existe: ") + std::string("nowhere"));
    v = validCase();
    v.campaign.zones[1].unlock.all = {{"part", 1, "zzzz", -1}};
    EXPECT_EQ(fails(v), tr("regla con una pieza que no existe: ") + std::string("zzzz"));
    v = validCase();
    v.campaign.diary = {{1, "nowhere", "", ""}};
    EXPECT_EQ(fails(v), tr("diario con una zona que no existe: ") + std::string("nowhere"));
    v = validCase();
    v.campaign.diary = {{-1, "a", "", ""}};
    EXPECT_EQ(fails(v), tr("diario: día no válido"));
    v = validCase();
    // Validation is stricter than the lookup at run time, which would quietly use the first zone.
    v.campaign.startZone = "nowhere";
    EXPECT_EQ(fails(v), tr("la zona de salida no existe: ") + std::string("nowhere"));
    v = validCase();
    v.campaign.paths = {{"a", "nowhere"}};
    EXPECT_EQ(fails(v), tr("camino con una zona que no existe"));
}

TEST(CampaignValidate, PartsAndEnding) {
    ValidationCase v = validCase();
    // Part 0 is already on map "a", and a part may be placed in only one zone.
    v.maps[2] = soloMap({shipPartCatalog()[0].id});
    EXPECT_EQ(fails(v), tr("la pieza ") + std::string(shipPartCatalog()[0].id) + tr(" está en más de una zona"));
    v = validCase();
    v.campaign.endingCount = 3;
    EXPECT_EQ(fails(v), tr("el final pide más piezas de las que hay"));
    v = validCase();
    v.campaign.endingType = "zone";
    // No ending zone is set yet, so nothing follows the colon in the message.
    EXPECT_EQ(fails(v), tr("el final pide una zona que no existe: "));
    v.campaign.endingZone = "c";
    EXPECT_TRUE(v.validate());
}

TEST(CampaignValidate, Reachability) {
    ValidationCase v = validCase();
    // "b" waits for its own completion, which can never happen first.
    v.campaign.zones[1].unlock.all = {{"zone", 1, "b", -1}};
    EXPECT_EQ(fails(v), tr("la zona no se puede abrir nunca: ") + std::string("b"));
    v.campaign.startZone = "b";  // the start zone always opens
    EXPECT_TRUE(v.validate()) << v.error;

    v = validCase();
    // A medal of 2 counts as obtainable once "a" can be opened; 3 is beyond what any zone can
    // give.
    v.campaign.zones[1].unlock.all = {{"medal", 2, "a", -1}};
    EXPECT_TRUE(v.validate());
    v.campaign.zones[1].unlock.all = {{"medal", 3, "a", -1}};
    EXPECT_EQ(fails(v), tr("la zona no se puede abrir nunca: ") + std::string("b"));

    // A part in the catalogue that no zone map places makes its zone unreachable.
    v = validCase();
    v.campaign.zones[1].unlock.all = {{"part", 1, shipPartCatalog()[5].id, -1}};
    EXPECT_EQ(fails(v), tr("la zona no se puede abrir nunca: ") + std::string("b"));

    // Yellow Budlet come only with a yellow Onion: a's map places one, so c opens; without it, not.
    v = validCase();
    v.maps[0]->storyOnions.clear();
    EXPECT_EQ(fails(v), tr("la zona no se puede abrir nunca: ") + std::string("c"));
    // The third number is yellow, so "c" no longer depends on the Onion missing from map "a".
    v.campaign.startOnions = {0, 0, 1};
    EXPECT_TRUE(v.validate()) << v.error;
}

}  // namespace
}  // namespace ambrel
