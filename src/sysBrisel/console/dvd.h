#pragma once
// Disc services over the extracted data folder "assets/", rumble, whole-file replacement.
#include <cstdint>

#include "src/sysBrisel/console/pad_motor.h"

namespace ambrel::dvd {

// The console's file-info record, owned by the caller; its address identifies the open file.
struct FileInfo {
    std::uint32_t reserved = 0;  // cleared by open
    std::uint32_t length = 0;    // bytes, filled by open
};

struct DiskID {
    char gameCode[4];
    char makerCode[2];
    std::uint8_t diskNumber;
    std::uint8_t version;
    std::uint8_t streaming;
    std::uint8_t streamingBufferSize;
    std::uint8_t padding[22];
};
static_assert(sizeof(DiskID) == 32);

bool fastOpen(int entry, FileInfo* file);
int convertPathToEntrynum(const char* path);
int read(FileInfo* file, void* buffer, int length, int offset);
bool close(FileInfo* file);
const DiskID& getCurrentDiskID();
// Another edition's disc (the identifier must live as long as the process).
void setCurrentDiskID(const DiskID& id);

}  // namespace ambrel::dvd

void DVDInit();
// Opens "assets/<path>" (one leading '/' or '\\' dropped). Paths that would leave the data
// folder (a ".." part, an absolute or drive part) are refused like a missing file.
bool DVDOpen(const char* path, ambrel::dvd::FileInfo* file);
// Card files and other whole files are written through platform::replaceFile (temporary file,
// sync, atomic replace; a failed write keeps the old file).
