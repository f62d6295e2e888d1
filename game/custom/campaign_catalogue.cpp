#include "game/custom/campaign_catalogue.h"

#include <algorithm>
#include <cstdio>

#include "game/custom/custom_map_catalogue.h"
#include "maplib/campaign/campaign.h"
#include "platform/files.h"

namespace ambrel {

namespace {

// A ship part's four-character code as the id text it was written with.
std::string fourCharText(std::uint32_t code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (const char c = char(code >> shift & 0xFF)) text += c;
    }
    return text;
}

constexpr std::size_t kMaxCampaignBytes = 4u << 20;  // a campaign document is text of a few pages
constexpr std::size_t kMaxZoneIdLength = 64;

std::vector<CampaignEntry> gCatalogue;
bool gScanned = false;

bool validZoneId(const std::string& id) {
    if (id.empty() || id.size() > kMaxZoneIdLength) return false;
    return std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::string lastComponent(const std::string& folder) {
    const std::size_t slash = folder.find_last_of("/\\");
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

}  // namespace

std::vector<CampaignZoneInfo> readZoneInfos(const std::string& folder, const Campaign& campaign, std::string& error,
                                            bool& twoPlayers) {
    std::vector<CampaignZoneInfo> zones;
    twoPlayers = !campaign.zones.empty();
    for (const CampaignZone& zone : campaign.zones) {
        if (!validZoneId(zone.id)) {
            if (error.empty()) error = "id de zona no válido (solo letras, números, _ y -): " + zone.id;
            twoPlayers = false;
            return {};
        }
    }
    for (const CampaignZone& zone : campaign.zones) {
        const std::string dir = folder + "/zones/" + zone.id;
        CampaignZoneInfo info;
        info.mapPath = dir + "/map.json";
        if (platform::fileExists(dir + "/thumb.png")) info.thumbPath = dir + "/thumb.png";
        MapDef facts;
        std::string why;
        if (loadMapFile(info.mapPath, facts, why, nullptr)) {
            info.hasGoal = facts.objective != kObjectiveSurvive;
            for (const MapDef::Part& part : facts.storyParts) info.partIds.push_back(fourCharText(part.part));
            if ((facts.modes & kMapModeCoop) == 0) twoPlayers = false;
        } else {
            twoPlayers = false;
            if (error.empty()) error = zone.id + ": " + why;
        }
        zones.push_back(std::move(info));
    }
    return zones;
}

bool loadCampaignFolder(const std::string& folder, CampaignEntry& entry) {
    entry = CampaignEntry{};
    entry.id = lastComponent(folder);
    entry.folder = folder;
    const platform::BoundedRead file = platform::readRegularFile(folder + "/campaign.json", kMaxCampaignBytes);
    if (file.status != platform::BoundedReadStatus::ok) return false;
    if (platform::fileExists(folder + "/thumb.png")) entry.thumbPath = folder + "/thumb.png";
    Campaign campaign;
    if (!readCampaign(file.text, campaign, entry.error)) {
        entry.name = entry.displayName = entry.id;
        return true;
    }
    entry.name = campaign.name;
    entry.nameEn = campaign.nameEn;
    entry.displayName = campaign.name;
    entry.author = campaign.author;
    entry.dayLimit = std::max(0, campaign.endingDayLimit);
    entry.zones = readZoneInfos(folder, campaign, entry.error, entry.twoPlayers);
    for (const CampaignZoneInfo& z : entry.zones) entry.totalParts += static_cast<std::int32_t>(z.partIds.size());
    if (entry.error.empty() && campaign.zones.empty()) entry.error = "la campaña no tiene zonas";
    if (!entry.error.empty()) std::fprintf(stderr, "[campaign] %s: %s\n", entry.id.c_str(), entry.error.c_str());
    return true;
}

void scanCampaigns() {
    gCatalogue.clear();
    const std::string root = userFolder() + "/campaigns";
    for (const std::string& name : platform::listDirectory(root)) {
        const std::string folder = root + "/" + name;
        if (!platform::directoryExists(folder)) continue;
        CampaignEntry entry;
        if (loadCampaignFolder(folder, entry)) gCatalogue.push_back(std::move(entry));
    }
    std::sort(gCatalogue.begin(), gCatalogue.end(),
              [](const CampaignEntry& a, const CampaignEntry& b) { return a.id < b.id; });
    gScanned = true;
}

const std::vector<CampaignEntry>& campaignCatalogue() { return gCatalogue; }
bool campaignsScanned() { return gScanned; }

}  // namespace ambrel
