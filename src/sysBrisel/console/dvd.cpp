// The disc calls of the game mapped onto host files under "assets/".
#include "src/sysBrisel/console/dvd.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_handle.h"

namespace ambrel::dvd {

namespace {

constexpr const char* kDataFolder = "assets/";

// Host handles of the open records, keyed by the record's address.
using OpenFiles = std::map<const FileInfo*, platform::InputFile>;
OpenFiles& openFiles() {
    static OpenFiles table;
    return table;
}

// Entries of closed records kept for the next opens: a scene opened during a frame of the day
// then allocates no entry. A few are enough; the game holds few files open at once.
constexpr std::size_t kSpareEntries = 8;
std::vector<OpenFiles::node_type>& spareEntries() {
    static std::vector<OpenFiles::node_type> spares = [] {
        std::vector<OpenFiles::node_type> made;
        made.reserve(kSpareEntries);
        return made;
    }();
    return spares;
}

// The host path of a data file is built here, in room kept from the first open on the thread.
constexpr std::size_t kHostPathRoom = 256;
std::string& hostPathBuffer() {
    thread_local std::string buffer = [] {
        std::string made;
        made.reserve(kHostPathRoom);
        return made;
    }();
    return buffer;
}

// Paths handed out as entry numbers; entries are never removed.
std::vector<std::string>& knownFiles() {
    static std::vector<std::string> table;
    return table;
}

// Game code "XQBE", maker code "7K", disc 0, version 1, no streaming.
constexpr DiskID kDiskID = {{'X', 'Q', 'B', 'E'}, {'7', 'K'}, 0, 1, 0, 0, {}};
const DiskID* gCurrentDiskID = &kDiskID;

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The data names a file inside the data folder: no root, no drive, no step up.
bool staysInsideDataFolder(std::string_view path) {
    if (!path.empty() && isSeparator(path.front())) return false;
    if (path.size() >= 2 && path[1] == ':') return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

bool fastOpen(int entry, FileInfo* file) {
    const auto& known = knownFiles();
    if (entry < 0 || static_cast<std::size_t>(entry) >= known.size()) return false;
    return DVDOpen(known[static_cast<std::size_t>(entry)].c_str(), file);
}

int convertPathToEntrynum(const char* path) {
    if (path == nullptr) throw std::logic_error("convertPathToEntrynum: null path");
    auto& known = knownFiles();
    known.emplace_back(path);
    return static_cast<int>(known.size() - 1);
}

int read(FileInfo* file, void* buffer, int length, int offset) {
    const auto found = openFiles().find(file);
    if (found == openFiles().end()) return -1;
    if (length <= 0) return length;
    std::size_t got = 0;
    if (offset >= 0) {
        got = found->second.readAt(static_cast<std::uint64_t>(offset), buffer, static_cast<std::size_t>(length));
    }
    // A read past the end of the file succeeds with zeros.
    std::memset(static_cast<unsigned char*>(buffer) + got, 0, static_cast<std::size_t>(length) - got);
    return length;
}

bool close(FileInfo* file) {
    const auto found = openFiles().find(file);
    if (found == openFiles().end()) return false;
    auto entry = openFiles().extract(found);
    entry.mapped().close();
    if (spareEntries().size() < kSpareEntries) spareEntries().push_back(std::move(entry));
    return true;
}

const DiskID& getCurrentDiskID() { return *gCurrentDiskID; }

void setCurrentDiskID(const DiskID& id) { gCurrentDiskID = &id; }

}  // namespace ambrel::dvd

void DVDInit() { std::printf("[PC Port] DVDInit() - DVD subsystem initialized\n"); }

bool DVDOpen(const char* path, ambrel::dvd::FileInfo* file) {
    const char* relative = path;
    if (relative[0] == '\\' || relative[0] == '/') ++relative;
    std::string& hostPath = ambrel::dvd::hostPathBuffer();
    hostPath.assign(ambrel::dvd::kDataFolder);
    hostPath.append(relative);

    ambrel::platform::InputFile host;
    std::optional<std::uint64_t> size;
    if (ambrel::dvd::staysInsideDataFolder(relative) && host.open(hostPath)) size = host.size();
    if (!size) {
        std::printf("[PC Port] DVDOpen(\"%s\") -> FAILED to open %s\n", path, hostPath.c_str());
        return false;
    }
    file->reserved = 0;
    file->length = static_cast<std::uint32_t>(*size);
    auto& table = ambrel::dvd::openFiles();
    if (const auto found = table.find(file); found != table.end()) {
        found->second = std::move(host);  // an earlier handle of the record is closed
    } else if (auto& spares = ambrel::dvd::spareEntries(); !spares.empty()) {
        auto entry = std::move(spares.back());
        spares.pop_back();
        entry.key() = file;
        entry.mapped() = std::move(host);
        table.insert(std::move(entry));
    } else {
        table.emplace(file, std::move(host));
    }
    std::printf("[PC Port] DVDOpen(\"%s\") -> OK, size = %u\n", path, static_cast<unsigned>(file->length));
    return true;
}
