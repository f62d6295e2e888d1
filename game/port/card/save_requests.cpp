/*
 * Turns the card screens' operations into sequences of worker requests around one shared card
 * image: a copy is built and sealed in the image, its bytes are posted to the card, and the
 * outcome is read before the unmount. Checking goes first, because checkCard finds the file number
 * and sector size that later writes use. A save goes into the spare copy, so the slot's previous
 * save stays on the card meanwhile. saveCounters, cardCheck and the card-error flag carry state
 * between calls. Some operations return with their write still pending, and waitIdle or
 * unmountAndWait ends those.
 */
#include "game/port/card/save_requests.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/port/card/card_service.h"
#include "game/port/card/card_trace.h"
#include "game/port/card/game_state.h"
#include "game/port/card/memory_card.h"
#include "game/port/card/memory_card_folders.h"
#include "game/port/progression/day_images.h"
#include "game/port/progression/repair_backup.h"
#include "game/port/progression/repair_state.h"
#include "src/sysBrisel/console/dvd.h"
#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::card {

namespace {
// Request codes of the memory-card worker.
constexpr std::int32_t kMount = 1, kUnmount = 2, kDelete = 5, kRead = 6, kSafeWrite = 7, kOverwrite = 9;
constexpr std::size_t kSaveNameLength = 15;  // "Budlet dataFile"
constexpr char kGamePrefix[] = "Budlet";
constexpr char kTemporaryGamePrefix[] = "~Budlet";
constexpr char kTemporaryMark = '~';        // the name of a safe write's copy before its rename
constexpr std::uint32_t kCommentSize = 64;  // the card comment: two 32-byte lines
constexpr std::uint32_t kMaxSectorSize = 8192;
constexpr std::uint32_t kHeaderScanBit = 1u << 0;
constexpr int kPrefsScanShift = 1;
constexpr int kPlayScanShift = 3;

// Both tables start with null members, and each call through them here tests for null first.
// Without a worker, requests are dropped and result() reports no card.
CardRequestHooks g_requests;
SaveHooks g_saveHooks;

void log(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void setBusy(bool busy) {
    if (gsys != nullptr) gsys->memoryCardBusy.store(busy ? 1 : 0);
}

// The flag stays up until clearCardError. An operation clears it at its start and lets its steps
// raise it, so one failed step marks the whole operation as failed.
void raiseCardError() { cardErrorFlag().store(1); }
void clearCardError() { cardErrorFlag().store(0); }
bool cardErrorRaised() { return cardErrorFlag().load() != 0; }

// Posts without waiting, so `buffer` must stay valid and unchanged until the worker is done. The
// meaning of `argument` depends on the code: a file number for read, delete and overwrite, the
// address of a FileStatus for a safe write.
void post(std::int32_t code, std::uint64_t argument = 0, void* buffer = nullptr, std::int32_t offset = 0,
          std::int32_t length = 0) {
    if (g_requests.post != nullptr) g_requests.post(code, argument, buffer, offset, length);
}
void wait() {
    if (g_requests.wait != nullptr) g_requests.wait();
}
// No worker means no card: every request fails.
std::int32_t result() { return g_requests.result != nullptr ? g_requests.result() : kCardNoCard; }
std::int32_t postAndWait(std::int32_t code, std::uint64_t argument = 0, void* buffer = nullptr, std::int32_t offset = 0,
                         std::int32_t length = 0) {
    post(code, argument, buffer, offset, length);
    wait();
    return result();
}

// `spare` is one-based: 1 to 4 pass, while 0 (not set) is refused. A refusal also raises the card
// error and ends the busy state, so callers can simply return.
bool spareUsable(std::int32_t spare) {
    if (spare >= 1 && spare <= kPlayCopies) return true;
    std::printf("[PC Port] Refusing save with invalid backup slot %d\n", spare);
    std::fflush(stdout);
    raiseCardError();
    setBusy(false);
    return false;
}

std::int32_t pollWhileBusy(std::int32_t answer) {
    while (answer == kCardBusy) {
        os::yieldThread();
        answer = lastResult();
    }
    return answer;
}

// writePlayCopy only posts the overwrite, so the wait must come before its result is read. The
// result is read before the unmount, whose own result would replace it.
void writeSealedCopy(int index) {
    writePlayCopy(index);
    wait();
    if (result() < 0) raiseCardError();
    if (postAndWait(kUnmount) < -1) raiseCardError();
}
}  // namespace

void setCardRequestHooks(const CardRequestHooks& hooks) { g_requests = hooks; }
const CardRequestHooks& cardRequestHooks() { return g_requests; }
void setSaveHooks(const SaveHooks& hooks) { g_saveHooks = hooks; }
const SaveHooks& saveHooks() { return g_saveHooks; }

CardCheckState& cardCheck() {
    static CardCheckState state;
    return state;
}

std::uint8_t* runningPlayState() {
    static std::uint8_t header[kPlayStateHeaderSize];
    return header;
}

// The first wait lets a posted write finish before the unmount is posted. An unmount result of -1
// is tolerated here, and anything lower raises the card error.
void unmountAndWait() {
    wait();
    if (postAndWait(kUnmount) < -1) raiseCardError();
}

// Returns false at once while the worker is still busy, so a screen can ask again later. Once the
// worker is idle it unmounts the card and answers true, even if that unmount raised the card
// error.
bool waitIdle() {
    if (g_requests.idle != nullptr && !g_requests.idle()) return false;
    if (postAndWait(kUnmount) < -1) raiseCardError();
    return true;
}

bool mountSlotA() {
    CardCheckState& state = cardCheck();
    // Failures record their status for the screens here. Paths that fail after a successful mount
    // call unmountSlot first, so the card is not left mounted.
    const auto fail = [&state](std::int32_t status) {
        state.cardStatus = status;
        return false;
    };
    if (!ensureSlotADir()) {
        log("no card inserted!!!");
        return fail(kStatusNoCard);
    }
    // The host card answers at once; its answer is the mount's result.
    const std::int32_t mounted = pollWhileBusy(CARDMountAsync(0));
    if (mounted == kCardFatalError) return fail(kStatusMountFailed);
    if (mounted == kCardEncoding) {
        unmountSlot(0);
        return fail(kStatusEncoding);
    }
    if (mounted == kCardNoCard) return fail(kStatusNoCard);
    // A broken result is let through on purpose: the check that follows decides whether the card
    // is usable, and only a card still broken after it is refused.
    if (mounted != kCardReady && mounted != kCardBroken) return fail(kStatusOther);
    const std::int32_t checked = pollWhileBusy(checkSlotA());
    if (checked == kCardNoCard) return fail(kStatusNoCard);
    if (checked == kCardBroken) {
        unmountSlot(0);
        return fail(kStatusBroken);
    }
    if (checked != kCardReady) return fail(kStatusOther);
    std::uint32_t size = 0;
    // A size of 0 is no answer: every file length on the card is counted in sectors.
    if (sectorSize(0, &size) < 0 || size == 0) {
        unmountSlot(0);
        return fail(kStatusBroken);
    }
    // The file's blocks start at multiples of 0x2000. With sectors larger than 8192 bytes, blocks
    // that are rewritten separately would no longer start on sector boundaries.
    if (size > kMaxSectorSize) {
        unmountSlot(0);
        return fail(kStatusSectorSize);
    }
    state.sectorSize = size;
    return true;
}

namespace {
// Both codes must match byte for byte. A file with the same name but another game or maker code is
// therefore not this game's own.
bool ownFile(const FileStatus& status, const dvd::DiskID& disc) {
    return std::memcmp(status.gameCode, disc.gameCode, sizeof disc.gameCode) == 0 &&
           std::memcmp(status.makerCode, disc.makerCode, sizeof disc.makerCode) == 0;
}

// The name of a "~" file without its mark.
void plainName(const FileStatus& status, char (&plain)[sizeof FileStatus::name]) {
    // Clearing first keeps the result terminated, since one byte fewer than the array is copied:
    // "~Budlet dataFile" becomes "Budlet dataFile" with a zero in the last byte.
    std::memset(plain, 0, sizeof plain);
    std::memcpy(plain, status.name + 1, sizeof status.name - 1);
}

// A "~" file is left by a safe write cut off before its rename. Once its status was set (the
// comment lies inside the file) it is whole, and with the old file gone it is the only copy.
bool wholeInterruptedWrite(const FileStatus& status) {
    if (status.name[0] != kTemporaryMark) return false;
    // The first test keeps the unsigned subtraction from wrapping. For a length of 0x26000 the
    // highest comment address accepted is 0x25FC0, which leaves exactly 64 bytes for the comment.
    if (status.length < kCommentSize || status.length - kCommentSize < status.commentAddress) return false;
    char plain[sizeof status.name];
    plainName(status, plain);
    FileHandle handle{};
    return CARDOpen(0, plain, &handle) == kCardNoFile;
}
}  // namespace

void recoverInterruptedWrites() {
    const dvd::DiskID& disc = dvd::getCurrentDiskID();
    for (std::int32_t number = 0; number < kMaxFiles; ++number) {
        FileStatus status{};
        if (CARDGetStatus(0, number, &status) < 0) continue;
        if (!ownFile(status, disc) || !wholeInterruptedWrite(status)) continue;
        char plain[sizeof status.name];
        plainName(status, plain);
        // A failed rename leaves the file under its "~" name. findSaveFile repeats the wholeness
        // test, so such a file is not offered for deletion.
        if (CARDRename(0, status.name, plain) != kCardReady) continue;
        std::printf("[PC Port] recovered \"%s\" from an interrupted write\n", plain);
        std::fflush(stdout);
        // After a rename at number 4, the loop looks at 4 again. It cannot get stuck on the
        // renamed file, because that name no longer starts with the mark.
        --number;  // another file now has this number
    }
}

void findSaveFile() {
    CardCheckState& state = cardCheck();
    const dvd::DiskID& disc = dvd::getCurrentDiskID();
    state.foreignSaveFile = false;
    for (std::int32_t number = 0; number < kMaxFiles; ++number) {
        FileStatus status{};
        if (CARDGetStatus(0, number, &status) < 0) continue;
        // Compares the first 15 characters, so the end of the name is not checked.
        const bool isSaveName = std::strncmp(status.name, kSaveFileName, kSaveNameLength) == 0;
        if (!ownFile(status, disc)) {
            if (isSaveName) state.foreignSaveFile = true;
            continue;
        }
        if (isSaveName) {
            std::memcpy(state.saveFileName, status.name, sizeof state.saveFileName);
            state.saveFileNumber = number;
            return;
        }
        // A whole "~" file that could not be renamed is still the only copy: never a leftover.
        if (std::strncmp(status.name, kGamePrefix, sizeof kGamePrefix - 1) == 0 ||
            (std::strncmp(status.name, kTemporaryGamePrefix, sizeof kTemporaryGamePrefix - 1) == 0 &&
             !wholeInterruptedWrite(status))) {
            // A later match replaces an earlier one, so one leftover is remembered per search. The
            // search ends at the save file, so files with higher numbers are not considered.
            state.leftoverFileNumber = number;
        }
    }
}

std::int32_t readSaveFile() {
    CardCheckState& state = cardCheck();
    postAndWait(kMount);
    CARDGetStatus(0, state.saveFileNumber, &saveStatus());
    // Going through uint32 keeps a negative number from being sign-extended to 64 bits. The read's
    // result is kept in a variable because the unmount after it has a result of its own.
    const std::int32_t read =
        postAndWait(kRead, static_cast<std::uint64_t>(static_cast<std::uint32_t>(state.saveFileNumber)), cardImage(), 0,
                    static_cast<std::int32_t>(kSaveFileSize));
    postAndWait(kUnmount);
    return read;
}

namespace {
// Steps 1-2 of both checks; false when the card lacks room or failed.
bool checkCard(bool& mounted) {
    // Everything from an earlier check is reset before mounting, so a failed mount cannot leave an
    // old file number behind. On success with a save file the card is still mounted; on success
    // without one it has been unmounted and the file number stays kNoSaveFile.
    CardCheckState& state = cardCheck();
    state.cardStatus = kStatusReady;
    state.channel = -1;
    state.saveFileNumber = kNoSaveFile;
    state.leftoverFileNumber = -1;
    mounted = mountSlotA();
    if (!mounted) return false;
    state.channel = 0;
    recoverInterruptedWrites();
    findSaveFile();
    if (state.saveFileNumber != kNoSaveFile) {
        FileStatus status{};
        if (CARDGetStatus(0, state.saveFileNumber, &status) < 0 ||
            status.length != static_cast<std::uint32_t>(state.requiredSize)) {
            // A save file of another size is damaged: it is never read into the card image.
            unmountSlot(0);
            state.channel = -1;
            state.cardStatus = kStatusBroken;
            return false;
        }
        return true;
    }
    std::int32_t freeBytes = 0, freeEntries = 0;
    if (freeSpace(0, &freeBytes, &freeEntries) < 0) {
        unmountSlot(0);
        state.channel = -1;
        state.cardStatus = kStatusBroken;
        return false;
    }
    // A full directory is reported ahead of a lack of space when both apply. With the default
    // required size, 0x26000 or 155648 free bytes are just enough.
    if (freeEntries <= 0 || freeBytes < state.requiredSize) {
        unmountSlot(0);
        state.saveFileNumber = kNoRoomForSaveFile;
        state.cardStatus = freeEntries <= 0 ? kStatusNoEntry : kStatusNoSpace;
        return false;
    }
    unmountSlot(0);
    return true;
}
}  // namespace

std::int32_t checkAndReadSave() {
    bool mounted = false;
    if (!checkCard(mounted)) return cardCheck().cardStatus;
    // Without a save file the read is skipped and the status is still ready. Callers must
    // therefore test saveFileNumber as well before they use the card image as the file's contents.
    if (cardCheck().saveFileNumber >= 0 && readSaveFile() < 0) {
        // The card image would hold another file's bytes: nothing may read it as this file.
        cardCheck().cardStatus = kStatusBroken;
        return kStatusBroken;
    }
    cardCheck().cardStatus = kStatusReady;
    return kStatusReady;
}

std::int32_t checkSave() {
    bool mounted = false;
    if (!checkCard(mounted)) return cardCheck().cardStatus;
    CardCheckState& state = cardCheck();
    // The delete needs a mount of its own, because checkCard unmounts the card when it found no
    // save file.
    if (state.leftoverFileNumber >= 0) {
        postAndWait(kMount);
        postAndWait(kDelete, static_cast<std::uint64_t>(state.leftoverFileNumber));
        postAndWait(kUnmount);
    }
    return state.cardStatus;
}

void scanCardImage() {
    CardCheckState& state = cardCheck();
    state.scanFlags = headerBlockValid() ? kHeaderScanBit : 0;
    state.validPrefsCopies = 0;
    for (int i = 0; i < kPrefsCopies; ++i) {
        if (!prefsCopyValid(i)) continue;
        // Prefs copy 1 sets bit 2 and play copy 2 sets bit 5. A file with all seven blocks valid
        // gives 0x7F.
        state.scanFlags |= 1u << (kPrefsScanShift + i);
        ++state.validPrefsCopies;
    }
    state.slotsPresent = 0;
    for (bool& present : state.slotPresent) present = false;
    for (int k = 0; k < kPlayCopies; ++k) {
        if (!playCopyValid(k)) continue;
        state.scanFlags |= 1u << (kPlayScanShift + k);
        // Byte 1 of a play-state header is its file slot. Two valid copies of one slot count once,
        // and a valid copy with a slot byte of 3 or more sets its scan bit without counting as a
        // present slot.
        const std::uint8_t slot = playCopy(k)[1];
        if (slot < kFileSlots && !state.slotPresent[slot]) {
            state.slotPresent[slot] = true;
            ++state.slotsPresent;
        }
    }
}

void writePrefsCopy(int index) {
    // Copy 1 lies at 0x2000 + 0x2000 = 0x4000. The same offset serves as the position in the image
    // and in the file, because the image mirrors the file byte for byte.
    const std::uint32_t offset = kPrefsCopyOffset + kPrefsCopySize * static_cast<std::uint32_t>(index);
    postAndWait(kMount);
    postAndWait(kOverwrite, static_cast<std::uint64_t>(cardCheck().saveFileNumber), cardImage() + offset,
                static_cast<std::int32_t>(offset), static_cast<std::int32_t>(kPrefsCopySize));
    if (result() < 0) raiseCardError();
    if (postAndWait(kUnmount) < -1) raiseCardError();
}

void savePrefs() {
    clearCardError();
    setBusy(true);
    bool written = false;
    // This reads the whole file into the card image again, play-state copies included. It has to
    // come before buildPrefsCopy, or the read would overwrite the new preferences.
    if (checkAndReadSave() == kStatusReady && cardCheck().saveFileNumber >= 0) {
        const int newest = newestPrefsCopy();
        if (newest >= 0) {
            // The older or invalid copy is overwritten: with copy 0 newest, copy 1 is written. If
            // the write is cut off, the newest copy is still intact on the card.
            buildPrefsCopy(1 - newest);
            writePrefsCopy(1 - newest);
            written = true;
        }
    }
    // Preferences that never reached the card are a failed save for the screens.
    if (!written) raiseCardError();
    setBusy(false);
}

void writePlayCopy(int index) {
    // Index 2 gives 0x6000 + 2 * 0x8000 = 0x16000. The overwrite is only posted, so the image
    // bytes of this copy must not change until the caller or waitIdle has seen it finish.
    const std::uint32_t offset = kPlayCopyOffset + kPlayCopySize * static_cast<std::uint32_t>(index);
    postAndWait(kMount);
    post(kOverwrite, static_cast<std::uint64_t>(cardCheck().saveFileNumber), cardImage() + offset,
         static_cast<std::int32_t>(offset), static_cast<std::int32_t>(kPlayCopySize));
}

void requestSave() {
    // The spare is tested before the backup, so a save that is refused anyway makes no backup. A
    // failed backup stops the save before anything is written to the card.
    if (!spareUsable(saveCounters().spareCopy)) return;
    if (!pc::progression::backupBeforeSave()) {
        raiseCardError();
        setBusy(false);
        return;
    }
    saveGame();
}

void saveGame() {
    SaveCounters& counters = saveCounters();
    CardCheckState& state = cardCheck();
    const std::int32_t spare = counters.spareCopy;
    if (!spareUsable(spare)) return;
    clearCardError();
    std::uint8_t* header = runningPlayState();
    const GameStateHooks& game = gameStateHooks();
    // The running game's own header when a game is connected (its slot, course mask and totals).
    if (game.readPlayState != nullptr) runningHeader(header);
    // The flag and day are set in the header before it goes back to the game through
    // loadPlayState, so the running game and the written copy agree on them.
    header[0] = kPlaySaved;
    setBusy(true);
    if (g_saveHooks.currentDay != nullptr) header[2] = static_cast<std::uint8_t>(g_saveHooks.currentDay());
    if (game.loadPlayState != nullptr) game.loadPlayState(header);
    std::uint8_t* copy = playCopy(spare - 1);
    // The spare as the card holds it: a copy that does not reach the card must not stay in the
    // image sealed as the newest, where the next copy scan (the file select's) would take it.
    const std::vector<std::uint8_t> onCard(copy, copy + kPlayCopySize);
    if (!writeGameState(copy, header)) {
        // Nothing is written: the card keeps the previous save whole, and so does the image.
        std::copy(onCard.begin(), onCard.end(), copy);
        raiseCardError();
        setBusy(false);
        return;
    }
    writeRunRules(copy, game.currentRunRules != nullptr ? game.currentRunRules() : state.runRules);
    // Sealing comes last because the checksum covers the header, the game state and the run rules.
    // Any change to those bytes afterwards would make the copy invalid.
    sealPlayCopy(copy, counters.playSequence);
    // Checksum, slot and day are taken now, because savePrefs further down reads the file into the
    // image again and so refills the memory behind `copy`.
    const std::uint32_t checksum = blockChecksum(copy, kPlayWords);
    const std::uint8_t savedSlot = copy[1];
    const std::int32_t savedDay = copy[2];

    writeSealedCopy(spare - 1);
    if (cardErrorRaised()) {
        // The copy did not reach the card: nothing counts as saved, the slot keeps its copy.
        std::copy(onCard.begin(), onCard.end(), copy);
        setBusy(false);
        return;
    }
    // The day image follows the card, never the other way round.
    if (g_saveHooks.dayImagesAllowed == nullptr || g_saveHooks.dayImagesAllowed()) {
        saveslot::writeDayImage(savedSlot, savedDay, copy);
    }
    // savePrefs clears the card error and the busy state itself, so busy is set again after it.
    // From here on the flag tells about the preferences; the play-state copy is already on the
    // card.
    savePrefs();
    setBusy(true);
    state.loadedChecksum = checksum;
    ++counters.playSequence;
    setBusy(false);
    counters.fileLoaded = true;
    // The two copies trade places: with current 2 and spare 3, copy 3 becomes current and copy 2
    // the next spare, so the save just made is not the next one overwritten.
    const std::int32_t previous = counters.currentCopy;
    counters.currentCopy = spare;
    counters.spareCopy = previous;
    if (!cardErrorRaised()) {
        pc::progression::RepairState& repair = pc::progression::repairState();
        repair.pendingNotice = false;
        // Kept only when the preferences were saved too. The bytes come from the image that
        // savePrefs has just read back from the card.
        repair.keptImage.assign(copy, copy + kPlayCopySize);
    }
    // With no current copy before this save, the swap has put an unusable number into spareCopy.
    // The scan finds a real spare, and its summaries are not needed here.
    if (previous < 1 || previous > kPlayCopies) {
        SaveSlotSummary scratch[kSummaryCount];
        loadBestSave(scratch);
    }
}

void takeLoadedFile(std::int32_t slot, std::int32_t copy, std::uint32_t checksum) {
    SaveCounters& counters = saveCounters();
    // Without this the swap after the next save would make another file's newest copy the spare.
    counters.currentCopy = copy >= 0 && copy < kPlayCopies ? copy + 1 : 0;
    counters.fileLoaded = true;
    cardCheck().loadedSlot = slot;
    cardCheck().loadedChecksum = checksum;
}

bool saveDay(std::int32_t slot, std::int32_t spareCopy) {
    const GameStateHooks& game = gameStateHooks();
    if (game.readPlayState != nullptr && game.loadPlayState != nullptr) {
        // The game's file becomes the slot chosen on the save screen.
        std::uint8_t header[kPlayStateHeaderSize];
        // The slot has to go through the game, because saveGame fetches the game's header again
        // and would overwrite a slot set only in runningPlayState.
        runningHeader(header);
        header[1] = static_cast<std::uint8_t>(slot);
        game.loadPlayState(header);
    } else {
        runningPlayState()[1] = static_cast<std::uint8_t>(slot);
    }
    saveCounters().spareCopy = spareCopy;
    clearCardError();
    requestSave();
    return !cardErrorRaised();
}

// A slot is erased by sealing a fresh header for it into the spare, which then outranks the slot's
// old copy by sequence number. The old copy itself is not touched. The write is still pending on
// return, and waitIdle finishes the access.
void eraseSlot(const SaveSlotSummary& summary) {
    std::printf("wants to delete file %d\n", summary.copy + 1);
    clearCardError();
    setBusy(true);
    const std::int32_t spare = saveCounters().spareCopy;
    if (!spareUsable(spare)) return;
    std::uint8_t* copy = playCopy(spare - 1);
    std::uint8_t header[kPlayStateHeaderSize];
    writeFreshHeader(header, summary.slot);
    writeGameState(copy, header);  // a fresh header carries no sections
    clearRunRules(copy);
    sealPlayCopy(copy, saveCounters().playSequence);
    writePlayCopy(spare - 1);
    setBusy(false);
    saveslot::deleteDays(summary.slot);
    if (g_saveHooks.deleteQuickSaves != nullptr) g_saveHooks.deleteQuickSaves(summary.slot);
}

void copySlot(const SaveSlotSummary& source, std::int32_t targetSlot) {
    const std::int32_t spare = saveCounters().spareCopy;
    std::printf("wants to copy from file %d to %d\n", source.copy + 1, spare);
    std::printf("wants to copy game file %d to %d\n", source.slot + 1, targetSlot + 1);
    clearCardError();
    setBusy(true);
    // `source.copy` is zero-based and `spare` one-based: copy 1 with spare 4 copies index 1 to
    // index 3. A source that is itself the spare is refused, since it would be copied onto itself.
    if (!spareUsable(spare) || source.copy < 0 || source.copy >= kPlayCopies || source.copy == spare - 1) {
        raiseCardError();
        setBusy(false);
        return;
    }
    std::uint8_t* copy = playCopy(spare - 1);
    std::memcpy(copy, playCopy(source.copy), kPlayCopySize);
    // Flag and slot are changed before sealing, since the checksum covers both. The new seal also
    // replaces the sequence number brought along from the source.
    copy[0] = kPlaySaved;
    copy[1] = static_cast<std::uint8_t>(targetSlot);
    sealPlayCopy(copy, saveCounters().playSequence);
    writePlayCopy(spare - 1);
    setBusy(false);
    saveslot::copyDays(source.slot, targetSlot);
    if (g_saveHooks.deleteQuickSaves != nullptr) g_saveHooks.deleteQuickSaves(targetSlot);
}

void repairCardFile() {
    CardCheckState& state = cardCheck();
    clearCardError();
    // Relies on the flags and counts left by scanCardImage, so that must have run on the current
    // image. Blocks found valid are not rewritten.
    if ((state.scanFlags & kHeaderScanBit) == 0) {
        saveStatus() = FileStatus{};
        saveStatus().length = fileLengthFor(state.sectorSize);
        buildHeaderBlock();
        postAndWait(kMount);
        postAndWait(kOverwrite, static_cast<std::uint64_t>(state.saveFileNumber), cardImage(), 0,
                    static_cast<std::int32_t>(kHeaderBlockSize));
        unmountAndWait();
    }
    if (state.validPrefsCopies == 0) {
        saveCounters().prefsSequence = 0;
        buildPrefsCopy(0);
        writePrefsCopy(0);
    }
    // Each missing slot gets a fresh copy in a place whose checksum failed. If copies 0 and 1 are
    // valid and hold slots 0 and 2, copy 2 is rebuilt for slot 1 and copy 3 is left alone.
    std::int32_t missing = kFileSlots - state.slotsPresent;
    for (int k = 0; k < kPlayCopies && missing > 0; ++k) {
        if ((state.scanFlags & (1u << (kPlayScanShift + k))) != 0) continue;
        int slot = 0;
        while (slot < kFileSlots && state.slotPresent[slot]) ++slot;
        if (slot == kFileSlots) break;
        saveCounters().playSequence = 0;
        buildEmptyPlayCopy(slot, k);
        writePlayCopy(k);
        // Waits for the posted write and unmounts before the next round, because writePlayCopy
        // starts with a mount of its own.
        unmountAndWait();
        state.slotPresent[slot] = true;
        --missing;
    }
}

void makeDefaultFile() {
    log("*-----------------------------------------------------------*");
    if (cardCheck().foreignSaveFile) {
        // The card opens files by name only: a new file would replace the other edition's save. The
        // refusal is a failed write for the screens.
        log("[PC Port] the card holds another edition's save file; no new save file is made over it");
        cardCheck().cardStatus = kStatusOther;
        raiseCardError();
        return;
    }
    log("Making default file ....");
    clearCardError();
    setBusy(true);
    buildDefaultImage(cardCheck().sectorSize);
    postAndWait(kMount);
    // The worker gets the address of the shared status record and the image, and the function
    // returns without waiting. Neither may be changed until waitIdle answers true.
    post(kSafeWrite, reinterpret_cast<std::uintptr_t>(&saveStatus()), cardImage());
    cardCheck().cardStatus = kStatusReady;
    setBusy(false);
}

}  // namespace ambrel::card
