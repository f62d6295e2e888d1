#pragma once
// The speedrun mode's work once a frame: the splits timer's upkeep.
namespace ambrel::speedrun {

struct SplitsTimerSettings {
    bool on = false;        // `speedrunLiveSplit`
    const char* host = "";  // `speedrunLsHost`
    int port = 16834;       // `speedrunLsPort`
};
// The settings the frame reads, once the shell installs them; until then the splits timer is off.
void setSplitsTimerSettingsQuery(SplitsTimerSettings (*query)());
SplitsTimerSettings (*splitsTimerSettingsQuery())();

void frame();

}  // namespace ambrel::speedrun
