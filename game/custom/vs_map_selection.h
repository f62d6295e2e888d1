#pragma once
// The Versus map chosen for the next match: a map document from the command line (--vs-map) or
// from the map menus. Its start request is kept with the match (game/port/versus_match.h).
// Main thread only.
#include <cstdint>
#include <string>

namespace ambrel::vs {

struct VsMapSelection {
    std::string path;           // the map document
    std::string mapId;          // the chosen built-in map; empty when a document is chosen
    std::uint32_t counter = 0;  // advanced on every new choice, so that the map is loaded anew
};
extern VsMapSelection vsMapSelection;

// A new map document: the path kept, the id cleared, the counter advanced.
void selectVsMapDocument(const std::string& path);

}  // namespace ambrel::vs
