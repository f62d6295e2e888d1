/*
 * Looks for the game folder in the program file's own folder and then one level up, and settles
 * from the environment, the marker files and a write test whether settings live there.
 * decidePortableMode makes that whole decision; the portable, configuration and cache folder
 * functions call it again, directly or through one another, so a marker added or removed while the
 * program runs shows in the next call. userDataFolder is the place used when the decision is not
 * portable. The only state kept between calls is the write-test cache, guarded by its mutex, and
 * the counter for test file names.
 */
#include "game/shell/paths/game_folders.h"

#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>

#include "game/shell/paths/path_text.h"
#include "platform/system_info.h"

namespace ambrel::paths {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPortableMarker = "portable.txt";
constexpr std::string_view kPortableOffMarker = "portable-off.txt";
constexpr std::array<std::string_view, 3> kLauncherFiles = {"ambrel-launcher", "ambrel-launcher.exe",
                                                            "ambrel-launcher.real"};
constexpr std::array<std::string_view, 3> kAssetMarkers = {"assets/.budlet-assets", "budlet2/assets/.budlet2-assets",
                                                           "assets/.budlet2-assets"};
constexpr std::string_view kUserDataName = "Free Ambrel";
constexpr std::string_view kConfigName = "config";
constexpr std::string_view kCacheName = "cache";
constexpr std::string_view kTemporaryCacheName = "Free Ambrel cache";
constexpr std::string_view kWriteTestPrefix = ".ambrel-write-test-";
constexpr std::string_view kTranslocationMark = "/AppTranslocation/";

// Indexed by the number of a PortableReason, so the order must follow that enum and a new reason
// needs its sentence at the same position: reason 3, PortableOffFile, picks the fourth text.
constexpr std::array<const char*, 8> kReasonTexts = {
    "Settings are kept in the game folder, so they move with it.",
    "Settings are kept in the game folder because portable.txt is there. Delete portable.txt to choose here.",
    "Settings are kept in the game folder because AMBREL_PORTABLE=1 is set.",
    "Settings are kept in your user folder.",
    "Settings are kept in your user folder because AMBREL_PORTABLE=0 is set.",
    "Settings are kept in your user folder until the game is installed.",
    "The game folder is read-only, so settings are kept in your user folder. Move the game to a folder you own to "
    "keep them with it.",
    "macOS is running this copy from a temporary read-only location, so settings are kept in your user folder. Move "
    "the Free Ambrel folder (for example out of Downloads) and open it again.",
};

fs::path fixedName(std::string_view name) { return pathFromUtf8(name).value_or(fs::path{}); }

// portable-off.txt marks a game folder just as portable.txt does. Without it here, the search
// would pass over a folder that holds only that file, and decidePortableMode could not report
// PortableOffFile for it.
bool holdsGameFolderMark(const fs::path& folder) {
    return hasMarkerFile(folder, kPortableMarker) || hasMarkerFile(folder, kPortableOffMarker) ||
           isInstalledGameFolder(folder);
}

std::int32_t code(PortableReason reason) { return static_cast<std::int32_t>(reason); }

enum class PortableSwitch { Unset, On, Off };

// Letter case is ignored for ASCII letters only, so "ON" becomes "on" and gives On. Any other
// text, such as "2" or "1" with a blank after it, counts as Unset and leaves the choice to the
// marker files.
PortableSwitch readPortableSwitch() {
    auto value = platform::getEnv("AMBREL_PORTABLE");
    if (!value || value->empty()) return PortableSwitch::Unset;
    for (char& c : *value) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (*value == "1" || *value == "on" || *value == "yes" || *value == "true") return PortableSwitch::On;
    if (*value == "0" || *value == "off" || *value == "no" || *value == "false") return PortableSwitch::Off;
    return PortableSwitch::Unset;
}

// The local application-data folder of the user, before "Free Ambrel" is added.
std::string localAppDataText() {
#ifdef _WIN32
    // An unset variable becomes an empty string, which userDataFolder turns into an empty path.
    return platform::getEnv("LOCALAPPDATA").value_or(std::string{});
#else
    return platform::localAppDataDirectory();
#endif
}

// Outcomes of isWritableFolder by the folder's UTF-8 text. Two spellings of one folder are two
// keys and are tested separately.
struct WriteTestCache {
    std::mutex mutex;
    std::map<std::string, bool> outcomes;
};

WriteTestCache& writeTestCache() {
    static WriteTestCache cache;
    return cache;
}

std::atomic<std::uint32_t> writeTestCounter{0};

}  // namespace

fs::path executablePath() {
    auto value = platform::getEnv("AMBREL_EXECUTABLE_PATH");
    if (!value) value = platform::getEnv("BUDLET_EXECUTABLE_PATH");
    // A variable whose text cannot become a path gives an empty result; the host is not asked in
    // that case.
    if (value && !value->empty()) return pathFromHostText(*value).value_or(fs::path{});
    return pathFromHostText(platform::executablePath()).value_or(fs::path{});
}

fs::path userDataFolder() {
    const std::string base = localAppDataText();
    if (base.empty()) return {};
    const auto folder = pathFromHostText(base);
    if (!folder) return {};
    return *folder / fixedName(kUserDataName);
}

fs::path userDataFile(std::string_view name) {
    const fs::path folder = userDataFolder();
    const auto file = pathFromUtf8(name);
    if (folder.empty() || !file) return {};
    // An absolute name would replace the folder in this join, so callers pass plain relative
    // names.
    return folder / *file;
}

bool hasMarkerFile(const fs::path& folder, std::string_view name) {
    if (folder.empty()) return false;
    const auto file = pathFromUtf8(name);
    if (!file) return false;
    // With the error code, a folder that cannot be read counts as having no marker instead of
    // throwing.
    std::error_code error;
    return fs::is_regular_file(folder / *file, error);
}

// Both kinds of file are required, but one name out of each list is enough. A launcher without
// extracted assets is therefore not an installed game folder.
bool isInstalledGameFolder(const fs::path& folder) {
    if (folder.empty()) return false;
    bool launcher = false;
    for (auto name : kLauncherFiles) {
        if (hasMarkerFile(folder, name)) {
            launcher = true;
            break;
        }
    }
    if (!launcher) return false;
    for (auto name : kAssetMarkers) {
        if (hasMarkerFile(folder, name)) return true;
    }
    return false;
}

bool isWritableFolder(const fs::path& folder) {
    const auto key = utf8Text(folder);
    if (!key) return false;
    auto& cache = writeTestCache();
    // Held through the file test as well, so two threads asking about the same folder cannot both
    // run it; the second waits and finds the stored outcome.
    std::lock_guard lock(cache.mutex);
    if (auto found = cache.outcomes.find(*key); found != cache.outcomes.end()) return found->second;
    bool outcome = false;
    std::error_code error;
    // A path that is not an existing folder keeps the outcome false, and that answer is remembered
    // like any other.
    if (fs::is_directory(folder, error)) {
        const auto stamp =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        // The counter separates the tests of this process, and the time stamp makes a clash with
        // another process's file unlikely. That matters because the file is opened with trunc and
        // removed afterwards.
        const std::string name = std::string(kWriteTestPrefix) + std::to_string(writeTestCounter.fetch_add(1)) + "-" +
                                 std::to_string(static_cast<std::int64_t>(stamp));
        const fs::path file = folder / fixedName(name);
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << 'x';
            // The stream buffers the byte, so without the flush a full disk or a refused write
            // would not yet show in the stream state read on the next line.
            out.flush();
            outcome = static_cast<bool>(out);
        }
        // Runs after the inner block has closed the stream, since Windows normally refuses to
        // delete a file that is still open. A failed removal does not change the outcome.
        fs::remove(file, error);
    }
    cache.outcomes.emplace(*key, outcome);
    return outcome;
}

// Starts from the defaults "user folder" and NotInstalled. Each early return leaves userFolder at
// 1, and only the branch after the write test sets it to 0, so portable mode always means that the
// game folder passed that test.
PortableDecision decidePortableMode() {
    PortableDecision decision;
    const fs::path program = executablePath();
    const fs::path programFolder = program.empty() ? fs::path{} : program.parent_path();

    // The program's own folder wins over its parent. With the program in /games/fa/bin and
    // portable.txt in /games/fa, the first test fails and the second picks /games/fa. A root
    // folder is its own parent, which the comparison with programFolder excludes.
    if (!programFolder.empty() && holdsGameFolderMark(programFolder)) {
        decision.gameFolder = programFolder;
    } else if (const fs::path up = programFolder.parent_path();
               !up.empty() && up != programFolder && holdsGameFolderMark(up)) {
        decision.gameFolder = up;
    }

    switch (readPortableSwitch()) {
        case PortableSwitch::On:
            decision.reason = code(PortableReason::PortableEnvOn);
            // The switch needs no marker: the program's folder is then taken as the game folder.
            // Only an unknown program path makes the request fail, as NotInstalled.
            if (decision.gameFolder.empty()) decision.gameFolder = programFolder;
            if (decision.gameFolder.empty()) {
                decision.reason = code(PortableReason::NotInstalled);
                return decision;
            }
            break;
        case PortableSwitch::Off:
            decision.reason = code(PortableReason::PortableEnvOff);
            return decision;
        case PortableSwitch::Unset:
            // portable.txt is tested first and so wins when both marker files are present. With no
            // game folder found, both marker tests and the installed test fail on the empty path,
            // which ends in NotInstalled.
            if (hasMarkerFile(decision.gameFolder, kPortableMarker)) {
                decision.reason = code(PortableReason::PortableFile);
            } else if (hasMarkerFile(decision.gameFolder, kPortableOffMarker)) {
                decision.reason = code(PortableReason::PortableOffFile);
                return decision;
            } else if (!isInstalledGameFolder(decision.gameFolder)) {
                decision.reason = code(PortableReason::NotInstalled);
                return decision;
            } else {
                decision.reason = code(PortableReason::InstalledFolder);
            }
            break;
    }

    // The settings would be written into the game folder: it has to be a real, writable place.
    const auto generic = genericUtf8Text(decision.gameFolder);
    // Tested before the write test so that the more specific reason is given and no test file is
    // tried there. The mark has slashes at both ends, hence the generic form of the path.
    if (generic && generic->find(kTranslocationMark) != std::string::npos) {
        decision.reason = code(PortableReason::Translocated);
    } else if (generic && isWritableFolder(decision.gameFolder)) {
        decision.userFolder = 0;
    } else {
        // Replaces the reason set in the switch, so even AMBREL_PORTABLE=1 reports ReadOnlyFolder
        // when the folder cannot be written.
        decision.reason = code(PortableReason::ReadOnlyFolder);
    }
    return decision;
}

std::string describePortableDecision(const PortableDecision& decision) {
    // Guards the array index, because reason is a plain integer: -1 or 8 gives an empty text.
    if (decision.reason < 0 || decision.reason >= static_cast<std::int32_t>(kReasonTexts.size())) return {};
    return kReasonTexts[static_cast<std::size_t>(decision.reason)];
}

fs::path portableFolder() {
    const PortableDecision decision = decidePortableMode();
    return decision.userFolder == 0 ? decision.gameFolder : fs::path{};
}

bool isPortableForced() {
    const PortableDecision decision = decidePortableMode();
    // userFolder is 0 only if the reason from the switch was kept, so a request that failed the
    // write test is not counted as forced. An installed folder without portable.txt is portable
    // but not forced.
    return decision.userFolder == 0 && (decision.reason == code(PortableReason::PortableFile) ||
                                        decision.reason == code(PortableReason::PortableEnvOn));
}

fs::path configFolder() {
    const PortableDecision decision = decidePortableMode();
    // Works from a single decision, so the mode and the game folder used here belong together.
    if (decision.userFolder == 0) return decision.gameFolder / fixedName(kConfigName);
    return userDataFolder();
}

fs::path configFile(std::string_view name) {
    const fs::path folder = configFolder();
    const auto file = pathFromUtf8(name);
    if (folder.empty() || !file) return {};
    return folder / *file;
}

fs::path cacheFolder() {
    fs::path folder = portableFolder();
    if (!folder.empty()) {
        folder /= fixedName(kCacheName);
    } else if (const fs::path user = userDataFolder(); !user.empty()) {
        folder = user / fixedName(kCacheName);
    } else {
        // Reached only when the folder is neither portable nor has a user-data folder to fall back
        // on.
        folder = fs::temp_directory_path() / fixedName(kTemporaryCacheName);
    }
    std::error_code error;
    fs::create_directories(folder, error);
    return folder;
}

}  // namespace ambrel::paths
