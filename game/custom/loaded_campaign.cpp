#include "game/custom/loaded_campaign.h"

#include <algorithm>

#include "game/custom/campaign_catalogue.h"
#include "game/custom/campaign_request.h"
#include "game/custom/current_custom_map.h"
#include "game/custom/mission_list.h"
#include "maplib/document/text_table.h"
#include "platform/files.h"

namespace ambrel {

namespace {

LoadedCampaign gLoaded;
constexpr std::size_t kMaxCampaignBytes = 4u << 20;  // a campaign document is text of a few pages
constexpr int kMedals = 3;

const char* colourName(int colour, bool es) {
    static const char* const kEnglish[] = {"blue", "red", "yellow"};
    static const char* const kSpanish[] = {"azules", "rojos", "amarillos"};
    return colour >= 0 && colour < kCampaignColors ? (es ? kSpanish : kEnglish)[colour] : "";
}

std::string zoneName(const std::string& id, bool es) {
    const int z = gLoaded.document.zoneIndex(id);
    if (z < 0) return id;
    const CampaignZone& zone = gLoaded.document.zones[static_cast<std::size_t>(z)];
    return displayName(zone.name, zone.nameEn, es);
}

std::string ruleText(const UnlockRule& r, bool es) {
    const std::string n = std::to_string(r.count);
    if (r.type == "parts") return n + (es ? " piezas de la nave" : " ship parts");
    if (r.type == "part") return (es ? "la pieza " : "the part ") + r.id;
    if (r.type == "budlet") {
        std::string text = n + " Budlet";
        if (r.color >= 0) text += std::string(" ") + colourName(r.color, es);
        return text;
    }
    if (r.type == "onion") return std::string(es ? "la cebolla " : "the Onion: ") + colourName(r.color, es);
    if (r.type == "zone") return (es ? "completar " : "complete ") + zoneName(r.id, es);
    if (r.type == "visited") return (es ? "visitar " : "visit ") + zoneName(r.id, es);
    if (r.type == "day") return (es ? "el día " : "day ") + n;
    if (r.type == "medal") return (es ? "una medalla en " : "a medal in ") + zoneName(r.id, es);
    return r.type;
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

std::string zoneUnlockText(int zone, bool es) {
    const std::vector<CampaignZone>& zones = gLoaded.document.zones;
    if (zone < 0 || zone >= int(zones.size())) return "";
    const ZoneUnlock& u = zones[static_cast<std::size_t>(zone)].unlock;
    std::string text;
    for (const UnlockRule& r : u.all) text += (text.empty() ? "" : ", ") + ruleText(r, es);
    std::string any;
    for (const UnlockRule& r : u.any) any += (any.empty() ? "" : (es ? " o " : " or ")) + ruleText(r, es);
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
    if (requestedMissionMap() == nullptr) {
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
