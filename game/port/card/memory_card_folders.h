#pragma once
// The save folder and the host folders that stand for the two memory-card slots. The slot
// folders follow the run mode (ordinary play, randomizer, speedrun categories) at every call, so
// the saves of different modes never mix. Paths are UTF-8.
#include <cstdint>
#include <string>

namespace ambrel::card {

// The save folder, fixed at its first use for the rest of the process (not made absolute).
std::string saveFolderPath();
// saveFolderPath made absolute against the working folder; quick saves lie in its "quicksave" subfolder.
std::string saveFolder();
// Decides the save folder: AMBREL_SAVE_DIR, the game folder's "save", a migrated older place, or
// the local application-data folder when the game folder cannot be written. `programFolder` may
// be empty (then the executable's folder is used); `log` prints the migration lines.
std::string resolveSaveFolder(const std::string& programFolder, bool log);
// The older save folder that resolveSaveFolder would copy into `gameFolder`'s "save" (the
// relative "save" for an empty folder), or empty when that folder already holds "card0" or no
// older folder holds one. Reads only.
std::string findLegacySaveDirectory(const std::string& gameFolder);
// Creates the folder and proves it writable with a small probe file that is removed again.
bool isWritableFolder(const std::string& folder);

// Card folder of the slot in the current run mode ("card0" for slot 0, "card1" for any other
// number); creates nothing.
std::string slotFolder(std::int32_t slot);
// While an object of this class lives, slotFolder on this thread answers the given folder of
// slot 0 instead of reading the run mode: the worker runs each request in the folder fixed
// when the request was posted, never reading the main thread's run-mode flags itself.
class FixedSlotFolder {
public:
    explicit FixedSlotFolder(std::string slot0Folder);
    ~FixedSlotFolder();
    FixedSlotFolder(const FixedSlotFolder&) = delete;
    FixedSlotFolder& operator=(const FixedSlotFolder&) = delete;

private:
    const std::string* previous_;
    std::string folder_;
};

// Creates the slot folder with its missing parents; false for a slot other than 0 and 1.
bool ensureSlotDir(std::int32_t slot);
bool ensureSlotADir();
bool ensureSlotBDir();

// save folder + "speedrun", created (a failure is ignored).
std::string speedrunFolder();
std::string raceSnapshotFolder();
std::string fivePartsCardFolder();
std::string speedrunCardFolder();
// The practice snapshot folder of a day for the current speedrun category.
std::string cardSetName(std::int32_t day);
void clearRaceSnapshot();
void clearPracticeDay(std::int32_t day);
// Copy a snapshot over its live card folder; false when there is no snapshot or the copy failed.
bool restoreRaceSnapshot();
bool restorePracticeDay(std::int32_t day);

// Forgets the resolved save folder so the next use resolves it again. For tests only.
void resetSaveFolderForTests();

}  // namespace ambrel::card
