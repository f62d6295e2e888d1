#include "game/custom/current_custom_map.h"

namespace ambrel {

CurrentCustomMap currentCustomMap;

namespace {
ArenaBuilder gBuilder = nullptr;
std::uint32_t gBuiltGeneration = 0;
}  // namespace

void chooseCurrentCustomMap(const std::string& id) {
    currentCustomMap.id = id;
    currentCustomMap.buildError.clear();
    currentCustomMap.built = false;
    ++currentCustomMap.generation;
}

void setArenaBuilder(ArenaBuilder builder) { gBuilder = builder; }

const char* arenaBuildError() {
    CurrentCustomMap& map = currentCustomMap;
    if (!map.built || gBuiltGeneration != map.generation) {
        map.buildError = gBuilder != nullptr ? gBuilder(map) : "The arena builder is not in this program.";
        map.built = true;
        gBuiltGeneration = map.generation;
    }
    return map.buildError.empty() ? nullptr : map.buildError.c_str();
}

}  // namespace ambrel
