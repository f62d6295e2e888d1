/*
 * Asks GitHub for the newest published release and decides whether it is newer than the running
 * launcher. runReleaseCheck lets queryLatestRelease fill local copies, then publishes them in the
 * shared ReleaseCheck under its lock. The query downloads the record to a cache file, parses it
 * and picks out the tag, title, notes and package link. Versions are compared as lists of numbers,
 * not as text.
 */
#include "launcher/services/release_check.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>

#include "game/shell/paths/game_folders.h"
#include "launcher/services/json_reader.h"
#include "platform/system_info.h"
#include "tools/common/download.h"

namespace budlet::launcher {
namespace fs = std::filesystem;

namespace {

constexpr const char* kReleaseApi = "https://api.github.com/repos/free-ambrel/ambrel/releases/latest";

// The hub's start-up check and the update flow's query share the cache file and its ".part": one
// query at a time, so neither renames or reads a file the other is still writing.
std::mutex& queryLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

std::string releaseRecordUrl() {
    const std::string over = ambrel::platform::getEnv("AMBREL_RELEASE_URL").value_or(std::string{});
    return over.empty() ? std::string(kReleaseApi) : over;
}

bool queryLatestRelease(ReleaseInfo& info, std::string& error) {
    const std::lock_guard<std::mutex> oneAtATime(queryLock());
    const fs::path folder = ambrel::paths::cacheFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path path = folder / "latest-release.json";
    std::string downloadError;
    if (!am::downloadToFile(releaseRecordUrl(), path, downloadError)) {
        error = "could not reach GitHub (" + downloadError + ")";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "GitHub sent an answer that could not be read";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    JsonValue record;
    JsonReader reader{text};
    if (!parseJsonValue(reader, record, 0) || record.kind != JsonKind::object) {
        error = "GitHub sent an answer that could not be read";
        return false;
    }
    // Reset only once the record has parsed: an earlier failure leaves the caller's info as it
    // was, a later one leaves what was read.
    info = ReleaseInfo{};
    info.version = jsonStringMember(record, "tag_name");
    info.title = jsonStringMember(record, "name");
    info.notes = jsonStringMember(record, "body");
    if (const JsonValue* assets = jsonMember(record, "assets"); assets && assets->kind == JsonKind::array) {
        for (const JsonValue& asset : assets->items) {
            // The first matching asset with a link wins; one whose link is empty does not end the
            // search.
            if (jsonStringMember(asset, "name") == kUpdatePackageName && info.packageUrl.empty()) {
                info.packageName = kUpdatePackageName;
                info.packageUrl = jsonStringMember(asset, "browser_download_url");
            }
        }
    }
    if (info.version.empty()) {
        error = "GitHub has no release yet";
        return false;
    }
    if (info.packageUrl.empty()) {
        error = std::string("the latest release has no ") + kUpdatePackageName;
        return false;
    }
    return true;
}

void runReleaseCheck(std::shared_ptr<ReleaseCheck> check) {
    ReleaseInfo info;
    std::string error;
    const bool found = queryLatestRelease(info, error);
    // Taken only after the query, so a reader of the check never waits on the network for the
    // lock. The info is stored even when the query failed, but updateAvailable is then false.
    std::lock_guard<std::mutex> guard(check->lock);
    check->info = info;
    check->updateAvailable = found && isNewerVersion(info.version, launcherVersion());
    check->done.store(true);
}

const char* launcherVersion() { return "1.3"; }

// Reads the first run of dotted numbers. "v1.10-rc2" gives 1 and 10: the "v" is skipped while the
// list is empty, the dot is passed over and the "-" ends the scan. Text without digits gives an
// empty list.
std::vector<std::int32_t> parseVersionNumbers(const std::string& text) {
    std::vector<std::int32_t> numbers;
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end) {
        const bool digit = *p >= '0' && *p <= '9';
        if (!digit) {
            if (numbers.empty() || *p == '.') {
                ++p;
                continue;
            }
            break;
        }
        char* after = nullptr;
        errno = 0;
        long value = std::strtol(p, &after, 10);
        // Where long has 64 bits a huge number would not fit the cast below, so it is capped at
        // 2147483647.
        if (value > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
        numbers.push_back(static_cast<std::int32_t>(value));
        p = after;
    }
    return numbers;
}

// The shorter list is padded with zeros, so "1.3.0" is not newer than "1.3". The first difference
// decides: "1.10" beats "1.3" because 10 > 3. A candidate without numbers is never newer.
bool isNewerVersion(const std::string& candidate, const std::string& current) {
    std::vector<std::int32_t> a = parseVersionNumbers(candidate);
    if (a.empty()) return false;
    std::vector<std::int32_t> b = parseVersionNumbers(current);
    const std::size_t n = std::max(a.size(), b.size());
    a.resize(n, 0);
    b.resize(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i] > b[i];
    }
    return false;
}

std::string formatByteSize(std::uint64_t bytes) {
    char text[40];
    if (bytes > 999'999'999ULL) {
        std::snprintf(text, sizeof text, "%.2f GB", static_cast<double>(bytes) / 1e9);
    } else if (bytes > 999'999ULL) {
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    } else {
        std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(bytes));
    }
    return text;
}

}  // namespace budlet::launcher
