#pragma once
// The orders of the lists the editor's screens and tools build each time they show or use them:
// the view's pick candidates, the floor-material picker, the template chooser, the map and
// campaign lists ("Abrir...", home) and "Mis mapas".
#include <cstdint>
#include <string>
#include <vector>

#include "maplib/history/element_ref.h"
#include "tools/devodizo/content/map_templates.h"

namespace am {

struct PickCandidate {
    float distance = 0.0f;
    ElementRef ref;
};

struct MaterialUse {
    std::int32_t material = 0;
    std::int32_t triangles = 0;
    std::int32_t floorTriangles = 0;  // triangles whose normal has |y| > 0.8
};

// A map or campaign folder: the name its meta record gives (else the folder's) and its path.
struct NamedPath {
    std::string name;
    std::string path;
};

// A row of "Mis mapas": the name as for NamedPath, the path of its map.json, "VS · Solo · Coop" for
// the modes it has (empty when the file does not read as a map), "hoy", "ayer" or "hace N días"
// (empty when the file's time cannot be read).
struct MyMapRow {
    std::string name;
    std::string path;
    std::string modes;
    std::string age;
    std::int64_t mapTime = 0;  // last write of the map's map.json, seconds since 1970
};

// Nearest first. A distance that is no number goes last (it compares with nothing, which would
// break the sort's ordering).
void sortPickCandidates(std::vector<PickCandidate>& candidates);
// Most used as floor first; for the border walls' picker, most other triangles first. Equals keep
// their order (the picker lists them by material).
void sortMaterialUses(std::vector<MaterialUse>& uses, bool borderWalls);
// The easy templates first, each group in table order.
void sortTemplates(std::vector<MapTemplate>& templates);
// By name then path, byte by byte, unsigned, no case folding.
void sortNamedPaths(std::vector<NamedPath>& list);
// Newest map.json first; equal times keep the scan order.
void sortMyMaps(std::vector<MyMapRow>& maps);

}  // namespace am
