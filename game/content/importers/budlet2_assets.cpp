/*
 * Searches a short list of folders, in order of preference, for one archive file and returns the
 * first path that is a regular file. Folders named by the user come before the two relative
 * defaults, which are resolved against the working directory.
 */
#include "game/content/importers/budlet2_assets.h"

#include <system_error>
#include <vector>

#include "game/shell/paths/game_folders.h"
#include "game/shell/paths/key_files.h"
#include "game/shell/paths/path_text.h"
#include "platform/system_info.h"

namespace ambrel {

namespace {

bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);  // an error counts as not found
}

}  // namespace

std::filesystem::path findBudlet2Assets() {
    std::vector<std::filesystem::path> candidates;
    // The host layer's text, so that a folder name outside the ANSI code page survives on Windows.
    if (const auto folder = platform::getEnv("AMBREL_BUDLET2_DIR"); folder && !folder->empty())
        if (const auto path = paths::pathFromHostText(*folder)) candidates.push_back(*path);
    std::error_code error;
    // The error is not examined: a failed read counts only through an empty path, which adds no
    // candidate.
    const std::filesystem::path stored = paths::readKeyFile(paths::configFile("budlet2_dir"), error);
    if (!stored.empty()) candidates.push_back(stored);
    candidates.emplace_back("../budlet2");
    candidates.emplace_back("budlet2");
    // Both layouts are tried before the next candidate, so an earlier folder wins even if a later
    // one has the "assets" layout.
    for (const std::filesystem::path& candidate : candidates) {
        const std::filesystem::path inAssets = candidate / "assets" / "user" / "Vardo" / "budl" / "budls.szs";
        if (isRegularFile(inAssets)) return inAssets;
        const std::filesystem::path direct = candidate / "user" / "Vardo" / "budl" / "budls.szs";
        if (isRegularFile(direct)) return direct;
    }
    return {};
}

}  // namespace ambrel
