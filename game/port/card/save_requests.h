#pragma once
// The save operations of the card screens: check the card and find the save file, read it into the
// card image, save the game into the spare play-state copy, save the preferences, copy and erase a
// file slot, repair a damaged file and finish a card access. They run on the main thread and post
// one request at a time to the memory-card worker; they never stop the game, but leave the card
// status or the card-error flag for the screens.
#include <cstdint>

#include "game/port/card/run_rules.h"
#include "game/port/card/save_layout.h"

namespace ambrel::card {

// The memory-card worker's request block, reached through the wiring place (the worker lives with
// the screens, above this layer).
struct CardRequestHooks {
    void (*post)(std::int32_t code, std::uint64_t argument, void* buffer, std::int32_t offset,
                 std::int32_t length) = nullptr;
    void (*wait)() = nullptr;
    bool (*idle)() = nullptr;
    std::int32_t (*result)() = nullptr;
};
void setCardRequestHooks(const CardRequestHooks& hooks);
const CardRequestHooks& cardRequestHooks();

// What a save needs of the running game and the run modes.
struct SaveHooks {
    std::int32_t (*currentDay)() = nullptr;
    // False in speedrun mode, permadeath or the speedrun challenge category: no day images.
    bool (*dayImagesAllowed)() = nullptr;
    void (*deleteQuickSaves)(std::int32_t slot) = nullptr;
};
void setSaveHooks(const SaveHooks& hooks);
const SaveHooks& saveHooks();

// Card status values kept for the screens.
enum CardStatus : std::int32_t {
    kStatusReady = 0,
    kStatusNoCard = -1,
    kStatusMountFailed = -2,
    kStatusNoSpace = -3,
    kStatusBroken = -4,
    kStatusEncoding = -5,
    kStatusSectorSize = -6,
    kStatusOther = -7,
    kStatusNoEntry = -8,
};

constexpr std::int32_t kNoSaveFile = -1;
constexpr std::int32_t kNoRoomForSaveFile = -2;

// The card state of the game flow.
struct CardCheckState {
    std::int32_t channel = -1;
    std::int32_t saveFileNumber = kNoSaveFile;
    std::int32_t leftoverFileNumber = -1;
    char saveFileName[32] = {};
    // The card holds a save file of the other edition under the save file's name; it is never
    // touched, so no default file is made over it.
    bool foreignSaveFile = false;
    std::int32_t requiredSize = static_cast<std::int32_t>(kSaveFileSize);
    std::int32_t cardStatus = kStatusReady;
    std::uint32_t scanFlags = 0;  // bit 0 header, bits 1-2 prefs copies, bits 3-6 play-state copies
    bool slotPresent[kFileSlots] = {};
    std::int32_t slotsPresent = 0;
    std::int32_t validPrefsCopies = 0;
    std::uint32_t sectorSize = kSectorSize;
    std::int32_t loadedSlot = 0;
    std::uint32_t loadedChecksum = 0;  // of the loaded file's current copy, refreshed by every save
    RunRules runRules;                 // of the running game, written into every saved copy
};
CardCheckState& cardCheck();

// The play-state header of the running game (20 bytes); the save sets its flag and day.
std::uint8_t* runningPlayState();

void unmountAndWait();
bool waitIdle();
bool mountSlotA();
// Renames every whole "~" file of this game whose plain name is not on the card to that name: the
// copy a safe write cut off before its rename left as the only one.
void recoverInterruptedWrites();
void findSaveFile();
// Reads the save file into the card image; answers the read's result (negative: image not read).
std::int32_t readSaveFile();
std::int32_t checkAndReadSave();
std::int32_t checkSave();
// Sets the scan flags, present slots and valid prefs copies from the card image.
void scanCardImage();
void writePrefsCopy(int index);
void savePrefs();
void writePlayCopy(int index);
void requestSave();
void saveGame();
// The file chosen at the card select becomes the loaded one: its copy is the current copy, and its
// slot and that copy's checksum tell the save screen whether the card still holds it.
void takeLoadedFile(std::int32_t slot, std::int32_t copy, std::uint32_t checksum);
// The day-over save: the running game into spare copy `spareCopy` (1-4) as file slot `slot`. True
// when the save reached the card; false (card-error flag raised) when refused or failed.
bool saveDay(std::int32_t slot, std::int32_t spareCopy);
void eraseSlot(const SaveSlotSummary& summary);
// Copies the source slot's current copy into the spare for the target slot (the file-select copy).
void copySlot(const SaveSlotSummary& source, std::int32_t targetSlot);
void repairCardFile();
// Builds a fresh file and starts creating it on the card; the caller finishes with waitIdle.
void makeDefaultFile();

}  // namespace ambrel::card
