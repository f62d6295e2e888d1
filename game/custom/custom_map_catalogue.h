#pragma once
// The custom maps installed under user/maps (missions and versus maps, user/maps/vs): each map's
// folder with its map.json, read for what the menus show of it. Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel {

// The play modes of a map (its mode mask).
inline constexpr std::int32_t kMapModeVersus = 1;
inline constexpr std::int32_t kMapModeSolo = 2;
inline constexpr std::int32_t kMapModeCoop = 4;

// Objective types of a mission map.
enum MapObjective : std::int32_t {
    kObjectiveParts = 0,
    kObjectivePellets = 1,
    kObjectiveBudlet = 2,
    kObjectiveBosses = 3,
    kObjectiveSurvive = 4,
    kObjectiveWaves = 5,
};

// What the game reads of a map.json without building the map: its names, modes, mission goal
// and starting counts, and the ship parts its story places.
struct MapFacts {
    std::string name;
    std::string author;
    std::int32_t modes = 0;
    std::int32_t objective = kObjectiveSurvive;
    std::int32_t days = 1;
    std::array<std::int32_t, 3> startBudlet{};  // red, yellow, blue as the map lists them
    std::array<std::int32_t, 3> medals{};       // bronze, silver, gold thresholds
    std::vector<std::string> storyParts;        // four-character part ids in map order
};

// Reads and converts a map.json; false with the reason in `error` ("no se encuentra " + path
// when it is missing). `raw` (may be null) receives the file's text.
bool loadMapFile(const std::string& path, MapFacts& out, std::string& error, std::string* raw);

// A map of the catalogue.
struct MissionEntry {
    std::string id;    // the map's folder name
    std::string path;  // its map.json
    std::string displayName;
    std::string author;
    std::string picture;      // thumb.png of the folder, empty when there is none
    std::int32_t modes = 0;   // 0: the map did not load
    bool inVsFolder = false;  // found under user/maps/vs
    std::string error;
};

// The maps of user/maps/vs and user/maps (an id already taken by the versus folder is left out),
// sorted by id; the cached list unless `force` or never scanned.
const std::vector<MissionEntry>& scanMaps(bool force);
// The versus map list: the built-in arena first (empty id), then in catalogue order the maps with
// the versus mode and the versus folder's maps that failed to load (with their error).
std::vector<MissionEntry> versusMapList(bool refresh);
// The built-in arena's name in the list.
inline constexpr const char* kBuiltinArenaName = "Vevoza Vaduv";

// The map.json of an id: the versus folder's when it is there, else user/maps'.
std::string mapPathForId(const std::string& id);
// The folder under which the catalogue looks (the working folder's "user"; tests move it).
void setUserFolder(const std::string& folder);
const std::string& userFolder();

}  // namespace ambrel
