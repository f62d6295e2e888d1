/*
 * Finds the extracted game data and the game program for the tools. One function corrects a folder
 * the user picked to the real assets folder and checks what it holds; the automatic search feeds
 * its guesses through that same check, so both ways accept the same folders. The program search is
 * separate and looks only for file names. Results are UTF-8 text, with "" for nothing found.
 */
#include "tools/common/game_finder.h"

#include <array>
#include <filesystem>
#include <system_error>
#include <vector>

#include "game/shell/paths/game_folders.h"
#include "maplib/document/text_table.h"
#include "tools/common/config.h"

namespace am {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDataFolder = "dataDir";
// What a complete extraction holds, tested in this order.
constexpr std::array<const char*, 2> kRequiredFiles = {"dataDir/courses/practice/practice.mod",
                                                       "dataDir/stages/chal0.ini"};
// The USA edition before the European one, the legacy name last; the bare name before ".exe".
constexpr std::array<const char*, 6> kGameNames = {"ambrel",         "ambrel.exe", "ambrel-pal",
                                                   "ambrel-pal.exe", "budlet_pc",  "budlet_pc.exe"};

// The error code overload makes a folder that cannot be examined count as absent and not throw.
bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

}  // namespace

std::string checkAssets(const std::string& folder, std::string& error) {
    if (folder.empty()) {
        error = ambrel::tr("elige una carpeta");
        return "";
    }
    std::error_code ec;
    fs::path root = fs::absolute(pathFromUtf8(folder), ec);
    // If the absolute form cannot be had, the check goes on with the path as given.
    if (ec) root = pathFromUtf8(folder);
    // The user picked the data folder itself.
    if (root.filename() == kDataFolder) root = root.parent_path();
    // The user picked the game folder above the assets folder.
    if (isFolder(root / "assets" / kDataFolder) && !isFolder(root / kDataFolder)) root /= "assets";
    // By now a pick of "/g", "/g/assets" or "/g/assets/dataDir" has become "/g/assets". A folder
    // that holds dataDir directly is not moved down, even if it also has an assets folder.
    if (!isFolder(root / kDataFolder)) {
        error = ambrel::tr("no hay ninguna carpeta dataDir dentro (¿has extraído el disco con el launcher?)");
        return "";
    }
    for (const char* name : kRequiredFiles) {
        // Any kind of entry counts; one whose state cannot be read counts as missing.
        if (!fs::exists(root / fs::path(name), ec) || ec) {
            // Only the first missing file is named, and checking stops there.
            error = std::string(ambrel::tr("falta ")) + name + ambrel::tr(" (los datos están incompletos)");
            return "";
        }
    }
    // Links and dot parts are resolved, so different ways of picking one folder give the same
    // text.
    const fs::path canonical = fs::canonical(root, ec);
    if (ec) return "";
    return toUtf8(canonical);
}

std::string detectAssets() {
    std::vector<fs::path> candidates;
    const fs::path own = ambrel::paths::executablePath();
    if (!own.empty()) {
        const fs::path d = own.parent_path();
        candidates.push_back(d / "assets");
        candidates.push_back(d.parent_path() / "assets");
        // Three levels above the program's folder: for a program in "/w/x/y/z" this tries
        // "/w/games/budlet1/assets".
        candidates.push_back(d.parent_path().parent_path().parent_path() / "games" / "budlet1" / "assets");
    }
    std::error_code ec;
    const fs::path w = fs::current_path(ec);
    candidates.push_back(w / "assets");
    candidates.push_back(w / "games" / "budlet1" / "assets");
    // The first candidate that passes wins, so those near the program come before those in the
    // working folder.
    for (const auto& candidate : candidates) {
        // Failed guesses are normal here, so their messages are dropped.
        std::string scratch;
        std::string found = checkAssets(toUtf8(candidate), scratch);
        if (!found.empty()) return found;
    }
    return "";
}

std::string findGameExe() {
    std::vector<fs::path> folders;
    std::error_code ec;
    folders.push_back(fs::current_path(ec));
    const fs::path own = ambrel::paths::executablePath();
    if (!own.empty()) folders.push_back(own.parent_path());
    // Folders form the outer loop: any of the names in the working folder beats even the first
    // name beside the running program.
    for (const auto& folder : folders) {
        for (const char* name : kGameNames) {
            const fs::path candidate = folder / name;
            if (fs::is_regular_file(candidate, ec)) return toUtf8(fs::absolute(candidate, ec));
        }
    }
    return "";
}

}  // namespace am
