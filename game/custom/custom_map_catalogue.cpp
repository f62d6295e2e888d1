/*
 * Finds the custom maps on disk and keeps two cached lists, the whole catalogue and the versus
 * menu's choices built from it. scanMaps clears and refills the catalogue through scanMapFolder,
 * versus folder first, and vsMapList puts the built-in arena ahead of the entries it picks from
 * that result. Both lists are returned by reference to file-level vectors, so a rebuild
 * invalidates what a caller kept from them.
 */
#include "game/custom/custom_map_catalogue.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "game/custom/builtin_arena_json.h"
#include "maplib/document/text_table.h"
#include "platform/files.h"

namespace ambrel {

namespace {

std::string gUserFolder = "user";
std::vector<MapEntry> gMaps;
bool gScanned = false;
std::vector<VsMapChoice> gVsMaps;

constexpr const char* kInstalledArena = "maps/vs/vevoza_vaduv/map.json";

}  // namespace

void scanMapFolder(const std::string& folder, bool isVsFolder) {
    for (const std::string& name : platform::listDirectory(folder)) {
        const std::string dir = folder + "/" + name;
        if (!platform::directoryExists(dir)) continue;
        // Under user/maps the name "vs" is the versus folder itself, scanned on its own, not a
        // map.
        if (!isVsFolder && name == "vs") continue;
        const std::string json = dir + "/map.json";
        if (!platform::fileExists(json) && !platform::directoryExists(json)) continue;
        const bool taken = std::any_of(gMaps.begin(), gMaps.end(), [&](const MapEntry& m) { return m.id == name; });
        if (taken) {
            // The versus folder is scanned first: its map keeps the id.
            std::fprintf(stderr, "[maps] %s: ya hay un mapa con ese id en %s; se ignora\n", name.c_str(),
                         (gUserFolder + "/maps/vs").c_str());
            continue;
        }
        MapEntry e;
        e.id = name;
        e.path = json;
        e.inVsFolder = isVsFolder;
        MapDef def;
        if (loadMapFile(e.path, def, e.error, nullptr)) {
            e.name = def.name;
            e.author = def.author;
            e.modes = def.modes;
        } else {
            // The entry stays listed with modes at 0, which is how vsMapList recognises a map that
            // failed to load.
            e.name = name;
        }
        if (platform::fileExists(dir + "/thumb.png")) e.thumb = dir + "/thumb.png";
        gMaps.push_back(std::move(e));
    }
}

const std::vector<MapEntry>& scanMaps(bool force) {
    if (gScanned && !force) return gMaps;
    gMaps.clear();
    scanMapFolder(gUserFolder + "/maps/vs", true);
    scanMapFolder(gUserFolder + "/maps", false);
    std::sort(gMaps.begin(), gMaps.end(), [](const MapEntry& a, const MapEntry& b) { return a.id < b.id; });
    gScanned = true;
    return gMaps;
}

const std::vector<VsMapChoice>& vsMapList(bool refresh) {
    // The arena is pushed on every rebuild, so an empty list can only mean that none was built
    // yet.
    if (!gVsMaps.empty() && !refresh) return gVsMaps;
    gVsMaps.clear();
    VsMapChoice arena;
    MapDef def;
    if (loadBuiltinArena(def, arena.error, nullptr)) {
        arena.name = def.name;
        arena.author = def.author;
    } else {
        arena.name = kBuiltinArenaName;
    }
    gVsMaps.push_back(std::move(arena));
    for (const MapEntry& e : scanMaps(refresh)) {
        // A mask of 5 (versus and co-op) passes by 5 & 1, a mask of 2 is left out, and a mask of 0
        // passes only from the versus folder.
        if ((e.modes & kMapModeVersus) != 0 || (e.modes == 0 && e.inVsFolder)) {
            gVsMaps.push_back(VsMapChoice{e.id, e.name, e.author, e.thumb, e.error});
        }
    }
    return gVsMaps;
}

const std::string& builtinArenaText() {
    static const std::string text(builtinArenaJson());
    return text;
}

bool loadBuiltinArena(MapDef& out, std::string& error, std::string* rawText) {
    if (const std::optional<std::string> text = platform::readTextFile(kInstalledArena)) {
        if (buildMapDef(*text, out, error)) {
            std::fprintf(stderr, "[VS map] %s: \"%s\"\n", kInstalledArena, out.name.c_str());
            if (rawText != nullptr) *rawText = *text;
            return true;
        }
        std::fprintf(stderr, "[VS map] %s no es válido (%s); se usa el incluido\n", kInstalledArena, tr(error.c_str()));
    }
    if (rawText != nullptr) *rawText = builtinArenaText();
    // A failed build of the installed text may have left values in `out` and a message in `error`,
    // so both are reset before the carried text is built.
    out = MapDef{};
    error.clear();
    return buildMapDef(builtinArenaText(), out, error);
}

std::string mapPathForId(const std::string& id) {
    const std::string vs = gUserFolder + "/maps/vs/" + id + "/map.json";
    // Without a versus match the user/maps path is returned unchecked, so it may name nothing.
    return platform::fileExists(vs) || platform::directoryExists(vs) ? vs : gUserFolder + "/maps/" + id + "/map.json";
}

void setUserFolder(const std::string& folder) {
    gUserFolder = folder;
    // Dropping the flag makes the next scanMaps call read the new folder even without `force`.
    gScanned = false;
}
const std::string& userFolder() { return gUserFolder; }

}  // namespace ambrel
