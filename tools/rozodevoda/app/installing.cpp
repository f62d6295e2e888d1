// Installing into the game folder: a built captain into Load/Characters, a Budlet model into
// Load/Budlet and selected by running the game once per colour, a pack made elsewhere as it is;
// and the lists of what is installed.
#include <filesystem>

#include "tools/characters/installed_characters.h"
#include "tools/common/child_process.h"
#include "tools/common/game_finder.h"
#include "tools/rozodevoda/app/app.h"
#include "tools/rozodevoda/import/maker_language.h"

namespace mm {
namespace {

// An empty path or a failed query counts as absent: the error_code overload reports trouble
// through its return value instead of throwing.
bool isFile(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

std::string inQuotes(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

// The Spanish words are plural because the status messages put them after "los Budlet"; an unknown
// target gives "" just as a captain does.
std::string colourName(const std::string& target) {
    if (target == "budlet_red") return say("red", "rojos");
    if (target == "budlet_yellow") return say("yellow", "amarillos");
    if (target == "budlet_blue") return say("blue", "azules");
    if (target == "budlet_all") return say("all three", "los tres");
    return {};
}

void App::refreshInstalled() {
    const std::string game = config.gameFolder();
    std::vector<am::CharacterInfo> captains = am::listInstalled(am::charactersDir(game), false);
    std::vector<am::CharacterInfo> budlets = am::listInstalled(am::budletModelsDir(game), true);
    // This copy has to come before the move on the next line, which empties `captains`; afterwards
    // `installed` would come out empty for a captain target.
    installed = target != kTargetCaptain ? budlets : captains;
    installedAll = std::move(captains);
    installedAll.insert(installedAll.end(), budlets.begin(), budlets.end());
}

void App::installCharacter() {
    am::CharacterPack pack;
    std::string error;
    std::string folder;
    // The || stops at a failed build, so nothing is written to the game folder then, and either
    // failure leaves its reason in the same `error`. A build that succeeds has already saved the
    // working project, even if the write after it fails.
    if (!buildCharacter(pack, error) || !am::writeInstalledCharacter(config.gameFolder(), pack, folder, error)) {
        setStatus(say("Could not install: ", "No se pudo instalar: ") + error, true);
        return;
    }
    // Refreshed before the branch, so the lists show the new character even when selecting a
    // Budlet model fails below.
    refreshInstalled();
    if (pack.info.target != "captain") {
        installBudletModel(pack);
        return;
    }
    setStatus(inQuotes(pack.info.name) +
                  say(" is now in the game's captain selector.", " ya está en el selector de capitán del juego."),
              false);
}

void App::installBudletModel(const am::CharacterPack& pack) {
    const std::filesystem::path gameFolder = am::pathFromUtf8(config.gameFolder());
    // The configured program is tried first, then the one the finder returns, then the default
    // name in the game folder; each later candidate is used only when the one before it does not
    // exist.
    std::filesystem::path program = am::pathFromUtf8(config.gameExe);
    if (!isFile(program)) program = am::pathFromUtf8(am::findGameExe());
#ifdef _WIN32
    if (!isFile(program)) program = gameFolder / "ambrel.exe";
#else
    if (!isFile(program)) program = gameFolder / "ambrel";  // the game program's name on this host
#endif
    // The model is already in place by now, so a missing program is reported as a plain message,
    // not an error, and the choice is left to the user.
    if (!isFile(program)) {
        setStatus(say("Installed. Pick it in the game: Options > Graphics > Budlet models.",
                      "Instalado. Elígelo en el juego: Opciones > Gráficos > modelos de Budlet."),
                  false);
        return;
    }
    // The target must start with "budlet_", whose 7 characters substr drops: "budlet_red" gives
    // "red". "budlet_all" names no single colour, so it is expanded into the three.
    const std::vector<std::string> colours = pack.info.target == "budlet_all"
                                                 ? std::vector<std::string>{"red", "yellow", "blue"}
                                                 : std::vector<std::string>{pack.info.target.substr(7)};
    // Stops at the first failure without undoing earlier runs: if yellow fails for "budlet_all",
    // red has already been run and blue is not tried.
    for (const std::string& colour : colours) {
        std::string output;
        std::string error;
        if (!am::runAndCapture(program, {"--budlet-model", colour, pack.info.id}, gameFolder, output, error)) {
            setStatus(say("Installed, but it could not be selected: ", "Instalado, pero no se pudo elegir: ") + error,
                      true);
            return;
        }
    }
    const std::string colour = colourName(pack.info.target);
    // Each language has its own whole sentence because the colour follows "Budlet" in Spanish and
    // precedes it in English.
    setStatus(isSpanish() ? inQuotes(pack.info.name) + " instalado y elegido: los Budlet " + colour + " ya lo usan."
                          : inQuotes(pack.info.name) + " installed and selected: the " + colour + " Budlet use it now.",
              false);
}

void App::installPack(const std::string& path) {
    if (!referenceReady) {
        setStatus(say("Choose the game folder first.", "Primero elige la carpeta del juego."), true);
        return;
    }
    am::CharacterInfo info;
    std::string error;
    if (!am::installFromPack(config.gameFolder(), path, info, error)) {
        setStatus(say("Could not install: ", "No se pudo instalar: ") + error, true);
        return;
    }
    refreshInstalled();
    // Unlike installCharacter, a Budlet model from a pack is not selected by running the game; the
    // message below tells the user where to pick it.
    if (info.target == "captain") {
        setStatus(inQuotes(info.name) +
                      say(" installed: it is in the captain selector.", " instalado: sale en el selector de capitán."),
                  false);
        return;
    }
    const std::string colour = colourName(info.target);
    setStatus(
        isSpanish()
            ? inQuotes(info.name) + " instalado: elígelo en Opciones > Gráficos del juego (Budlet " + colour + ")."
            : inQuotes(info.name) + " installed: pick it in the game's Options > Graphics (" + colour + " Budlet).",
        false);
}

}  // namespace mm
