#pragma once
// The settings record of the map maker and the model maker, kept in config.json in the per-user
// settings folder, and the UTF-8 text in which the tools keep paths.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace am {

struct Config {
    std::string assetsDir;
    std::string gameExe;
    std::vector<std::string> favorites;
    std::vector<std::string> recents;
    std::vector<std::pair<std::string, std::string>> pieces;  // name, reference
    std::string lastMap;
    std::vector<std::string> recentMaps;
    bool snap = true;
    bool tutorialDone = false;
    std::string language = "en";
    float snapStep = 25.0f;
    float snapAngle = 15.0f;
    float toolboxWidth = 300.0f;
    float sidePanelWidth = 360.0f;
    float sideSplit = 0.58f;
    std::vector<std::string> placeRecents;
    bool showToolbox = true;
    bool showSidePanel = true;
    bool ignoreDecorSelection = false;
    bool localGizmo = false;

    // True when the whole file was read. A key of the wrong type keeps its field as it was and
    // makes the result false, but the keys after it are still read. Never throws.
    bool load();
    // Writes the whole record through an atomic replace; false when the folder or the file could
    // not be written (the old file is then left as it was).
    bool save() const;
    // The parent of assetsDir; "" when assetsDir is empty.
    std::string gameFolder() const;
};

// The settings folder: "ambrel_devodizo" in APPDATA when that is set, else the relative folder
// "ambrel_devodizo_config".
std::string configDir();
// The settings file's text for a record (keys sorted, two-space indentation, no final newline).
std::string configText(const Config& config);

// UTF-8 of UTF-16 text; throws std::filesystem::filesystem_error (an illegal byte sequence) on an
// unpaired surrogate.
std::string toUtf8(std::u16string_view text);
// UTF-8 of a path's native form; throws std::range_error when it holds what UTF-8 cannot express.
std::string toUtf8(const std::filesystem::path& path);
inline std::string pathToUtf8(const std::filesystem::path& path) { return toUtf8(path); }
// A path from UTF-8 text; throws std::range_error on invalid UTF-8.
std::filesystem::path pathFromUtf8(std::string_view text);

}  // namespace am
