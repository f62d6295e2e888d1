#pragma once
// A campaign's three save slots: slot files "slot<N>.txt" in the campaign's folder, holding the
// slot's state as "key value" lines; and the start of a campaign game from a slot. Main thread.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/custom/mission_modifiers.h"

namespace ambrel {

inline constexpr int kCampaignSlots = 3;

// What the game derives from one zone's map (zones/<id>/map.json of the campaign folder).
struct CampaignZoneInfo {
    std::string mapPath;
    std::string thumbPath;             // thumb.png of the zone folder, empty when there is none
    std::vector<std::string> partIds;  // the ship parts the zone map places, in map order
    bool hasGoal = false;              // the map's objective is anything but survive
};

// One campaign of the list: its folder (user/campaigns/<name>) and what the menus show of it.
struct CampaignEntry {
    std::string folder;
    std::string displayName;
    std::int32_t totalParts = 0;
    bool twoPlayers = false;  // the campaign can be played by two
    std::string error;        // not empty when it cannot be played
    std::string id;           // the folder's last component
    std::string name, nameEn, author;
    std::string thumbPath;  // thumb.png of the folder, empty when there is none
    std::int32_t dayLimit = 0;
    std::vector<CampaignZoneInfo> zones;  // one per zone of the document, in its order
};

struct ZoneProgressEntry {
    std::string zone;
    std::array<bool, 3> flags{};  // unlocked, visited, completed
    std::int32_t medal = -1;
    friend bool operator==(const ZoneProgressEntry&, const ZoneProgressEntry&) = default;
};

struct CampaignSlotState {
    std::int32_t players = 1;
    std::int32_t day = 1;
    std::vector<std::string> parts;        // ship parts collected
    std::array<std::int32_t, 3> budlet{};  // per colour: blue, red, yellow
    std::vector<ZoneProgressEntry> zones;
    std::int32_t ending = -1;                // -1 none, 1 campaign complete, 0 out of days
    std::string currentZone;                 // the zone where the ship stands; empty: the start zone
    std::vector<std::string> newlyUnlocked;  // zones unlocked since the zone map was last shown
    std::vector<std::string> diary;          // the diary's lines, one per day played
    std::int32_t extraDays = 0;              // the run's extra days (its modifiers)
    friend bool operator==(const CampaignSlotState&, const CampaignSlotState&) = default;
};

// The campaign folder followed by "/slot", the slot number and ".txt".
std::string campaignSlotPath(const CampaignEntry& campaign, int slot);
// False when the file is missing, unreadable or not a slot file; `state` then keeps what was read.
bool readCampaignSlot(const std::string& path, CampaignSlotState& state);
// Writes the slot file whole through the atomic replace; false when that fails.
bool writeCampaignSlot(const std::string& path, const CampaignSlotState& state);
std::string campaignSlotText(const CampaignSlotState& state);

// Starts the campaign game of a slot (players 0: as saved); false with the reason in `error`. The
// entry's own error text stays: a slot that cannot be started leaves the campaign playable.
bool startCampaignSlot(const CampaignEntry& campaign, int slot, int players, const MissionModifiers& modifiers,
                       std::string& error);
// The modifiers of the campaign game being started.
extern MissionModifiers campaignRunModifiers;

}  // namespace ambrel
