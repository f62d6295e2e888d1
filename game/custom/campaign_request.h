#pragma once
// The map maker's test run of a campaign from the command line (--campaign with --zone and
// --campaign-state): a throw-away slot built from the state text, straight into the zone, nothing
// saved. Main thread only.
#include <cstdint>
#include <string>

#include "game/custom/campaign_slots.h"

namespace ambrel {

// Start-request states.
constexpr std::int32_t kCampaignStartNone = 0;
constexpr std::int32_t kCampaignStartRequested = 1;  // by --campaign
constexpr std::int32_t kCampaignStartTaken = 2;      // at the title
constexpr std::int32_t kCampaignBootTaken = 3;       // at the file select

struct CampaignRequest {
    std::string folder;     // the campaign folder
    std::string zone;       // zone id; empty: the campaign's own start
    std::string stateText;  // "day=%d;budlet=%d %d %d;onions=%d %d %d;parts=%d"; empty: a new game
    std::int32_t request = kCampaignStartNone;
};
extern CampaignRequest campaignRequest;

void requestCampaignStart(const std::string& folder, const std::string& zone, const std::string& stateText);
// Takes a waiting start request (requested -> taken at the title): true once.
bool takeCampaignStartRequest();
// Takes the request the title took (taken -> taken at the file select): true once; makes the
// campaign current with a test slot and starts its zone, `error` empty on success, else the reason.
bool takeCampaignBootRequest(std::string& error);
// The test slot's items of a state text, applied in order.
void applyCampaignStateText(const CampaignEntry& campaign, const std::string& text, CampaignSlot& slot);

}  // namespace ambrel
