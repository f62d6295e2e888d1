/*
 * Turns the installed item folders into a list and answers questions about captain ids from it. A
 * lookup by id scans first when no scan has run, then maps the id to a position in that list. The
 * availability check joins this lookup with the remembered answer about the second game's data.
 * Text pointers handed out point into the list, so a new scan invalidates them.
 */
#include "game/content/character_catalogue.h"

#include <filesystem>

#include "game/content/character_json.h"
#include "game/content/hd_models.h"
#include "game/content/importers/budlet2_assets.h"
#include "game/shell/paths/path_text.h"

namespace ambrel {
namespace fs = std::filesystem;
namespace {

std::vector<CharacterEntry> gCatalogue;
// Set even when a scan finds nothing, so an empty folder is not walked again at each lookup.
bool gScanned = false;
enum class SecondGame { notAsked, found, notFound };
SecondGame gSecondGame = SecondGame::notAsked;

const CharacterEntry* entryOf(int id) {
    if (!gScanned) scanCharacters();
    // Id 12 gives index 2; a built-in id gives a negative index and ends as null.
    const int index = id - kFirstCustomCharacter;
    if (index < 0 || index >= static_cast<int>(gCatalogue.size())) return nullptr;
    return &gCatalogue[static_cast<std::size_t>(index)];
}

}  // namespace

// Does not scan by itself, so the list is empty until a scan or a lookup by id has run.
const std::vector<CharacterEntry>& characterCatalogue() { return gCatalogue; }

void scanCharacters() {
    gScanned = true;
    gCatalogue.clear();
    const std::string folder = paths::utf8Text(fs::path(".") / "Load" / "Characters").value_or("");
    for (const CharacterInfo& info : readCharacterJson(folder, false)) {
        if (static_cast<int>(gCatalogue.size()) >= kMaxCustomCharacters) break;
        const auto itemFolder = paths::pathFromUtf8(info.folder);
        // A skipped item takes no position, so the ones after it move up by one id.
        if (!itemFolder) continue;
        CharacterEntry entry;
        entry.name = info.name;
        entry.modelPath = paths::utf8Text(*itemFolder / "model.ahm").value_or("");
        std::error_code ec;
        const fs::path portrait = *itemFolder / "portrait.png";
        if (fs::is_regular_file(portrait, ec)) entry.portrait = "@" + paths::utf8Text(portrait).value_or("");
        gCatalogue.push_back(std::move(entry));
    }
}

const char* characterModelPath(int id) {
    const CharacterEntry* entry = entryOf(id);
    return entry != nullptr ? entry->modelPath.c_str() : nullptr;
}

const char* characterPortrait(int id) {
    const CharacterEntry* entry = entryOf(id);
    return entry != nullptr && !entry->portrait.empty() ? entry->portrait.c_str() : nullptr;
}

bool isCustomCharacterId(int id) { return id >= kFirstCustomCharacter && id <= kLastCharacterId; }

bool secondGameDataFound() {
    // The answer is kept either way: data added later in the run is not noticed.
    if (gSecondGame == SecondGame::notAsked)
        gSecondGame = findBudlet2Assets().empty() ? SecondGame::notFound : SecondGame::found;
    return gSecondGame == SecondGame::found;
}

bool characterAvailable(int id) {
    if (id < 0 || id > kLastCharacterId) return false;
    if (isCustomCharacterId(id)) return entryOf(id) != nullptr;
    if (id < 5 || id == 9) return true;
    if (!secondGameDataFound()) return false;
    // Ids 5..8 are drawn with the second game's HD model kinds 11..14; the file may come and go.
    const std::string path = hdModelPath(id + 6);
    std::error_code ec;
    // Checked on each call, since only the data answer is remembered. With the error code a failed
    // check counts as false instead of throwing, and a path that does not convert becomes an empty
    // one, which is no regular file.
    return !path.empty() && fs::is_regular_file(paths::pathFromUtf8(path).value_or(fs::path{}), ec);
}

}  // namespace ambrel
