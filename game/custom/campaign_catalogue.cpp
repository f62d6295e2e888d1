/*
 * Turns the folders under the user's campaigns directory into a sorted in-memory list that the
 * accessors hand out by reference. scanCampaigns walks the directory and gives each subfolder to
 * loadCampaignFolder, which parses the campaign document, loads the map of each zone and records
 * what the maps give. A document that does not parse, a refused zone id or a map that does not
 * load still yields an entry with the reason in its error text. Until the first scan the list is
 * empty and campaignsScanned returns false.
 */
#include "game/custom/campaign_catalogue.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "game/custom/custom_map_catalogue.h"
#include "game/custom/mission_start.h"
#include "maplib/campaign/campaign.h"
#include "maplib/document/map_def_build.h"
#include "platform/files.h"

namespace ambrel {

namespace {

constexpr std::size_t kMaxCampaignBytes = 4u << 20;  // a campaign document is text of a few pages

std::vector<CampaignEntry> gCatalogue;
bool gScanned = false;

// Cuts after the last separator of either kind, so the folder must come without a trailing one:
// "a/b" gives "b".
std::string lastComponent(const std::string& folder) {
    const std::size_t slash = folder.find_last_of("/\\");
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

}  // namespace

// Takes the bytes from the top down and skips zero bytes, so a shorter code gives a shorter text:
// 0x61623100 gives "ab1".
std::string shipPartId(std::uint32_t code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (const char c = char(code >> shift & 0xFF)) text += c;
    }
    return text;
}

bool loadCampaignFolder(const std::string& folder, CampaignEntry& entry) {
    entry = CampaignEntry{};
    entry.id = lastComponent(folder);
    entry.folder = folder;
    const platform::BoundedRead file = platform::readRegularFile(folder + "/campaign.json", kMaxCampaignBytes);
    if (file.status != platform::BoundedReadStatus::ok) return false;
    if (platform::fileExists(folder + "/thumb.png")) entry.thumbPath = folder + "/thumb.png";
    if (!parseCampaign(file.text, entry.campaign, entry.error)) {
        // Listed under its folder's name, with the parser's reason.
        entry.campaign = Campaign{};
        entry.campaign.name = entry.id;
        return true;
    }
    const Campaign& campaign = entry.campaign;
    // No path is built from an id that could leave the campaign folder.
    const auto badId = std::find_if(campaign.zones.begin(), campaign.zones.end(),
                                    [](const CampaignZone& zone) { return !isValidZoneId(zone.id); });
    // One refused id stops the loading of all zone maps: zones stays empty and partTotal 0, but
    // the parsed campaign is kept for the list.
    if (badId != campaign.zones.end()) {
        entry.error = "id de zona no válido (solo letras, números, _ y -): " + badId->id;
    } else {
        ZoneMaps maps;
        bool failed = false;
        for (const CampaignZone& zone : campaign.zones) {
            const std::string dir = folder + "/zones/" + zone.id;
            CampaignZoneInfo info;
            info.mapPath = dir + "/map.json";
            if (platform::fileExists(dir + "/thumb.png")) info.thumbPath = dir + "/thumb.png";
            MapDef map;
            std::string why;
            std::string raw;
            if (loadMapFile(info.mapPath, map, why, &raw)) {
                info.fingerprint = mapFingerprint(raw);
                info.hasGoal = map.objective != kObjectiveSurvive;
                for (const MapDef::Part& part : map.storyParts) info.partIds.push_back(shipPartId(part.part));
                // The map is moved away here, so the goal and the part ids must be read from it
                // before.
                maps.emplace_back(std::move(map));
            } else {
                failed = true;
                // The empty element keeps maps and entry.zones in step with campaign.zones, index
                // for index.
                maps.emplace_back(std::nullopt);
                // The first failing zone gives the reason; later zones are still loaded, so their
                // pictures and parts are recorded.
                if (entry.error.empty()) entry.error = zone.id + ": " + why;
            }
            entry.zones.push_back(std::move(info));
        }
        entry.partTotal = countZoneParts(maps);
        if (!failed) campaign.validate(maps, entry.coop, entry.error);
        // Whatever validate left in coop, an entry with an error does not offer play for two.
        if (!entry.error.empty()) entry.coop = false;
    }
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
