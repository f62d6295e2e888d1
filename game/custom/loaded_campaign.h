#pragma once
// The campaign being played: its document (campaign.json of its folder) and the state of the save
// slot it is played in, as the zone map reads and changes them; and the start of a zone's day.
// Main thread only.
#include <string>

#include "game/custom/campaign_slots.h"
#include "maplib/campaign/campaign.h"

namespace ambrel {

struct LoadedCampaign {
    bool loaded = false;
    std::string folder;
    Campaign document;
    std::string slotPath;
    CampaignSlotState slot;
    std::int32_t totalParts = 0;
    std::vector<CampaignZoneInfo> zones;  // what each zone's map gives, in the document's zone order
    bool zoneChosen = false;              // a zone's day was started in this run
};
LoadedCampaign& loadedCampaign();

// Reads the folder's campaign.json and the slot file (a missing slot file starts a new state);
// false with the reason in `error`, the loaded campaign then forgotten.
bool loadCampaign(const std::string& folder, const std::string& slotPath, std::string& error);
void forgetCampaign();

// The zone's progress record in the slot, or null.
const ZoneProgressEntry* zoneProgress(const std::string& zoneId);
bool zoneUnlocked(int zone);
// A zone's ship parts (its map's), how many of them the slot has collected, and whether its map has
// a goal (an objective other than survive); 0 / false for a zone whose map did not read.
int zonePartCount(int zone);
int zonePartsCollected(int zone);
bool zoneHasGoal(int zone);
// The zone's own picture (thumb.png of its folder) relative to the campaign folder, or empty.
std::string zoneOwnPicture(int zone);
bool zoneCompleted(int zone);
// The line that tells what one unlock rule asks, in English or Spanish.
std::string unlockRuleText(const UnlockRule& rule, bool spanish);
// What a locked zone needs, as a line of text (English, or es).
std::string zoneUnlockText(int zone, bool spanish);
// "Bronze", "Silver", "Gold" (es "Bronce", "Plata", "Oro"); empty for any other medal.
const char* medalName(int medal, bool spanish);
// The display name: the English one when not es and it is not empty, else the name.
const std::string& displayName(const std::string& name, const std::string& english, bool spanish);

// Starts a zone's day: the zone becomes the slot's current zone and the mission request points at
// its map (campaign-zone flag, the slot's players, a new generation), the slot's modifiers become
// the run's, then the mission starts. False with the reason in `error`.
bool startCampaignZone(int zone, std::string& error);
// The mission start of a campaign zone: points the mission request at the zone's map (campaign-zone
// flag, the players, a new generation), loads it and builds its arena, then starts the mission day.
// False with the mission error or the arena build error.
bool startZoneMissionDay(const std::string& folder, const std::string& zoneId, int players, std::string& error);
// The zone start the zone map uses (startZoneMissionDay, installed by the wiring place); without
// one a zone cannot start.
inline bool (*startZoneMission)(const std::string& folder, const std::string& zoneId, int players,
                                std::string& error) = nullptr;
// The missions' start of a mission day (resume: with the map's saved progress); installed by them.
inline void (*missionDayStarter)(bool resume) = nullptr;

}  // namespace ambrel
