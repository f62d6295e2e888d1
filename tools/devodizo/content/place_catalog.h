#pragma once
// The placement catalogue: one entry per kind of generator object the game's stages use, with the
// best-suited generator of that kind ready to copy into a map, grouped for the placement panel.
#include <string>
#include <vector>

#include "maplib/document/map_doc.h"

namespace am {

struct PlaceEntry {
    std::string key;    // kind text, ":", and a suffix by kind ("teki:3")
    std::string group;  // Spanish, untranslated
    ambrel::CourseGen gen;
};

// Built from the stage folders below dataDir and kept until a call with another folder text.
const std::vector<PlaceEntry>& buildPlaceCatalog(const std::string& dataDir);
const PlaceEntry* findPlaceEntry(const std::string& dataDir, const std::string& key);

}  // namespace am
