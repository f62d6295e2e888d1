/*
 * Turns the current mission outcome into one line of Spanish or English text and passes the chosen
 * end option on. The text depends on the shared outcome record and, for a campaign's ending, on
 * the loaded campaign. A campaign zone is handled before the mission results, so its wording
 * follows the campaign's ending and not the result code.
 */
#include "game/custom/mission_outcome.h"

#include <cstdio>
#include <utility>

#include "game/custom/loaded_campaign.h"
#include "game/custom/text_cut.h"

namespace ambrel {

namespace {

// Reason 1 has no name here, so it takes the switch's default wording, like any other unlisted
// value.
constexpr int kReasonOutOfTime = 0, kReasonBudletLost = 2, kReasonFailed = 3;
constexpr int kEndingComplete = 1, kEndingOutOfDays = 0;
// The result line's room, its end included: a shared campaign's ending texts may be of any length.
constexpr std::size_t kResultBytes = 200;

// `text` cut to fit the result line (its buffer ends with a zero), never inside a UTF-8 character.
std::string fitted(std::string text) { return cutBetweenCharacters(std::move(text), kResultBytes - 1); }

std::string endOfDay(int day, int lost, bool es) {
    // The longest wording with two full-width numbers takes under 60 bytes, so nothing is cut.
    char text[96];
    if (lost > 0) {
        std::snprintf(text, sizeof text,
                      es ? "FIN DEL DÍA %d - BUDLET PERDIDOS: %d" : "END OF DAY %d - BUDLET LOST: %d", day, lost);
    } else {
        std::snprintf(text, sizeof text, es ? "FIN DEL DÍA %d" : "END OF DAY %d", day);
    }
    return text;
}

// The campaign's good or bad ending text (the English one when not es and it is given).
std::string endingText(bool good, bool es) {
    const LoadedCampaign& c = loadedCampaign();
    // An empty text makes the caller add nothing after its headline.
    if (!c.loaded) return "";
    const std::string& own = good ? c.entry.campaign.endingGood : c.entry.campaign.endingBad;
    const std::string& english = good ? c.entry.campaign.endingGoodEn : c.entry.campaign.endingBadEn;
    // An English player still gets the campaign's own text when no translation was given.
    return !es && !english.empty() ? english : own;
}

}  // namespace

MissionOutcome& missionOutcome() {
    static MissionOutcome outcome;
    return outcome;
}

std::string missionResultText(bool es) {
    const MissionOutcome& m = missionOutcome();
    if (m.result < 0) return "";
    if (m.campaignZone) {
        if (m.campaignEnding == kEndingComplete || m.campaignEnding == kEndingOutOfDays) {
            const bool good = m.campaignEnding == kEndingComplete;
            std::string text = good ? (es ? "¡CAMPAÑA COMPLETADA!" : "CAMPAIGN COMPLETE!")
                                    : (es ? "SE ACABARON LOS DÍAS" : "OUT OF DAYS");
            const std::string ending = endingText(good, es);
            if (!ending.empty()) text += " " + ending;
            return fitted(std::move(text));
        }
        // The line names the day before m.day: with day 3 it reads "END OF DAY 2".
        return endOfDay(m.day - 1, m.stats.lostAtSunset, es);
    }
    if (m.result == kMissionComplete) {
        const char* medal = medalName(m.medal, es);
        char text[128];
        // An empty medal name also drops the dash before it, so no separator is left hanging.
        std::snprintf(text, sizeof text, "%s%s%s%s", es ? "¡MISIÓN CUMPLIDA!" : "MISSION COMPLETE!",
                      medal[0] != '\0' ? " - " : "", medal, m.newRecord ? (es ? " - ¡RÉCORD!" : " - NEW RECORD!") : "");
        return text;
    }
    if (m.result == kMissionDayEnded) return endOfDay(m.day - 1, m.stats.lostAtSunset, es);
    switch (m.failReason) {
        case kReasonOutOfTime:
            return es ? "MISIÓN FALLIDA: SE ACABÓ EL TIEMPO" : "MISSION FAILED: OUT OF TIME";
        case kReasonBudletLost:
            return es ? "MISIÓN FALLIDA: HA CAÍDO UN BUDLET" : "MISSION FAILED: A BUDLET WAS LOST";
        case kReasonFailed:
            return es ? "MISIÓN FALLIDA" : "MISSION FAILED";
        default:
            return es ? "MISIÓN FALLIDA: SIN BUDLET" : "MISSION FAILED: NO BUDLET LEFT";
    }
}

void takeMissionEndOption(std::int32_t option) {
    // Set before the call, so the taker already sees the option as handed over.
    missionOutcome().endActionTaken = true;
    if (missionEndOptionTaker != nullptr) missionEndOptionTaker(option);
}

}  // namespace ambrel
