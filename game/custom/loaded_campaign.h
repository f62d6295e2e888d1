#pragma once
// The campaign being played: a copy of its catalogue entry, the slot it is played in and the
// progress its unlock rules read; the unlock pass, the zone questions of the menus and the start
// of a zone's day. Main thread only.
#include <string>
#include <vector>

#include "game/custom/campaign_slots.h"
#include "maplib/campaign/campaign.h"

namespace ambrel {

struct LoadedCampaign {
    bool loaded = false;
    bool noSave = false;  // a test run: no slot file is written
    CampaignEntry entry;
    CampaignSlot slot;
    int slotIndex = -1;  // -1 for a test run, which has no slot
    CampaignProgress progress;
    std::vector<int> newZones;  // opened by the last day end's unlock pass
    bool zoneStarted = false;   // the boot request's zone start succeeded
};
LoadedCampaign& loadedCampaign();

// What unlock rules read of a slot.
CampaignProgress campaignProgress(const CampaignSlot& slot);
// Opens the zones whose rules hold (the start zone always), giving every zone an entry; returns
// the zones it opened, in zone order.
std::vector<int> unlockCampaignZones(const CampaignEntry& campaign, CampaignSlot& slot);
// Makes `campaign` current with `slot` (slot index -1 for a test run).
void makeCampaignCurrent(const CampaignEntry& campaign, CampaignSlot slot, int slotIndex, bool noSave);

bool campaignLoaded();
void clearCampaignLoaded();
// 1 or 2.
int campaignPlayers();
// The current slot's entry for the zone, or null.
const ZoneProgress* campaignZoneProgress(int zone);
// Why a zone is still locked (the first failing "all" rule, else "One of: " the first "any" rule),
// or empty.
std::string campaignUnlockText(int zone, bool spanish);
// The boot request's zone start succeeded; read once.
bool takeCampaignZoneStarted();

bool zoneUnlocked(int zone);
bool zoneCompleted(int zone);
// A zone's ship parts (its map's), how many of them the slot has collected, and whether its map has
// a goal (an objective other than survive); 0 / false for a zone whose map did not read.
int zonePartCount(int zone);
int zonePartsCollected(int zone);
bool zoneHasGoal(int zone);
// The zone's own picture (thumb.png of its folder) relative to the campaign folder, or empty.
std::string zoneOwnPicture(int zone);
// The line that tells what one unlock rule asks, in English or Spanish.
std::string campaignRuleText(const CampaignUnlockCondition& rule, bool spanish);
// The same line under the name the zone's lock line uses.
inline std::string unlockRuleText(const CampaignUnlockRule& rule, bool spanish) {
    return campaignRuleText(rule, spanish);
}
// "Bronze", "Silver", "Gold" (es "Bronce", "Plata", "Oro"); empty for any other medal.
const char* medalName(int medal, bool spanish);
// The display name: the English one when not es and it is not empty, else the name.
const std::string& displayName(const std::string& name, const std::string& english, bool spanish);

// Starts a zone of the current campaign as the mission: the zone becomes the slot's, the mission
// selection points at its map with the slot's players and the zone's saved day, the slot's
// modifiers become the run's, then the map is loaded, its arena built and its day started. False
// with the reason in `error`.
bool startCampaignZone(int zone, std::string& error);
// The mission start of a campaign zone: loads the selected zone map and builds its arena, then
// starts the mission day. False with the mission error or the arena build error.
bool startZoneMissionDay(const std::string& mapPath, int players, std::string& error);
// The zone start (startZoneMissionDay, installed by the wiring place); without one a zone cannot
// start.
inline bool (*startZoneMission)(const std::string& mapPath, int players, std::string& error) = nullptr;
// The missions' start of a mission day (resume: with the map's saved progress); installed by them.
inline void (*missionDayStarter)(bool resume) = nullptr;

}  // namespace ambrel
