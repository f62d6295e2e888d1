/*
 * Holds the one campaign in play and answers the menus' questions about its zones. startSlot makes
 * or reads a slot, runs the unlock pass and installs both through makeCampaignCurrent; the query
 * functions then read that shared state by zone index. Locked zones are explained by
 * campaignUnlockText, which tests the stored progress and words the rule through campaignRuleText.
 * startCampaignZone checks the lock, fills in the mission selection and hands over to the
 * installed startZoneMission, for which startZoneMissionDay is the implementation.
 */
#include "game/custom/loaded_campaign.h"

#include <algorithm>
#include <cstdio>

#include "game/custom/current_custom_map.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/mission_list.h"
#include "game/custom/mission_start.h"
#include "game/custom/mission_state.h"
#include "game/custom/text_cut.h"

namespace ambrel {

namespace {

LoadedCampaign gLoaded;
constexpr int kMedals = 3;

// The colour names of the rule texts; Spanish agrees with the Onion (la cebolla) or the Budlet.
const char* colourName(int colour, bool es, bool forOnion) {
    static const char* const kEnglish[] = {"blue", "red", "yellow"};
    static const char* const kSpanishOnion[] = {"azul", "roja", "amarilla"};
    static const char* const kSpanishBudlet[] = {"azules", "rojos", "amarillos"};
    // Colour -1, which a rule uses for any colour, also falls here and gives an empty name.
    if (colour < 0 || colour >= kCampaignColors) return "";
    // Colour 1 gives "red" in English, "roja" for the Onion and "rojos" for the Budlet.
    return (es ? (forOnion ? kSpanishOnion : kSpanishBudlet) : kEnglish)[colour];
}

// A zone's name in both languages (its English name is not used), or the id when no zone has it.
std::string zoneName(const std::string& id) {
    const Campaign& c = gLoaded.entry.campaign;
    const int z = c.zoneIndex(id);
    return z < 0 ? id : c.zones[static_cast<std::size_t>(z)].name;
}

}  // namespace

LoadedCampaign& loadedCampaign() { return gLoaded; }

CampaignProgress campaignProgress(const CampaignSlot& slot) {
    CampaignProgress p;
    p.day = slot.day;
    for (int c = 0; c < kCampaignColors; ++c) {
        p.onions[c] = slot.onions[c] ? 1 : 0;
        p.budlet[c] = slot.budlet[c];
    }
    p.parts = slot.parts;
    for (const auto& [id, z] : slot.zones) {  // the map keeps ids in ascending order
        if (z.completed) p.completedZones.push_back(id);
        if (z.visited) p.visitedZones.push_back(id);
        // A negative medal means none and gets no entry; 0 is Bronze in medalName, so it has to be
        // kept.
        if (z.medal >= 0) p.medals[id] = z.medal;
    }
    return p;
}

std::vector<int> unlockCampaignZones(const CampaignEntry& entry, CampaignSlot& slot) {
    const Campaign& c = entry.campaign;
    const CampaignProgress progress = campaignProgress(slot);  // zones opened now do not count
    std::vector<int> opened;
    for (int i = 0; i < static_cast<int>(c.zones.size()); ++i) {
        ZoneProgress& z = slot.zones[c.zones[static_cast<std::size_t>(i)].id];
        // An open zone is not tested again: it stays open even if its rules no longer hold, and it
        // is not reported as new.
        if (z.unlocked) continue;
        if (!c.zoneOpen(i, progress)) continue;
        z.unlocked = true;
        opened.push_back(i);
    }
    return opened;
}

void makeCampaignCurrent(const CampaignEntry& campaign, CampaignSlot slot, int slotIndex, bool noSave) {
    // The reset also clears newZones and zoneStarted of the previous campaign. `campaign` must not
    // refer to gLoaded.entry, which is emptied here before the copy.
    gLoaded = LoadedCampaign{};
    gLoaded.entry = campaign;
    gLoaded.slot = std::move(slot);
    gLoaded.slotIndex = slotIndex;
    // Read from gLoaded.slot because the parameter has been moved from by now.
    gLoaded.progress = campaignProgress(gLoaded.slot);
    gLoaded.noSave = noSave;
    gLoaded.loaded = true;
}

// With `players` 0 the saved slot is resumed, with any other value a new game is made. The work is
// done on a local slot, so a failed check or read returns with the current campaign untouched.
bool CampaignEntry::startSlot(int slotIndex, int players, const MissionMods& mods) const {
    if (!error.empty() || campaign.zones.empty()) return false;
    CampaignSlot slot;
    const bool newGame = players != 0;
    if (newGame) {
        // Co-op needs both the request and the campaign's consent: 2 players in a campaign without
        // `coop` become 1.
        slot.players = players == 2 && coop ? 2 : 1;
        slot.zone = campaign.zones[static_cast<std::size_t>(campaign.startZoneIndex())].id;
        slot.mods = mods;
        slot.mods.noLosses = false;  // a campaign never keeps it
        for (int c = 0; c < kCampaignColors; ++c) slot.onions[c] = campaign.startOnions[c] != 0;
    } else {
        if (!readCampaignSlot(campaignSlotPath(*this, slotIndex), slot)) return false;
        for (std::size_t i = 0; i < campaign.zones.size(); ++i) {
            const auto found = slot.zones.find(campaign.zones[i].id);
            if (found == slot.zones.end()) continue;
            ZoneProgress& z = found->second;
            const std::uint64_t now = i < zones.size() ? zones[i].fingerprint : 0;
            // A fingerprint of 0 has nothing to compare, so the state is kept. A zone without an
            // info entry gets `now` 0, so a recorded fingerprint differs and its state is dropped.
            if (z.fingerprint == 0 || z.fingerprint == now) continue;
            // The saved day belongs to a map that is no longer there; the zone's flags stay.
            std::fprintf(stderr, "[campaign] %s: la zona %s ha cambiado; empieza de cero\n", id.c_str(),
                         campaign.zones[i].id.c_str());
            z.state.clear();
            z.fingerprint = 0;
        }
    }
    // The pass runs on resumed slots too, so a zone whose rules hold by now opens on loading. It
    // has to come before makeCampaignCurrent, which takes the slot over.
    unlockCampaignZones(*this, slot);
    makeCampaignCurrent(*this, std::move(slot), slotIndex, false);
    // Only a new game is written here, with its opened zones; `slot` has been moved from, so the
    // copy in gLoaded is the one saved.
    if (newGame) writeCampaignSlot(campaignSlotPath(*this, slotIndex), gLoaded.slot);
    std::fprintf(stderr, "[campaign] %s, ranura %d: día %d, %zu piezas\n", id.c_str(), slotIndex + 1, gLoaded.slot.day,
                 gLoaded.slot.parts.size());
    return true;
}

bool campaignLoaded() { return gLoaded.loaded; }
void clearCampaignLoaded() { gLoaded.loaded = false; }
int campaignPlayers() { return gLoaded.slot.players == 2 ? 2 : 1; }

bool takeCampaignZoneStarted() {
    const bool started = gLoaded.zoneStarted;
    gLoaded.zoneStarted = false;
    return started;
}

const ZoneProgress* campaignZoneProgress(int zone) {
    if (!gLoaded.loaded) return nullptr;
    const std::vector<CampaignZone>& zones = gLoaded.entry.campaign.zones;
    if (zone < 0 || zone >= static_cast<int>(zones.size())) return nullptr;
    const auto found = gLoaded.slot.zones.find(zones[static_cast<std::size_t>(zone)].id);
    return found == gLoaded.slot.zones.end() ? nullptr : &found->second;
}

bool zoneUnlocked(int zone) {
    const ZoneProgress* p = campaignZoneProgress(zone);
    return p != nullptr && p->unlocked;
}

bool zoneCompleted(int zone) {
    const ZoneProgress* p = campaignZoneProgress(zone);
    return p != nullptr && p->completed;
}

namespace {
const CampaignZoneInfo* zoneInfo(int zone) {
    const std::vector<CampaignZoneInfo>& zones = gLoaded.entry.zones;
    return zone >= 0 && zone < int(zones.size()) ? &zones[static_cast<std::size_t>(zone)] : nullptr;
}
}  // namespace

int zonePartCount(int zone) {
    const CampaignZoneInfo* info = zoneInfo(zone);
    return info != nullptr ? int(info->partIds.size()) : 0;
}

int zonePartsCollected(int zone) {
    const CampaignZoneInfo* info = zoneInfo(zone);
    if (info == nullptr) return 0;
    const std::vector<std::string>& have = gLoaded.slot.parts;
    // Counts the map's parts, not the slot's: with parts a, b, c in the map and b, c, x collected
    // the result is 2.
    return int(std::count_if(info->partIds.begin(), info->partIds.end(), [&](const std::string& part) {
        return std::find(have.begin(), have.end(), part) != have.end();
    }));
}

bool zoneHasGoal(int zone) {
    const CampaignZoneInfo* info = zoneInfo(zone);
    return info != nullptr && info->hasGoal;
}

std::string zoneOwnPicture(int zone) {
    const CampaignZoneInfo* info = zoneInfo(zone);
    if (info == nullptr || info->thumbPath.empty()) return "";
    return "zones/" + gLoaded.entry.campaign.zones[static_cast<std::size_t>(zone)].id + "/thumb.png";
}

std::string campaignRuleText(const CampaignUnlockCondition& rule, bool spanish) {
    constexpr std::size_t kLine = 160;  // the line's buffer, at most 159 characters
    // Room for the character the line's end would split, which is then left out whole.
    constexpr std::size_t kLongestCharacter = 4;
    // The buffer holds 164 bytes, so snprintf keeps up to 163 and the cut below takes that to at
    // most 159. A character begun at byte 159 is therefore still whole in the buffer when the cut
    // is decided.
    constexpr std::size_t kFormatted = kLine + kLongestCharacter;
    char line[kFormatted];
    const bool es = spanish;
    const std::string& t = rule.type;
    if (t == "parts") {
        std::snprintf(line, kFormatted, es ? "Consigue %d piezas de la nave" : "Collect %d ship parts", rule.count);
    } else if (t == "part") {
        std::snprintf(line, kFormatted, es ? "Consigue la pieza %s" : "Collect the part %s", rule.id.c_str());
    } else if (t == "onion") {
        std::snprintf(line, kFormatted, es ? "Encuentra la cebolla %s" : "Find the %s Onion",
                      colourName(rule.color, es, true));
    } else if (t == "budlet" && rule.color == -1) {
        std::snprintf(line, kFormatted, es ? "Ten %d Budlet" : "Have %d Budlet", rule.count);
    } else if (t == "budlet") {
        const char* colour = colourName(rule.color, es, false);
        if (es) {
            std::snprintf(line, kFormatted, "Ten %d Budlet %s", rule.count, colour);
        } else {
            std::snprintf(line, kFormatted, "Have %d %s Budlet", rule.count, colour);
        }
    } else if (t == "zone") {
        std::snprintf(line, kFormatted, es ? "Completa %s" : "Complete %s", zoneName(rule.id).c_str());
    } else if (t == "visited") {
        std::snprintf(line, kFormatted, es ? "Visita %s" : "Visit %s", zoneName(rule.id).c_str());
    } else if (t == "day") {
        std::snprintf(line, kFormatted, es ? "Desde el día %d" : "From day %d", rule.count);
    } else if (t == "medal") {
        // Out-of-range counts are pulled to the nearest medal, so 5 reads as Gold and -1 as Bronze
        // rather than as an empty name.
        const char* medal = medalName(std::clamp(rule.count, 0, kMedals - 1), es);
        const std::string zone = zoneName(rule.id);
        if (es) {
            std::snprintf(line, kFormatted, "Medalla de %s en %s", medal, zone.c_str());
        } else {
            std::snprintf(line, kFormatted, "%s medal in %s", medal, zone.c_str());
        }
    } else {
        // An unknown type is shown as its own word, passed as an argument so that a percent sign
        // in it is not read as a format.
        std::snprintf(line, kFormatted, "%s", t.c_str());
    }
    return cutBetweenCharacters(line, kLine - 1);
}

std::string campaignUnlockText(int zone, bool es) {
    const std::vector<CampaignZone>& zones = gLoaded.entry.campaign.zones;
    if (!gLoaded.loaded || zone < 0 || zone >= int(zones.size())) return "";
    const ZoneProgress* p = campaignZoneProgress(zone);
    if (p != nullptr && p->unlocked) return "";
    const ZoneUnlock& u = zones[static_cast<std::size_t>(zone)].unlock;
    for (const CampaignUnlockCondition& r : u.all) {
        // Tested against gLoaded.progress, a snapshot of the slot, so a change to the slot shows
        // here only once the progress is refreshed.
        if (!r.met(gLoaded.progress)) return campaignRuleText(r, es);
    }
    if (u.any.empty()) return "";
    // Reached when the "all" rules are met. With two "any" rules, the first asking for 5 parts,
    // the text is "One of: Collect 5 ship parts...".
    return (es ? "Una de: " : "One of: ") + unlockRuleText(u.any.front(), es) + (u.any.size() > 1 ? "..." : "");
}

const char* medalName(int medal, bool es) {
    static const char* const kEnglish[kMedals] = {"Bronze", "Silver", "Gold"};
    static const char* const kSpanish[kMedals] = {"Bronce", "Plata", "Oro"};
    return medal >= 0 && medal < kMedals ? (es ? kSpanish : kEnglish)[medal] : "";
}

// Returns one of its arguments by reference, so neither may be a temporary if the result is kept.
const std::string& displayName(const std::string& name, const std::string& english, bool es) {
    return !es && !english.empty() ? english : name;
}

bool startCampaignZone(int zone, std::string& error) {
    const std::vector<CampaignZone>& zones = gLoaded.entry.campaign.zones;
    if (!gLoaded.loaded || zone < 0 || zone >= int(zones.size())) {
        error = "no hay campaña";
        return false;
    }
    const ZoneProgress* progress = campaignZoneProgress(zone);
    if (progress == nullptr || !progress->unlocked) {
        error = campaignUnlockText(zone, false);
        return false;
    }
    const CampaignZone& z = zones[static_cast<std::size_t>(zone)];
    gLoaded.slot.zone = z.id;
    const int players = gLoaded.slot.players == 2 ? 2 : 1;
    const std::string& mapPath = gLoaded.entry.zones[static_cast<std::size_t>(zone)].mapPath;
    requestMission("", mapPath, true, players);
    // startZoneMission receives only the path and the player count, so the saved state and the
    // modifiers have to be in these globals before it is called.
    missionZoneStateText = progress->state;
    missionModifiers = gLoaded.slot.mods;
    if (startZoneMission == nullptr) {
        error = "no se puede jugar la zona";
        return false;
    }
    return startZoneMission(mapPath, players, error);
}

bool startZoneMissionDay(const std::string& mapPath, int players, std::string& error) {
    static_cast<void>(mapPath);  // the selection already points at it
    static_cast<void>(players);
    if (missionMap() == nullptr) {
        error = missionError();
        return false;
    }
    if (const char* buildError = arenaBuildError()) {
        error = buildError;
        return false;
    }
    // False starts the day without the map's own saved progress; a zone's saved state travels in
    // missionZoneStateText.
    if (missionDayStarter != nullptr) missionDayStarter(false);
    return true;
}

}  // namespace ambrel
