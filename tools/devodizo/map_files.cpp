#include "tools/devodizo/map_files.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "maplib/document/map_json.h"
#include "maplib/document/text_table.h"
#include "platform/files.h"
#include "tools/common/native_dialogs.h"
#include "tools/devodizo/app.h"

namespace am {

namespace {

constexpr double kAutosaveSeconds = 120.0;
constexpr std::size_t kRecentMaps = 12;

std::string parentFolder(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

bool readTextFile(const std::string& path, std::string& text) {
    ambrel::platform::BoundedRead read = ambrel::platform::readRegularFile(path, kMaxTextFileBytes);
    if (read.status != ambrel::platform::BoundedReadStatus::ok) return false;
    text = std::move(read.text);
    return true;
}

bool writeFileAtomic(const std::string& path, const std::string& text) {
    const std::string folder = parentFolder(path);
    if (!folder.empty()) ambrel::platform::createDirectories(folder);  // a failure shows in the write
    // Written, flushed and synced in full before it replaces the old file.
    return ambrel::platform::replaceFileVia(path, path + ".tmp", text.data(), text.size());
}

void App::rememberRecentMap(const std::string& path) {
    std::erase(config.recentMaps, path);
    config.recentMaps.insert(config.recentMaps.begin(), path);
    if (config.recentMaps.size() > kRecentMaps) config.recentMaps.resize(kRecentMaps);
}

bool App::openMap(const std::string& path) {
    campaignLink.clear();
    std::string text;
    if (!readTextFile(path, text)) {
        notify(2, ambrel::tr("No se puede abrir ese mapa."));
        return false;
    }
    ambrel::MapDoc opened;
    std::string error;
    if (!ambrel::parseMapJson(text.data(), text.size(), opened, error)) {
        notify(2, ambrel::tr("Ese archivo de mapa está dañado: ") + error);
        return false;
    }
    // The unsaved work of the map being replaced goes to the backup now, however recent the last.
    autosave(true);
    doc.reset(opened, path);
    hiddenList.clear();
    lockedList.clear();
    config.lastMap = path;
    rememberRecentMap(path);
    config.save();
    const ambrel::MapDoc& b = doc.doc;
    const double width = b.maxX - b.minX;
    const double depth = b.maxZ - b.minZ;
    const double larger = depth > width ? depth : width;
    camera.target[0] = static_cast<float>((b.minX + b.maxX) / 2.0);
    camera.target[1] = 0.0f;
    camera.target[2] = static_cast<float>((b.minZ + b.maxZ) / 2.0);
    camera.distance = static_cast<float>(1.25 * larger);
    camera.orthoHalfHeight = static_cast<float>(0.45 * larger);
    notify(0, ambrel::tr("Abierto «") + doc.doc.name + "».");
    return true;
}

void App::openMapDialog() {
    const std::filesystem::path chosen =
        openFileDialog(ambrel::tr("Elige un mapa"), ambrel::tr("Mapa (map.json)"), "*.json");
    if (chosen.empty()) return;
    std::string path;
    try {
        path = toUtf8(chosen);
    } catch (const std::exception&) {
        notify(2, ambrel::tr("No se puede abrir ese mapa."));
        return;
    }
    openMap(path);
    if (doc.path == path) screen = 3;
}

void App::autosave(bool now) {
    if (!hasUnsavedChanges()) return;
    if (!now && clockSeconds() - lastAutosaveTime < kAutosaveSeconds) return;
    lastAutosaveTime = clockSeconds();
    // A failed backup is tried again at the next turn while the changes stay unsaved.
    writeFileAtomic(ambrel::platform::joinPath(configDir(), "autosave.json"), ambrel::writeMapJson(doc.doc));
}

bool App::saveMap() {
    if (doc.path.empty()) return false;
    if (!writeFileAtomic(doc.path, ambrel::writeMapJson(doc.doc))) {
        notify(2, ambrel::tr("No se pudo guardar (¿falta permiso en la carpeta del juego?)."));
        return false;
    }
    doc.modified = false;
    savedAt = clockSeconds();
    rememberRecentMap(doc.path);
    config.save();
    notify(0, ambrel::tr("Guardado"));
    return true;
}

}  // namespace am
