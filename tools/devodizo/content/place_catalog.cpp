/*
 * Scans the generator files of the game's stages and keeps, for each distinct object key, the
 * generator that scores best for copying into a map. Story folders come before challenge folders
 * and files are sorted within a folder; a tie keeps the earlier candidate, so this order decides
 * between equals. The result sits in file-level state with no lock, and a lookup by key goes
 * through the same build, so calls must not run concurrently.
 */
#include "tools/devodizo/content/place_catalog.h"

#include <algorithm>
#include <map>
#include <optional>

#include "maplib/document/base64.h"
#include "maplib/gameformats/gen_file.h"
#include "platform/files.h"
#include "tools/devodizo/content/gen_description.h"
#include "tools/devodizo/content/stage_lists.h"

namespace am {

namespace {

struct Candidate {
    // Below the lowest possible score of 0, so the first generator seen for a key is taken even
    // when it earns no points.
    int score = -1;
    std::string group;
    ambrel::CourseGen gen;
};

// The panel asks every frame; the folder text decides whether the cached list still holds.
std::optional<std::string> gCatalogFolder;
// The returned reference and entry pointers point into this vector, so a call with another folder
// text leaves earlier entry pointers dangling.
std::vector<PlaceEntry> gCatalog;

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> stageFolders() {
    std::vector<std::string> folders;
    for (const StageRef& s : storyStages()) folders.emplace_back(s.folder);
    for (const StageRef& s : challengeStages()) folders.emplace_back(s.folder);
    return folders;
}

// Key suffix and group of a describable generator; false for kinds the catalogue leaves out.
bool keyAndGroup(const std::string& kind, const ambrel::GenRecord& g, std::string& key, std::string& group) {
    const std::string& name = g.object.text;
    key = kind + ":";
    if (kind == "teki") {
        key += std::to_string(g.object.value);
        group = "Enemigos (como en el juego)";
    } else if (kind == "boss") {
        key += std::to_string(g.object.value);
        group = "Jefes y géiseres";
    } else if (kind == "plnt") {
        key += std::to_string(g.object.value);
        group = "Plantas";
    } else if (kind == "budl") {
        // Nothing is added after the colon, so generators of this kind all compete for the single
        // key "budl:".
        group = "Budlet salvajes";
    } else if (kind == "work") {
        key += name;
        group = "Puertas y construcciones";
    } else if (kind == "item") {
        key += name;
        group = name.rfind("sluice", 0) == 0 ? "Puertas y construcciones" : "Hierbas, piedras y bombas";
    } else {
        return false;
    }
    return true;
}

// Prefers the generator that places one object at exactly its own point: a zero offset outweighs
// all else, zero area parameters the kind's own terms.
int score(const std::string& kind, const ambrel::GenRecord& g) {
    int s = 0;
    // With 8 points here, a generator with a zero offset and nothing else in its favour still
    // beats one that earns the other 4 + 2 + 1 = 7.
    if (g.offset.x == 0.0f && g.offset.y == 0.0f && g.offset.z == 0.0f) s += 8;
    if (g.area.vector.x == 0.0f && g.area.vector.y == 0.0f && g.area.vector.z == 0.0f) s += 4;
    const std::string& name = g.object.text;
    const bool scattered = kind == "teki" || kind == "plnt" || kind == "budl" ||
                           (kind == "item" && name.find("sluice") == std::string::npos && name != "bomb gen");
    const std::string area = ambrel::hex32(g.area.kind);
    const std::string type = ambrel::hex32(g.type.kind);
    if (scattered) {
        if (area == "circ") s += 2;
        if (type == "aton" || type == "irnd") s += 1;
    } else if (type == "1one") {
        s += 3;
    }
    return s;
}

}  // namespace

const std::vector<PlaceEntry>& buildPlaceCatalog(const std::string& dataDir) {
    if (gCatalogFolder && *gCatalogFolder == dataDir) return gCatalog;
    // Recorded before the scan, so a folder that yields no entries is remembered too and not
    // scanned again on the next call; files changed under the same folder text go unnoticed.
    gCatalogFolder = dataDir;
    gCatalog.clear();

    std::map<std::string, Candidate> candidates;
    std::vector<std::string> order;
    for (const std::string& folder : stageFolders()) {
        const std::string dir = dataDir + "/" + folder;
        std::vector<std::string> files;
        for (const std::string& name : ambrel::platform::listDirectory(dir)) {
            // The folder texts end in a slash, so the name is appended directly; the "/plants.gen"
            // test below relies on that slash too.
            if (endsWith(name, ".gen")) files.push_back(dir + name);
        }
        std::sort(files.begin(), files.end());
        for (const std::string& path : files) {
            ambrel::GenFile file;
            std::string error;
            if (!ambrel::readGenFile(path, file, error)) continue;
            const bool plants = endsWith(path, "/plants.gen");
            for (const ambrel::GenRecord& g : file.generators) {
                const std::string kind = ambrel::hex32(g.object.kind);
                // Move stones have to be dropped here, since keyAndGroup would accept them under
                // "work:move stone".
                if (kind == "pelt" || (kind == "work" && g.object.text == "move stone")) continue;
                ambrel::CourseGen described;
                if (!describeGenObject(g, described)) continue;
                std::string key;
                std::string group;
                if (!keyAndGroup(kind, g, key, group)) continue;
                const int s = score(kind, g);
                auto [it, fresh] = candidates.try_emplace(key);
                // The map iterates by key, so first-seen order is kept separately; the stable sort
                // at the end then preserves it within each group.
                if (fresh) order.push_back(key);
                Candidate& c = it->second;
                if (s <= c.score) continue;
                c.score = s;
                c.group = group;
                // Starting from a blank record leaves nothing of the beaten candidate behind. The
                // data field carries the generator's own raw bytes; only label and model come from
                // the description.
                c.gen = ambrel::CourseGen{};
                c.gen.file = plants ? "plants" : "default";
                c.gen.data = ambrel::base64Encode(g.raw);
                c.gen.label = described.label;
                c.gen.model = described.model;
            }
        }
    }
    for (const std::string& key : order) {
        const Candidate& c = candidates.at(key);
        gCatalog.push_back(PlaceEntry{key, c.group, c.gen});
    }
    std::stable_sort(gCatalog.begin(), gCatalog.end(),
                     [](const PlaceEntry& a, const PlaceEntry& b) { return a.group < b.group; });
    return gCatalog;
}

const PlaceEntry* findPlaceEntry(const std::string& dataDir, const std::string& key) {
    for (const PlaceEntry& e : buildPlaceCatalog(dataDir)) {
        if (e.key == key) return &e;
    }
    return nullptr;
}

}  // namespace am
