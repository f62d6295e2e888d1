#pragma once
// The console's memory-card calls over host files: a card is a slot folder, a card file is a
// host file of (almost) the same name in it, and its 108-byte status record lives in a ".meta_"
// sidecar beside it. Every call is synchronous and answers the card library's result codes.
// Calls are made by the memory-card worker thread, or by the main thread while it is idle.
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel::card {

constexpr std::uint32_t kCardCapacity = 16777216;  // 16 MiB
constexpr std::uint32_t kSectorSize = 8192;
constexpr int kMaxFiles = 127;
constexpr int kMaxNameLength = 31;  // bytes of a card file name, without its terminator

// Result codes of the card calls.
enum CardResult : std::int32_t {
    kCardReady = 0,
    kCardBusy = -1,
    kCardNoCard = -3,
    kCardNoFile = -4,
    kCardIoError = -5,
    kCardBroken = -6,
    kCardExist = -7,
    kCardInsufficientSpace = -9,
    kCardNoEntry = -11,
    kCardNameTooLong = -12,
    kCardEncoding = -13,
    kCardFatalError = -128,
};

// The status record of a card file, also the whole content of its sidecar (host byte order).
struct FileStatus {
    char name[32];
    std::uint32_t length;
    std::uint32_t time;  // seconds since 2000-01-01 00:00:00 UTC
    char gameCode[4];
    char makerCode[2];
    std::uint8_t bannerFormat;
    std::uint8_t padding;
    std::uint32_t iconAddress;
    std::uint16_t iconFormats;
    std::uint16_t iconSpeeds;
    std::uint32_t commentAddress;
    std::uint8_t reserved[44];
    std::uint32_t dataOffset;
};
static_assert(sizeof(FileStatus) == 108);

// An opened card file; it holds no host resource (read and write find the file again).
struct FileHandle {
    std::int32_t slot;
    std::int32_t fileNumber;
    std::int32_t position;
    std::int32_t length;
    std::int16_t block;
};

// The host name of a card file name: up to its first zero byte, at most 32 bytes, '/' and '\'
// replaced by '_', "." and ".." prefixed with '_'.
std::string hostFileName(const char* name);
std::string filePath(std::int32_t slot, const std::string& hostName);
std::string statusSidecarPath(std::int32_t slot, const std::string& hostName);
// The card files of a slot, by unsigned byte order, at most 127: a file's number is its index.
std::vector<std::string> listFiles(std::int32_t slot);

FileStatus defaultStatus(std::int32_t slot, const std::string& hostName);
FileStatus readStatus(std::int32_t slot, const std::string& hostName);
bool writeStatus(std::int32_t slot, const std::string& hostName, const FileStatus& status);

std::int32_t checkSlot(std::int32_t slot);
std::int32_t checkSlotA();
std::int32_t unmountSlot(std::int32_t slot);
std::int32_t sectorSize(std::int32_t slot, std::uint32_t* size);
std::int32_t freeSpace(std::int32_t slot, std::int32_t* freeBytes, std::int32_t* freeEntries);
std::int32_t formatSlot(std::int32_t slot);
std::int32_t formatSlotA();
std::int32_t closeFile(FileHandle* handle);
// Writes a whole card file and its status, creating it or replacing the old one. The data goes
// through a hidden temporary and one atomic replace, so at every moment the card holds the old
// file or the new one, whole, and no half-written file is ever listed. Checks as a create does
// (name, free entry, free bytes). Takes from `status` what CARDSetStatus takes.
std::int32_t writeWholeFile(std::int32_t slot, const char* name, const FileStatus& status, const void* data);

}  // namespace ambrel::card

void CARDInit();
std::int32_t CARDMount(std::int32_t slot);
std::int32_t CARDMountAsync(std::int32_t slot = 0);  // always slot 0
std::int32_t CARDOpen(std::int32_t slot, const char* name, ambrel::card::FileHandle* handle);
std::int32_t CARDFastOpen(std::int32_t slot, std::int32_t fileNumber, ambrel::card::FileHandle* handle);
std::int32_t CARDGetStatus(std::int32_t slot, std::int32_t fileNumber, ambrel::card::FileStatus* status);
std::int32_t CARDSetStatus(std::int32_t slot, std::int32_t fileNumber, const ambrel::card::FileStatus* status);
std::int32_t CARDRead(ambrel::card::FileHandle* handle, void* buffer, std::int32_t length, std::int32_t offset);
std::int32_t CARDWrite(ambrel::card::FileHandle* handle, const void* buffer, std::int32_t length, std::int32_t offset);
std::int32_t CARDCreate(std::int32_t slot, const char* name, std::uint32_t size, ambrel::card::FileHandle* handle);
std::int32_t CARDFastDelete(std::int32_t slot, std::int32_t fileNumber);
std::int32_t CARDRename(std::int32_t slot, const char* oldName, const char* newName);
