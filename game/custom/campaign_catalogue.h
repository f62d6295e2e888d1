#pragma once
// The campaigns installed under user/campaigns: each folder's campaign.json with what its zone
// maps give (part lists, goals, whether two can play), sorted by folder name. Main thread only.
#include <string>
#include <vector>

#include "game/custom/campaign_slots.h"

namespace ambrel {

// Replaces the entry with the folder's campaign; false only when campaign.json cannot be read
// (an entry that cannot be played keeps its reason in `error`).
bool loadCampaignFolder(const std::string& folder, CampaignEntry& entry);
// The zone infos of a campaign document's zones, read from the folder; the first failure's
// "<zone id>: <reason>" in `error` when it is still empty.
struct Campaign;
std::vector<CampaignZoneInfo> readZoneInfos(const std::string& folder, const Campaign& campaign, std::string& error,
                                            bool& twoPlayers);

// Rebuilds the catalogue from user/campaigns (the catalogue's user folder).
void scanCampaigns();
const std::vector<CampaignEntry>& campaignCatalogue();
bool campaignsScanned();

}  // namespace ambrel
