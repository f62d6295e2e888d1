/*
 * Serves the console's memory-card calls from host folders: a slot is a folder, a card file is a
 * regular file in it, and its status lives in a sidecar file beside it. A file number is a
 * position in the sorted result of listFiles, worked out afresh by each call, so creating,
 * deleting or renaming a file can shift the numbers held in handles. Writes go through a temporary
 * name that listings skip, data first and sidecar second. Calls that return a card code pass it
 * through finishCall, while helpers such as countFree and openByNumber leave that to their
 * callers.
 */
#include "game/port/card/card_service.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "game/port/card/card_trace.h"
#include "game/port/card/memory_card_folders.h"
#include "platform/file_handle.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "src/sysBrisel/console/dvd.h"  // the running disc's codes

namespace ambrel::card {

namespace {

constexpr std::uint32_t kNoAddress = 0xFFFFFFFF;
constexpr std::size_t kHostNameLimit = 32;  // bytes kept of a card file name
constexpr const char* kSidecarPrefix = ".meta_";
constexpr const char* kTemporaryPrefix = ".tmp_";
// Seconds from 1970-01-01 to 2000-01-01, the card clock's epoch.
constexpr std::int64_t kCardEpochOffset = 946684800;

bool validSlot(std::int32_t slot) { return slot == 0 || slot == 1; }

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::uint32_t cardTimeNow() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count() - kCardEpochOffset;
    // Unix time 946684860 gives 60. A host clock set before 2000 gives 0, since a negative count
    // would wrap to a huge unsigned value.
    return seconds < 0 ? 0 : static_cast<std::uint32_t>(seconds);
}

void setName(FileStatus& status, const std::string& hostName) {
    // Clearing the whole field first leaves no old bytes behind a shorter name, and copying at
    // most size - 1 bytes keeps a terminating zero.
    std::memset(status.name, 0, sizeof status.name);
    std::memcpy(status.name, hostName.data(), std::min<std::size_t>(hostName.size(), sizeof status.name - 1));
}

std::uint32_t hostSize(std::int32_t slot, const std::string& hostName) {
    return static_cast<std::uint32_t>(platform::fileSize(filePath(slot, hostName)).value_or(0));
}

// The listed name of a file number, or null when the number is outside the listing.
bool nameOfNumber(std::int32_t slot, std::int32_t number, std::string& out) {
    const std::vector<std::string> files = listFiles(slot);
    if (number < 0 || number >= static_cast<std::int32_t>(files.size())) return false;
    out = files[static_cast<std::size_t>(number)];
    return true;
}

// The handle stores the number and not the name, so CARDRead and CARDWrite look the name up again
// through the listing.
void fillHandle(FileHandle* handle, std::int32_t slot, std::int32_t number, const std::string& hostName) {
    handle->slot = slot;
    handle->fileNumber = number;
    handle->position = 0;
    handle->length = static_cast<std::int32_t>(readStatus(slot, hostName).length);
    handle->block = 0;
}

std::int32_t openByNumber(std::int32_t slot, std::int32_t number, FileHandle* handle) {
    std::string hostName;
    if (handle == nullptr || !nameOfNumber(slot, number, hostName)) return kCardNoFile;
    fillHandle(handle, slot, number, hostName);
    return kCardReady;
}

// Free bytes and entries of a slot: only listed data files count, never sidecars or temporaries.
void countFree(std::int32_t slot, std::int32_t& freeBytes, std::int32_t& freeEntries) {
    const std::vector<std::string> files = listFiles(slot);
    std::uint64_t used = 0;
    for (const std::string& name : files) used += platform::fileSize(filePath(slot, name)).value_or(0);
    // The subtraction is unsigned, so a folder holding more than the capacity must be caught first
    // or the free space would come out wrong.
    freeBytes = used >= kCardCapacity ? 0 : static_cast<std::int32_t>(kCardCapacity - used);
    freeEntries = kMaxFiles - static_cast<std::int32_t>(files.size());
}

bool writeReplacing(const std::string& target, const std::string& temporary, const std::vector<std::uint8_t>& data) {
    return platform::replaceFileVia(target, temporary, data.data(), data.size());
}

}  // namespace

// Makes one path component of a card name, with separators and the two dot names replaced: "a/b"
// becomes "a_b" and ".." becomes "_..". Null gives an empty string.
std::string hostFileName(const char* name) {
    if (name == nullptr) return {};
    // strnlen stops at 32 bytes, so a name without a terminator is not read past them.
    std::string host(name, strnlen(name, kHostNameLimit));
    std::replace(host.begin(), host.end(), '/', '_');
    std::replace(host.begin(), host.end(), '\\', '_');
    if (host == "." || host == "..") host.insert(host.begin(), '_');
    return host;
}

std::string filePath(std::int32_t slot, const std::string& hostName) {
    return platform::joinPath(slotFolder(slot), hostName);
}

std::string statusSidecarPath(std::int32_t slot, const std::string& hostName) {
    return platform::joinPath(slotFolder(slot), kSidecarPrefix + hostName);
}

std::vector<std::string> listFiles(std::int32_t slot) {
    std::vector<std::string> files;
    if (!ensureSlotDir(slot)) return files;
    const std::string folder = slotFolder(slot);
    for (const std::string& name : platform::listDirectory(folder)) {
        if (startsWith(name, kSidecarPrefix) || startsWith(name, kTemporaryPrefix)) continue;
        if (!platform::fileExists(platform::joinPath(folder, name))) continue;  // regular files, through links
        files.push_back(name);
    }
    // std::string orders by unsigned bytes, a prefix before its longer names.
    std::sort(files.begin(), files.end());
    // The cut comes after the sort, so the same files are kept, under the same numbers, whatever
    // order the host lists the names in.
    if (files.size() > static_cast<std::size_t>(kMaxFiles)) files.resize(kMaxFiles);
    return files;
}

// The status of a file that has no sidecar: codes of the running disc, no icon or comment address,
// and dataOffset at the end of the data.
FileStatus defaultStatus(std::int32_t slot, const std::string& hostName) {
    FileStatus status{};
    setName(status, hostName);
    status.length = hostSize(slot, hostName);
    status.time = cardTimeNow();
    const dvd::DiskID& disc = dvd::getCurrentDiskID();
    std::memcpy(status.gameCode, disc.gameCode, sizeof status.gameCode);
    std::memcpy(status.makerCode, disc.makerCode, sizeof status.makerCode);
    status.iconAddress = kNoAddress;
    status.commentAddress = kNoAddress;
    status.dataOffset = status.length;
    return status;
}

FileStatus readStatus(std::int32_t slot, const std::string& hostName) {
    // The defaults stay in force unless a sidecar of the full size can be read, so a missing or
    // short one is no error.
    FileStatus status = defaultStatus(slot, hostName);
    platform::InputFile sidecar;
    FileStatus stored{};
    if (sidecar.open(statusSidecarPath(slot, hostName)) && sidecar.readAt(0, &stored, sizeof stored) == sizeof stored) {
        // A sidecar whose game code is all zeros takes both codes from the running disc.
        if (std::all_of(stored.gameCode, stored.gameCode + sizeof stored.gameCode, [](char c) { return c == 0; })) {
            std::memcpy(stored.gameCode, status.gameCode, sizeof stored.gameCode);
            std::memcpy(stored.makerCode, status.makerCode, sizeof stored.makerCode);
        }
        status = stored;
    }
    // Name and length come from the host file whatever the sidecar says, so a sidecar left from an
    // earlier state of the file cannot give a wrong length.
    setName(status, hostName);
    status.length = hostSize(slot, hostName);
    return status;
}

bool writeStatus(std::int32_t slot, const std::string& hostName, const FileStatus& status) {
    FileStatus copy = status;
    setName(copy, hostName);
    // The sidecar has a temporary of its own, ".tmp_.meta_save" for a file "save", so it does not
    // collide with ".tmp_save", the temporary of the data.
    const std::string temporary =
        platform::joinPath(slotFolder(slot), std::string(kTemporaryPrefix) + kSidecarPrefix + hostName);
    return platform::replaceFileVia(statusSidecarPath(slot, hostName), temporary, &copy, sizeof copy);
}

// A slot counts as holding a card when ensureSlotDir can give it a folder.
std::int32_t checkSlot(std::int32_t slot) { return finishCall(slot, ensureSlotDir(slot) ? kCardReady : kCardNoCard); }
std::int32_t checkSlotA() { return checkSlot(0); }
std::int32_t unmountSlot(std::int32_t slot) { return finishCall(slot, kCardReady); }

std::int32_t sectorSize(std::int32_t slot, std::uint32_t* size) {
    if (size != nullptr) *size = kSectorSize;
    return finishCall(slot, kCardReady);
}

std::int32_t freeSpace(std::int32_t slot, std::int32_t* freeBytes, std::int32_t* freeEntries) {
    std::int32_t bytes = 0;
    std::int32_t entries = 0;
    countFree(slot, bytes, entries);
    if (freeBytes != nullptr) *freeBytes = bytes;
    if (freeEntries != nullptr) *freeEntries = entries;
    return finishCall(slot, kCardReady);
}

std::int32_t formatSlot(std::int32_t slot) {
    if (!validSlot(slot)) return finishCall(slot, kCardNoCard);
    // Removes data files, sidecars and leftover temporaries together; the folder is then made
    // again so the slot is an empty card. The slot check above comes first because the removal
    // takes the whole tree.
    const bool removed = platform::removeTree(slotFolder(slot));
    ensureSlotDir(slot);
    return finishCall(slot, removed ? kCardReady : kCardIoError);
}

std::int32_t formatSlotA() { return formatSlot(0); }

// Creates or replaces a file and its status in one call. The checks run before the file is
// written, so a refusal leaves the old one as it was; status supplies the length of data and the
// icon, banner and comment fields.
std::int32_t writeWholeFile(std::int32_t slot, const char* name, const FileStatus& status, const void* data) {
    if (traceOn()) noteCallText("safeWrite", name);
    const std::string hostName = hostFileName(name);
    if (hostName.empty() || hostName.size() > static_cast<std::size_t>(kMaxNameLength)) {
        return finishCall(slot, kCardNameTooLong);
    }
    if (!ensureSlotDir(slot)) return finishCall(slot, kCardNoCard);
    const std::string path = filePath(slot, hostName);
    std::int32_t freeBytes = 0;
    std::int32_t freeEntries = 0;
    countFree(slot, freeBytes, freeEntries);
    const bool replacing = platform::fileExists(path);
    if (!replacing && freeEntries <= 0) return finishCall(slot, kCardNoEntry);
    const std::uint64_t oldSize = replacing ? hostSize(slot, hostName) : 0;
    // The space of the file being replaced counts as free: with 1000 bytes free and an old file of
    // 500, a length of 1400 passes and 1501 does not.
    if (static_cast<std::uint64_t>(freeBytes) + oldSize < status.length)
        return finishCall(slot, kCardInsufficientSpace);
    // Null data is accepted only for an empty file.
    if (status.length != 0 && data == nullptr) return finishCall(slot, kCardNoFile);

    const std::string temporary = platform::joinPath(slotFolder(slot), std::string(kTemporaryPrefix) + hostName);
    if (!platform::replaceFileVia(path, temporary, data, status.length)) return finishCall(slot, kCardIoError);
    // A replaced file keeps its codes and dataOffset; only the fields copied below follow the
    // caller's status.
    FileStatus stored = replacing ? readStatus(slot, hostName) : defaultStatus(slot, hostName);
    if (!replacing) stored.dataOffset = status.length;
    stored.length = status.length;
    stored.bannerFormat = status.bannerFormat;
    stored.iconAddress = status.iconAddress;
    stored.iconFormats = status.iconFormats;
    stored.iconSpeeds = status.iconSpeeds;
    stored.commentAddress = status.commentAddress;
    stored.time = cardTimeNow();
    return finishCall(slot, writeStatus(slot, hostName, stored) ? kCardReady : kCardIoError);
}

std::int32_t closeFile(FileHandle* handle) { return finishCall(handle != nullptr ? handle->slot : 0, kCardReady); }

}  // namespace ambrel::card

using namespace ambrel::card;

void CARDInit() {
    ensureSlotDir(0);
    const std::string folder = slotFolder(0);
    const std::string absolute = ambrel::platform::absolutePath(folder);
    std::printf("[PC Port] CARDInit() - persistent filesystem card: %s\n",
                absolute.empty() ? folder.c_str() : absolute.c_str());
}

std::int32_t CARDMount(std::int32_t slot) {
    noteCallText("CARDMount", nullptr);
    return finishCall(slot, ensureSlotDir(slot) ? kCardReady : kCardNoCard);
}

std::int32_t CARDMountAsync(std::int32_t) {
    noteCallText("CARDMountAsync", nullptr);
    return finishCall(0, ensureSlotDir(0) ? kCardReady : kCardNoCard);
}

std::int32_t CARDOpen(std::int32_t slot, const char* name, FileHandle* handle) {
    if (traceOn()) noteCallText("CARDOpen", name);
    const std::string hostName = hostFileName(name);
    const std::vector<std::string> files = listFiles(slot);
    // Both sides are host names here, so a card name with a slash matches the file that CARDCreate
    // made for it.
    const auto found = std::find(files.begin(), files.end(), hostName);
    if (found == files.end() || handle == nullptr) return finishCall(slot, kCardNoFile);
    fillHandle(handle, slot, static_cast<std::int32_t>(found - files.begin()), hostName);
    return finishCall(slot, kCardReady);
}

std::int32_t CARDFastOpen(std::int32_t slot, std::int32_t fileNumber, FileHandle* handle) {
    noteCallNumber("CARDFastOpen", fileNumber);
    return finishCall(slot, openByNumber(slot, fileNumber, handle));
}

std::int32_t CARDGetStatus(std::int32_t slot, std::int32_t fileNumber, FileStatus* status) {
    noteCallNumber("CARDGetStatus", fileNumber);
    std::string hostName;
    if (!nameOfNumber(slot, fileNumber, hostName)) return finishCall(slot, kCardNoFile);
    if (status != nullptr) *status = readStatus(slot, hostName);
    return finishCall(slot, kCardReady);
}

std::int32_t CARDSetStatus(std::int32_t slot, std::int32_t fileNumber, const FileStatus* status) {
    noteCallNumber("CARDSetStatus", fileNumber);
    std::string hostName;
    if (status == nullptr || !nameOfNumber(slot, fileNumber, hostName)) return finishCall(slot, kCardNoFile);
    // Starts from the stored status and takes only the banner, icon and comment fields from the
    // caller, so name, length, codes and dataOffset cannot be changed this way.
    FileStatus stored = readStatus(slot, hostName);
    stored.bannerFormat = status->bannerFormat;
    stored.iconAddress = status->iconAddress;
    stored.iconFormats = status->iconFormats;
    stored.iconSpeeds = status->iconSpeeds;
    stored.commentAddress = status->commentAddress;
    stored.time = cardTimeNow();
    return finishCall(slot, writeStatus(slot, hostName, stored) ? kCardReady : kCardIoError);
}

std::int32_t CARDRead(FileHandle* handle, void* buffer, std::int32_t length, std::int32_t offset) {
    const std::int32_t slot = handle != nullptr ? handle->slot : 0;
    noteCallNumber("CARDRead", handle != nullptr ? handle->fileNumber : -1);
    if (handle == nullptr || buffer == nullptr || length < 0 || offset < 0 || !validSlot(handle->slot)) {
        return finishCall(slot, kCardNoFile);
    }
    std::string hostName;
    if (!nameOfNumber(slot, handle->fileNumber, hostName)) return finishCall(slot, kCardNoFile);
    ambrel::platform::InputFile in;
    if (!in.open(filePath(slot, hostName))) return finishCall(slot, kCardIoError);
    // A read gives the full length or fails; reaching the end of the file early is an error and
    // leaves position as it was.
    if (length > 0 && in.readAt(static_cast<std::uint64_t>(offset), buffer, static_cast<std::size_t>(length)) !=
                          static_cast<std::size_t>(length)) {
        return finishCall(slot, kCardIoError);
    }
    // An empty read still checks the offset: in a file of 8192 bytes offset 8192 is accepted and
    // 8193 is not.
    if (length == 0) {
        const auto size = in.size();
        if (!size || *size < static_cast<std::uint64_t>(offset)) return finishCall(slot, kCardIoError);
    }
    handle->position = offset + length;
    setLastTransferSize(slot, length);
    return finishCall(slot, kCardReady);
}

// Loads the whole file, changes the bytes in memory and replaces the file through a temporary. The
// handle and the last transfer size are updated only after that replace has succeeded.
std::int32_t CARDWrite(FileHandle* handle, const void* buffer, std::int32_t length, std::int32_t offset) {
    const std::int32_t slot = handle != nullptr ? handle->slot : 0;
    noteCallNumber("CARDWrite", handle != nullptr ? handle->fileNumber : -1);
    if (handle == nullptr || buffer == nullptr || length < 0 || offset < 0 || !validSlot(handle->slot)) {
        return finishCall(slot, kCardNoFile);
    }
    std::string hostName;
    if (!nameOfNumber(slot, handle->fileNumber, hostName)) return finishCall(slot, kCardNoFile);
    // Added in 64 bits, as two large 32-bit values could overflow; the capacity check then bounds
    // how far the buffer below can grow.
    const std::uint64_t end = static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(length);
    if (end > kCardCapacity) return finishCall(slot, kCardInsufficientSpace);
    auto content = ambrel::platform::readFile(filePath(slot, hostName));
    if (!content) return finishCall(slot, kCardIoError);
    // Writing past the end grows the file: 512 bytes at offset 8192 of a 4096-byte file make it
    // 8704 long, with zeros from 4096 to 8191.
    if (content->size() < end) content->resize(static_cast<std::size_t>(end), 0);
    std::memcpy(content->data() + offset, buffer, static_cast<std::size_t>(length));
    const std::string temporary = ambrel::platform::joinPath(slotFolder(slot), std::string(".tmp_") + hostName);
    if (!writeReplacing(filePath(slot, hostName), temporary, *content)) return finishCall(slot, kCardIoError);
    handle->position = static_cast<std::int32_t>(end);
    // A write inside the file must not shorten the handle's length.
    handle->length = std::max(handle->length, static_cast<std::int32_t>(end));
    setLastTransferSize(slot, length);
    FileStatus status = readStatus(slot, hostName);
    status.length = static_cast<std::uint32_t>(handle->length);
    status.time = cardTimeNow();
    return finishCall(slot, writeStatus(slot, hostName, status) ? kCardReady : kCardIoError);
}

std::int32_t CARDCreate(std::int32_t slot, const char* name, std::uint32_t size, FileHandle* handle) {
    noteCallText("CARDCreate", name);
    const std::string hostName = hostFileName(name);
    if (hostName.empty() || hostName.size() > static_cast<std::size_t>(kMaxNameLength)) {
        return finishCall(slot, kCardNameTooLong);
    }
    if (!ensureSlotDir(slot)) return finishCall(slot, kCardNoCard);
    const std::string path = filePath(slot, hostName);
    // Also refuses a folder of that name, which listFiles would not show.
    if (ambrel::platform::pathExists(path)) return finishCall(slot, kCardExist);
    if (listFiles(slot).size() >= static_cast<std::size_t>(kMaxFiles)) return finishCall(slot, kCardNoEntry);
    // The free-space query is part of this call, not a traced call of its own.
    std::int32_t freeBytes = 0;
    std::int32_t freeEntries = 0;
    countFree(slot, freeBytes, freeEntries);
    if (static_cast<std::uint64_t>(freeBytes) < size) return finishCall(slot, kCardInsufficientSpace);
    // The file gets its full size at once, so its space counts as used from now on and reads
    // within it find zeros before the first write.
    const std::vector<std::uint8_t> zeros(size, 0);
    const std::string temporary = ambrel::platform::joinPath(slotFolder(slot), std::string(".tmp_") + hostName);
    if (!writeReplacing(path, temporary, zeros)) return finishCall(slot, kCardIoError);
    FileStatus status = defaultStatus(slot, hostName);
    status.length = size;
    status.dataOffset = size;
    if (!writeStatus(slot, hostName, status)) {
        // Takes the data file back, so a failed create leaves the name free for another try.
        ambrel::platform::removeFile(path);
        return finishCall(slot, kCardIoError);
    }
    return CARDOpen(slot, hostName.c_str(), handle);
}

std::int32_t CARDFastDelete(std::int32_t slot, std::int32_t fileNumber) {
    noteCallNumber("CARDFastDelete", fileNumber);
    std::string hostName;
    if (!nameOfNumber(slot, fileNumber, hostName)) return finishCall(slot, kCardNoFile);
    // The data goes first: without it the file is gone from the listing even if the sidecar stays
    // behind.
    if (!ambrel::platform::removeFile(filePath(slot, hostName))) return finishCall(slot, kCardIoError);
    const std::string sidecar = statusSidecarPath(slot, hostName);
    if (ambrel::platform::pathExists(sidecar) && !ambrel::platform::removeFile(sidecar)) {
        return finishCall(slot, kCardIoError);
    }
    return finishCall(slot, kCardReady);
}

std::int32_t CARDRename(std::int32_t slot, const char* oldName, const char* newName) {
    if (traceOn()) {
        const std::string text =
            std::string(oldName != nullptr ? oldName : "") + " -> " + (newName != nullptr ? newName : "");
        noteCallText("CARDRename", text.c_str());
    }
    const std::string from = hostFileName(oldName);
    const std::string to = hostFileName(newName);
    if (!ambrel::platform::fileExists(filePath(slot, from))) return finishCall(slot, kCardNoFile);
    if (ambrel::platform::pathExists(filePath(slot, to))) return finishCall(slot, kCardExist);
    // The data moves before the sidecar, so when this step fails the old name still has both.
    if (!ambrel::platform::renamePath(filePath(slot, from), filePath(slot, to))) return finishCall(slot, kCardIoError);
    bool sidecarMoved = true;
    if (ambrel::platform::pathExists(statusSidecarPath(slot, from))) {
        // An orphaned sidecar of the new name (from an earlier failed rename) is replaced.
        sidecarMoved = ambrel::platform::moveReplacing(statusSidecarPath(slot, from), statusSidecarPath(slot, to));
    }
    // Rewrites the sidecar because the one moved still holds the old name; readStatus puts in the
    // new one, and gives defaults when there was no sidecar.
    writeStatus(slot, to, readStatus(slot, to));
    return finishCall(slot, sidecarMoved ? kCardReady : kCardIoError);
}
