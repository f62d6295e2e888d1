#include "game/custom/custom_map_catalogue.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "maplib/document/map_doc.h"
#include "maplib/document/map_json.h"
#include "maplib/document/map_texts.h"
#include "maplib/document/text_table.h"
#include "platform/files.h"

namespace ambrel {

namespace {

constexpr std::size_t kMaxMapBytes = 64u << 20;  // a map with a large terrain grid
std::string gUserFolder = "user";
std::vector<MissionEntry> gMaps;
bool gScanned = false;

void scanFolder(const std::string& folder, bool vsFolder) {
    for (const std::string& name : platform::listDirectory(folder)) {
        if (!vsFolder && name == "vs") continue;
        const std::string dir = folder + "/" + name;
        if (!platform::directoryExists(dir)) continue;
        const bool taken = std::any_of(gMaps.begin(), gMaps.end(), [&](const MissionEntry& m) { return m.id == name; });
        if (taken) {
            // The versus folder is scanned first: its map keeps the id.
            std::fprintf(stderr, "[maps] %s: ya hay un mapa con ese id en %s; se ignora\n", name.c_str(),
                         (gUserFolder + "/maps/vs").c_str());
            continue;
        }
        MissionEntry e;
        e.id = name;
        e.path = dir + "/map.json";
        e.inVsFolder = vsFolder;
        if (platform::fileExists(dir + "/thumb.png")) e.picture = dir + "/thumb.png";
        MapFacts facts;
        if (loadMapFile(e.path, facts, e.error, nullptr)) {
            e.displayName = facts.name;
            e.author = facts.author;
            e.modes = facts.modes;
        } else {
            e.displayName = name;
        }
        gMaps.push_back(std::move(e));
    }
}

}  // namespace

bool loadMapFile(const std::string& path, MapFacts& out, std::string& error, std::string* raw) {
    const platform::BoundedRead file = platform::readRegularFile(path, kMaxMapBytes);
    if (file.status != platform::BoundedReadStatus::ok) {
        error = tr("no se encuentra ") + path;
        return false;
    }
    MapDoc doc;
    if (!parseMapJson(file.text.data(), file.text.size(), doc, error)) {
        // The JSON library's own text means nothing to a player: the file and what is wrong with it.
        if (error.find("parse_error") != std::string::npos) error = tr("no es un texto JSON válido: ") + path;
        return false;
    }
    MapFacts facts;
    facts.name = doc.name;
    facts.author = doc.author;
    facts.modes = doc.modes;
    try {
        facts.objective = parseObjective(doc.story.objective);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    facts.days = doc.story.days;
    facts.startBudlet = doc.story.startBudlet;
    facts.medals = {doc.story.bronze, doc.story.silver, doc.story.gold};
    for (const StoryPart& part : doc.story.parts) facts.storyParts.push_back(part.id);
    out = std::move(facts);
    if (raw != nullptr) *raw = file.text;
    return true;
}

const std::vector<MissionEntry>& scanMaps(bool force) {
    if (gScanned && !force) return gMaps;
    gMaps.clear();
    scanFolder(gUserFolder + "/maps/vs", true);
    scanFolder(gUserFolder + "/maps", false);
    std::sort(gMaps.begin(), gMaps.end(), [](const MissionEntry& a, const MissionEntry& b) { return a.id < b.id; });
    gScanned = true;
    return gMaps;
}

std::vector<MissionEntry> versusMapList(bool refresh) {
    std::vector<MissionEntry> list;
    MissionEntry arena;
    arena.displayName = kBuiltinArenaName;
    arena.modes = kMapModeVersus;
    list.push_back(arena);
    for (const MissionEntry& e : scanMaps(refresh)) {
        if ((e.modes & kMapModeVersus) != 0 || (e.modes == 0 && e.inVsFolder)) list.push_back(e);
    }
    return list;
}

std::string mapPathForId(const std::string& id) {
    const std::string vs = gUserFolder + "/maps/vs/" + id + "/map.json";
    return platform::fileExists(vs) || platform::directoryExists(vs) ? vs : gUserFolder + "/maps/" + id + "/map.json";
}

void setUserFolder(const std::string& folder) {
    gUserFolder = folder;
    gScanned = false;
}
const std::string& userFolder() { return gUserFolder; }

}  // namespace ambrel
