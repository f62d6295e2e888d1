// "Probar en el juego": the map saved, checked and compiled, then the game started on it in the
// game folder, as a versus map or a mission, or as a mission from where the view looks.
#include <filesystem>
#include <string>
#include <vector>

#include "maplib/document/map_json.h"
#include "maplib/document/text_table.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "tools/common/config.h"
#include "tools/common/game_finder.h"
#include "tools/common/game_launch.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/map_files.h"
#include "tools/devodizo/preview/preview_compile.h"
#include "tools/devodizo/view_projection.h"

namespace am {

namespace {

constexpr std::int32_t kModeSolo = 2;
constexpr std::int32_t kModeCoop = 4;
constexpr double kSecondCaptainGap = 120.0;  // the second captain stands this far beyond in z

// The game gets the host's own spelling of the file: absolute, with the host's separators.
std::string absoluteUtf8(const std::string& path) {
    try {
        return toUtf8(std::filesystem::absolute(pathFromUtf8(path)).lexically_normal());
    } catch (const std::exception&) {
        return path;
    }
}

}  // namespace

void App::testInGame(bool fromCamera) {
    // The save starts the test itself once the file is written.
    if (doc.path.empty() || hasUnsavedChanges()) {
        saveCurrent(true);
        return;
    }
    for (const MapProblem& problem : checkMap()) {
        if (problem.error) {
            notify(2, ambrel::tr("Antes de probar: ") + problem.text);
            return;
        }
    }
    PreviewResult result;
    if (!compileNow(config.assetsDir + "/dataDir", docForCompile(), result)) {
        notify(2, ambrel::tr("Todavía no se puede jugar: ") + result.message);
        return;
    }
    std::string program = config.gameExe.empty() ? findGameExe() : config.gameExe;
    if (program.empty() || !ambrel::platform::fileExists(program)) {
        notify(2, ambrel::tr("No encuentro el juego. Indícalo en Ayuda > Cambiar carpetas."));
        return;
    }
    const ambrel::MapDoc& map = doc.doc;
    const bool vs = (map.modes & ambrel::kModeVs) != 0;
    const bool solo = (map.modes & kModeSolo) != 0;
    const bool coop = (map.modes & kModeCoop) != 0;
    std::string mapPath = absoluteUtf8(doc.path);
    if (fromCamera) {
        if (!map.story.enabled || !(solo || coop)) {
            notify(1, ambrel::tr("Probar desde la cámara es para solo y coop."));
            return;
        }
        const double x = camera.target[0];
        const double z = camera.target[2];
        if (!editContext().ground().hasGroundAt(x, z)) {
            notify(1, ambrel::tr("En el centro de la vista no hay suelo: mira a un sitio donde se pueda estar."));
            return;
        }
        ambrel::MapDoc here = map;
        here.story.captains[0].x = x;
        here.story.captains[0].z = z;
        here.story.captains[1].x = x;
        here.story.captains[1].z = z + kSecondCaptainGap;
        const std::string file =
            ambrel::platform::joinPath(ambrel::platform::parentDirectory(doc.path), "test_here.json");
        if (!writeFileAtomic(file, ambrel::writeMapJson(here))) {
            notify(2, ambrel::tr("No se pudo preparar la prueba (¿falta permiso en la carpeta del mapa?)."));
            return;
        }
        mapPath = absoluteUtf8(file);
        // A mission the map does not offer is no test of it either: a co-op-only map tests as co-op.
        if (testMode == ambrel::kModeVs || (map.modes & testMode) == 0) testMode = solo ? kModeSolo : kModeCoop;
    } else if ((map.modes & testMode) == 0) {
        testMode = vs ? ambrel::kModeVs : solo ? kModeSolo : kModeCoop;
    }
    std::vector<std::string> args;
    if (testMode == ambrel::kModeVs) {
        args = {"--vs-map", mapPath};
    } else {
        args = {"--mission-map", mapPath, "--mission-players", testMode == kModeSolo ? "1" : "2"};
    }
    std::string error;
    bool started = false;
    try {
        started = launchGame(program, config.gameFolder(), args, error);
    } catch (const std::range_error&) {
        error = ambrel::tr("No encuentro el juego. Indícalo en Ayuda > Cambiar carpetas.");
    }
    if (!started) {
        notify(2, error);
        return;
    }
    notify(0, testMode == kModeSolo
                  ? ambrel::tr("Abriendo el juego en solo... Teclado o mando 1.")
                  : ambrel::tr("Abriendo el juego... Jugador 1: teclado o mando 1. Jugador 2: mando 2."));
}

}  // namespace am
