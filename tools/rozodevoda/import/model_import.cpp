/*
 * Resets the caller's record, then picks an importer by the path's lower-cased extension and
 * returns its result unchanged. The file's contents are not looked at here, so a misnamed file
 * goes to whichever importer its name selects. Extensions without an importer fail with a message,
 * some of them with advice on converting the model.
 */
#include "tools/rozodevoda/import/model_import.h"

#include "game/shell/paths/path_text.h"
#include "tools/rozodevoda/import/maker_language.h"

namespace mm {
namespace {

// The extension in the file-system library's sense, ASCII lower-cased; "" for a path that is
// not UTF-8 (it names no file the maker could open).
std::string lowerExtension(const std::string& path) {
    // Only the last extension counts: "hat.v2.GLB" gives ".glb". A path without one gives "",
    // which matches no branch and ends in the unknown-format error.
    const auto native = ambrel::paths::pathFromUtf8(path);
    if (!native) return std::string();
    std::string extension = ambrel::paths::utf8Text(native->extension()).value_or(std::string());
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

}  // namespace

bool importModel(const std::string& path, ImpModel& model, std::string& error) {
    // Cleared before dispatch because an importer such as importObj appends to the record's lists.
    model = ImpModel{};
    model.path = path;
    const std::string extension = lowerExtension(path);
    if (extension == ".gltf" || extension == ".glb" || extension == ".vrm") return importGltf(path, model, error);
    if (extension == ".obj") return importObj(path, model, error);
    if (extension == ".fbx") return importFbx(path, model, error);
    if (extension == ".ahm") return importAhm(path, model, error);
    if (extension == ".dae" || extension == ".blend" || extension == ".pmx" || extension == ".3ds") {
        error = say("DAE/BLEND/PMX: open it in Blender and use File > Export > glTF 2.0 (.glb)",
                    "DAE/BLEND/PMX: ábrelo en Blender y usa Archivo > Exportar > glTF 2.0 (.glb)");
        return false;
    }
    error = say("unknown format (use .glb, .gltf, .vrm, .fbx or .obj)",
                "formato desconocido (usa .glb, .gltf, .vrm, .fbx u .obj)");
    return false;
}

}  // namespace mm
