// One build of the character: model.ahm from the checked model, the record from the name, author
// and target, the portrait, the project files and the working project file; and its export as a
// .ambrelchar pack.
#include "tools/common/native_dialogs.h"
#include "tools/rozodevoda/app/app.h"
#include "tools/rozodevoda/fit/ahm_build.h"
#include "tools/rozodevoda/import/maker_language.h"

namespace mm {
namespace {

struct TargetNames {
    const char* target;
    const char* skeleton;
};

constexpr TargetNames kTargetNames[] = {{"captain", "vellick"},
                                        {"budlet_red", "budlet"},
                                        {"budlet_yellow", "budlet"},
                                        {"budlet_blue", "budlet"},
                                        {"budlet_all", "budlet"}};

}  // namespace

bool App::buildCharacter(am::CharacterPack& pack, std::string& error) {
    if (checksPending) runChecks();
    if (!buildAhm(checks, fit, reference, pack.modelData, error)) return false;
    pack.info = am::CharacterInfo{};
    const std::string name = bufferText(charName);
    pack.info.name = name.empty() ? "Custom" : name;
    pack.info.author = bufferText(charAuthor);
    const TargetNames& names = kTargetNames[target >= 0 && target <= kTargetAllBudlets ? target : kTargetCaptain];
    pack.info.target = names.target;
    pack.info.skeleton = names.skeleton;
    if (!editId.empty()) {
        pack.info.id = editId;  // the character being edited keeps its folder
    } else {
        const std::string seed = pack.info.name + "\n" + pack.info.author;
        pack.info.id = am::characterId(pack.info.name, am::Bytes(seed.begin(), seed.end()));
    }
    renderPortrait(pack.portrait);
    collectProjectFiles(pack.projectFiles);
    saveProject();
    return true;
}

void App::exportPack() {
    am::CharacterPack pack;
    std::string error;
    if (!buildCharacter(pack, error)) {
        setStatus(say("Could not export: ", "No se pudo exportar: ") + error, true);
        return;
    }
    const std::filesystem::path folder =
        am::pickFolderDialog(say("Folder to save the character in", "Carpeta donde guardar el personaje"), {});
    if (folder.empty()) return;  // cancelled: the build and its project file stand
    const std::string file = am::pathToUtf8(folder / am::pathFromUtf8(pack.info.id + ".ambrelchar"));
    if (!am::writeCharPack(file, pack, error)) {
        setStatus(say("Could not export: ", "No se pudo exportar: ") + error, true);
        return;
    }
    setStatus(say("Exported: ", "Exportado: ") + file +
                  say(" (install it from the launcher: Characters button).",
                      " (se instala con el launcher: botón Characters)."),
              false);
}

}  // namespace mm
