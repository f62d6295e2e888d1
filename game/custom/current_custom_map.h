#pragma once
// The custom map played in the versus-arena stage slot (the chosen versus map, or the mission map
// while a mission or campaign zone is set up or played), its compile into the slot's four
// in-memory stage files, and the placement queries the game core makes of it. Everything is
// loaded and compiled lazily, once per map generation. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "maplib/document/map_def.h"

namespace ambrel {

// The slot's four files as the stage loader opens them.
inline constexpr const char* kArenaModelName = "courses/vsarena/arena.mod";
inline constexpr const char* kArenaSceneName = "stages/vsarena.ini";
inline constexpr const char* kArenaDefaultGenName = "stages/vsarena/default.gen";
inline constexpr const char* kArenaPlantsGenName = "stages/vsarena/plants.gen";

// The compiled files of the slot; an empty model means not built.
struct ArenaStore {
    std::vector<std::uint8_t> arenaModel;
    std::vector<std::uint8_t> arenaScene;
    std::vector<std::uint8_t> arenaDefaultGen;
    std::vector<std::uint8_t> arenaPlantsGen;
    std::int64_t arenaGeneration = -1;  // the map generation they were built for; -1 before any
    std::string arenaError;             // of the last failed compile
    bool compiling = false;             // a compile is running: the slot's names are not virtual
};
extern ArenaStore arenaStore;

// Versus generations are even and mission generations odd, so a switch between them is a change.
std::int64_t mapGeneration();

// The current map of the slot, or null when it cannot be loaded (the reason in the versus
// selection's error, or the mission error).
MapDef* currentVsMap();
// The same map, or an empty default map when there is none; never null.
MapDef& currentMapDef();

// The level compiler's file reader: "map:" names from the current map's folder, all others game
// data paths through System::openFile.
bool readMapAsset(const std::string& name, std::vector<std::uint8_t>& out);
// Compiles the current map into the store; false with the reason in arenaStore.arenaError.
bool buildArena();
// Compiles when the generation changed or the last compile failed; false when a compile was
// needed and failed.
bool ensureArenaBuilt();
// Null when the slot is built and playable, else the reason (valid until the next failing call).
const char* arenaBuildError();

// Ground height for placing custom-map objects: the stage's collision where the compiled ground
// comes from a course or ground props, else the map's terrain grid, else 0.
float customGroundHeight(float x, float z);
MapDef::Reaction vsGateReaction(int player);
struct ArenaPoint {
    float x = 0, y = 0, z = 0;
};
ArenaPoint vsBombPilePosition(int player);

}  // namespace ambrel
