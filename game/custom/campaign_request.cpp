/*
 * Carries one campaign start request to play in two steps, with the request field as its state.
 * Each take function accepts only the state that the step before it left, so the order is fixed
 * and a request passes each step once. The second step loads the folder, builds a slot in memory
 * from the state text, unlocks zones, makes the campaign current and starts the zone. A new
 * request overwrites the earlier one and begins again at the first step.
 */
#include "game/custom/campaign_request.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "game/custom/campaign_catalogue.h"
#include "game/custom/loaded_campaign.h"
#include "game/custom/mission_start.h"
#include "maplib/document/text_table.h"

namespace ambrel {

CampaignRequest campaignRequest;

void requestCampaignStart(const std::string& folder, const std::string& zone, const std::string& stateText) {
    campaignRequest.folder = folder;
    campaignRequest.zone = zone;
    campaignRequest.stateText = stateText;
    campaignRequest.request = kCampaignStartRequested;
}

bool takeCampaignStartRequest() {
    if (campaignRequest.request != kCampaignStartRequested) return false;
    campaignRequest.request = kCampaignStartTaken;
    return true;
}

// An item without '=' or with an unknown key is skipped, and of two items with the same key the
// later one wins, as with "day=2;day=5", which gives day 5.
void applyCampaignStateText(const CampaignEntry& campaign, const std::string& text, CampaignSlot& slot) {
    std::istringstream items(text);
    std::string item;
    while (std::getline(items, item, ';')) {
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = item.substr(0, eq);
        const std::string value = item.substr(eq + 1);
        if (key == "day") {
            slot.day = std::max(1, campaignIntValue(value));
        } else if (key == "budlet") {
            std::sscanf(value.c_str(), "%d %d %d", &slot.budlet[0], &slot.budlet[1], &slot.budlet[2]);
            // The text has one count per colour, which goes to growth stage 0: "budlet=10 5 0"
            // puts 10, 5 and 0 there.
            for (int c = 0; c < 3; ++c) slot.budletStages[c][0] = slot.budlet[c];
        } else if (key == "onions") {
            // Starting from zeros, a colour left out is cleared: "onions=1" keeps the first and
            // drops the others, even those the campaign starts with.
            int n[3] = {0, 0, 0};
            std::sscanf(value.c_str(), "%d %d %d", &n[0], &n[1], &n[2]);
            for (int c = 0; c < 3; ++c) slot.onions[c] = n[c] != 0;
        } else if (key == "parts") {
            const std::int32_t wanted = campaignIntValue(value);
            slot.parts.clear();
            for (const CampaignZoneInfo& zone : campaign.zones) {
                for (const std::string& part : zone.partIds) {
                    // The value is a count, filled in zone order and then map order: with zones of
                    // 2 and 3 parts, "parts=3" takes both of the first and one of the second. The
                    // break leaves only the inner loop, but the same test stops each later zone at
                    // its first part.
                    if (static_cast<std::int32_t>(slot.parts.size()) >= wanted) break;
                    slot.parts.push_back(part);
                }
            }
        }
    }
}

bool takeCampaignBootRequest(std::string& error) {
    if (campaignRequest.request != kCampaignStartTaken) return false;
    campaignRequest.request = kCampaignBootTaken;
    error.clear();
    // The map reader's messages, and the refusal's, in the port's language.
    setLanguageSpanish(missionLanguageSpanish != nullptr && missionLanguageSpanish() ? 1 : 0);
    CampaignEntry entry;
    if (!loadCampaignFolder(campaignRequest.folder, entry)) {
        error = "no hay campaign.json en " + campaignRequest.folder;
        return true;
    }
    if (!entry.error.empty()) {
        error = entry.error;
        return true;
    }
    if (entry.campaign.zones.empty()) {
        error = "no hay campaña";
        return true;
    }
    CampaignSlot slot;
    for (int c = 0; c < kCampaignColors; ++c) slot.onions[c] = entry.campaign.startOnions[c] != 0;
    int zone = entry.campaign.zoneIndex(campaignRequest.zone);
    // A zone id that is not found falls back to the campaign's own start zone.
    if (zone < 0) zone = entry.campaign.startZoneIndex();
    const std::string& zoneId = entry.campaign.zones[static_cast<std::size_t>(zone)].id;
    slot.zone = zoneId;
    applyCampaignStateText(entry, campaignRequest.stateText, slot);
    // Counts given by the text stand for themselves: the campaign's starting Budlet are not added.
    if (!campaignRequest.stateText.empty()) slot.started = true;
    // Comes after the state text, so that unlocking works on the slot as the text left it.
    unlockCampaignZones(entry, slot);
    slot.zones[zoneId].unlocked = true;  // a test run plays the zone whatever its rules say
    // The slot is moved away here, so it must be complete by now. startCampaignZone gets only an
    // index, so the campaign is made current first.
    makeCampaignCurrent(entry, std::move(slot), -1, true);
    loadedCampaign().zoneStarted = startCampaignZone(zone, error);
    return true;
}

}  // namespace ambrel
