// File opening and archives of the system object.
#include "src/sysBrisel/system/system.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "src/sysBrisel/stream/buffered_input_stream.h"
#include "src/sysBrisel/stream/dvd_stream.h"
#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"System"};

constexpr int kPathBufferSize = 256;          // full paths, with their zero
constexpr std::size_t kBufferAlignment = 32;  // disc transfers want 32-byte aligned buffers
constexpr int kArchiveChunk = 0x40000;        // bytes of an archive read at a time
constexpr int kDiscBusy = -1;                 // the disc read's answer while the drive is busy: try again

// Only one file opened through System::openFile is read at a time: these are shared.
DVDStream sDiscStream;
BufferedInputStream sFileStream;
char sLastFile[kPathBufferSize];
char sFileStreamName[kPathBufferSize];

void copyBounded(char* to, const char* from) { std::snprintf(to, kPathBufferSize, "%s", from); }

std::uint32_t roundUp32(std::uint32_t value) {
    return (value + std::uint32_t(kBufferAlignment) - 1) & ~std::uint32_t(kBufferAlignment - 1);
}

}  // namespace

void* StdSystem::allocAligned(std::size_t size) {
    const std::size_t padded = (size + kBufferAlignment + kBufferAlignment - 1) & ~(kBufferAlignment - 1);
    const auto at = reinterpret_cast<std::uintptr_t>(alloc(padded));
    return reinterpret_cast<void*>((at + kBufferAlignment - 1) & ~std::uintptr_t(kBufferAlignment - 1));
}

void StdSystem::makeFileReadBuffer() {
    if (fileReadBuffer == nullptr)
        fileReadBuffer = static_cast<std::uint8_t*>(allocAligned(std::size_t(fileBufferSize)));
}

Stream* StdSystem::openFile(const char*, bool, bool) { return nullptr; }
std::uint32_t StdSystem::aramStore(void*, std::uint32_t, std::uint32_t) { return 0; }
void StdSystem::aramFetch(std::uint32_t, void*, std::uint32_t) {}
int StdSystem::waitAramTransfer() { return 0; }
void StdSystem::aramFetchTexture(CacheTexture*) {}
void StdSystem::loadArchive(const char*, const char*) {}

System::~System() { delete servedStream; }

Stream* System::openFile(const char* path, bool withPrefix, bool) {
    // Its caller has closed the stream served before: callers never free what they open here.
    delete servedStream;
    servedStream = nullptr;
    if (withPrefix && virtualFileSource != nullptr) {
        if (RamStream* served = virtualFileSource(path)) {
            servedStream = served;
            return served;
        }
    }

    char fullPath[kPathBufferSize];
    const int length = withPrefix
                           ? std::snprintf(fullPath, sizeof fullPath, "%s%s%s", pathPrefix, currentDirectory, path)
                           : std::snprintf(fullPath, sizeof fullPath, "%s", path);
    if (length < 0 || length >= kPathBufferSize) {
        kLog.print("path of %d characters is too long to open: %s\n", length, path);
        return nullptr;
    }

    ++openedFileCount;
    sDiscStream.opened = DVDOpen(fullPath, &sDiscStream.file);
    sDiscStream.fileLength = sDiscStream.opened ? static_cast<int>(sDiscStream.file.length) : 0;
    sDiscStream.position = 0;
    copyBounded(sLastFile, fullPath);
    sDiscStream.name = sLastFile;

    ++DVDStream::openFileCount;
    if (!sDiscStream.opened) {
        --DVDStream::openFileCount;
        return nullptr;
    }

    // This line is always shown: force the flag and flush the line while it is forced.
    const int savedDebugPrint = debugPrint;
    debugPrint = 1;
    kLog.print("Opened file %s", fullPath);
    if (ambrel::gLogStream != nullptr) ambrel::gLogStream->flush();
    debugPrint = savedDebugPrint;

    makeFileReadBuffer();
    copyBounded(sFileStreamName, path);
    sFileStream.init(sFileStreamName, fileReadBuffer, fileBufferSize, &sDiscStream);
    return &sFileStream;
}

void System::loadArchive(const char* indexName, const char* archiveName) {
    ambrel::dvd::FileInfo archive;
    const bool opened = DVDOpen(archiveName, &archive);
    copyBounded(sLastFile, archiveName);
    if (!opened) {
        kLog.error(
            "The installed game data is incomplete.\n\nMissing archive: %s\nArchive index: %s\n\n"
            "Free Ambrel Launcher can repair the installation.\n",
            archiveName, indexName);
    }

    // The whole archive is booked: an archive that does not fit is refused rather than booked
    // at addresses outside the region.
    const std::uint32_t booked = roundUp32(archive.length);
    if (std::uint64_t(archiveRegion.cursor) + booked > std::uint64_t(archiveRegion.base) + archiveRegion.size) {
        ambrel::dvd::close(&archive);
        kLog.error("Cannot fit data into aram!\n");
    }
    const std::uint32_t address = archiveRegion.cursor;
    archiveRegion.cursor += booked;

    makeFileReadBuffer();
    const int chunkLimit = std::min(kArchiveChunk, fileBufferSize);
    for (std::uint32_t passed = 0; passed < archive.length;) {
        const int chunk = static_cast<int>(std::min<std::uint32_t>(std::uint32_t(chunkLimit), archive.length - passed));
        const int rounded = static_cast<int>(roundUp32(std::uint32_t(chunk)));
        bytesRead += rounded;
        int got;
        do {
            got = ambrel::dvd::read(&archive, fileReadBuffer, rounded, static_cast<int>(passed));
        } while (got == kDiscBusy);
        if (got != rounded) kLog.error("Could not read expected amount, only got %d / %d bytes!\n", got, rounded);
        aramStore(fileReadBuffer, std::uint32_t(chunk), address + passed);
        waitAramTransfer();
        passed += std::uint32_t(chunk);
    }
    ambrel::dvd::close(&archive);

    Stream* index = openFile(indexName, true, false);
    if (index == nullptr) return;
    index->readInt();  // not used
    const int count = index->readInt();
    constexpr int kEntryBytes = 12;  // offset, size and the name's length word
    CoreNode* const directory = currentDirectoryNode != nullptr ? currentDirectoryNode : &directoryRoot;
    for (int i = 0; i < count; ++i) {
        if (index->getPending() < kEntryBytes) {
            kLog.print("archive index %s is truncated: %d of %d entries are there\n", indexName, i, count);
            break;
        }
        const auto offset = static_cast<std::uint32_t>(index->readInt());
        const auto size = static_cast<std::uint32_t>(index->readInt());
        // The directory outlives every game heap: its entries keep names of their own.
        const char* read = index->readString();
        const std::size_t length = std::strlen(read);
        char* name = new char[length + 1];
        std::memcpy(name, read, length + 1);
        auto* entry = new DirEntry(name);
        entry->size = size;
        entry->address = address + offset;
        directory->add(entry);
    }
    index->close();
}

void System::clearArchiveState() {
    CoreNode* const directory = currentDirectoryNode != nullptr ? currentDirectoryNode : &directoryRoot;
    while (CoreNode* entry = directory->child) {
        entry->remove();
        delete[] entry->name;  // read by loadArchive as a new text
        delete static_cast<DirEntry*>(entry);
    }
    archiveRegion.cursor = archiveRegion.base;
}
