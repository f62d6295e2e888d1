#pragma once
// The launcher's look at its latest published release: one download of the release record into
// the cache folder, read back into a `ReleaseInfo`. Runs on worker threads only.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace budlet::launcher {

struct ReleaseInfo {
    std::string version;  // the release's tag as published
    std::string title;
    std::string packageUrl;
    std::string packageName;  // "ambrel-windows.zip" when set
    std::string notes;        // Markdown, line ends as written
};

// Shared between the hub and the check's thread: the thread fills `info` and `updateAvailable`
// under `lock` and sets `done` last.
struct ReleaseCheck {
    std::mutex lock;
    ReleaseInfo info;
    std::atomic<bool> done{false};
    bool updateAvailable = false;
};

inline constexpr const char* kUpdatePackageName = "ambrel-windows.zip";

// The address of the latest-release record; AMBREL_RELEASE_URL replaces it (test servers, mirrors).
std::string releaseRecordUrl();
// True when both the version and the package link were found; `info` holds whatever was read.
bool queryLatestRelease(ReleaseInfo& info, std::string& error);
void runReleaseCheck(std::shared_ptr<ReleaseCheck> check);

const char* launcherVersion();
std::vector<std::int32_t> parseVersionNumbers(const std::string& text);
bool isNewerVersion(const std::string& candidate, const std::string& current);
std::string formatByteSize(std::uint64_t bytes);

}  // namespace budlet::launcher
