#pragma once
// The Versus map chosen for the next match: a map document from the command line (--vs-map) or a
// catalogue id from the versus menu, with the map as loaded for that choice. Its start request is
// kept with the match (game/port/versus_match.h). Main thread only.
#include <cstdint>
#include <string>

#include "maplib/document/map_def.h"

namespace ambrel::vs {

// Load state of the chosen map.
enum VsMapState : std::int32_t { kVsMapToLoad = 0, kVsMapLoaded = 1, kVsMapFailed = -1 };

struct VsMapSelection {
    std::string vsMapPath;           // a map.json given with --vs-map; empty when none
    std::string vsMapId;             // the catalogue id chosen in the menu; empty: the built-in arena
    std::uint32_t vsMapCounter = 0;  // advanced on every choice, so that the map is loaded anew
    std::int32_t vsMapState = kVsMapToLoad;
    MapDef vsMapDef;         // the loaded map
    std::string vsMapError;  // of the last load; empty when none
    std::string vsMapText;   // the loaded map's map.json text; empty after a failure
};
extern VsMapSelection vsMapSelection;

// A new map document: the path kept, the id cleared, the map to be loaded again.
void selectVsMapDocument(const std::string& path);
// The menu's choice of a catalogue id (empty: the built-in arena). The id already loaded without a
// path is kept as it is; any other choice, a failed one included, is loaded again.
void selectVsMapId(const std::string& id);

}  // namespace ambrel::vs
