/*
 * Gives folders and zip archives one way of looking up and reading files. The opening function
 * picks the source by whether the path is a directory. For a folder, the scan builds the entry
 * list that every later lookup, read and time check works from, so it must run first. File
 * contents are not kept: each read goes to the disk.
 */
#include "game/content/content_source.h"

#include <algorithm>

#include "game/content/zip_source.h"
#include "platform/file_handle.h"
#include "platform/file_tree.h"
#include "platform/files.h"

namespace ambrel::hdmodels {

void throwError(const std::string& message) { throw Error(message); }

std::string foldKey(const std::string& name) {
    std::string key = name;
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

// For the request "playere.dae" (11 bytes), the key "model/playere.dae" (17 bytes) gives at = 6
// and key[5] is '/', so it matches; "oldplayere.dae" gives at = 3 and key[2] is 'd', so it does
// not. The size test keeps at - 1 inside the key.
bool keyMatches(const std::string& key, const std::string& folded) {
    if (key == folded) return true;
    if (key.size() <= folded.size()) return false;
    const std::size_t at = key.size() - folded.size();
    return key[at - 1] == '/' && key.compare(at, folded.size(), folded) == 0;
}

std::int64_t modificationTime(const std::string& path) { return platform::lastWriteTicks(path).value_or(kOldestTime); }

bool DirSource::scan(const std::string& folder) {
    path_ = folder;
    entries_.clear();
    // A walk that fails part way (an unreadable folder, an item that vanished) keeps what it found.
    std::vector<std::string> files;
    if (auto whole = platform::listFilesBelow(folder, &files)) files = std::move(*whole);
    // Lookups return the first matching entry, so this order decides which of two files with the
    // same name in different folders is used.
    std::sort(files.begin(), files.end());  // the walk's own order differs between hosts
    for (const std::string& relative : files)
        entries_.push_back({foldKey(relative), platform::joinPath(folder, relative)});
    return !entries_.empty();
}

const DirSource::Entry* DirSource::find(const std::string& name) const {
    const std::string folded = foldKey(name);
    for (const Entry& entry : entries_) {
        if (keyMatches(entry.key, folded)) return &entry;
    }
    return nullptr;
}

bool DirSource::has(const std::string& name) const { return find(name) != nullptr; }

std::vector<std::uint8_t> DirSource::read(const std::string& name) const {
    const Entry* entry = find(name);
    if (entry == nullptr) throw Error("The folder is missing " + name + ".");
    auto bytes = platform::readFile(entry->path);
    // The list can be older than the disk: a file removed since the scan is still found by name
    // and fails here.
    if (!bytes) throw Error("Could not read " + entry->path + ".");
    return std::move(*bytes);
}

std::int64_t DirSource::newestTime() const {
    constexpr std::string_view kDae = ".dae";
    // Stays the smallest value when no .dae file is listed; no output is older than that, so
    // existing ones count as current.
    std::int64_t newest = kOldestTime;
    for (const Entry& entry : entries_) {
        if (entry.key.size() < kDae.size() || !entry.key.ends_with(kDae)) continue;
        newest = std::max(newest, modificationTime(entry.path));
    }
    return newest;
}

std::string DirSource::label() const {
    // Either separator ends the search, so "a/b/Duffo" gives "Duffo/".
    const std::size_t slash = path_.find_last_of("/\\");
    return (slash == std::string::npos ? path_ : path_.substr(slash + 1)) + "/";
}

std::unique_ptr<Source> openSource(const std::string& path, std::string* failure) {
    if (platform::directoryExists(path)) {
        auto folder = std::make_unique<DirSource>();
        if (folder->scan(path)) return folder;
        if (failure) *failure = "The folder is empty.";
        return nullptr;
    }
    auto zip = std::make_unique<ZipSource>();
    if (zip->open(path)) return zip;
    if (failure) *failure = zip->failure();
    return nullptr;
}

}  // namespace ambrel::hdmodels
