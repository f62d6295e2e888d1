#include "game/port/card/memory_card_folders.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "game/port/randomizer_seed.h"
#include "game/port/speedrun_mode.h"
#include "platform/app_data_folders.h"
#include "platform/file_handle.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "platform/system_info.h"

namespace ambrel::card {

namespace {

using platform::joinPath;

constexpr const char* kSaveName = "save";
constexpr const char* kSlotAName = "card0";
// Staging names beside the folders they become: never a card folder name, so a copy that stops
// halfway is never taken for a complete card.
constexpr const char* kMigrationStaging = ".card0.migrating";
constexpr const char* kRestoreStaging = ".restoring";

constexpr int kFivePartsCategory = 2;
constexpr int kChallengeCategory = 3;
constexpr int kLowCountCategory = 1;

std::once_flag gResolveOnce;
std::mutex gResolvedLock;
std::string gResolved;
bool gHaveResolved = false;

thread_local const std::string* tFixedSlot0 = nullptr;

std::string envValue(const char* name) { return platform::getEnv(name).value_or(std::string()); }

// A folder joined with a possibly empty name: an empty name adds no level.
std::string join(const std::string& a, const std::string& b) {
    if (b.empty()) return a;
    if (a.empty()) return b;
    return joinPath(a, b);
}

std::string programFolderOf(const std::string& given) {
    if (!given.empty()) return given;
    for (const char* name : {"AMBREL_EXECUTABLE_PATH", "BUDLET_EXECUTABLE_PATH"}) {
        if (const std::string value = envValue(name); !value.empty()) return platform::parentDirectory(value);
    }
    const std::string self = platform::executablePath();
    return self.empty() ? std::string() : platform::parentDirectory(self);
}

// Moves an older card place into the game folder. The card folder itself is copied into a
// staging folder and renamed into place last, so the game folder shows a "card0" only once the
// whole card arrived; otherwise the old place stays the save folder and is tried again next start.
bool migrate(const std::string& place, const std::string& gameFolder) {
    if (!platform::createDirectories(gameFolder)) return false;
    bool copied = true;
    for (const std::string& name : platform::listDirectory(place)) {
        // What a save cut short left behind is not user data.
        if (name == kSlotAName || platform::isReplaceTemporary(name)) continue;
        const std::string from = joinPath(place, name);
        const std::string to = joinPath(gameFolder, name);
        if (platform::directoryExists(from)) {
            copied = platform::copyTree(from, to) && copied;
        } else if (auto bytes = platform::readFile(from)) {
            copied = platform::replaceFile(to, bytes->data(), bytes->size()) && copied;
        } else {
            copied = false;
        }
    }
    const std::string staging = joinPath(gameFolder, kMigrationStaging);
    platform::removeTree(staging);
    if (!copied || !platform::copyTree(joinPath(place, kSlotAName), staging) ||
        !platform::renamePath(staging, joinPath(gameFolder, kSlotAName))) {
        platform::removeTree(staging);
        return false;
    }
    return true;
}

// The first older place holding a card, other than the game folder's own "save" itself.
std::string olderSaveFolder(const std::string& game) {
    std::vector<std::string> older{kSaveName};
    if (const std::string local = platform::localAppDataSetting(); !local.empty()) {
        older.push_back(joinPath(joinPath(local, "Ambrel"), kSaveName));
    }
    if (const std::string roaming = platform::roamingAppDataSetting(); !roaming.empty()) {
        older.push_back(joinPath(joinPath(roaming, "FreeAmbrel"), kSaveName));
    }
    for (const std::string& place : older) {
        if (platform::sameFileObject(place, game).value_or(false)) continue;
        if (platform::pathExists(joinPath(place, kSlotAName))) return place;
    }
    return std::string();
}

// Copies a snapshot beside the live folder first and swaps it in only when the copy is whole,
// so a failed copy never costs the live card.
bool restoreSnapshot(const std::string& snapshot, const std::string& live) {
    if (!platform::directoryExists(snapshot)) return false;
    const std::string staging = live + kRestoreStaging;
    platform::removeTree(staging);
    if (!platform::copyTree(snapshot, staging)) {
        platform::removeTree(staging);
        return false;
    }
    platform::removeTree(live);
    if (!platform::renamePath(staging, live)) {
        // The live folder is gone already: the staging copy is whole, so it stays under the
        // live name's neighbour rather than being deleted.
        return false;
    }
    return true;
}

std::string speedrunCategoryFolder() {
    switch (speedrun::category()) {
        case kFivePartsCategory:
            return "5-parts";
        case kChallengeCategory:
            return "challenge";
        default:
            return std::string();
    }
}

}  // namespace

std::string resolveSaveFolder(const std::string& programFolder, bool log) {
    if (const std::string explicitFolder = envValue("AMBREL_SAVE_DIR"); !explicitFolder.empty()) return explicitFolder;

    const std::string program = programFolderOf(programFolder);
    const std::string game = program.empty() ? std::string(kSaveName) : joinPath(program, kSaveName);
    if (platform::pathExists(joinPath(game, kSlotAName))) return game;

    if (const std::string place = olderSaveFolder(game); !place.empty()) {
        if (!migrate(place, game)) return place;
        if (!platform::pathExists(joinPath(game, kSlotAName))) return place;
        if (log) {
            std::printf("[PC Port] Copied your memory card into the game folder:\n  from %s\n  to   %s\n",
                        place.c_str(), game.c_str());
        }
        return game;
    }

    if (isWritableFolder(game)) return game;
    if (const std::string local = platform::localAppDataSetting(); !local.empty()) {
        const std::string fallback = joinPath(joinPath(local, "Ambrel"), kSaveName);
        if (isWritableFolder(fallback)) {
            if (log) std::printf("[PC Port] Game folder is not writable; memory card lives in %s\n", fallback.c_str());
            return fallback;
        }
    }
    return game;
}

std::string findLegacySaveDirectory(const std::string& gameFolder) {
    const std::string game = gameFolder.empty() ? std::string(kSaveName) : joinPath(gameFolder, kSaveName);
    if (platform::pathExists(joinPath(game, kSlotAName))) return std::string();
    return olderSaveFolder(game);
}

bool isWritableFolder(const std::string& folder) {
    if (!platform::createDirectories(folder)) return false;
    const std::string probe = joinPath(folder, ".write_test");
    platform::OutputFile out;
    bool ok = out.create(probe) && out.write("1", 1);
    ok = out.close() && ok;
    if (ok) platform::removeFile(probe);
    return ok;
}

std::string saveFolderPath() {
    std::call_once(gResolveOnce, [] {
        std::string folder = resolveSaveFolder(std::string(), true);
        std::lock_guard lock(gResolvedLock);
        gResolved = std::move(folder);
        gHaveResolved = true;
    });
    std::lock_guard lock(gResolvedLock);
    if (!gHaveResolved) {  // after a reset for tests
        gResolved = resolveSaveFolder(std::string(), true);
        gHaveResolved = true;
    }
    return gResolved;
}

std::string saveFolder() { return platform::absolutePath(saveFolderPath()); }

void resetSaveFolderForTests() {
    saveFolderPath();  // the once-guard has run; later calls go by the flag
    std::lock_guard lock(gResolvedLock);
    gHaveResolved = false;
}

FixedSlotFolder::FixedSlotFolder(std::string slot0Folder) : previous_(tFixedSlot0), folder_(std::move(slot0Folder)) {
    tFixedSlot0 = &folder_;
}

FixedSlotFolder::~FixedSlotFolder() { tFixedSlot0 = previous_; }

std::string slotFolder(std::int32_t slot) {
    if (tFixedSlot0 != nullptr) {
        // Slot 1 lies beside slot 0 in every run mode.
        return slot == 0 ? *tFixedSlot0 : joinPath(platform::parentDirectory(*tFixedSlot0), "card1");
    }
    std::string base = saveFolderPath();
    if (speedrun::isActive()) {
        base = join(join(base, "speedrun"), speedrunCategoryFolder());
    } else if (randomizer::isChosenForNewRun()) {
        base = joinPath(base, "randomizer");
    }
    return joinPath(base, slot == 0 ? kSlotAName : "card1");
}

bool ensureSlotDir(std::int32_t slot) {
    if (slot != 0 && slot != 1) return false;
    return platform::createDirectories(slotFolder(slot));
}

bool ensureSlotADir() { return ensureSlotDir(0); }
bool ensureSlotBDir() { return ensureSlotDir(1); }

std::string speedrunFolder() {
    const std::string folder = joinPath(saveFolderPath(), "speedrun");
    platform::createDirectories(folder);
    return folder;
}

std::string raceSnapshotFolder() {
    return joinPath(joinPath(joinPath(saveFolderPath(), "speedrun"), "5-parts"), "race");
}

std::string fivePartsCardFolder() {
    return joinPath(joinPath(joinPath(saveFolderPath(), "speedrun"), "5-parts"), kSlotAName);
}

std::string speedrunCardFolder() { return joinPath(joinPath(saveFolderPath(), "speedrun"), kSlotAName); }

std::string cardSetName(std::int32_t day) {
    const char* category = speedrun::category() == kLowCountCategory ? "low-budlet" : "all-parts";
    return joinPath(joinPath(joinPath(joinPath(saveFolderPath(), "speedrun"), "practice"), category),
                    "day" + std::to_string(day));
}

void clearRaceSnapshot() { platform::removeTree(raceSnapshotFolder()); }
void clearPracticeDay(std::int32_t day) { platform::removeTree(cardSetName(day)); }

bool restoreRaceSnapshot() { return restoreSnapshot(raceSnapshotFolder(), fivePartsCardFolder()); }
bool restorePracticeDay(std::int32_t day) { return restoreSnapshot(cardSetName(day), speedrunCardFolder()); }

}  // namespace ambrel::card
