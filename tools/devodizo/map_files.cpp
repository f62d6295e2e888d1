#include "tools/devodizo/map_files.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "maplib/document/map_json.h"
#include "maplib/document/text_table.h"
#include "maplib/image/image_ops.h"
#include "maplib/image/model_thumbnail.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "tools/common/native_dialogs.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/notifications.h"
#include "tools/devodizo/preview/preview_compile.h"

namespace am {

namespace {

constexpr double kAutosaveSeconds = 120.0;
constexpr std::size_t kRecentMaps = 12;
// The map list's picture: 256 pixels, seen from straight above.
constexpr ThumbnailView kMapThumbView{256, 0.0f, 90.0f, 2};

std::string parentFolder(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

bool readTextFile(const std::string& path, std::string& text) { return readTextFile(path, text, nullptr); }

bool readTextFile(const std::string& path, std::string& text, std::string* reason) {
    ambrel::platform::BoundedRead read = ambrel::platform::readRegularFile(path, kMaxTextFileBytes);
    using Status = ambrel::platform::BoundedReadStatus;
    if (read.status == Status::ok) {
        text = std::move(read.text);
        return true;
    }
    if (reason != nullptr) {
        switch (read.status) {
            case Status::missing:
                *reason = ambrel::tr("no existe");
                break;
            case Status::notRegular:
                *reason = ambrel::tr("no es un archivo normal");
                break;
            case Status::tooLarge:
                *reason = ambrel::tr("pesa más de 64 MB");  // kMaxTextFileBytes
                break;
            default:
                *reason = ambrel::tr("no se puede leer (¿falta permiso?)");
                break;
        }
    }
    return false;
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
    // Any open leaves the campaign zone's way back, also one that fails; a caller opening a zone's
    // level sets it again afterwards.
    campaignLink.clear();
    std::string text;
    std::string reason;
    if (!readTextFile(path, text, &reason)) {
        // The file and why, since the open may come from the command line or a list.
        notify(2, ambrel::tr("No se puede abrir el mapa ") + path + ": " + reason);
        return false;
    }
    ambrel::MapDoc opened;
    std::string error;
    std::string field;
    if (!ambrel::parseMapJson(text.data(), text.size(), opened, error, &field)) {
        // The file, since the open may come from the command line or a list, where in it the value
        // of the wrong kind stands, and the reader's message as a person can read it.
        if (!field.empty()) field += ": ";
        notify(2, ambrel::tr("Ese archivo de mapa está dañado: ") + path + ": " + field + readableParserMessage(error));
        return false;
    }
    // The unsaved work of the map being replaced goes to the backup now, however recent the last;
    // but not over the backup being opened, the recovered map's only copy until it is saved or
    // backed up in its turn.
    if (path != ambrel::platform::joinPath(configDir(), "autosave.json")) autosave(true);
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

bool App::dialogsUsable() {
    if (nativeDialogsAvailable()) return true;
    notify(2, ambrel::tr("No se puede mostrar el diálogo de archivos: instala zenity o kdialog (en Debian: sudo apt "
                         "install zenity)."));
    return false;
}

std::string App::chooseMapFile(const std::string& title, const std::string& filter) {
    if (!dialogsUsable()) return {};
    const std::filesystem::path chosen = openFileDialog(title, filter, "*.json");
    if (chosen.empty()) return {};
    try {
        return toUtf8(chosen);
    } catch (const std::exception&) {
        notify(2, ambrel::tr("No se puede abrir ese mapa."));
        return {};
    }
}

void App::openMapDialog() {
    const std::string path = chooseMapFile(ambrel::tr("Elige un mapa"), ambrel::tr("Mapa (map.json)"));
    if (path.empty()) return;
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

bool App::saveMap() { return !doc.path.empty() && saveMap(doc.path); }

bool App::saveMap(const std::string& path) {
    const std::string folder = parentFolder(path);
    // The meshes first: a map file whose meshes did not all arrive would be a save that lost them.
    if (!copyMapMeshes(folder) || !writeFileAtomic(path, ambrel::writeMapJson(doc.doc))) {
        notify(2, ambrel::tr("No se pudo guardar (¿falta permiso en la carpeta del juego?)."));
        return false;
    }
    // The picture the game's map list shows, seen from straight above; a map that does not compile
    // keeps its old picture.
    ambrel::MapDoc compiled = docForCompile();
    compiled.folder = folder;
    PreviewResult result;
    compileNow(config.assetsDir + "/dataDir", compiled, result);
    if (result.built) {
        writePng(ambrel::platform::joinPath(folder, "thumb.png"),
                 renderModelThumbnail(result.fullModel, kMapThumbView));
    }
    // The file holds the document as it stands: an edit still held in a gesture becomes a step of
    // its own (else it would count as unsaved after every save, and a test would save forever),
    // and the name the save dialog gave belongs to the state an undo returns to.
    doc.commit(false);
    doc.committed = doc.doc;
    doc.path = path;
    doc.modified = false;
    lastSaveTime = clockSeconds();
    config.lastMap = path;
    rememberRecentMap(path);
    config.save();
    notify(0, ambrel::tr("Guardado. Lo encontrarás en el juego: modo VS > Mapa."));
    return true;
}

bool App::copyMapMeshes(const std::string& folder) {
    const std::string current = mapFolder();
    if (current.empty() || current == folder) return true;
    // The map's own meshes are named relative to its folder: a copy in another folder takes them
    // along, or its props would lose their models.
    for (const ambrel::MapProp& prop : doc.doc.props) {
        if (!prop.asset.starts_with("map:")) continue;
        const std::string source = resolveAssetPath(prop.asset);
        // A mesh the map already lacks shows as a missing model in the new folder's checks.
        if (source.empty() || !ambrel::platform::fileExists(source)) continue;
        try {
            const std::filesystem::path target = pathFromUtf8(folder) / pathFromUtf8(prop.asset.substr(4));
            // The map's own folder spelt another way: the mesh is already in place.
            std::error_code error;
            if (std::filesystem::equivalent(pathFromUtf8(source), target, error)) continue;
            // Read whole (no larger than the compiler reads) and written through a replace: a mesh
            // already at the target stays as it was until the new one is complete.
            const ambrel::platform::BoundedRead read = ambrel::platform::readRegularFile(source, kMaxAssetFileBytes);
            if (read.status != ambrel::platform::BoundedReadStatus::ok) return false;
            std::filesystem::create_directories(target.parent_path(), error);
            if (!ambrel::platform::replaceFile(toUtf8(target), read.text.data(), read.text.size())) return false;
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

}  // namespace am
