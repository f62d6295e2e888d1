#include "game/custom/loaded_campaign.h"

#include <algorithm>
#include <cstdio>

#include "game/custom/campaign_catalogue.h"
#include "game/custom/campaign_request.h"
#include "game/custom/current_custom_map.h"
#include "game/custom/mission_list.h"
#include "game/custom/mission_start.h"
#include "maplib/document/text_table.h"
#include "platform/files.h"

namespace ambrel {

namespace {

LoadedCampaign gLoaded;
constexpr std::size_t kMaxCampaignBytes = 4u << 20;  // a campaign document is text of a few pages
constexpr int kMedals = 3;

// The colour names of the rule texts; Spanish agrees with the Onion (la cebolla) or the Budlet.
const char* colourName(int colour, bool es, bool forOnion) {
    static const char* const kEnglish[] = {"blue", "red", "yellow"};
    static const char* const kSpanishOnion[] = {"azul", "roja", "amarilla"};
    static const char* const kSpanishBudlet[] = {"azules", "rojos", "amarillos"};
    if (colour < 0 || colour >= kCampaignColors) return "";
    return (es ? (forOnion ? kSpanishOnion : kSpanishBudlet) : kEnglish)[colour];
}

// A zone's name in both languages (its English name is not used), or the id when no zone has it.
std::string zoneName(const std::string& id) {
    const int z = gLoaded.document.zoneIndex(id);
    return z < 0 ? id : gLoaded.document.zones[static_cast<std::size_t>(z)].name;
}

}  // namespace

LoadedCampaign& loadedCampaign() { return gLoaded; }

bool loadCampaign(const std::string& folder, const std::string& slotPath, std::string& error) {
    forgetCampaign();
    const std::string document = folder + "/campaign.json";
    const platform::BoundedRead file = platform::readRegularFile(document, kMaxCampaignBytes);
    if (file.status != platform::BoundedReadStatus::ok) {
        error = tr("no se puede leer ") + document;
        return false;
    }
    LoadedCampaign loaded;
    if (!readCampaign(file.text, loaded.document, error)) {
        // The reader's text is the JSON library's; a player gets the file and what is wrong with it.
        const bool notJson = error.find("parse_error") != std::string::npos;
        error = document + tr(notJson ? ": no es un texto JSON válido" : ": no es un documento de campaña válido");
        return false;
    }
    loaded.folder = folder;
    loaded.slotPath = slotPath;
    if (platform::fileExists(slotPath) && !readCampaignSlot(slotPath, loaded.slot)) {
        error = "no se puede leer la ranura";
        return false;
    }
    std::string zoneError;
    bool twoPlayers = false;
    loaded.zones = readZoneInfos(folder, loaded.document, zoneError, twoPlayers);
    loaded.totalParts = 0;
    for (const CampaignZoneInfo& z : loaded.zones) loaded.totalParts += std::int32_t(z.partIds.size());
    loaded.loaded = true;
    gLoaded = std::move(loaded);
    return true;
}

void forgetCampaign() { gLoaded = LoadedCampaign{}; }
bool campaignLoaded() { return gLoaded.loaded; }
bool campaignZoneChosen() { return gLoaded.loaded && gLoaded.zoneChosen; }
void clearCampaignLoaded() { forgetCampaign(); }
int campaignPlayers() { return gLoaded.slot.players == 2 ? 2 : 1; }

const ZoneProgressEntry* zoneProgress(const std::string& zoneId) {
    for (const ZoneProgressEntry& z : gLoaded.slot.zones) {
        if (z.zone == zoneId) return &z;
    }
    return nullptr;
}

bool zoneUnlocked(int zone) {
    const std::vector<CampaignZone>& zones = gLoaded.document.zones;
    if (zone < 0 || zone >= int(zones.size())) return false;
    const ZoneProgressEntry* p = zoneProgress(zones[static_cast<std::size_t>(zone)].id);
    return p != nullptr && p->flags[0];
}

namespace {
const CampaignZoneInfo* zoneInfo(int zone) {
    return zone >= 0 && zone < int(gLoaded.zones.size()) ? &gLoaded.zones[static_cast<std::size_t>(zone)] : nullptr;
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
    return "zones/" + gLoaded.document.zones[static_cast<std::size_t>(zone)].id + "/thumb.png";
}

bool zoneCompleted(int zone) {
    const std::vector<CampaignZone>& zones = gLoaded.document.zones;
    if (zone < 0 || zone >= int(zones.size())) return false;
    const ZoneProgressEntry* p = zoneProgress(zones[static_cast<std::size_t>(zone)].id);
    return p != nullptr && p->flags[2];
}

std::string unlockRuleText(const UnlockRule& rule, bool spanish) {
    constexpr std::size_t kLine = 160;  // the line's buffer, at most 159 characters
    char line[kLine];
    const bool es = spanish;
    const std::string& t = rule.type;
    if (t == "parts") {
        std::snprintf(line, kLine, es ? "Consigue %d piezas de la nave" : "Collect %d ship parts", rule.count);
    } else if (t == "part") {
        std::snprintf(line, kLine, es ? "Consigue la pieza %s" : "Collect the part %s", rule.id.c_str());
    } else if (t == "onion") {
        std::snprintf(line, kLine, es ? "Encuentra la cebolla %s" : "Find the %s Onion",
                      colourName(rule.color, es, true));
    } else if (t == "budlet" && rule.color == -1) {
        std::snprintf(line, kLine, es ? "Ten %d Budlet" : "Have %d Budlet", rule.count);
    } else if (t == "budlet") {
        const char* colour = colourName(rule.color, es, false);
        if (es) {
            std::snprintf(line, kLine, "Ten %d Budlet %s", rule.count, colour);
        } else {
            std::snprintf(line, kLine, "Have %d %s Budlet", rule.count, colour);
        }
    } else if (t == "zone") {
        std::snprintf(line, kLine, es ? "Completa %s" : "Complete %s", zoneName(rule.id).c_str());
    } else if (t == "visited") {
        std::snprintf(line, kLine, es ? "Visita %s" : "Visit %s", zoneName(rule.id).c_str());
    } else if (t == "day") {
        std::snprintf(line, kLine, es ? "Desde el día %d" : "From day %d", rule.count);
    } else if (t == "medal") {
        const char* medal = medalName(std::clamp(rule.count, 0, kMedals - 1), es);
        const std::string zone = zoneName(rule.id);
        if (es) {
            std::snprintf(line, kLine, "Medalla de %s en %s", medal, zone.c_str());
        } else {
            std::snprintf(line, kLine, "%s medal in %s", medal, zone.c_str());
        }
    } else {
        std::snprintf(line, kLine, "%s", t.c_str());
    }
    return line;
}

std::string zoneUnlockText(int zone, bool es) {
    const std::vector<CampaignZone>& zones = gLoaded.document.zones;
    if (zone < 0 || zone >= int(zones.size())) return "";
    const ZoneUnlock& u = zones[static_cast<std::size_t>(zone)].unlock;
    std::string text;
    for (const UnlockRule& r : u.all) text += (text.empty() ? "" : ", ") + unlockRuleText(r, es);
    std::string any;
    for (const UnlockRule& r : u.any) any += (any.empty() ? "" : (es ? " o " : " or ")) + unlockRuleText(r, es);
    if (!any.empty()) text += (text.empty() ? "" : ", ") + any;
    return text;
}

const char* medalName(int medal, bool es) {
    static const char* const kEnglish[kMedals] = {"Bronze", "Silver", "Gold"};
    static const char* const kSpanish[kMedals] = {"Bronce", "Plata", "Oro"};
    return medal >= 0 && medal < kMedals ? (es ? kSpanish : kEnglish)[medal] : "";
}

const std::string& displayName(const std::string& name, const std::string& english, bool es) {
    return !es && !english.empty() ? english : name;
}

bool startCampaignZone(int zone, std::string& error) {
    if (!gLoaded.loaded) {
        error = "no hay campaña";
        return false;
    }
    const std::vector<CampaignZone>& zones = gLoaded.document.zones;
    if (zone < 0 || zone >= int(zones.size())) {
        error = "no hay campaña";
        return false;
    }
    if (!zoneUnlocked(zone)) {
        error = zoneUnlockText(zone, false);
        return false;
    }
    const CampaignZone& z = zones[static_cast<std::size_t>(zone)];
    gLoaded.slot.currentZone = z.id;
    if (!gLoaded.slotPath.empty()) writeCampaignSlot(gLoaded.slotPath, gLoaded.slot);
    campaignRunModifiers.extraDays = gLoaded.slot.extraDays;
    if (startZoneMission == nullptr) {
        error = "no se puede jugar la zona";
        return false;
    }
    gLoaded.zoneChosen = startZoneMission(gLoaded.folder, z.id, gLoaded.slot.players == 2 ? 2 : 1, error);
    return gLoaded.zoneChosen;
}

bool startZoneMissionDay(const std::string& folder, const std::string& zoneId, int players, std::string& error) {
    requestMission(zoneId, folder + "/zones/" + zoneId + "/map.json", true, players);
    if (missionMap() == nullptr) {
        error = missionError();
        return false;
    }
    if (const char* buildError = arenaBuildError()) {
        error = buildError;
        return false;
    }
    if (missionDayStarter != nullptr) missionDayStarter(false);
    return true;
}

}  // namespace ambrel
