#pragma once
// A campaign: a chain of custom maps (its zones) on a world map, opened one after another by
// unlock rules, with intro, diary, points of interest, start state and ending. Read from and
// written to campaign.json; the player's progress the rules look at is kept elsewhere.
#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "maplib/document/map_def.h"

namespace ambrel {

inline constexpr int kCampaignColors = 3;  // 0 blue, 1 red, 2 yellow

struct CampaignProgress {
    std::int32_t day = 0;
    std::array<std::uint8_t, kCampaignColors> onions{0, 0, 0};
    std::array<std::int32_t, kCampaignColors> budlet{0, 0, 0};
    std::vector<std::string> parts;
    std::vector<std::string> completedZones;
    std::vector<std::string> visitedZones;
    std::map<std::string, std::int32_t> medals;
};

struct CampaignUnlockCondition {
    std::string type = "parts";  // parts, part, budlet, onion, zone, visited, day, medal
    std::int32_t count = 1;
    std::string id;           // a zone id or a ship part id
    std::int32_t color = -1;  // -1: none
    bool met(const CampaignProgress& progress) const;
    friend bool operator==(const CampaignUnlockCondition&, const CampaignUnlockCondition&) = default;
};
// The campaign editor's name for an unlock rule, and the game's lock lines' name.
using CampaignRule = CampaignUnlockCondition;
using CampaignUnlockRule = CampaignUnlockCondition;

struct ZoneUnlock {
    std::vector<CampaignUnlockCondition> all;
    std::vector<CampaignUnlockCondition> any;
    bool met(const CampaignProgress& progress) const;
    friend bool operator==(const ZoneUnlock&, const ZoneUnlock&) = default;
};

struct CampaignDiaryEntry {
    std::int32_t day = 0;
    std::string zone;
    std::string text;
    std::string textEn;
    friend bool operator==(const CampaignDiaryEntry&, const CampaignDiaryEntry&) = default;
};

struct CampaignPoi {
    double x = 0.5, y = 0.5;
    std::string name;
    std::string nameEn;
    std::string text;
    std::string textEn;
    friend bool operator==(const CampaignPoi&, const CampaignPoi&) = default;
};

struct CampaignZone {
    std::string id;
    std::string name;
    std::string nameEn;
    double x = 0.5, y = 0.5;
    std::string photo;  // empty, "game:" + a game picture, or a path in the campaign folder
    std::string music;  // empty: the zone map's own
    ZoneUnlock unlock;
    friend bool operator==(const CampaignZone&, const CampaignZone&) = default;
};

struct CampaignPath {
    std::string first;
    std::string second;
    friend bool operator==(const CampaignPath&, const CampaignPath&) = default;
};

// One entry per zone, in zone order; empty where the zone's map was not read.
using ZoneMaps = std::vector<std::optional<MapDef>>;

struct Campaign {
    std::string name = "Campaña nueva";
    std::string author;
    std::string version = "1.0";
    std::string worldMap = "game";
    std::string intro;
    std::string nameEn;
    std::string introEn;
    std::string introImage;
    std::vector<CampaignDiaryEntry> diary;
    std::vector<CampaignPoi> pois;
    std::vector<CampaignZone> zones;
    std::vector<CampaignPath> paths;
    std::string startZone;
    std::array<std::uint8_t, kCampaignColors> startOnions{0, 1, 0};
    std::array<std::int32_t, kCampaignColors> startBudlet{0, 10, 0};
    std::string endingType = "parts";  // "parts" or "zone"
    std::int32_t endingCount = 0;      // 0 or less: every part of the zone maps
    std::string endingZone;
    std::int32_t endingDayLimit = 0;  // 0 or less: no limit
    std::string endingGood;
    std::string endingBad;
    std::string endingGoodEn;
    std::string endingBadEn;
    std::string endingImage;

    // The first zone with the id, -1 when none.
    int zoneIndex(const std::string& id) const;
    // -1 without zones; the start zone's index, or 0 when it names no zone.
    int startZoneIndex() const;
    bool zoneOpen(int zone, const CampaignProgress& progress) const;
    // 1 good ending reached, 0 day limit passed without it, -1 still going.
    int endingState(const CampaignProgress& progress, int totalParts) const;
    // Whether the campaign can be played; coopAllowed is cleared by any zone map without co-op.
    bool validate(const ZoneMaps& zoneMaps, bool& coopAllowed, std::string& error) const;

    friend bool operator==(const Campaign&, const Campaign&) = default;
};

bool readCampaign(const std::string& text, Campaign& campaign, std::string& error);
// readCampaign under the name the game's campaign list uses.
inline bool parseCampaign(const std::string& text, Campaign& campaign, std::string& error) {
    return readCampaign(text, campaign, error);
}
// And under the campaign editor's.
inline bool parseCampaignJson(const std::string& text, Campaign& campaign, std::string& error) {
    return readCampaign(text, campaign, error);
}
// The file text; throws the JSON library's error on text that is not UTF-8.
std::string writeCampaignJson(const Campaign& campaign);
// Throws a runtime error with its message.
CampaignUnlockCondition parseUnlockRule(const nlohmann::json& rule);
nlohmann::json unlockRuleToJson(const CampaignUnlockCondition& rule);
// 0 blue, 1 red, 2 yellow; throws "color desconocido: " + name for anything else.
std::int32_t parseColor(const std::string& name);

int countZoneParts(const ZoneMaps& zoneMaps);

// Zone ids name folders: 1 to 64 letters, digits, '_' and '-'.
bool isValidZoneId(const std::string& id);
// A picture path that stays inside the campaign folder on every host.
bool isSafeCampaignPath(const std::string& path);
// Equal ids up to ASCII letter case (two such zones would share one folder on Windows).
bool sameZoneId(const std::string& a, const std::string& b);
// The most zones, points of interest and diary entries a campaign may hold.
inline constexpr std::size_t kMaxZones = 30;
inline constexpr std::size_t kMaxPois = 32;
inline constexpr std::size_t kMaxDiary = 200;

}  // namespace ambrel
