/*
 * Puts the kept, unrepaired save image on disk before a save may replace its file, and answers
 * whether that save may go ahead. backupBeforeSave picks a name from the slot and day of the
 * pending repair, writes the image under a temporary name, reads it back and then moves it into
 * place. The shared repair state supplies the image and records success, so later saves pass
 * without a second copy until a new repair clears the mark.
 */
#include "game/port/progression/repair_backup.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "game/port/card/memory_card_folders.h"
#include "game/port/progression/repair_run.h"
#include "game/port/progression/repair_state.h"
#include "platform/files.h"

namespace pc::progression {

namespace fs = std::filesystem;

namespace {
constexpr char kBackupFolder[] = "progression-repair";
constexpr char kTemporaryPrefix[] = ".tmp_";
constexpr std::size_t kNameBufferSize = 48;

// The first backup of a day has no number: slot 1, day 5 gives slot1-day05.bin, then
// slot1-day05-2.bin up to slot1-day05-99.bin.
std::string backupName(std::int32_t slot, std::int32_t day, int number) {
    char name[kNameBufferSize];
    if (number == 1) {
        std::snprintf(name, sizeof name, "slot%d-day%02d.bin", slot, day);
    } else {
        std::snprintf(name, sizeof name, "slot%d-day%02d-%d.bin", slot, day, number);
    }
    return name;
}

// Returns false in every case, so a caller can log the reason and refuse the save in one
// statement.
bool refuse(const char* reason) {
    std::printf("[Repair] the backup could not be made (%s): the save is refused so the original stays\n", reason);
    std::fflush(stdout);
    return false;
}

// The path bytes are taken as UTF-8, and the error code overload reports a missing file as an
// empty result instead of throwing.
std::optional<std::int64_t> modifiedTime(const std::string& path) {
    std::error_code error;
    const auto time = fs::last_write_time(fs::path(std::u8string(path.begin(), path.end())), error);
    if (error) return std::nullopt;
    return time.time_since_epoch().count();
}

// The numbered name whose file was written longest ago; the first name, the state before any
// later backup of the day, is never given up.
std::string oldestNumberedName(const std::string& folder, std::int32_t slot, std::int32_t day) {
    std::string oldest;
    std::optional<std::int64_t> oldestTime;
    for (int number = 2; number <= kMaxBackupNumber; ++number) {
        const std::string name = backupName(slot, day, number);
        const std::optional<std::int64_t> time = modifiedTime(folder + "/" + name);
        // A name whose time cannot be read is handed out at once, without comparing the others.
        if (!time) return name;
        if (!oldestTime || *time < *oldestTime) {
            oldestTime = time;
            oldest = name;
        }
    }
    return oldest;
}
}  // namespace

std::string backupFolder() { return ambrel::card::slotFolder(0) + "/" + kBackupFolder; }

bool fileEquals(const std::string& path, const std::uint8_t* bytes, std::size_t length) {
    std::vector<std::uint8_t> content;
    if (!readFileBytes(path, content) || content.size() != length) return false;
    // The length test comes first because the pointers may be null when there is nothing to
    // compare.
    return length == 0 || std::memcmp(content.data(), bytes, length) == 0;
}

bool backupBeforeSave() {
    RepairState& state = repairState();
    if (!state.pendingNotice || state.backupDone) return true;
    if (state.keptImage.empty()) return refuse("no save image to back up");
    const std::string folder = backupFolder();
    if (!ambrel::platform::createDirectories(folder) || !ambrel::platform::directoryExists(folder)) {
        return refuse("cannot create the backup folder");
    }
    const std::uint8_t* image = state.keptImage.data();
    const std::size_t size = state.keptImage.size();
    std::string target;
    for (int number = 1; number <= kMaxBackupNumber && target.empty(); ++number) {
        const std::string name = backupName(state.noticeSlot, state.noticeDay, number);
        const std::string path = folder + "/" + name;
        if (!ambrel::platform::fileExists(path)) {
            target = name;
        } else if (fileEquals(path, image, size)) {
            // An equal image is already stored, for example from an earlier repair of the same
            // load, so no further name is used up.
            state.backupDone = true;
            state.backupPath = path;
            return true;
        }
    }
    if (target.empty()) {
        // Every name of the day is taken: the oldest numbered backup gives way, so that saving is
        // never blocked for the rest of the day.
        target = oldestNumberedName(folder, state.noticeSlot, state.noticeDay);
        std::printf("[Repair] all backup names of slot %d day %02d are taken; replacing the oldest, %s\n",
                    state.noticeSlot, state.noticeDay, target.c_str());
    }
    // The final name is touched last: a failed write or check leaves an older backup under that
    // name as it was.
    const std::string temporary = folder + "/" + kTemporaryPrefix + target;
    if (!ambrel::platform::writeFile(temporary, image, size)) {
        ambrel::platform::removeFile(temporary);
        return refuse("cannot write the backup");
    }
    if (!fileEquals(temporary, image, size)) {
        ambrel::platform::removeFile(temporary);
        return refuse("the backup did not read back identical");
    }
    const std::string path = folder + "/" + target;
    if (!ambrel::platform::moveReplacing(temporary, path)) {
        ambrel::platform::removeFile(temporary);
        return refuse("cannot move the backup into place");
    }
    // Set after the move has succeeded; from here on the early return above lets saves through.
    state.backupDone = true;
    state.backupPath = path;
    return true;
}

}  // namespace pc::progression
