#pragma once
// The custom maps installed under user/maps (missions and versus maps, user/maps/vs): each map's
// folder with its map.json, read for what the menus show of it, and the built-in arena. Main
// thread only.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "maplib/document/map_def_build.h"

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

// A map of the catalogue.
struct MapEntry {
    std::string id;    // the map's folder name
    std::string path;  // its map.json
    std::string name;  // the map's name; the id when it does not load
    std::string author;
    std::string thumb;        // thumb.png of the folder, empty when there is none
    std::int32_t modes = 0;   // 0: the map did not load
    bool inVsFolder = false;  // found under user/maps/vs
    std::string error;
};
using MissionEntry = MapEntry;

// One entry of the versus menu's list; an empty id is the built-in arena.
struct VsMapChoice {
    std::string id;
    std::string name;
    std::string author;
    std::string thumb;
    std::string error;
};

// The maps of user/maps/vs and user/maps (an id already taken by the versus folder is left out),
// sorted by id; the cached list unless `force` or never scanned.
const std::vector<MapEntry>& scanMaps(bool force);
// Adds the maps of one folder (its sub-folders with a map.json) to the catalogue.
void scanMapFolder(const std::string& folder, bool isVsFolder);
// The versus map list, rebuilt when empty or asked: the built-in arena first (empty id), then in
// catalogue order the maps with the versus mode and the versus folder's maps that failed to load
// (with their error).
const std::vector<VsMapChoice>& vsMapList(bool refresh);
// The built-in arena's name in the list when it cannot be read.
inline constexpr const char* kBuiltinArenaName = "Vevoza Vaduv";

// The built-in arena: the installed maps/vs/vevoza_vaduv/map.json when it is valid, else the text
// the program carries. It has no folder of its own, so it names no "map:" files.
bool loadBuiltinArena(MapDef& out, std::string& error, std::string* rawText);
// The map.json text the program carries for the built-in arena.
const std::string& builtinArenaText();

// The map.json of an id: the versus folder's when it is there, else user/maps'.
std::string mapPathForId(const std::string& id);
// The folder under which the catalogue looks (the working folder's "user"; tests move it).
void setUserFolder(const std::string& folder);
const std::string& userFolder();

}  // namespace ambrel
