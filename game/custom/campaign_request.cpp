#include "game/custom/campaign_request.h"

#include "game/custom/loaded_campaign.h"

namespace ambrel {

CampaignRequest campaignRequest;

void requestCampaignStart(const std::string& folder, const std::string& zone, const std::string& statePath) {
    campaignRequest.folder = folder;
    campaignRequest.zone = zone;
    campaignRequest.statePath = statePath;
    campaignRequest.request = kCampaignStartRequested;
}

bool takeCampaignStartRequest() {
    if (campaignRequest.request != kCampaignStartRequested) return false;
    campaignRequest.request = kCampaignStartTaken;
    return true;
}

bool takeCampaignBootRequest(std::string& error) {
    if (campaignRequest.request != kCampaignStartTaken) return false;
    campaignRequest.request = kCampaignBootTaken;
    error.clear();
    loadCampaign(campaignRequest.folder, campaignRequest.statePath, error);
    return true;
}

}  // namespace ambrel
