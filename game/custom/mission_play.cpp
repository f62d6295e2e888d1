/*
 * Answers the game's questions about the mission or zone being played and writes down its
 * progress. Many answers join the map definition with currentMissionState, whose lists run
 * parallel to the map's, so one index serves both. In a campaign zone the campaign's slot takes
 * over part of that state: the day, the stored and starting Budlet and the ship parts. The map has
 * to be loaded first, which also sizes the lists; before that, queries that need the map give
 * defaults.
 */
#include "game/custom/mission_play.h"

#include <algorithm>
#include <cmath>

#include "game/custom/campaign_request.h"
#include "game/custom/custom_map_catalogue.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/loaded_campaign.h"
#include "game/custom/mission_map_def.h"
#include "game/custom/mission_state.h"

namespace ambrel {

// Only the two day counts are written in this code; the other three are read for the objective.
MissionTickCounts missionTickCounts;

namespace {

// The mode flag is the choice and the active flag is its copy, taken at set-up. Ending play clears
// the copy alone, so the choice stands until setMissionMode changes it.
bool missionActiveFlag = false;
bool missionModeFlag = false;

constexpr int kColours = 3;
// Reached only when every part is in, because missionShipLevel rounds down.
constexpr int kMaxShipLevel = 5;
// The areas whose music a map or zone can name, by area index.
constexpr const char* kMusicAreas[] = {"practice", "forest", "cave", "yakushima", "last"};
// Respawn rules of a map enemy.
constexpr std::int32_t kRespawnAuto = -1;
constexpr std::int32_t kRespawnAlways = 0;

// Both are needed before the slot's parts or the campaign's zones may be used.
bool inCampaign() { return campaignZoneFlag && campaignLoaded(); }

// The one bounds check for the per-index lists: negative and past-the-end indexes are refused, and
// an empty list refuses every index.
template <typename T>
bool inside(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

std::int32_t countSet(const std::vector<std::uint8_t>& flags) {
    return static_cast<std::int32_t>(std::count_if(flags.begin(), flags.end(), [](std::uint8_t f) { return f != 0; }));
}

// A bossType of 0 or above marks a boss; a negative one is an ordinary enemy.
std::int32_t bossCount(const MapDef& map) {
    return static_cast<std::int32_t>(
        std::count_if(map.enemies.begin(), map.enemies.end(), [](const MapDef::Enemy& e) { return e.bossType >= 0; }));
}

// The day that respawn rules count: the campaign slot's in a zone, else the mission's.
std::int32_t ruleDay() { return campaignZoneFlag ? loadedCampaign().slot.day : currentMissionState.day; }

bool missionUndecided() { return !missionEnded(); }

// Marks the first entry of `ids` equal to `id` whose flag is still 0.
template <typename Entry, typename Id>
void markFirst(const std::vector<Entry>& entries, Id Entry::*idField, std::uint32_t id,
               std::vector<std::uint8_t>& flags) {
    // The shorter length bounds the loop, so a state list that does not match the map is never
    // overrun.
    const std::size_t n = std::min(entries.size(), flags.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Skipping marked entries lets duplicates count one by one: with ids 7, 7, 9 and flags 1,
        // 0, 0, another 7 marks the second entry, and a further 7 changes nothing.
        if (entries[i].*idField == id && flags[i] == 0) {
            flags[i] = 1;
            return;
        }
    }
}

}  // namespace

bool missionMode() { return missionModeFlag; }
void setMissionMode(bool on) { missionModeFlag = on; }
void beginMissionPlay() { missionActiveFlag = missionModeFlag; }
bool missionActive() { return missionActiveFlag; }
void setMissionActive(bool on) { missionActiveFlag = on; }
void endMissionPlay() { missionActiveFlag = false; }
bool campaignZoneActive() { return campaignZoneFlag; }

// The state is tested as well as the pointer, so callers get a map only after its load was
// accepted.
const MapDef* loadedMissionMap() { return missionMapState == kMissionLoaded ? missionMapDef : nullptr; }

// The campaign zone's music wins; a name that is not in kMusicAreas, an empty one included, falls
// through to the map's own setting.
std::int32_t customMapMusic() {
    if (inCampaign() && !loadedCampaign().entry.campaign.zones.empty()) {
        const LoadedCampaign& c = loadedCampaign();
        const std::vector<CampaignZone>& zones = c.entry.campaign.zones;
        // Falls back from the slot's zone to the campaign's start zone and then to the first one.
        // Index 0 is valid because the list was found not empty above.
        int zone = c.entry.campaign.zoneIndex(c.slot.zone);
        if (zone < 0) zone = c.entry.campaign.zoneIndex(c.entry.campaign.startZone);
        if (zone < 0) zone = 0;
        const std::string& music = zones[static_cast<std::size_t>(zone)].music;
        // The position in the table is the answer: "cave" gives 2.
        for (int area = 0; area < static_cast<int>(std::size(kMusicAreas)); ++area) {
            if (music == kMusicAreas[area]) return area;
        }
    }
    const MapDef* map = loadedMissionMap();
    return map != nullptr ? map->music : -1;
}

float missionStartHour(float defaultHour) {
    const MapDef* map = loadedMissionMap();
    // Zero or less means the map sets no hour, so a map cannot ask for hour 0 itself. The end hour
    // follows the same rule.
    return map != nullptr && map->startHour > 0.0f ? map->startHour : defaultHour;
}

float missionEndHour(float defaultHour) {
    const MapDef* map = loadedMissionMap();
    return map != nullptr && map->endHour > 0.0f ? map->endHour : defaultHour;
}

std::int32_t missionStartBudlet(std::int32_t colour) {
    // A negative colour is as far out of the list as one above 2.
    if (colour < 0 || colour >= kColours) return 0;
    // In a zone the map's own startBudlet is not used; the numbers come from the campaign.
    if (campaignZoneFlag) {
        // The campaign's own starting Budlet, until a day has ended in its slot.
        const LoadedCampaign& c = loadedCampaign();
        return c.loaded && !c.slot.started ? c.entry.campaign.startBudlet[static_cast<std::size_t>(colour)] : 0;
    }
    const MapDef* map = loadedMissionMap();
    // Only the first day hands these out; from day 2 missionOnions brings the stored Budlet back
    // instead.
    if (map == nullptr || currentMissionState.day != 1) return 0;
    return map->startBudlet[static_cast<std::size_t>(colour)];
}

// A mission gives one entry per Onion of the map, in map order. A zone gives at most one per
// colour, in colour order.
std::vector<MissionOnion> missionOnions() {
    std::vector<MissionOnion> onions;
    const MapDef* map = loadedMissionMap();
    if (map == nullptr) return onions;
    const MissionState& s = currentMissionState;
    if (!campaignZoneFlag) {
        for (const MapDef::Onion& o : map->storyOnions) {
            MissionOnion onion;
            onion.colour = o.color;
            onion.x = o.x;
            onion.z = o.z;
            // An Onion with a colour outside 0..2 is still listed, but has no place in the
            // per-colour arrays, so it gets no stored Budlet and keeps the map's buried flag.
            const bool known = o.color >= 0 && o.color < kColours;
            if (known && s.day > 1) {
                // onionStages is flat, three stages per colour: colour 2, stage 1 is element 7.
                for (int stage = 0; stage < 3; ++stage) onion.stored[stage] = s.onionStages[o.color * 3 + stage];
            }
            // The found flag is kept per colour, so finding one Onion unburies all of that colour
            // on the map.
            onion.buried = o.buried && !(known && s.onionFound[o.color] != 0);
            onions.push_back(onion);
        }
        return onions;
    }
    // A zone: per colour the last Onion the zone map places. An Onion the campaign's slot owns comes
    // with the Budlet it keeps, behind the ship when the map places none of its colour.
    const LoadedCampaign& c = loadedCampaign();
    for (int k = 0; k < kColours; ++k) {
        const MapDef::Onion* last = nullptr;
        for (const MapDef::Onion& o : map->storyOnions) {
            if (o.color == k) last = &o;
        }
        const bool owned = c.loaded && c.slot.onions[static_cast<std::size_t>(k)];
        // A colour that is neither placed nor owned gets no entry. Past this line, a missing map
        // Onion means the slot owns the colour.
        if (last == nullptr && !owned) continue;
        MissionOnion onion;
        onion.colour = k;
        if (owned) {
            for (int stage = 0; stage < 3; ++stage) {
                onion.stored[stage] = c.slot.budletStages[static_cast<std::size_t>(k)][static_cast<std::size_t>(stage)];
            }
        }
        if (last != nullptr) {
            onion.x = last->x;
            onion.z = last->z;
        } else {
            constexpr float kPi = 3.1415927f, kHalfPi = 1.5707963f;
            // Half a turn from the ship's facing points behind it. The Onions stand 180 back and
            // 130 apart, with colour 1 in the middle: for a ship at 0, 0 with face 0, colours 0, 1
            // and 2 get x 130, 0 and -130, all at z -180.
            const float theta = kPi + map->ship.face;
            const float side = 130.0f * static_cast<float>(k - 1);
            onion.x = map->ship.x + 180.0f * std::sin(theta) + side * std::sin(theta + kHalfPi);
            onion.z = map->ship.z + 180.0f * std::cos(theta) + side * std::cos(theta + kHalfPi);
        }
        // The map's buried flag is not consulted in a zone: an Onion that is not owned stays
        // buried until its colour is found. One placed behind the ship is owned, so it is never
        // buried.
        onion.buried = !owned && s.onionFound[k] == 0;
        onions.push_back(onion);
    }
    return onions;
}

std::int32_t missionShipLevel() {
    std::int32_t have = 0;
    std::int32_t total = 0;
    if (inCampaign()) {
        have = static_cast<std::int32_t>(loadedCampaign().slot.parts.size());
        total = loadedCampaign().entry.partTotal;
    } else {
        have = countSet(currentMissionState.parts);
        const MapDef* map = loadedMissionMap();
        total = map != nullptr ? static_cast<std::int32_t>(map->storyParts.size()) : 0;
    }
    // Guards the division below when there are no parts to collect.
    if (total <= 0) return 0;
    // Integer division rounds down: 3 of 7 parts is 15 / 7, level 2. The clamp holds the level at
    // 5 if more parts are recorded than the total.
    return std::clamp(have * kMaxShipLevel / total, 0, kMaxShipLevel);
}

bool missionPartCollected(int index) {
    return inside(currentMissionState.parts, index) && currentMissionState.parts[static_cast<std::size_t>(index)] != 0;
}

bool missionPelletDelivered(int index) {
    const std::vector<std::uint8_t>& p = currentMissionState.pellets;
    return inside(p, index) && p[static_cast<std::size_t>(index)] != 0;
}

bool missionObjectDone(int index) {
    const std::vector<std::uint8_t>& o = currentMissionState.objects;
    return inside(o, index) && o[static_cast<std::size_t>(index)] != 0;
}

const std::string& missionObjectState(int index) {
    // Static, so the reference returned for a bad index stays valid after the call.
    static const std::string none;
    const std::vector<std::string>& states = currentMissionState.objectStates;
    return inside(states, index) ? states[static_cast<std::size_t>(index)] : none;
}

// Answering can change the state: an enemy that returns loses its death day. Asking again on the
// same day still gives true. Without a map or a matching entry the answer is true, so the enemy is
// placed.
bool missionEnemyPlacedToday(int index) {
    const MapDef* map = loadedMissionMap();
    std::vector<std::int32_t>& deaths = currentMissionState.enemyDeathDays;
    if (map == nullptr || !inside(map->enemies, index) || !inside(deaths, index)) return true;
    const MapDef::Enemy& enemy = map->enemies[static_cast<std::size_t>(index)];
    std::int32_t& death = deaths[static_cast<std::size_t>(index)];
    const std::int32_t day = ruleDay();
    // A 0 leaves that end open and both limits are inclusive: 3 and 5 place the enemy on days 3, 4
    // and 5. Outside the window its death day is left untouched.
    if (enemy.fromDay != 0 && day < enemy.fromDay) return false;
    if (enemy.untilDay != 0 && day > enemy.untilDay) return false;
    if (death == 0) return true;
    const std::int32_t r = enemy.respawn;
    bool back = false;
    if (r == kRespawnAuto) {
        back = enemy.bossType < 0;  // ordinary enemies come back every day, bosses do not
    } else if (r == kRespawnAlways) {
        back = true;
    } else if (r > 0) {
        // With a rule of 2, an enemy that died on day 3 is still gone on day 4 and back on day 5.
        // Negative rules other than -1 never bring it back.
        back = day - death >= r;
    }
    // Clearing the day lets the next death be recorded, since recordMissionEnemyDeath keeps the
    // first one it finds.
    if (back) death = 0;
    return back;
}

void setMissionObjectDone(int index) {
    std::vector<std::uint8_t>& o = currentMissionState.objects;
    if (inside(o, index)) o[static_cast<std::size_t>(index)] = 1;
}

void setMissionObjectState(int index, const std::string& text) {
    std::vector<std::string>& states = currentMissionState.objectStates;
    if (inside(states, index)) states[static_cast<std::size_t>(index)] = text;
}

// Returns the stored text itself, so a caller can edit the state in place.
std::string& missionGeneratorCache() { return currentMissionState.generatorCache; }
void setMissionGeneratorCache(const std::string& text) { currentMissionState.generatorCache = text; }

void recordMissionEnemyDeath(int index) {
    std::vector<std::int32_t>& deaths = currentMissionState.enemyDeathDays;
    if (!inside(deaths, index) || deaths[static_cast<std::size_t>(index)] != 0) return;
    // At least 1, because 0 in this list means the enemy has not died.
    deaths[static_cast<std::size_t>(index)] = std::max(ruleDay(), 1);
}

void recordMissionPart(std::uint32_t partId) {
    const MapDef* map = loadedMissionMap();
    // Once the result is decided, late deliveries no longer move the objective. Pellets follow the
    // same rule.
    if (map == nullptr || !missionActive() || !missionUndecided()) return;
    markFirst(map->storyParts, &MapDef::Part::part, partId, currentMissionState.parts);
}

void recordMissionPellet(std::uint32_t pelletId) {
    const MapDef* map = loadedMissionMap();
    if (map == nullptr || !missionActive() || !missionUndecided()) return;
    markFirst(map->pellets, &MapDef::Pellet::pellet, pelletId, currentMissionState.pellets);
}

void recordMissionDayCounts(std::int32_t budletGained, std::int32_t enemiesDefeated) {
    if (!missionUndecided()) return;
    missionTickCounts.budletGained = budletGained;
    missionTickCounts.enemiesDefeated = enemiesDefeated;
}

std::int32_t missionObjectiveTotal() {
    if (loadedMissionMap() == nullptr) return 0;
    const MapDef& map = *loadedMissionMap();
    switch (map.objective) {
        case kObjectiveParts:
            // A target of 0 asks for all the parts the map places; pellets work alike.
            return map.target != 0 ? map.target : static_cast<std::int32_t>(map.storyParts.size());
        case kObjectivePellets:
            return map.target != 0 ? map.target : static_cast<std::int32_t>(map.pellets.size());
        case kObjectiveBudlet:
        case kObjectiveWaves:
            // Here the target is used as it stands, so 0 remains 0.
            return map.target;
        case kObjectiveBosses:
            return bossCount(map);
        default:
            return 0;
    }
}

std::int32_t missionObjectiveDone() {
    if (loadedMissionMap() == nullptr) return 0;
    const MapDef& map = *loadedMissionMap();
    const MissionState& s = currentMissionState;
    switch (map.objective) {
        case kObjectiveParts:
            return countSet(s.parts);
        case kObjectivePellets:
            return countSet(s.pellets);
        case kObjectiveBudlet:
            return missionTickCounts.budlet;
        case kObjectiveBosses:
            // Counts down from the map's total: 3 bosses with 1 alive gives 2 done.
            return bossCount(map) - missionTickCounts.bossesAlive;
        case kObjectiveWaves: {
            std::int32_t fired = 0;
            const std::size_t n = std::min(map.triggers.size(), s.triggerCounts.size());
            for (std::size_t i = 0; i < n; ++i) {
                // Adds firings, not triggers, so a wave trigger that fired twice counts as two
                // waves.
                if (map.triggers[i].wave) fired += s.triggerCounts[i];
            }
            // The latest wave is not beaten while an enemy of any wave lives: 3 fired with 2
            // enemies left gives 2. The lower bound below covers living enemies with nothing
            // fired.
            if (missionTickCounts.waveEnemiesAlive > 0) --fired;
            return std::max(fired, 0);
        }
        default:
            return 0;
    }
}

}  // namespace ambrel
