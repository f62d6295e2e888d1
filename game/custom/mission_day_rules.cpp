/*
 * Judges the day one frame at a time. beginMissionDayRules() has to run first, because it sizes
 * the per-trigger times and object flags that the conditions look up. updateMission() then works
 * in a fixed order: timers, the no-losses rule, the clock, the triggers, the objective and last
 * the loss of all Budlet; a step that decides the result ends the frame. Actions on the world are
 * queued for takeTriggerEvent(), and a wish to end the day waits for takeEndDayRequest(). Private
 * state sits in one DayRules object, while what the player sees goes to missionOutcome().
 */
#include "game/custom/mission_day_rules.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "game/custom/custom_map_catalogue.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/loaded_campaign.h"
#include "game/custom/mission_end.h"
#include "game/custom/mission_map_def.h"
#include "game/custom/mission_outcome.h"
#include "game/custom/mission_play.h"
#include "game/custom/mission_start.h"
#include "game/custom/mission_state.h"

namespace ambrel {

namespace {

// Codes of the map's trigger conditions and actions.
enum Condition : std::int32_t {
    // The position is the code: 0 is kIfParts and 10 is kIfEnemies. A new condition belongs at the
    // end, since one in the middle would change what the later codes in a map mean.
    kIfParts,
    kIfPellets,
    kIfBosses,
    kIfDay,
    kIfHour,
    kIfTime,
    kIfAfter,
    kIfArea,
    kIfObject,
    kIfBudlet,
    kIfEnemies,
};
enum Action : std::int32_t {
    kDoMessage,
    kDoTextBox,
    kDoSpawn,
    kDoSpawnAt,
    kDoBreak,
    kDoWin,
    kDoLose,
    kDoEndDay,
    kDoCountdown,
    kDoCamera,
};
// What a running-out time limit or countdown does.
enum CountdownEnd : std::int32_t { kThenNothing, kThenLose, kThenWin, kThenEndDay };

constexpr float kBannerSeconds = 5.0f;
constexpr int kColours = 3;

// The rule state of the day besides what missionOutcome() shows.
struct DayRules {
    std::int32_t score = 0;
    // Keeps a day that opens with no Budlet from being lost on its first frame.
    bool hadBudlet = false;
    std::int32_t bossesAlive = 0;
    std::int32_t waveEnemiesAlive = 0;
    float elapsed = 0.0f;
    std::int32_t countdownEnd = kThenNothing;
    bool endDayRequest = false;
    float cameraTime = 0.0f;
    bool zoneComplete = false;
    // Seconds on the `elapsed` clock at which each trigger last fired today; negative means it has
    // not fired.
    std::vector<float> lastFired;
    std::deque<TriggerEvent> events;
    std::vector<std::uint8_t> objectDone;
};

DayRules& rules() {
    static DayRules state;
    return state;
}

const MapDef* map() { return missionMapState == kMissionLoaded ? missionMapDef : nullptr; }

bool spanish() { return missionLanguageSpanish != nullptr && missionLanguageSpanish(); }

void showBanner(const std::string& text) {
    missionOutcome().banner = text;
    missionOutcome().bannerSeconds = kBannerSeconds;
}

bool decided() { return missionOutcome().result >= 0; }

std::int32_t setCount(const std::vector<std::uint8_t>& flags) {
    return static_cast<std::int32_t>(std::count_if(flags.begin(), flags.end(), [](std::uint8_t f) { return f != 0; }));
}

// The day the kIfDay condition counts: in a campaign zone it is the campaign's day, not the
// mission's.
std::int32_t ruleDay() { return campaignZoneFlag ? loadedCampaign().slot.day : currentMissionState.day; }

// In a campaign zone winning only marks the zone complete and the result stays open; in a mission
// it ends the play at once.
void win() {
    if (campaignZoneFlag) {
        completeZone();
    } else if (!decided()) {
        endMission(kMissionComplete, 0);
    }
}

void lose() {
    if (campaignZoneFlag) {
        // A zone cannot be failed by a rule: losing only asks for the day to end.
        rules().endDayRequest = true;
    } else if (!decided()) {
        failMission(kFailByRule);
    }
}

bool holds(const MapDef& m, const MapDef::Condition& c, const MissionWorldView& view) {
    const DayRules& r = rules();
    const MissionState& s = currentMissionState;
    switch (c.type) {
        case kIfParts:
            return setCount(s.parts) >= c.count;
        case kIfPellets:
            return setCount(s.pellets) >= c.count;
        case kIfBosses: {
            const auto bosses = std::count_if(m.enemies.begin(), m.enemies.end(),
                                              [](const MapDef::Enemy& e) { return e.bossType >= 0; });
            // Counts defeated bosses as those the map places minus those still alive: 3 placed and
            // 1 alive gives 2. It relies on updateMission() storing the living count before the
            // triggers run.
            return static_cast<std::int32_t>(bosses) - r.bossesAlive >= c.count;
        }
        case kIfDay:
            return ruleDay() >= c.count;
        case kIfHour:
            return view.hour >= static_cast<float>(c.count);
        case kIfTime:
            return r.elapsed >= static_cast<float>(c.count);
        case kIfAfter: {
            // Refers to another trigger by its index; an index out of range or a trigger that has
            // not fired today does not hold. If that one fired at 40 s and the count is 10, this
            // holds from 50 s on.
            if (c.index < 0 || static_cast<std::size_t>(c.index) >= r.lastFired.size()) return false;
            const float fired = r.lastFired[static_cast<std::size_t>(c.index)];
            return fired >= 0.0f && r.elapsed - fired >= static_cast<float>(c.count);
        }
        case kIfArea: {
            // The position arrays have two entries, so a larger count must not reach the loop.
            const int captains = std::clamp(view.captains, 0, 2);
            for (int k = 0; k < captains; ++k) {
                const float dx = view.captainX[k] - c.x;
                const float dz = view.captainZ[k] - c.z;
                // Compares squares, which avoids a square root, and includes the edge: with radius
                // 5, an offset of 3 and 4 gives 25 <= 25.
                if (dx * dx + dz * dz <= c.radius * c.radius) return true;
            }
            return false;
        }
        case kIfObject:
            return c.index >= 0 && static_cast<std::size_t>(c.index) < r.objectDone.size() &&
                   r.objectDone[static_cast<std::size_t>(c.index)] != 0;
        case kIfBudlet:
            // A colour outside 0 to 2 means the sum of all three.
            if (c.color >= 0 && c.color < kColours) return view.budlet[c.color] >= c.count;
            return view.budlet[0] + view.budlet[1] + view.budlet[2] >= c.count;
        case kIfEnemies:
            return missionTickCounts.enemiesDefeated >= c.count;
        default:
            // An unknown code does not hold, so a trigger that needs all its conditions cannot
            // fire with one in it.
            return false;
    }
}

void perform(std::int32_t trigger, std::int32_t index, const MapDef::Action& a) {
    MissionOutcome& shown = missionOutcome();
    switch (a.type) {
        case kDoMessage:
            showBanner(a.text);
            break;
        case kDoTextBox:
            shown.message = a.text;
            break;
        case kDoWin:
            win();
            break;
        case kDoLose:
            lose();
            break;
        case kDoEndDay:
            rules().endDayRequest = true;
            break;
        case kDoCountdown:
            // There is a single clock: a countdown replaces the map's time limit or an earlier
            // countdown, together with what happens at its end.
            shown.timeLeft = static_cast<float>(a.seconds);
            rules().countdownEnd = a.then;
            if (!a.text.empty()) showBanner(a.text);
            break;
        default:  // spawns, breaks, camera shots and anything newer: the game core's
            // Only the two indexes are queued; the reader looks the action up in the map.
            rules().events.push_back(TriggerEvent{trigger, index});
            break;
    }
}

// The time limit or the last countdown; true when running out decided the result.
bool runClock(float dt) {
    MissionOutcome& shown = missionOutcome();
    DayRules& r = rules();
    // A negative time means no clock is running. The clock also stands still while a text box is
    // open.
    if (shown.timeLeft < 0.0f || !shown.message.empty()) return false;
    shown.timeLeft -= dt;
    // Exactly 0 left still counts as running, so the end comes on the frame that goes below it.
    if (shown.timeLeft >= 0.0f) return false;
    shown.timeLeft = -1.0f;
    switch (r.countdownEnd) {
        case kThenWin:
            win();
            break;
        case kThenEndDay:
            r.endDayRequest = true;
            break;
        case kThenLose:
            lose();
            break;
        default:
            break;
    }
    // A zone win or a request to end the day leaves the result open, so the triggers still run in
    // that frame.
    return decided();
}

void runTriggers(const MapDef& m, const MissionWorldView& view) {
    DayRules& r = rules();
    MissionState& s = currentMissionState;
    // The saved state and the map may differ in length; only triggers that have an entry in all
    // four lists are run.
    const std::size_t n = std::min({m.triggers.size(), s.triggers.size(), s.triggerCounts.size(), r.lastFired.size()});
    for (std::size_t i = 0; i < n; ++i) {
        // Asked again for each trigger, because an earlier one in this frame may have decided the
        // result. The actions of the trigger that did so are still all carried out.
        if (decided()) return;
        // A set flag means the trigger is used up.
        if (s.triggers[i] != 0) continue;
        const MapDef::Trigger& t = m.triggers[i];
        if (t.repeat && r.lastFired[i] >= 0.0f && r.elapsed - r.lastFired[i] < t.cooldown) continue;
        // Sets the outcome for an empty condition list: a trigger that needs all of them fires
        // straight away, one that needs any of them does not fire.
        bool value = !t.matchAny;
        for (const MapDef::Condition& c : t.conditions) {
            const bool met = holds(m, c, view);
            value = t.matchAny ? value || met : value && met;
        }
        if (!value) continue;
        ++s.triggerCounts[i];
        r.lastFired[i] = r.elapsed;
        // With `times` at 3 the third firing uses the trigger up; 0 sets no limit. The counts live
        // in the mission state, while the cooldown times start afresh when the day's rules are
        // opened.
        if (!t.repeat || (t.times > 0 && s.triggerCounts[i] >= t.times)) s.triggers[i] = 1;
        for (std::size_t a = 0; a < t.actions.size(); ++a) {
            perform(static_cast<std::int32_t>(i), static_cast<std::int32_t>(a), t.actions[a]);
        }
    }
}

}  // namespace

void beginMissionDayRules() {
    DayRules& r = rules();
    const std::int32_t waves = r.waveEnemiesAlive;
    r = DayRules{};
    // The count of living wave enemies is carried across the reset; the rest of the rule state
    // returns to its defaults.
    r.waveEnemiesAlive = waves;
    MissionOutcome& shown = missionOutcome();
    shown = MissionOutcome{};
    missionTickCounts.budletGained = 0;
    missionTickCounts.enemiesDefeated = 0;
    const MapDef* m = map();
    // Without a map the outcome stays at its defaults and the lists stay empty, so no trigger or
    // object can be looked up.
    if (m == nullptr) return;
    // A mission map's day shows its objective, clock and result.
    shown.overlayEnabled = true;
    // It has to be negative, since 0 would read as having fired at the start of the day and would
    // hold back repeating triggers.
    r.lastFired.assign(m->triggers.size(), -1.0f);
    r.objectDone.assign(m->constructions.size(), 0);
    const std::vector<std::uint8_t>& saved = currentMissionState.objects;
    // Objects finished on earlier days count from the start; any the saved list does not reach
    // stay unfinished.
    std::copy_n(saved.begin(), std::min(saved.size(), r.objectDone.size()), r.objectDone.begin());
    shown.timeLeft = m->timeLimit > 0 ? static_cast<float>(m->timeLimit) : -1.0f;
    r.countdownEnd = m->timeLimitEnd;
    shown.objective = m->objective;
    shown.days = m->days;
    shown.day = ruleDay();
    shown.campaignZone = campaignZoneFlag;
    if (campaignZoneFlag && loadedCampaign().loaded) {
        const LoadedCampaign& c = loadedCampaign();
        for (std::size_t i = 0; i < c.entry.zones.size(); ++i) {
            // The zone being played is recognised by its map path. If it was completed earlier,
            // the flag keeps completeZone() from giving the medal and banner again.
            if (c.entry.zones[i].mapPath != missionPath) continue;
            const ZoneProgress* progress = campaignZoneProgress(static_cast<int>(i));
            r.zoneComplete = progress != nullptr && progress->completed;
            break;
        }
    }
    shown.zoneGoalReached = r.zoneComplete;
}

void updateMission(float dt, std::int32_t total, std::int32_t bossesAlive, const MissionWorldView& view) {
    if (!missionActive()) return;
    DayRules& r = rules();
    MissionOutcome& shown = missionOutcome();
    // These two timers come before the result check, so they keep running down after the day is
    // decided.
    if (shown.bannerSeconds > 0.0f) shown.bannerSeconds -= dt;
    if (r.cameraTime > 0.0f) r.cameraTime -= dt;
    if (decided()) {
        shown.secondsSinceResult += dt;
        return;
    }
    r.elapsed += dt;
    shown.stats.playSeconds = r.elapsed;
    // A negative start count means it has not been taken yet, so the first undecided frame's total
    // becomes the day's start.
    if (shown.stats.startCount < 0) shown.stats.startCount = total;
    r.score = total;
    shown.stats.endCount = total;
    if (total > 0) r.hadBudlet = true;
    const bool inMission = !campaignZoneFlag;
    // Every Budlet gained today raises the bar: fewer than the day's start plus those is a loss.
    if (inMission && missionModifiers.noLosses && shown.stats.startCount + missionTickCounts.budletGained > total) {
        failMission(kFailBudletLost);
        return;
    }
    // Stored before the clock and the triggers run, since holds() reads it in this same frame.
    r.bossesAlive = bossesAlive;
    r.waveEnemiesAlive = view.waveEnemiesAlive;
    missionTickCounts.budlet = total;
    missionTickCounts.bossesAlive = bossesAlive;
    missionTickCounts.waveEnemiesAlive = view.waveEnemiesAlive;
    if (runClock(dt)) return;
    const MapDef* m = map();
    if (m == nullptr) return;
    runTriggers(*m, view);
    if (decided()) return;
    shown.objectiveTotal = missionObjectiveTotal();
    shown.objectiveDone = missionObjectiveDone();
    // Survival is left out because it is decided at the last sunset, in endMissionDay(). A total
    // of 0 means there is nothing to reach and does not count as done.
    if (m->objective != kObjectiveSurvive && shown.objectiveTotal > 0 && shown.objectiveDone >= shown.objectiveTotal) {
        if (campaignZoneFlag) {
            if (!r.zoneComplete) completeZone();
        } else {
            endMission(kMissionComplete, 0);
        }
        return;
    }
    if (inMission && r.hadBudlet && total == 0) failMission(kFailNoBudlet);
}

bool takeTriggerEvent(std::int32_t& trigger, std::int32_t& action, bool& wave) {
    DayRules& r = rules();
    // With nothing queued the outputs are left as they were.
    if (r.events.empty()) return false;
    const TriggerEvent event = r.events.front();
    r.events.pop_front();
    trigger = event.trigger;
    action = event.action;
    const MapDef* m = map();
    // The trigger index is checked against the present map, as the event may have been queued
    // earlier; without a match the wave setting is false.
    wave = m != nullptr && trigger >= 0 && static_cast<std::size_t>(trigger) < m->triggers.size() &&
           m->triggers[static_cast<std::size_t>(trigger)].wave;
    return true;
}

bool takeEndDayRequest() {
    const bool asked = rules().endDayRequest && !decided();
    rules().endDayRequest = false;
    return asked;
}

void markObjectDone(std::int32_t index) {
    std::vector<std::uint8_t>& done = rules().objectDone;
    if (index >= 0 && static_cast<std::size_t>(index) < done.size()) done[static_cast<std::size_t>(index)] = 1;
}

void startTriggerCamera(float seconds) { rules().cameraTime = seconds; }
float triggerCameraTime() { return missionActive() ? rules().cameraTime : 0.0f; }

void onionFound(std::int32_t colour) {
    // The flag in the mission state makes later calls for the same Onion do nothing, so the banner
    // shows once.
    if (colour < 0 || colour >= kColours || currentMissionState.onionFound[colour] != 0) return;
    currentMissionState.onionFound[colour] = 1;
    static constexpr const char* kEnglish[kColours] = {"You found the blue Onion!", "You found the red Onion!",
                                                       "You found the yellow Onion!"};
    static constexpr const char* kSpanish[kColours] = {
        "¡Has encontrado la cebolla azul!", "¡Has encontrado la cebolla roja!", "¡Has encontrado la cebolla amarilla!"};
    showBanner(spanish() ? kSpanish[colour] : kEnglish[colour]);
}

void completeZone() {
    DayRules& r = rules();
    if (r.zoneComplete) return;
    r.zoneComplete = true;
    missionOutcome().zoneGoalReached = true;
    // Uses the total stored earlier in the same update, because `score` is set before the clock
    // and the triggers can get here.
    missionOutcome().medal = medalFor(r.score);
    showBanner(spanish() ? "¡ZONA COMPLETADA!" : "ZONE COMPLETE!");
}

std::int32_t medalFor(std::int32_t score) {
    const MapDef* m = map();
    if (m == nullptr) return -1;
    const std::int32_t thresholds[3] = {m->medalBronze, m->medalSilver, m->medalGold};
    std::int32_t medal = -1;
    for (std::int32_t i = 0; i < 3; ++i) {
        // The last threshold reached wins and 0 means that medal is not offered: with 10, 0 and
        // 30, a score of 25 gives bronze (0) and 30 gives gold (2).
        if (thresholds[i] != 0 && thresholds[i] <= score) medal = i;
    }
    return medal;
}

const char* missionTextBox() {
    const MissionOutcome& shown = missionOutcome();
    // The pointer leads into the outcome's own string, so it must not be kept after the message
    // changes.
    return missionActive() && !decided() && !shown.message.empty() ? shown.message.c_str() : nullptr;
}

std::int32_t missionScore() { return rules().score; }

}  // namespace ambrel
