// The file helpers that are the same on every host, over the host's own calls.
#include "platform/files.h"

#include <limits>
#include <utility>

#include "platform/host_files.h"

namespace ambrel::platform {

std::optional<std::string> readTextFile(const std::string& path) {
    auto bytes = readFile(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

BoundedRead readRegularFile(const std::string& path, std::size_t maxSize) {
    BoundedRead result;
    // One byte past the limit tells a file that is too large from one that just fits.
    const std::size_t limit = maxSize < std::numeric_limits<std::size_t>::max() ? maxSize + 1 : maxSize;
    std::string data;
    result.status = host::readRegularUpTo(path, limit, data);
    if (result.status != BoundedReadStatus::ok) return result;
    if (data.size() > maxSize) {
        result.status = BoundedReadStatus::tooLarge;
        return result;
    }
    result.text = std::move(data);
    return result;
}

}  // namespace ambrel::platform
