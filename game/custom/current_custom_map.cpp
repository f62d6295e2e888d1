/*
 * Chooses the map for the arena slot, compiles it into the in-memory files of arenaStore and
 * answers placement queries about it. The mission map is taken while a mission is set up or
 * active, otherwise the versus selection's map, which is loaded on first use. mapGeneration gives
 * a number for that choice, and ensureArenaBuilt compares it with the stored one to decide on a
 * rebuild. The compiler reads its files through readMapAsset, which asks for the current map again
 * for "map:" names. The store is known to match the current map only after ensureArenaBuilt has
 * returned true.
 */
#include "game/custom/current_custom_map.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "game/custom/custom_map_catalogue.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/mission_list.h"
#include "game/custom/mission_play.h"
#include "game/custom/mission_start.h"
#include "game/custom/vs_map_selection.h"
#include "maplib/document/map_def_build.h"
#include "maplib/document/text_table.h"
#include "maplib/levelcompiler/level_compiler.h"
#include "platform/files.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel {

ArenaStore arenaStore;

namespace {

// The mission side: whether a mission or zone is set up or played, and its map.
bool missionSide() { return missionMode() || missionActive(); }
MapDef* missionSideMap() { return const_cast<MapDef*>(missionMap()); }

// The versus map of the selection, loaded once per selection.
MapDef* loadedVsMap() {
    vs::VsMapSelection& s = vs::vsMapSelection;
    if (s.vsMapState == vs::kVsMapLoaded) return &s.vsMapDef;
    // A failure is remembered just as a success is, so a bad map is read and logged once and not
    // at every query.
    if (s.vsMapState == vs::kVsMapFailed) return nullptr;
    s.vsMapError.clear();
    s.vsMapText.clear();
    s.vsMapDef = MapDef{};
    bool ok = false;
    std::string shown;
    // A path wins over an id, and with neither set the built-in arena is loaded.
    if (!s.vsMapPath.empty() || !s.vsMapId.empty()) {
        shown = !s.vsMapPath.empty() ? s.vsMapPath : s.vsMapId;
        ok = loadMapFile(!s.vsMapPath.empty() ? s.vsMapPath : mapPathForId(s.vsMapId), s.vsMapDef, s.vsMapError,
                         &s.vsMapText);
        // Tests one bit, as a map may allow several modes; a map without the versus bit is refused
        // even though it loaded.
        if (ok && (s.vsMapDef.modes & kMapModeVersus) == 0) {
            s.vsMapError = "este mapa no es para VS";
            ok = false;
        }
    } else {
        shown = "arena de serie";
        ok = loadBuiltinArena(s.vsMapDef, s.vsMapError, &s.vsMapText);
    }
    if (ok) {
        s.vsMapState = vs::kVsMapLoaded;
        return &s.vsMapDef;
    }
    // A map refused for its mode has already filled the text, so it is cleared again for a failed
    // selection.
    s.vsMapText.clear();
    std::fprintf(stderr, "[VS map] %s: %s\n", shown.c_str(), tr(s.vsMapError.c_str()));
    s.vsMapState = vs::kVsMapFailed;
    return nullptr;
}

bool readMapFolderFile(const std::string& rest, std::vector<std::uint8_t>& out) {
    const MapDef* def = currentVsMap();
    if (def == nullptr || def->folder.empty() || rest.empty()) return false;
    // Only files below the map's own folder.
    if (rest.find("..") != std::string::npos || rest[0] == '/' || rest[0] == '\\') return false;
    // The platform's reader takes the UTF-8 names of map folders on every system; an empty file
    // counts as none.
    std::optional<std::vector<std::uint8_t>> bytes = platform::readFile(def->folder + "/" + rest);
    if (!bytes.has_value() || bytes->empty()) return false;
    out = std::move(*bytes);
    return true;
}

// The bytes pending right after opening are taken as the file's size. A missing file leaves out
// untouched and an empty one clears it; both return false.
bool readDataFile(const std::string& name, std::vector<std::uint8_t>& out) {
    Stream* stream = gsys != nullptr ? gsys->openFile(name.c_str(), true, true) : nullptr;
    if (stream == nullptr) return false;
    const int n = stream->getPending();
    out.assign(n > 0 ? std::size_t(n) : 0, 0);
    if (n > 0) stream->read(out.data(), n);
    stream->close();
    return n > 0;
}

}  // namespace

std::int64_t mapGeneration() {
    // Without the doubling, two counters that both stand at 3 would look like the same map; here
    // they give 6 for versus and 7 for the mission. Widening to 64 bits comes first, so the
    // product cannot overflow.
    return missionSide() ? std::int64_t(missionCounter) * 2 + 1 : std::int64_t(vs::vsMapSelection.vsMapCounter) * 2;
}

MapDef* currentVsMap() { return missionSide() ? missionSideMap() : loadedVsMap(); }

MapDef& currentMapDef() {
    // Every caller without a map gets this same object, so nothing may be written to it: a change
    // would show up in all later queries.
    static MapDef none;
    MapDef* def = currentVsMap();
    return def != nullptr ? *def : none;
}

bool readMapAsset(const std::string& name, std::vector<std::uint8_t>& out) {
    if (name.rfind("map:", 0) == 0) return readMapFolderFile(name.substr(4), out);
    return readDataFile(name, out);
}

bool buildArena() {
    ArenaStore& a = arenaStore;
    const MapDef* def = currentVsMap();
    if (def == nullptr) {
        a.arenaError = missionSide() ? missionError() : vs::vsMapSelection.vsMapError;
        return false;
    }
    // The compile fills this local result and the store takes it over only on success, so a failed
    // compile puts no partial files into the store.
    CompiledMap out;
    // The compiler reads its base stage and models through the data folder: the slot's own names
    // are not served meanwhile, so a map naming them cannot start a compile inside itself.
    a.compiling = true;
    const bool ok = compileMap(*def, readMapAsset, kArenaModelName, out, a.arenaError);
    a.compiling = false;
    if (!ok) {
        std::fprintf(stderr, "[VS arena] %s\n", a.arenaError.c_str());
        return false;
    }
    a.arenaModel.swap(out.model);
    a.arenaScene.swap(out.scene);
    a.arenaDefaultGen.swap(out.defaultGen);
    a.arenaPlantsGen.swap(out.plantsGen);
    std::fprintf(stderr, "[VS arena] built %s: %zu bytes, %zu verts, %zu coll tris, %zu route points, %zu props\n",
                 kArenaModelName, a.arenaModel.size(), out.vertexCount, out.collisionTriangleCount, out.routePointCount,
                 out.propCount);
    return true;
}

bool ensureArenaBuilt() {
    ArenaStore& a = arenaStore;
    const std::int64_t g = mapGeneration();
    // The old files are dropped and the new number is noted before the build. A failed build
    // therefore leaves an empty model under the current generation and not the previous map's
    // files.
    if (g != a.arenaGeneration) {
        a.arenaModel.clear();
        a.arenaScene.clear();
        a.arenaDefaultGen.clear();
        a.arenaPlantsGen.clear();
        a.arenaGeneration = g;
        return buildArena();
    }
    // Within one generation an empty model means the last build failed, so each further call tries
    // again. A versus map that failed to load is not read again by this, since its failed state is
    // remembered.
    return !a.arenaModel.empty() || buildArena();
}

const char* arenaBuildError() {
    // Holds its own copy, so the returned pointer does not depend on arenaError, which a later
    // compile may rewrite.
    static std::string text;
    if (ensureArenaBuilt()) return nullptr;
    arenaStore.arenaModel.clear();
    arenaStore.arenaScene.clear();
    text = arenaStore.arenaError;
    return text.c_str();
}

float customGroundHeight(float x, float z) {
    const MapDef& def = currentMapDef();
    bool groundProp = false;
    for (const MapDef::Prop& prop : def.props) groundProp = groundProp || prop.ground;
    // While mapMgr is null, even a map with a course or ground props falls through to its terrain
    // grid, or to 0 without one.
    if ((!def.course.empty() || groundProp) && mapMgr != nullptr) return mapMgr->getMinY(x, z);
    if (def.grid && def.sizeX > 0 && def.sizeZ > 0) return def.terrainHeight(x, z);
    return 0.0f;
}

// Player 1 takes entry 1 and any other number takes entry 0, so the index is only ever 0 or 1.
MapDef::Reaction vsGateReaction(int player) { return currentMapDef().vsGates[player == 1 ? 1 : 0].reaction; }

ArenaPoint vsBombPilePosition(int player) {
    const MapDef::Placement& pile = currentMapDef().vsBombPiles[player == 1 ? 1 : 0];
    // The height is looked up at the time of the call, so it can differ before and after the
    // stage's collision exists.
    return ArenaPoint{pile.x, customGroundHeight(pile.x, pile.z), pile.z};
}

}  // namespace ambrel
