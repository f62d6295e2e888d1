/*
 * Keeps each installed character in a folder of its own below the game folder, with captains and
 * budlet models under separate parents. Installing goes from a pack file through the pack reader
 * to the folder writer, which puts the record down last. Listing accepts a folder only if its
 * record can be read and its model file is there, so the record acts as the sign of a finished
 * install. Removal finds the folder again from the parent and the id, so a listed id has to equal
 * the folder name.
 */
#include "tools/characters/installed_characters.h"

#include <algorithm>
#include <filesystem>

#include "game/shell/paths/path_text.h"
#include "platform/files.h"

namespace am {
namespace fs = std::filesystem;
namespace {

// A character.json is a few hundred bytes; anything far larger is not one.
constexpr std::size_t kMaxRecordFile = 1u << 20;

// Text that can't be converted gives an empty path rather than an error; toText likewise gives an
// empty string.
fs::path toPath(const std::string& text) { return ambrel::paths::pathFromUtf8(text).value_or(fs::path{}); }
std::string toText(const fs::path& path) { return ambrel::paths::utf8Text(path).value_or(std::string{}); }

}  // namespace

std::string charactersDir(const std::string& gameFolder) { return toText(toPath(gameFolder) / "Load" / "Characters"); }
std::string budletModelsDir(const std::string& gameFolder) { return toText(toPath(gameFolder) / "Load" / "Budlet"); }

// Installing over an existing id updates that folder in place. A failure partway returns false and
// leaves the files written so far.
bool writeInstalledCharacter(const std::string& gameFolder, const CharacterPack& pack, std::string& installedFolder,
                             std::string& error) {
    if (!checkModelFile(pack.modelData, error)) return false;
    // Works on a copy because the pack is const: an id derived here shows up only in the stored
    // record and the folder name.
    CharacterInfo info = pack.info;
    if (!isValidCharacterId(info.id)) info.id = characterId(info.name, pack.modelData);
    // Only "captain" selects Load/Characters, and any other target goes to Load/Budlet. For
    // "budlet_red" with the id "rex-3926" the folder is Load/Budlet/rex-3926.
    const fs::path folder =
        toPath(info.target == "captain" ? charactersDir(gameFolder) : budletModelsDir(gameFolder)) / info.id;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // Built before the first file is written, so a record that can't be turned into text doesn't
    // disturb an earlier install's files.
    const std::string record = writeCharacterInfo(info, &error);
    if (record.empty()) return false;
    if (!writeFileAtomic(folder / "model.ahm", pack.modelData, error)) return false;
    if (!pack.portrait.empty()) {
        if (!writeFileAtomic(folder / "portrait.png", pack.portrait, error)) return false;
    } else {
        // Without this, an earlier install's portrait would stay with a character that has none. A
        // missing file is no error.
        fs::remove(folder / "portrait.png", ec);
    }
    // Cleared as a whole, so project files that the new pack no longer contains don't linger.
    fs::remove_all(folder / "project", ec);
    for (const PackFile& file : pack.projectFiles) {
        if (!isSafePackPath(file.name)) continue;
        const auto relative = ambrel::paths::pathFromUtf8(file.name);
        if (!relative) continue;  // not valid text: left out like an unsafe name
        const fs::path target = folder / "project" / *relative;
        fs::create_directories(target.parent_path(), ec);
        if (!writeFileAtomic(target, file.bytes, error)) return false;
    }
    // Written last: if a first install stops earlier, the folder has no record and listInstalled
    // passes over it.
    if (!writeFileAtomic(folder / "character.json", Bytes(record.begin(), record.end()), error)) return false;
    installedFolder = toText(folder);
    return true;
}

// Leaves info untouched on failure. readCharPack has already ensured a valid id, so the id
// returned here matches the folder name.
bool installFromPack(const std::string& gameFolder, const std::string& packFile, CharacterInfo& info,
                     std::string& error) {
    CharacterPack pack;
    if (!readCharPack(packFile, pack, error)) return false;
    std::string folder;
    if (!writeInstalledCharacter(gameFolder, pack, folder, error)) return false;
    info = pack.info;
    info.folder = folder;
    return true;
}

std::vector<CharacterInfo> listInstalled(const std::string& folder, bool budletModels) {
    std::vector<CharacterInfo> found;
    std::error_code ec;
    // With the error code given, a folder that doesn't exist yields no entries, so the result is
    // an empty list.
    for (const fs::directory_entry& entry : fs::directory_iterator(toPath(folder), ec)) {
        std::error_code entryError;
        if (!entry.is_directory(entryError)) continue;
        const auto record = ambrel::platform::readRegularFile(toText(entry.path() / "character.json"), kMaxRecordFile);
        if (record.status != ambrel::platform::BoundedReadStatus::ok) continue;
        if (!fs::is_regular_file(entry.path() / "model.ahm", entryError)) continue;
        CharacterInfo info;
        std::string ignored;
        if (!readCharacterInfo(record.text, info, ignored)) continue;
        // A record whose target belongs under the other parent is left out, since removal picks
        // the parent from the target.
        if ((info.target != "captain") != budletModels) continue;
        // The folder name replaces the id in the record, so a renamed or copied folder is still
        // addressed correctly.
        info.id = toText(entry.path().filename());
        info.folder = toText(entry.path());
        found.push_back(std::move(info));
    }
    // Byte order puts "Zed" before "alex". Ids are unique within a folder, so equal names still
    // get a fixed order whatever order the directory gives.
    std::sort(found.begin(), found.end(), [](const CharacterInfo& a, const CharacterInfo& b) {
        return a.name != b.name ? a.name < b.name : a.id < b.id;  // std::string compares as unsigned bytes
    });
    return found;
}

std::vector<CharacterInfo> listInstalledCaptains(const std::string& gameFolder) {
    return listInstalled(charactersDir(gameFolder), false);
}
std::vector<CharacterInfo> listInstalledBudletModels(const std::string& gameFolder) {
    return listInstalled(budletModelsDir(gameFolder), true);
}

// Deletes the id under both parents. A missing folder counts as success, and an error under the
// first parent stops before the second is touched.
bool removeInstalled(const std::string& gameFolder, const std::string& id, std::string& error) {
    // An empty id would make the path below the parent folder itself, and remove_all would delete
    // every character in it. The check also rules out dots and slashes.
    if (!isValidCharacterId(id)) {
        error = "bad character id";
        return false;
    }
    for (const std::string& parent : {charactersDir(gameFolder), budletModelsDir(gameFolder)}) {
        std::error_code ec;
        fs::remove_all(toPath(parent) / id, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
    }
    return true;
}

// Removes just the folder matching the entry's target, so a character with the same id under the
// other parent stays.
bool removeInstalled(const std::string& gameFolder, const CharacterInfo& entry, std::string& error) {
    if (!isValidCharacterId(entry.id)) {
        error = "bad character id";
        return false;
    }
    const std::string parent = entry.target == "captain" ? charactersDir(gameFolder) : budletModelsDir(gameFolder);
    std::error_code ec;
    fs::remove_all(toPath(parent) / entry.id, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    return true;
}

}  // namespace am
