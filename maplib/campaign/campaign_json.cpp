// campaign.json: reading with the JSON library's own checks (types, required keys) and writing
// with sorted keys, two-space indent and plain UTF-8.
#include <array>
#include <stdexcept>
#include <utility>

#include "maplib/campaign/campaign.h"
#include "maplib/document/map_error.h"
#include "maplib/document/map_json_fields.h"

namespace ambrel {

using nlohmann::json;

namespace {

// Written into each document, and the only value readDocument accepts when the key is there. A
// document without "format" is read as this one.
constexpr int kFormat = 1;
// The position is the colour's number: parseColor returns it, and startOnions and startBudlet are
// indexed by it, so "red" is 1. If kCampaignColors grows, a name must be added here, or the last
// entry is a null pointer.
constexpr std::array<const char*, kCampaignColors> kColorNames{"blue", "red", "yellow"};
// What parseUnlockRule accepts. Each type has its branch in CampaignUnlockCondition::met, where a
// type without one is never met, so a new type needs both.
constexpr std::array<const char*, 8> kRuleTypes{"parts", "part", "budlet", "onion", "zone", "visited", "day", "medal"};

// The fallback serves only for an absent key. A key holding null or a number throws, and
// readCampaign turns that into its error.
std::string text(const json& object, const char* key, const std::string& fallback = {}) {
    return object.value(key, fallback);
}

// Without "pos" the caller's x and y stay as they were. An array with fewer than two numbers
// throws, further elements are ignored, and the range is left to validateCampaign.
void readPos(const json& element, double& x, double& y) {
    if (!element.is_object() || !element.contains("pos")) return;
    const json& pos = element.at("pos");
    x = pos.at(0).get<double>();
    y = pos.at(1).get<double>();
}

// The types whose met() compares count. For these it is written even when it is 1, the value a
// missing key reads as.
bool countWritten(const std::string& type) {
    return type == "parts" || type == "budlet" || type == "day" || type == "medal";
}

bool isColor(std::int32_t color) { return color >= 0 && color < kCampaignColors; }

// For keys whose fallback is empty, where a missing key and an empty text read back alike. Keys
// with another fallback, such as "version" or a zone's "name", are written directly, or an empty
// value would come back as the fallback.
void putText(json& object, const char* key, const std::string& value) {
    if (!value.empty()) object[key] = value;
}

json pos(double x, double y) { return json::array({x, y}); }

// Throws at the first problem. "meta" with its "name", "zones" and each zone's "id" are required;
// other top-level keys may be missing. Whether ids refer to zones that exist is not looked at here
// but in Campaign::validate.
Campaign readDocument(const json& root) {
    if (root.contains("format") && mapjson::toInt(root.at("format")) != kFormat)
        failMap("versión de formato no soportada");
    Campaign c;
    const json& meta = root.at("meta");
    c.name = meta.at("name").get<std::string>();
    c.author = text(meta, "author");
    c.version = text(meta, "version", "1.0");
    c.worldMap = text(root, "worldmap", "game");
    c.intro = text(root, "intro");
    c.nameEn = text(meta, "name_en");
    c.introEn = text(root, "intro_en");
    c.introImage = text(root, "introImage");
    if (root.contains("diary")) {
        for (const json& e : root.at("diary")) {
            // The values are positional, so they must follow the order in which CampaignDiaryEntry
            // declares its fields.
            c.diary.push_back({mapjson::integer(e, "day", 0), text(e, "zone"), text(e, "text"), text(e, "text_en")});
        }
    }
    if (root.contains("pois")) {
        for (const json& e : root.at("pois")) {
            CampaignPoi poi;
            readPos(e, poi.x, poi.y);
            poi.name = text(e, "name");
            poi.nameEn = text(e, "name_en");
            poi.text = text(e, "text");
            poi.textEn = text(e, "text_en");
            c.pois.push_back(std::move(poi));
        }
    }
    // The order is kept and matters: zone maps are matched to zones by index, and the first zone
    // is the start when no other is found.
    for (const json& e : root.at("zones")) {
        CampaignZone zone;
        zone.id = e.at("id").get<std::string>();
        // The id names the zone's folder, and its map is read from there before anything validates.
        if (!isValidZoneId(zone.id)) failMap("id de zona no válido (solo letras, números, _ y -): ", zone.id);
        // Must follow the reading of the id, which stands in for a missing name: {"id": "cave"} is
        // named "cave".
        zone.name = text(e, "name", zone.id);
        zone.nameEn = text(e, "name_en");
        readPos(e, zone.x, zone.y);
        zone.photo = text(e, "photo");
        zone.music = text(e, "music");
        if (e.contains("unlock")) {
            const json& unlock = e.at("unlock");
            // contains() answers false on anything but an object, so without this test an "unlock"
            // written as a list would pass as no rules and leave the zone open.
            if (!unlock.is_object()) throw json::type_error::create(302, "unlock must be an object", &unlock);
            if (unlock.contains("all")) {
                for (const json& r : unlock.at("all")) zone.unlock.all.push_back(parseUnlockRule(r));
            }
            if (unlock.contains("any")) {
                for (const json& r : unlock.at("any")) zone.unlock.any.push_back(parseUnlockRule(r));
            }
        }
        c.zones.push_back(std::move(zone));
    }
    if (root.contains("paths")) {
        for (const json& p : root.at("paths")) {
            c.paths.push_back({p.at(0).get<std::string>(), p.at(1).get<std::string>()});
        }
    }
    if (root.contains("start")) {
        const json& start = root.at("start");
        c.startZone = text(start, "zone");
        if (start.contains("onions")) {
            // The list replaces the default instead of adding to it: ["yellow"] gives 0, 0, 1 and
            // an empty list gives no onion. A repeated name sets the same entry again.
            c.startOnions = {0, 0, 0};
            for (const json& name : start.at("onions")) c.startOnions[parseColor(name.get<std::string>())] = 1;
        }
        if (start.contains("budlet")) {
            const json& budlet = start.at("budlet");
            // Once "budlet" is present, a colour it leaves out becomes 0 and does not keep its
            // default.
            for (int k = 0; k < kCampaignColors; ++k) c.startBudlet[k] = mapjson::integer(budlet, kColorNames[k], 0);
        }
    }
    if (root.contains("ending")) {
        const json& ending = root.at("ending");
        c.endingType = text(ending, "type", "parts");
        // Zero asks for all the parts of the campaign: endingState then takes the total it is
        // given.
        c.endingCount = mapjson::integer(ending, "count", 0);
        c.endingZone = text(ending, "zone");
        c.endingDayLimit = mapjson::integer(ending, "dayLimit", 0);
        c.endingGood = text(ending, "good");
        c.endingBad = text(ending, "bad");
        c.endingGoodEn = text(ending, "good_en");
        c.endingBadEn = text(ending, "bad_en");
        c.endingImage = text(ending, "image");
        // endingState treats whatever is not "zone" as "parts", so another type has to be stopped
        // here.
        if (c.endingType != "parts" && c.endingType != "zone") failMap("final desconocido: ", c.endingType);
    }
    return c;
}

}  // namespace

// The match is exact, capitals included: "yellow" gives 2 and "Yellow" fails. failMap leaves by
// throwing, which is why no value is returned after it.
std::int32_t parseColor(const std::string& name) {
    for (int k = 0; k < kCampaignColors; ++k) {
        if (name == kColorNames[k]) return k;
    }
    failMap("color desconocido: ", name);
}

// Checks the rule by itself only. An "onion" rule without a colour or an id that names no zone is
// read, and checkRules refuses it later.
CampaignUnlockCondition parseUnlockRule(const json& element) {
    CampaignUnlockCondition rule;
    rule.type = element.at("type").get<std::string>();
    bool known = false;
    for (const char* type : kRuleTypes) known = known || rule.type == type;
    if (!known) failMap("regla de desbloqueo desconocida: ", rule.type);
    rule.count = mapjson::integer(element, "count", 1);
    rule.id = text(element, "id");
    if (element.contains("color")) rule.color = parseColor(element.at("color").get<std::string>());
    return rule;
}

// The reverse of parseUnlockRule. A colour out of range means the rule has none, so the key is
// left out.
json unlockRuleToJson(const CampaignUnlockCondition& rule) {
    json out = json::object();
    out["type"] = rule.type;
    // A count read on a rule of another type is kept too, so a document reads back as it was.
    if (countWritten(rule.type) || rule.count != 1) out["count"] = rule.count;
    putText(out, "id", rule.id);
    if (isColor(rule.color)) out["color"] = kColorNames[rule.color];
    return out;
}

bool readCampaign(const std::string& text, Campaign& campaign, std::string& error) {
    try {
        const json root = mapjson::parseDocument(text.data(), text.size(), mapjson::kCampaignJsonLimits);
        // Stops a list or a number at the root before readDocument asks it for keys.
        if (!root.is_object())
            throw json::type_error::create(306, "cannot use value() with " + std::string(root.type_name()), &root);
        // Assigned only once the whole document has been read, so after a failure the caller's
        // campaign is unchanged.
        campaign = readDocument(root);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// Texts must be valid UTF-8: dump() throws on others, and the exception goes to the caller because
// nothing here catches it.
std::string writeCampaignJson(const Campaign& c) {
    json root = json::object();
    root["format"] = kFormat;
    json meta = json::object();
    meta["name"] = c.name;
    meta["author"] = c.author;
    meta["version"] = c.version;
    putText(meta, "name_en", c.nameEn);
    root["meta"] = std::move(meta);
    root["worldmap"] = c.worldMap;
    putText(root, "intro", c.intro);
    putText(root, "intro_en", c.introEn);
    putText(root, "introImage", c.introImage);
    if (!c.diary.empty()) {
        json diary = json::array();
        for (const CampaignDiaryEntry& e : c.diary) {
            json entry = json::object();
            entry["day"] = e.day;
            putText(entry, "zone", e.zone);
            entry["text"] = e.text;
            putText(entry, "text_en", e.textEn);
            diary.push_back(std::move(entry));
        }
        root["diary"] = std::move(diary);
    }
    if (!c.pois.empty()) {
        json pois = json::array();
        for (const CampaignPoi& p : c.pois) {
            json poi = json::object();
            poi["pos"] = pos(p.x, p.y);
            poi["name"] = p.name;
            putText(poi, "name_en", p.nameEn);
            poi["text"] = p.text;
            putText(poi, "text_en", p.textEn);
            pois.push_back(std::move(poi));
        }
        root["pois"] = std::move(pois);
    }
    json zones = json::array();
    for (const CampaignZone& z : c.zones) {
        json zone = json::object();
        zone["id"] = z.id;
        zone["name"] = z.name;
        putText(zone, "name_en", z.nameEn);
        zone["pos"] = pos(z.x, z.y);
        putText(zone, "photo", z.photo);
        putText(zone, "music", z.music);
        // A zone without rules gets no "unlock" key, and each list is written only when it has
        // rules; readDocument takes a missing list as empty.
        if (!z.unlock.all.empty() || !z.unlock.any.empty()) {
            json unlock = json::object();
            auto rules = [](const std::vector<CampaignUnlockCondition>& list) {
                json out = json::array();
                for (const CampaignUnlockCondition& r : list) out.push_back(unlockRuleToJson(r));
                return out;
            };
            if (!z.unlock.all.empty()) unlock["all"] = rules(z.unlock.all);
            if (!z.unlock.any.empty()) unlock["any"] = rules(z.unlock.any);
            zone["unlock"] = std::move(unlock);
        }
        zones.push_back(std::move(zone));
    }
    root["zones"] = std::move(zones);
    json paths = json::array();
    for (const CampaignPath& p : c.paths) paths.push_back(json::array({p.first, p.second}));
    root["paths"] = std::move(paths);
    json start = json::object();
    start["zone"] = c.startZone;
    json onions = json::array();
    for (int k = 0; k < kCampaignColors; ++k) {
        // Only whether there is an onion is kept: an entry of 2 is written as its name and reads
        // back as 1.
        if (c.startOnions[k] != 0) onions.push_back(kColorNames[k]);
    }
    start["onions"] = std::move(onions);
    json budlet = json::object();
    // Zeros are written too. Leaving out "budlet" or an empty "onions" would bring back the
    // defaults of Campaign on reading.
    for (int k = 0; k < kCampaignColors; ++k) budlet[kColorNames[k]] = c.startBudlet[k];
    start["budlet"] = std::move(budlet);
    root["start"] = std::move(start);
    json ending = json::object();
    ending["type"] = c.endingType;
    ending["count"] = c.endingCount;
    ending["dayLimit"] = c.endingDayLimit;
    putText(ending, "zone", c.endingZone);
    putText(ending, "good", c.endingGood);
    putText(ending, "bad", c.endingBad);
    putText(ending, "good_en", c.endingGoodEn);
    putText(ending, "bad_en", c.endingBadEn);
    putText(ending, "image", c.endingImage);
    root["ending"] = std::move(ending);
    return root.dump(2) + "\n";
}

}  // namespace ambrel
