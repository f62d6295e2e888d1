// Reopening a character for editing: from its project files when it carries them (the original
// model re-imported, every setting restored), else from its built model.ahm; packs are unpacked
// into an edit folder first.
#include <imgui.h>

#include <cfloat>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "tools/characters/char_pack.h"
#include "tools/common/native_dialogs.h"
#include "tools/rozodevoda/app/app.h"
#include "tools/rozodevoda/import/maker_language.h"

namespace mm {
namespace {

// The project's `source`; the text itself emptied when it is not a project document.
std::string projectSource(std::string& text) {
    // An empty result has two meanings, and callers tell them apart by `text`. {"targetTris":
    // 9000} has no source but keeps its text, so its settings still count; broken JSON, an array
    // or {"source": 3} empties it.
    try {
        const nlohmann::json project = nlohmann::json::parse(text);
        if (project.is_object()) {
            const auto source = project.find("source");
            if (source == project.end()) return {};
            if (source->is_string()) return source->get<std::string>();
        }
    } catch (const nlohmann::json::exception&) {
    }
    // Reached by the parse error, by a document that is not an object and by a source that is not
    // a string.
    text.clear();
    return {};
}

// The error_code overload does not throw for a missing or unreadable path; it answers false, which
// callers take as no file.
bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Any other string, "captain" included, gives 0. openProject hands the number to setTarget.
int targetNumber(const std::string& target) {
    if (target == "budlet_red") return 1;
    if (target == "budlet_yellow") return 2;
    if (target == "budlet_blue") return 3;
    if (target == "budlet_all") return 4;
    return 0;
}

// The parent folders are made first because project files can be nested: "source/tex/a.png" needs
// two levels below the project folder.
void writeBytes(const std::filesystem::path& file, const am::Bytes& bytes) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::string ignored;
    am::writeFileAtomic(file, bytes, ignored);  // a file not written is simply missing afterwards
}

}  // namespace

// Picks one of three things to load: for a legacy model without a source, the working project's
// own model; else the source kept beside the character; else the built .ahm. Nothing is touched
// while other work is running.
void App::openProject(const std::string& folderText, const am::CharacterInfo& info, bool legacy) {
    if (busy.load()) return;
    const std::filesystem::path folder = am::pathFromUtf8(folderText);
    const std::filesystem::path projectDir = folder / "project";
    std::string text = readProjectText(am::pathToUtf8(projectDir / "project.json"));
    const std::string source = projectSource(text);
    const int number = targetNumber(info.target);
    // The old single model may carry no project of its own, so the working project file stands in,
    // but only while the model it names is still on disk.
    if (legacy && source.empty()) {
        std::string working = readProjectFile();
        const std::string workingSource = projectSource(working);
        if (!workingSource.empty() && isRegularFile(am::pathFromUtf8(workingSource))) {
            editId.clear();
            editingLegacy = true;
            editName = info.name;
            modelLoaded = false;
            setTarget(kTargetCaptain);
            // The settings are in place before loadModel is called, here and in the branch below.
            pendingProject = working;
            loadModel(workingSource, true);
            return;  // the names come back with the project text
        }
    }
    // A legacy model has no installed id, so editId stays empty and the publish step offers a new
    // slot for it.
    editId = legacy ? std::string() : info.id;
    editingLegacy = legacy;
    editName = info.name;
    modelLoaded = false;
    setTarget(number);
    // The triangle target is set ahead of loadModel instead of waiting in pendingProject. A
    // missing, non-numeric or out-of-range value keeps the current one: 12000.7 becomes 12000,
    // while 3000000000 does not fit 32 bits and is ignored.
    if (!text.empty()) {
        try {
            // Only a number counts: the JSON library would read true as 1.
            const nlohmann::json project = nlohmann::json::parse(text);
            const auto stored = project.find("targetTris");
            std::int32_t stored32 = 0;
            if (stored != project.end() && projectNumber(*stored, stored32)) targetTris = stored32;
        } catch (const nlohmann::json::exception&) {
        }
    }
    const std::filesystem::path sourceFile = projectDir / am::pathFromUtf8(source);
    // The order matters: the stored name must pass as a pack path before the disk is asked about
    // it.
    if (!source.empty() && am::isSafePackPath(source) && isRegularFile(sourceFile)) {
        pendingProject = text;
        loadModel(am::pathToUtf8(sourceFile), true);
    } else {
        // Without its source the built model is loaded, and settings left from an earlier
        // reopening must not be applied to it.
        pendingProject.clear();
        loadModel(am::pathToUtf8(folder / (legacy ? "vellick.ahm" : "model.ahm")), false);
    }
    // Held to the same byte limit as the fields that edit them.
    charName = cutUtf8(info.name, kCharTextBytes);
    charAuthor = cutUtf8(info.author, kCharTextBytes);
}

// Unpacks into the layout of an installed character, model.ahm beside a project folder, so
// openProject handles both alike. A pack that cannot be read changes only the status line.
void App::openPack(const std::string& path) {
    am::CharacterPack pack;
    std::string error;
    if (!am::readCharPack(path, pack, error)) {
        setStatus(say("Could not open: ", "No se pudo abrir: ") + error, true);
        return;
    }
    // Reading always leaves a valid id, so it names a folder of its own inside the edit area.
    const std::filesystem::path folder = am::pathFromUtf8(am::configDir()) / "rozodevoda_edit" / pack.info.id;
    std::error_code ignored;
    // An earlier unpacking of the same id could leave project files this pack does not have, and
    // openProject would pick them up.
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    writeBytes(folder / "model.ahm", pack.modelData);
    for (const am::PackFile& file : pack.projectFiles) {
        // One unsuitable name drops that file alone; the rest are still written.
        if (!am::isSafePackPath(file.name)) continue;
        writeBytes(folder / "project" / am::pathFromUtf8(file.name), file.bytes);
    }
    openProject(am::pathToUtf8(folder), pack.info, false);
}

void App::drawOpenMade() {
    if (!referenceReady) return;
    const std::filesystem::path legacyModel = am::pathFromUtf8(projectFolder()) / "vellick.ahm";
    const bool hasLegacy = isRegularFile(legacyModel);
    // A closed node pushes nothing, so this return needs no TreePop; every path past it must reach
    // the one at the end.
    if (!ImGui::TreeNode(say("Open one you made", "Abrir uno ya creado"))) return;
    drawHint(say("To touch it up: it opens with its original model and settings.",
                 "Para retocarlo: se abre con su modelo original y sus ajustes."));
    if (hasLegacy && ImGui::Button(say("Old custom Vellick (save it as a character)",
                                       "Vellick propio antiguo (guárdalo como personaje)"),
                                   ImVec2(-FLT_MIN, 0))) {
        // The old model has no record of its own, so one is made with just a name to show.
        am::CharacterInfo info;
        info.name = say("My Vellick", "Mi Vellick");
        openProject(projectFolder(), info, true);
    }
    for (const am::CharacterInfo& entry : installedAll) {
        // The folder, not the id, because a captain and a Budlet model can share an id.
        ImGui::PushID(entry.folder.c_str());
        const std::string label = entry.name + (entry.target != "captain" ? "  (Budlet)" : "");
        const bool chosen = ImGui::Button(label.c_str(), ImVec2(-FLT_MIN, 0));
        // Popped before the click is handled, so the break below leaves the stack balanced.
        ImGui::PopID();
        if (chosen) {
            // Reopening another target refreshes the list under this loop: it ends here, and the
            // rest of the list is drawn again next frame.
            const am::CharacterInfo info = entry;
            openProject(info.folder, info, false);
            break;
        }
    }
    if (!hasLegacy && installedAll.empty()) drawHint(say("None installed yet.", "Todavía no hay ninguno instalado."));
    if (ImGui::Button(say("Open a .ambrelchar to edit…", "Abrir un .ambrelchar para editar…"), ImVec2(-FLT_MIN, 0))) {
        const std::filesystem::path file =
            am::openFileDialog(say("Open character", "Abrir personaje"), say("Character", "Personaje"), "*.ambrelchar");
        if (!file.empty()) openPack(am::pathToUtf8(file));
    }
    ImGui::TreePop();
}

}  // namespace mm
