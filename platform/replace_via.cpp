// Written once for both hosts on top of their file handles and replacing move.
#include "platform/file_handle.h"
#include "platform/files.h"

namespace ambrel::platform {

bool replaceFileVia(const std::string& path, const std::string& temporary, const void* data, std::size_t size) {
    OutputFile out;
    bool written = out.create(temporary);
    if (written && size != 0) written = out.write(data, size);
    if (written) written = out.sync();
    const bool closed = out.close();
    if (!written || !closed || !moveReplacing(temporary, path)) {
        removeFile(temporary);
        return false;
    }
    return true;
}

}  // namespace ambrel::platform
