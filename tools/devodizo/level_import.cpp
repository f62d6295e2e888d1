// A level made in a modelling program as a new map: the mesh becomes a game model in a new map
// folder, the map's one ground prop, centred on the origin and about 4000 units across.
#include "tools/devodizo/level_import.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "maplib/document/map_doc.h"
#include "maplib/document/text_table.h"
#include "maplib/meshimport/mesh_import.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "tools/common/config.h"
#include "tools/common/native_dialogs.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/notifications.h"

namespace am {

namespace {

// The larger horizontal side of an imported level is brought to this many units.
constexpr double kLevelExtent = 4000.0;
// The map's bounds reach this far past the mesh on each side.
constexpr double kBoundsMargin = 50.0;
constexpr float kImportedCameraDistance = 6000.0f;
constexpr std::size_t kSummaryBytes = 256;

}  // namespace

float levelImportScale(const ObjInfo& info) {
    const double extent = std::max(info.boundsMax[0] - info.boundsMin[0], info.boundsMax[2] - info.boundsMin[2]);
    return extent > 1.0 ? static_cast<float>(kLevelExtent / extent) : 1.0f;
}

void App::importLevel() {
    if (!dialogsUsable()) return;
    const std::filesystem::path chosen =
        openFileDialog(ambrel::tr("Elige el nivel"), ambrel::tr("Malla OBJ o DAE"), "*.obj *.OBJ *.dae *.DAE");
    if (chosen.empty()) return;
    const std::string failed = ambrel::tr("No se pudo importar: ");
    std::string file;
    std::string name;
    try {
        file = toUtf8(chosen);
        name = toUtf8(chosen.stem());
    } catch (const std::exception&) {
        notify(2, failed);
        return;
    }
    ambrel::MeshModInput mesh;
    ObjInfo info;
    std::string error;
    if (!importMesh(file, 1.0f, mesh, info, error)) {
        notify(2, failed + readableParserMessage(error));
        return;
    }
    const float scale = levelImportScale(info);
    const std::string path = newMapFile(name);
    const std::string folder = ambrel::platform::parentDirectory(path);
    ambrel::platform::createDirectories(folder);
    std::string asset;
    if (!saveImportedMesh(file, folder, scale, asset, info, error)) {
        notify(2, failed + readableParserMessage(error));
        return;
    }
    newMap(0, 1.0, true);
    ambrel::MapDoc copy = doc.doc;
    copy.name = name;
    copy.terrain = ambrel::MapDoc().terrain;
    const double width = info.boundsMax[0] - info.boundsMin[0];
    const double depth = info.boundsMax[2] - info.boundsMin[2];
    const double height = info.boundsMax[1] - info.boundsMin[1];
    copy.minX = -(width / 2.0 + kBoundsMargin);
    copy.maxX = width / 2.0 + kBoundsMargin;
    copy.minZ = -(depth / 2.0 + kBoundsMargin);
    copy.maxZ = depth / 2.0 + kBoundsMargin;
    ambrel::MapProp ground;
    ground.asset = asset;
    ground.pos = {-(static_cast<double>(info.boundsMin[0]) + info.boundsMax[0]) / 2.0, 0.0,
                  -(static_cast<double>(info.boundsMin[2]) + info.boundsMax[2]) / 2.0};
    ground.collide = true;
    ground.ground = true;
    copy.props.push_back(ground);
    doc.reset(copy, path);
    // A model of the same file cached for an earlier map must not stand in for the new one.
    forgetGpuModel(assetFilePath(asset));
    gpuModelErrors.erase(asset);
    if (!saveMap(path)) return;
    camera.distance = kImportedCameraDistance;
    screen = 3;
    char summary[kSummaryBytes];
    std::snprintf(summary, sizeof summary,
                  ambrel::tr("Nivel importado: %zu triángulos, %.0f × %.0f × %.0f (escala %.3f). Coloca las cosas "
                             "encima."),
                  static_cast<std::size_t>(info.triangles), width, height, depth, static_cast<double>(scale));
    std::string text = summary;
    std::string warnings = info.warnings;
    while (!warnings.empty() && warnings.back() == '\n') warnings.pop_back();
    if (!warnings.empty()) text += "\n" + warnings;
    notify(warnings.empty() ? 0 : 1, text);
}

}  // namespace am
