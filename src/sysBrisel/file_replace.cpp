// Whole-file replacement: the card files are written so that a failed write never damages them.
#include "platform/file_handle.h"
#include "platform/files.h"
#include "src/sysBrisel/dvd.h"

bool writeFileReplacing(const char* target, const char* temporary, const void* data, std::uint32_t length) {
    ambrel::platform::OutputFile out;
    bool written = out.create(temporary);
    if (written && length != 0) written = out.write(data, length);
    if (written) written = out.sync();
    const bool closed = out.close();
    if (!written || !closed) {
        ambrel::platform::removeFile(temporary);
        return false;
    }
    // The host layer replaces an existing target atomically and moves onto a missing one.
    if (!ambrel::platform::moveReplacing(temporary, target)) {
        ambrel::platform::removeFile(temporary);
        return false;
    }
    return true;
}
