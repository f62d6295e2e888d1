#pragma once
// The rules of a mission or campaign-zone day, run once per frame by the game core: the day's
// clock, the time limit and countdowns, the map's triggers with their conditions and actions,
// the objective and the losing rules. World actions wait in a queue for the game core; the shown
// values (result, banner, text box, time left) are in missionOutcome(). Main thread only.
#include <cstdint>

namespace ambrel {

// What the game core sees this frame.
struct MissionWorldView {
    float hour = 0.0f;
    std::int32_t budlet[3] = {0, 0, 0};  // blue, red, yellow: in the field, in the Onions, planted
    std::int32_t captains = 0;
    float captainX[2] = {0.0f, 0.0f};
    float captainZ[2] = {0.0f, 0.0f};
    std::int32_t waveEnemiesAlive = 0;
};

// A world action of a fired trigger: the map's trigger and its action.
struct TriggerEvent {
    std::int32_t trigger = 0;
    std::int32_t action = 0;
};

// Opens the day's rules again; at every day start, before missionMap().
void beginMissionDayRules();
// One frame: `total` is the Budlet of every colour, `bossesAlive` the map's bosses still alive.
void updateMission(float dt, std::int32_t total, std::int32_t bossesAlive, const MissionWorldView& view);
// The oldest queued world action, removed; `wave` is the trigger's wave setting.
bool takeTriggerEvent(std::int32_t& trigger, std::int32_t& action, bool& wave);
// True once while a rule asked to end the day and the result is still open; always clears it.
bool takeEndDayRequest();
// An object of the map finished today (built, opened or destroyed).
void markObjectDone(std::int32_t index);
// The trigger camera shot's remaining seconds (0 outside missions).
void startTriggerCamera(float seconds);
float triggerCameraTime();
// A captain came near the Onion of `colour` for the first time: found, with its banner.
void onionFound(std::int32_t colour);
// The campaign zone's goal is met: its medal and banner; the day goes on.
void completeZone();
// The medal the map's thresholds give a Budlet count: -1 none, 0 bronze, 1 silver, 2 gold.
std::int32_t medalFor(std::int32_t score);
// The Budlet count of the day's last update: the medal count.
std::int32_t missionScore();
// The text box a trigger shows while the result is open; null when none.
const char* missionTextBox();

}  // namespace ambrel
