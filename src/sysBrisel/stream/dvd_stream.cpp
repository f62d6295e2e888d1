#include "src/sysBrisel/stream/dvd_stream.h"

#include <algorithm>

#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {
const ambrel::ModuleLog kLog{"System"};
constexpr int kDiscBusy = -1;  // the disc read's answer while the drive is busy: try again
}  // namespace

int DVDStream::openFileCount = 0;

void DVDStream::read(void* buffer, int length) {
    const int rounded = (length + kReadUnit - 1) & ~(kReadUnit - 1);
    gsys->bytesRead += rounded;
    // A file that is not open would answer "busy" for ever: count it as a read of nothing.
    int got = 0;
    if (opened) {
        do {
            got = ambrel::dvd::read(&file, buffer, rounded, position);
        } while (got == kDiscBusy);
    }
    if (got != rounded) kLog.error("Could not read expected amount, only got %d / %d bytes!\n", got, rounded);
    position += rounded;
}

void DVDStream::write(const void*, int) {}

int DVDStream::getPending() { return std::max(0, fileLength - position); }

void DVDStream::close() {
    --openFileCount;
    if (opened) {
        ambrel::dvd::close(&file);
        opened = false;
    }
}
