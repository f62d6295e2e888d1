// The file helpers that are the same on every host, over the host's own calls.
#include "platform/files.h"

#include <limits>
#include <mutex>
#include <set>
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

namespace {
using host::kTemporaryMark;

bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The process id in a replace temporary's name; nullopt for any other name.
std::optional<std::uint64_t> temporaryOwner(std::string_view name) {
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0) return std::nullopt;
    const std::string_view tail = name.substr(mark + kTemporaryMark.size());
    const std::size_t dash = tail.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view id = tail.substr(0, dash);
    // Longer than any process id: not one of ours.
    constexpr std::size_t kMostIdDigits = 19;
    if (!allDigits(id) || id.size() > kMostIdDigits || !allDigits(tail.substr(dash + 1))) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : id) value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}
}  // namespace

bool isReplaceTemporary(std::string_view name) { return temporaryOwner(name).has_value(); }

void removeReplaceLeftovers(const std::string& folder) {
    const std::uint64_t self = host::currentProcessId();
    for (const std::string& name : listDirectory(folder)) {
        const auto owner = temporaryOwner(name);
        // A running writer's temporary is moved over its target soon; this process's own are in use.
        if (!owner || *owner == self || host::processRunning(*owner)) continue;
        const std::string path = joinPath(folder, name);
        if (fileExists(path)) removeFile(path);
    }
}

std::optional<std::vector<std::string>> readDirectory(const std::string& path) {
    std::vector<std::string> names;
    if (!host::listInto(path, names)) return std::nullopt;
    return names;
}

std::vector<std::string> listDirectory(const std::string& path) {
    std::vector<std::string> names;
    host::listInto(path, names);
    return names;
}

namespace host {
void sweepLeftoversOnce(const std::string& path) {
    static std::mutex lock;
    static std::set<std::string> swept;
    const std::string folder = folderOf(path);
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (!swept.insert(folder).second) return;
    }
    removeReplaceLeftovers(folder);
}
}  // namespace host

}  // namespace ambrel::platform
