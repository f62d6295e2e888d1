/*
 * Holds the one run in gRun and moves it from armed or running to finished. Starting a file or
 * entering a stage starts the clock; day ends, scored challenge stages and ship parts add splits;
 * the ending event freezes the time and, outside practice, normally hands the run to the records.
 * Times are differences of counter readings, so nothing has to tick each frame. A finished run
 * stays readable until the next start or reset clears it.
 */
#include "game/port/speedrun_timer.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "game/port/card/memory_card_folders.h"
#include "game/port/speedrun_mode.h"
#include "game/port/speedrun_records.h"
#include "game/port/splits_timer_client.h"
#include "platform/file_tree.h"
#include "platform/files.h"

namespace ambrel::speedrun {

namespace {
RunState gRun;
RunEventHost gHost;

constexpr int kFivePartsCategory = 2;
constexpr int kChallengeCategory = 3;
constexpr std::uint64_t kMsPerSecond = 1000;
constexpr const char* kAreaNames[] = {"Impact Site", "Forest of Hope", "Forest Navel", "Distant Spring", "Final Trial"};
constexpr int kAreas = 5;

// Real elapsed time, running on while the game is paused: the high-resolution performance counter.
std::uint64_t counter() { return SDL_GetPerformanceCounter(); }
std::uint64_t counterFrequency() {
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    return frequency != 0 ? frequency : 1;
}

bool categoryKeepsPractice() {
    const int current = category();
    return current != kFivePartsCategory && current != kChallengeCategory;
}

constexpr std::uint32_t kSecretSafe = std::uint32_t('u') << 24 | std::uint32_t('n') << 16 | '1' << 8 | '1';
constexpr int kLastFivePart = 4;  // parts above it end a 5 Parts run
constexpr int kSproutLimit = 50;
constexpr int kChallengeCount = 200;
constexpr std::uint32_t kAllChallengeAreas = 0x1f;
constexpr std::int32_t kFivePartsDay = 0;
constexpr std::int32_t kChallengeDay = 5;

int collectedParts() { return gHost.collectedParts != nullptr ? gHost.collectedParts() : -1; }
int currentArea() { return gHost.currentArea != nullptr ? gHost.currentArea() : -1; }
int currentDay() { return gHost.currentDay != nullptr ? gHost.currentDay() : 0; }
}  // namespace

void setRunEventHost(const RunEventHost& host) { gHost = host; }
const RunEventHost& runEventHost() { return gHost; }

RunState& runState() { return gRun; }

// Replaces the whole state, so the sprout count, the challenge bits and the debug values
// partOffset and challengeBypass return to their defaults along with the clock and the splits.
void clearRun() { gRun = RunState{}; }

void startTimer() {
    clearRun();
    gRun.startCounter = counter();
    gRun.running = true;
    gRun.practice = categoryKeepsPractice() && practiceDay() > 0;
    if (gRun.practice) return;
    const char* lines[] = {"reset", "starttimer", "initgametime", "setgametime 0:00:00.000"};
    liveSplit::send(lines, 4);
}

void resetForCategory() {
    if (!isActive()) return;
    if (categoryKeepsPractice()) {
        startTimer();
        return;
    }
    clearRun();
    gRun.armed = true;
}

namespace {

// Copies a card folder into a set folder. The copy is made beside the set and moved in whole, so a
// failed copy leaves the set as it was and a cut one never stands in for it.
void copyCardSet(const std::string& card, const std::string& set) {
    if (!platform::directoryExists(card)) return;
    const std::size_t slash = set.find_last_of("/\\");
    if (slash != std::string::npos) platform::createDirectories(set.substr(0, slash));
    const std::string fresh = set + ".new";
    const std::string old = set + ".old";
    platform::removeTree(fresh);
    if (!platform::copyTree(card, fresh)) {
        platform::removeTree(fresh);
        return;
    }
    // The fresh copy is complete here. A leftover old folder goes first, to free the name the
    // current set moves to. If a later rename fails, the fresh copy is dropped and the previous
    // set stays or moves back.
    platform::removeTree(old);
    const bool hadSet = platform::directoryExists(set) || platform::fileExists(set);
    if (hadSet && !platform::renamePath(set, old)) {
        platform::removeTree(fresh);
        return;
    }
    if (!platform::renamePath(fresh, set)) {
        platform::removeTree(fresh);
        if (hadSet) platform::renamePath(old, set);
        return;
    }
    platform::removeTree(old);
}

}  // namespace

void onStageEnter(const StageEntry& entry) {
    constexpr int kForestOfHope = 1, kRaceDay = 2, kFirstPracticeDay = 2, kLastPracticeDay = 30;
    if (!isActive()) return;
    if (gRun.running) {
        if (gRun.practice || !categoryKeepsPractice()) return;
        // The card is kept only when the last save belongs to this very day. On day 7 with day 6
        // saved nothing is copied, since day 6 would otherwise be stored under the name of day 7.
        if (entry.day >= kFirstPracticeDay && entry.day <= kLastPracticeDay && entry.savedDay == entry.day &&
            !entry.dayOver) {
            copyCardSet(card::speedrunCardFolder(), card::cardSetName(entry.day));
        }
        return;
    }
    // Entering another stage does not restart a finished run; resetForCategory has to clear the
    // finished flag first.
    if (gRun.finished) return;
    if (category() == kFivePartsCategory) {
        if (entry.area != kForestOfHope || entry.day != kRaceDay) return;
        const std::string race = card::raceSnapshotFolder();
        if (!platform::directoryExists(race) && !platform::fileExists(race)) {
            copyCardSet(card::fivePartsCardFolder(), race);
        }
        startTimer();
    } else if (category() == kChallengeCategory && entry.challengeMode) {
        startTimer();
    }
}

void stopTimer() {
    gRun.stopCounter = counter();
    gRun.running = false;
    gRun.finished = true;
}

std::uint64_t elapsedMs() {
    std::uint64_t end = 0;
    if (gRun.finished) {
        end = gRun.stopCounter;
    } else if (gRun.running) {
        end = counter();
    } else {
        return 0;
    }
    // Multiplying before dividing keeps the milliseconds: 25,000,000 ticks at 10,000,000 per
    // second give 2500, where dividing first would give 2000.
    return (end - gRun.startCounter) * kMsPerSecond / counterFrequency();
}

const char* areaName(int area) { return area >= 0 && area < kAreas ? kAreaNames[area] : "Area"; }

void addSplit(const char* name, std::uint64_t ms) {
    // A full list returns before the send too, so the splits timer gets no split that the run
    // itself lacks.
    if (gRun.splitCount >= kMaxSplits) return;
    RunSplit& split = gRun.splits[gRun.splitCount++];
    std::snprintf(split.name, sizeof split.name, "%s", name);
    split.ms = ms;
    if (gRun.practice) return;
    const std::string time = "setgametime " + liveSplit::gameTimeText(ms);
    const char* lines[] = {time.c_str(), "split"};
    liveSplit::send(lines, 2);
}

void splitArea(int area) {
    const char* name = areaName(area);
    const std::size_t length = std::strlen(name);
    // Stored names end in their number, so only the length of the area name is compared. With
    // "Impact Site 1" and "Forest of Hope 1" stored, the next Forest of Hope split becomes "Forest
    // of Hope 2".
    int n = 1;
    for (int i = 0; i < gRun.splitCount; ++i) {
        if (std::strncmp(gRun.splits[i].name, name, length) == 0) ++n;
    }
    char text[kSplitNameSize];
    std::snprintf(text, sizeof text, "%s %d", name, n);
    addSplit(text, elapsedMs());
}

void onDayEnd(int area) {
    if (!isActive() || !gRun.running) return;
    if (gRun.practice) {
        // Stopping first makes elapsedMs return the frozen time, so this split equals the run's
        // total.
        stopTimer();
        splitArea(area);
        return;
    }
    const int current = category();
    if (current == kFivePartsCategory) return;
    if (current == kChallengeCategory) {
        // Whether the stage counts is known only once challengeStageDone gets its score. The split
        // then uses this moment, leaving out the time that passes in between.
        gRun.challengeDayEndCounter = counter();
        gRun.challengeDayEndArea = area;
        return;
    }
    splitArea(area);
}

void splitAtDayEnd(int course) { onDayEnd(course); }

void challengeStageDone(int area, int count) {
    if (!isActive() || !gRun.running || category() != kChallengeCategory) return;
    if (area != gRun.challengeDayEndArea || area > kAreas - 1 || area < 0) return;
    if (gRun.challengeBypass) {
        gRun.challengeBypass = false;
    } else if (count < kChallengeCount) {
        return;
    }
    const std::uint32_t bit = 1u << area;
    if ((gRun.challengeDone & bit) != 0) return;
    gRun.challengeDone |= bit;
    const std::uint64_t at = gRun.challengeDayEndCounter;
    addSplit(areaName(area), (at - gRun.startCounter) * kMsPerSecond / counterFrequency());
    // Areas may be done in any order, as each sets its own bit and 0x1f means all five are set.
    // The run ends at the remembered day end, not at the present moment, so its total matches the
    // last split.
    if (gRun.challengeDone != kAllChallengeAreas) return;
    gRun.stopCounter = at;
    gRun.running = false;
    gRun.finished = true;
    readRecords();
    gRun.overLimit = false;
    writeRecords(kChallengeDay);
}

void onShipPart(std::uint32_t partId) {
    if (!isActive() || !gRun.running) return;
    handleShipPart(partId);
}

void handleShipPart(std::uint32_t partId) {
    const int current = category();
    if (current == kChallengeCategory) return;
    if (current == kFivePartsCategory) {
        const int collected = collectedParts();
        // The event comes before the count grows, hence the added one. With four parts collected
        // and no offset n is 5, which is above kLastFivePart and stops the clock before the split
        // is taken.
        const int n = (collected >= 0 ? collected + 1 : 0) + gRun.partOffset;
        char name[kSplitNameSize];
        std::snprintf(name, sizeof name, "Part %d", n);
        if (n > kLastFivePart) stopTimer();
        addSplit(name, elapsedMs());
        if (gRun.finished) {
            readRecords();
            gRun.overLimit = false;
            writeRecords(kFivePartsDay);
        }
        return;
    }
    if (partId != kSecretSafe) return;
    stopTimer();
    splitArea(currentArea());
    if (gRun.practice) return;
    const int day = currentDay();
    readRecords();
    // Exactly 50 sprouts still count. At 51 the run returns before writeRecords, so it leaves the
    // records as they were.
    if (current == 1 && gRun.sprouts > kSproutLimit) {
        gRun.overLimit = true;
        gRun.newPB = false;
        return;
    }
    gRun.overLimit = false;
    writeRecords(day);
}

void countSprout() {
    if (isActive() && gRun.running && category() == 1) ++gRun.sprouts;
}

}  // namespace ambrel::speedrun
