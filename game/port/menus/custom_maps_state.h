#pragma once
// The state of the custom-maps menu (missions and campaigns): its pages, the shown campaign and
// its slots, the modifiers page and the menu's status line. One instance, main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/custom/campaign_slots.h"
#include "game/custom/custom_map_catalogue.h"
#include "game/custom/mission_mods.h"

namespace ambrel::menu {

enum CustomMapsPage : std::int32_t { kPageList = 0, kPageCampaignSlots = 1, kPageModifiers = 2 };

// What a campaign slot holds, as the slots page shows it.
struct CampaignSlotSummary {
    bool hasSave = false;
    // The slot file exists but cannot be read: it is neither shown nor used as an empty slot, so
    // that nothing overwrites it.
    bool unreadable = false;
    std::int32_t players = 1;
    std::int32_t day = 0;
    std::int32_t parts = 0;
    std::int32_t budlet = 0;
    std::int32_t zones = 0;
    std::int32_t completed = 0;
    std::int32_t ending = -1;  // -1 none, 1 campaign complete, 0 or other: out of days
};

struct CustomMapsState {
    bool open = false;
    std::int32_t result = -1;  // -1 open, 1 started, 0 backed out
    std::int32_t page = kPageList;
    std::int32_t missionMenuCursor = 0;  // the highlighted row: campaigns first, then missions
    std::int32_t campaign = 0;           // the campaign whose slots are shown
    std::int32_t slot = 0;
    std::int32_t newGamePlayers = 1;
    std::int32_t eraseArmed = -1;
    std::int32_t modifierRow = 0;
    bool campaignStart = false;
    MissionMods modifiers;
    // The menu's two status lines: the error line (failed imports and every other refusal) and
    // the imports' success line.
    std::string packErrorText;
    std::string packInstalledText;
    std::array<CampaignSlotSummary, kCampaignSlots> summaries{};
    std::vector<CampaignEntry> campaigns;  // the campaign list, sorted by folder name
    std::int32_t savedDay = 0;             // above 0: the saved-game prompt is up for that day
    std::int32_t savedChoice = 0;          // 0 Continue, 1 Start over
    // The mission whose details are cached, and what its map.json gave.
    std::string previewId;
    MapDef preview;
};
CustomMapsState& customMapsState();

}  // namespace ambrel::menu
