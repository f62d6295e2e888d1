#pragma once
// The mission values the port's mission overlay and result prompts read: whether the overlay is
// on, the objective and its progress, the day, the time limit, banners, the trigger message, the
// day's result with its statistics, medal and record, and the campaign zone's diary and ending.
// The missions' day rules fill them while a mission or campaign zone is played; the end option
// chosen in the result prompt goes back to them. Main thread only.
#include <array>
#include <cstdint>
#include <string>

namespace ambrel {

// Results of a mission day.
inline constexpr std::int32_t kMissionPlaying = -1;
inline constexpr std::int32_t kMissionFailed = 0;
inline constexpr std::int32_t kMissionComplete = 1;
inline constexpr std::int32_t kMissionDayEnded = 2;  // a day that ended without a decision

// The end options of the result prompt.
enum MissionEndOption : std::int32_t {
    kEndBackToTitle = 1,
    kEndNextDay = 2,
    kEndToZoneMap = 3,
    kEndRetry = 4,
};

struct MissionDayStatistics {
    float playSeconds = 0.0f;
    std::int32_t startCount = -1;  // the Budlet count at the day's first update, -1 until then
    std::int32_t born = 0;
    std::int32_t endCount = 0;           // kept up to date while no result is decided
    std::array<std::int32_t, 3> safe{};  // red, yellow, blue safe tonight
    std::int32_t lostAtSunset = 0;
    std::int32_t enemiesDefeated = 0;
};

struct MissionOutcome {
    bool overlayEnabled = false;      // the mission overlay is drawn
    bool promptUp = false;            // the mission's result prompt is offered
    bool endActionTaken = false;      // an end option was handed over from the prompt
    std::int32_t endAction = 0;       // the option chosen (MissionEndOption), 0 while none
    bool endActionDelivered = false;  // the mode states took it
    std::int32_t objective = 4;       // 0 parts, 1 pellets, 2 Budlet, 3 bosses, 4 survive, 5 waves
    std::int32_t objectiveTotal = 0;
    std::int32_t objectiveDone = 0;
    bool campaignZone = false;
    bool zoneGoalReached = false;
    std::int32_t day = 1;    // the mission's day, or the campaign slot's for a zone
    std::int32_t days = 1;   // the mission's days, without the run's extra days
    float timeLeft = -1.0f;  // seconds of the time limit, negative without one
    std::string banner;
    float bannerSeconds = 0.0f;
    std::string message;  // the trigger message window's text
    std::int32_t result = kMissionPlaying;
    std::int32_t failReason = 0;  // 0 out of time, 2 a Budlet lost, 3 failed, other: none left
    float secondsSinceResult = 0.0f;
    MissionDayStatistics stats;
    std::int32_t medal = -1;
    bool newRecord = false;
    std::string diaryText;             // the campaign zone's diary text of the day
    std::int32_t campaignEnding = -1;  // -1 going on, 1 complete, 0 out of days
    std::int32_t nextStep = -1;        // the campaign's next-step index, negative when none
};
MissionOutcome& missionOutcome();

// The result line of the mission or zone ("MISSION COMPLETE!", "END OF DAY 2", ...), at most
// 199 bytes cut between characters; empty while the result is open.
std::string missionResultText(bool spanish);

// The result prompt hands the chosen option to the missions' flow; without one installed the
// choice is only recorded.
inline void (*missionEndOptionTaker)(std::int32_t option) = nullptr;
void takeMissionEndOption(std::int32_t option);

}  // namespace ambrel
