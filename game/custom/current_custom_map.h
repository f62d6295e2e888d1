#pragma once
// The custom map (mission or versus arena) whose stage files are built for play: its id, the
// error of its last build, whether it was built, and a generation counter that makes the stage
// files rebuild. Main thread only.
#include <cstdint>
#include <string>

namespace ambrel {

struct CurrentCustomMap {
    std::string id;          // the map's folder name; empty for the built-in arena
    std::string buildError;  // of the last build; empty when it built
    bool built = false;
    std::uint32_t generation = 0;
};
extern CurrentCustomMap currentCustomMap;

// Makes `id` the current map with its build state reset and its generation advanced.
void chooseCurrentCustomMap(const std::string& id);

// Builds the current map's stage files when its generation changed; null when it built, else
// the error text (kept in currentCustomMap.buildError).
const char* arenaBuildError();
// The stage-file builder: the error text, empty on success.
using ArenaBuilder = std::string (*)(const CurrentCustomMap& map);
void setArenaBuilder(ArenaBuilder builder);

}  // namespace ambrel
