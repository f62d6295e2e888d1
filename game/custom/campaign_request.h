#pragma once
// The campaign to be started: from the command line (--campaign with --zone and --campaign-state)
// or the campaign menus. Main thread only.
#include <cstdint>
#include <string>

namespace ambrel {

// Start-request states.
constexpr std::int32_t kCampaignStartNone = 0;
constexpr std::int32_t kCampaignStartRequested = 1;  // by --campaign
constexpr std::int32_t kCampaignStartTaken = 2;      // at the title
constexpr std::int32_t kCampaignBootTaken = 3;       // at the file select

struct CampaignRequest {
    std::string folder;     // the campaign folder
    std::string zone;       // zone id; empty: the campaign's own start
    std::string statePath;  // campaign state file; empty: a new campaign
    std::int32_t request = kCampaignStartNone;
};
extern CampaignRequest campaignRequest;

void requestCampaignStart(const std::string& folder, const std::string& zone, const std::string& statePath);
// Takes a waiting start request (requested -> taken at the title): true once.
bool takeCampaignStartRequest();
// Takes the request the title took (taken -> taken at the file select): true once; loads the
// campaign and its state, `error` empty on success, else the reason (the campaign then forgotten).
bool takeCampaignBootRequest(std::string& error);

// What the file select asks of the loaded campaign (kept here, apart from its document): whether
// one is loaded, whether its zone for the run has been chosen, and its slot's players (1 or 2).
bool campaignLoaded();
bool campaignZoneChosen();
int campaignPlayers();
// Forgets the loaded campaign.
void clearCampaignLoaded();

}  // namespace ambrel
