#include "game/port/speedrun_timer.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "game/port/card/memory_card_folders.h"
#include "game/port/speedrun_mode.h"
#include "game/port/speedrun_records.h"
#include "platform/file_tree.h"
#include "platform/files.h"

namespace ambrel::speedrun {

namespace {
RunState gRun;

constexpr int kFivePartsCategory = 2;
constexpr int kChallengeCategory = 3;
constexpr std::uint64_t kMsPerSecond = 1000;
constexpr const char* kAreaNames[] = {"Impact Site", "Forest of Hope", "Forest Navel", "Distant Spring", "Final Trial"};
constexpr int kAreas = 5;

// Real elapsed time, running on while the game is paused: a steady counter in nanoseconds.
std::uint64_t counter() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}
constexpr std::uint64_t counterFrequency() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::period::den / std::chrono::steady_clock::period::num);
}

bool categoryKeepsPractice() {
    const int current = category();
    return current != kFivePartsCategory && current != kChallengeCategory;
}
}  // namespace

RunState& runState() { return gRun; }

void clearRun() { gRun = RunState{}; }

void startTimer() {
    clearRun();
    gRun.startCounter = counter();
    gRun.running = true;
    gRun.practice = categoryKeepsPractice() && practiceDay() > 0;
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

// Copies a card folder into a set folder, leaving no half copy behind.
void copyCardSet(const std::string& card, const std::string& set) {
    if (!platform::directoryExists(card)) return;
    platform::removeTree(set);
    const std::size_t slash = set.find_last_of("/\\");
    if (slash != std::string::npos) platform::createDirectories(set.substr(0, slash));
    if (!platform::copyTree(card, set)) platform::removeTree(set);
}

}  // namespace

void onStageEnter(const StageEntry& entry) {
    constexpr int kForestOfHope = 1, kRaceDay = 2, kFirstPracticeDay = 2, kLastPracticeDay = 30;
    if (!isActive()) return;
    if (gRun.running) {
        if (gRun.practice || !categoryKeepsPractice()) return;
        if (entry.day >= kFirstPracticeDay && entry.day <= kLastPracticeDay && entry.savedDay == entry.day &&
            !entry.dayOver) {
            copyCardSet(card::speedrunCardFolder(), card::cardSetName(entry.day));
        }
        return;
    }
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
    return (end - gRun.startCounter) * kMsPerSecond / counterFrequency();
}

const char* areaName(int area) { return area >= 0 && area < kAreas ? kAreaNames[area] : "Area"; }

void addSplit(const char* name, std::uint64_t ms) {
    if (gRun.splitCount >= kMaxSplits) return;
    RunSplit& split = gRun.splits[gRun.splitCount++];
    std::snprintf(split.name, sizeof split.name, "%s", name);
    split.ms = ms;
}

void splitArea(int area) {
    const char* name = areaName(area);
    const std::size_t length = std::strlen(name);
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
        stopTimer();
        splitArea(area);
        return;
    }
    const int current = category();
    if (current == kFivePartsCategory) return;
    if (current == kChallengeCategory) {
        gRun.challengeDayEndCounter = counter();
        gRun.challengeDayEndArea = area;
        return;
    }
    splitArea(area);
}

void splitAtDayEnd(int course) { onDayEnd(course); }

}  // namespace ambrel::speedrun
