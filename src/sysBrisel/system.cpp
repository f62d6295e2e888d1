/*
 * Opens a disc file by path and returns a buffered stream layered over the disc stream. Both
 * streams, their names and the read buffer are shared and reused, so the caller does not own the
 * result, and opening another file redirects a pointer obtained earlier.
 */
#include "src/sysBrisel/system.h"

#include <cstdio>
#include <cstring>

#include "src/sysBrisel/buffered_input_stream.h"
#include "src/sysBrisel/dvd_stream.h"
#include "src/sysBrisel/log_stream.h"
#include "src/sysBrisel/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"System"};

constexpr int kPathBufferSize = 256;  // full paths, with their zero
constexpr int kBufferAlignment = 32;  // disc transfers want 32-byte aligned buffers

// Only one file opened through System::openFile is read at a time: these are shared.
DVDStream sDiscStream;
BufferedInputStream sFileStream;
std::uint8_t* sFileReadBuffer = nullptr;
char sLastFile[kPathBufferSize];
char sFileStreamName[kPathBufferSize];

void copyBounded(char* to, const char* from) { std::snprintf(to, kPathBufferSize, "%s", from); }

}  // namespace

Stream* StdSystem::openFile(const char* path, bool withPrefix, bool) {
    char fullPath[kPathBufferSize];
    const int length = withPrefix
                           ? std::snprintf(fullPath, sizeof fullPath, "%s%s%s", pathPrefix, currentDirectory, path)
                           : std::snprintf(fullPath, sizeof fullPath, "%s", path);
    // snprintf returns the length it wanted to write, so 255 characters is the longest path that
    // fits with its zero.
    if (length < 0 || length >= kPathBufferSize) {
        kLog.print("path of %d characters is too long to open: %s\n", length, path);
        return nullptr;
    }

    // Counts attempts, failed ones included, unlike openFileCount, which is taken back on failure.
    ++openedFileCount;
    sDiscStream.opened = DVDOpen(fullPath, &sDiscStream.file);
    sDiscStream.fileLength = sDiscStream.opened ? static_cast<int>(sDiscStream.file.length) : 0;
    sDiscStream.position = 0;
    copyBounded(sLastFile, fullPath);
    // The name must outlive this call, so it points to the static copy, not to fullPath.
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
    // LogStream tests the flag when it flushes, not when it is written to.
    if (ambrel::gLogStream != nullptr) ambrel::gLogStream->flush();
    debugPrint = savedDebugPrint;

    if (sFileReadBuffer == nullptr) {
        // Adds one alignment unit and rounds up: 1000 gives 1056. The block is allocated once, so
        // fileBufferSize must not grow after the first successful open.
        const auto size = static_cast<std::size_t>(fileBufferSize + kBufferAlignment + kBufferAlignment - 1) &
                          ~static_cast<std::size_t>(kBufferAlignment - 1);
        sFileReadBuffer = static_cast<std::uint8_t*>(alloc(size));
    }
    copyBounded(sFileStreamName, path);
    sFileStream.init(sFileStreamName, sFileReadBuffer, fileBufferSize, &sDiscStream);
    return &sFileStream;
}
