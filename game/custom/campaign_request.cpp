#include "game/custom/campaign_request.h"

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

}  // namespace ambrel
