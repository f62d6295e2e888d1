#pragma once
// A campaign as loaded with what its zone maps give, and its three save slots: the slot record
// and its text file in user/saves/campaigns/<campaign id>/slot<N>.txt. Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/custom/mission_mods.h"
#include "maplib/campaign/campaign.h"

namespace ambrel {

inline constexpr int kCampaignSlots = 3;

// What the game derives from one zone's map (zones/<id>/map.json of the campaign folder).
struct CampaignZoneInfo {
    std::string mapPath;
    std::string thumbPath;             // thumb.png of the zone folder, empty when there is none
    std::vector<std::string> partIds;  // the ship parts the zone map places, in map order
    std::uint64_t fingerprint = 0;     // of the map text; 0 when the map did not load
    bool hasGoal = false;              // the map's objective is anything but survive
};

// One campaign folder (user/campaigns/<id>) as loaded.
struct CampaignEntry {
    std::string id;  // the folder's last component; names its slot folder
    std::string folder;
    Campaign campaign;
    std::vector<CampaignZoneInfo> zones;  // one per zone of the document, in its order
    std::int32_t partTotal = 0;           // ship parts over all zone maps that loaded
    bool coop = false;                    // every zone map can be played by two
    std::string thumbPath;                // thumb.png of the folder, empty when there is none
    std::string error;                    // not empty when it cannot be played

    // Makes the campaign current in a slot: players 0 continues the saved game, any other count
    // starts a new one there (two players for 2 when the campaign allows it). False, with nothing
    // changed, when the campaign cannot be played or the slot to continue cannot be read.
    bool startSlot(int slot, int players, const MissionMods& mods) const;
};

struct ZoneProgress {
    bool unlocked = false;
    bool visited = false;  // a day of the zone has ended
    bool completed = false;
    std::int32_t medal = -1;        // -1 none, 0 bronze, 1 silver, 2 gold
    std::uint64_t fingerprint = 0;  // of the zone map when `state` was saved; 0 none
    std::string state;              // the zone's last day as a one-line state text; empty: fresh
    friend bool operator==(const ZoneProgress&, const ZoneProgress&) = default;
};

struct CampaignSlot {
    std::int32_t players = 1;
    std::int32_t day = 1;          // the day about to be played
    std::string zone;              // the zone chosen last
    std::array<bool, 3> onions{};  // found: blue, red, yellow
    std::array<std::int32_t, 3> budlet{};
    std::array<std::array<std::int32_t, 3>, 3> budletStages{};  // per colour, per growth stage
    bool stagesRead = false;                                    // the last read found all nine
    bool started = false;                                       // a day has ended in this slot
    std::vector<std::string> parts;                             // collected, in order, each once
    std::int32_t ending = -1;                                   // -1 running, 0 lost, 1 complete
    MissionMods mods;
    std::string diary;                          // per diary entry: "1" when shown
    std::map<std::string, ZoneProgress> zones;  // by zone id
    friend bool operator==(const CampaignSlot&, const CampaignSlot&) = default;
};

// "<user folder>/saves/campaigns/<id>/slot<index + 1>.txt" (the user folder is "user").
std::string campaignSlotPath(const CampaignEntry& campaign, int slot);
// False, the record unchanged, when the file cannot be opened; else the record is what the file
// holds, with defaults for what it lacks.
bool readCampaignSlot(const std::string& path, CampaignSlot& slot);
// Writes the whole file through the atomic replace unless the no-save flag of a test run is set;
// a failure is logged.
void writeCampaignSlot(const std::string& path, const CampaignSlot& slot);
std::string campaignSlotText(const CampaignSlot& slot);
// A decimal value of the slot's and the state text's items: white space, one sign, the digits up to
// the first other character (none reads as 0), held inside 32 bits.
std::int32_t campaignIntValue(const std::string& text);

}  // namespace ambrel
