#pragma once
// The campaigns installed under user/campaigns: each folder's campaign.json with what its zone
// maps give (fingerprints, part lists, goals, whether two can play), sorted by folder name. Main
// thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "game/custom/campaign_slots.h"

namespace ambrel {

// Replaces the entry with the folder's campaign; false only when campaign.json cannot be read
// (an entry that cannot be played keeps its reason in `error`).
bool loadCampaignFolder(const std::string& folder, CampaignEntry& entry);

// A ship part's four-character code as the id text it was written with (first character first).
std::string shipPartId(std::uint32_t code);

// Rebuilds the catalogue from user/campaigns (the catalogue's user folder).
void scanCampaigns();
const std::vector<CampaignEntry>& campaignCatalogue();
bool campaignsScanned();

}  // namespace ambrel
