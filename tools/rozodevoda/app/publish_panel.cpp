// The sixth workflow step: naming the character, choosing a new slot or one to replace,
// installing, exporting, installing a pack made elsewhere and removing installed characters.
#include <imgui.h>

#include <cfloat>
#include <filesystem>

#include "tools/characters/installed_characters.h"
#include "tools/common/native_dialogs.h"
#include "tools/rozodevoda/app/app.h"
#include "tools/rozodevoda/import/maker_language.h"

namespace mm {
namespace {

// A text field over one of the 40-byte name buffers.
void charField(const char* id, const char* hint, std::string& text) {
    // One byte more than the limit, all zero: std::string::copy writes no terminator, so the spare
    // byte keeps the buffer a valid C string even when the text fills it.
    char buffer[kCharTextBytes + 1] = {};
    // ImGui edits C strings, so the text ends at its first NUL here; with none, find gives npos
    // and substr keeps it whole.
    const std::string current = cutUtf8(text.substr(0, text.find('\0')), kCharTextBytes);
    current.copy(buffer, kCharTextBytes);
    ImGui::SetNextItemWidth(-FLT_MIN);
    // The string is written back only in a frame where the user edits the field. Drawing it alone
    // never changes or shortens the stored text.
    if (ImGui::InputTextWithHint(id, hint, buffer, sizeof buffer)) text = cutUtf8(buffer, kCharTextBytes);
}

}  // namespace

// Runs once a frame. The naming, slot, install and export controls need a loaded model; installing
// a pack and the installed list are drawn without one.
void App::drawPublish() {
    // Here it picks wording alone: the same controls and calls serve both targets.
    const bool captain = target == kTargetCaptain;
    ImGui::Spacing();
    ImGui::TextColored(ImVec4(240 / 255.0f, 205 / 255.0f, 90 / 255.0f, 1.0f), "%d  %s", 6,
                       captain ? say("Custom character", "Personaje propio")
                               : say("Your Budlet in the game", "Tus Budlet en el juego"));
    ImGui::Separator();
    // Raw literals: each text stays whole on its line.
    drawHint(
        captain
            ? say(R"(With its own slot in the captain selector, keeping Vellick. It can be shared as a .ambrelchar file.)",
                  R"(Con su propio hueco en el selector de capitán, sin quitar a Vellick. Se puede compartir como archivo .ambrelchar.)")
            : say(R"(It installs as a Budlet model, picked per colour in the game's Options > Graphics or in the launcher. It can be shared as a .ambrelchar file.)",
                  R"(Se instala como modelo de Budlet y se elige por color en Opciones > Gráficos del juego o en el launcher. Se puede compartir como archivo .ambrelchar.)"));
    if (modelLoaded) {
        // An id that starts with ## shows no label in ImGui, so the hint inside the empty field is
        // what names it.
        charField(
            "##charname",
            captain ? say("Name in the selector", "Nombre en el selector") : say("Model name", "Nombre del modelo"),
            charName);
        charField("##charauthor", say("Author (optional)", "Autor (opcional)"), charAuthor);
        const char* fresh = captain ? say("New slot", "Hueco nuevo") : say("New model", "Modelo nuevo");
        // Looked up again each frame, since it points into `installed` and holds only while that
        // list is unchanged. It stays null when editId is empty or matches no entry, and the combo
        // and button then use the new-slot wording.
        const am::CharacterInfo* replacing = nullptr;
        for (const am::CharacterInfo& entry : installed)
            if (!editId.empty() && entry.id == editId) replacing = &entry;
        const std::string preview = replacing ? say("Replace: ", "Reemplazar: ") + replacing->name : fresh;
        ImGui::SetNextItemWidth(-FLT_MIN);
        if (ImGui::BeginCombo("##slot", preview.c_str())) {
            // A new slot is simply an empty editId, so the id and the name are cleared together;
            // picking an entry below sets both.
            if (ImGui::Selectable(fresh, editId.empty())) {
                editId.clear();
                editName.clear();
            }
            for (const am::CharacterInfo& entry : installed) {
                // ImGui derives a widget's identity from its label, so two characters with equal
                // labels and different ids need the id on the stack to stay separate choices.
                ImGui::PushID(entry.id.c_str());
                std::string label = say("Replace: ", "Reemplazar: ") + entry.name;
                if (entry.target != "captain") label += "  [" + colourName(entry.target) + "]";
                if (ImGui::Selectable(label.c_str(), entry.id == editId)) {
                    editId = entry.id;
                    editName = entry.name;
                }
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        // Only severity 2 blocks. Notes of another severity leave both buttons usable, but pending
        // checks, an empty check list or running work lock them as well.
        bool errors = false;
        for (const CheckMsg& note : checks.checkNotes) errors = errors || note.severity == 2;
        ImGui::BeginDisabled(checksPending || errors || checks.checkItems.empty() || busy.load());
        const char* install = replacing ? (captain ? say("Replace that character", "Reemplazar ese personaje")
                                                   : say("Replace and use now", "Reemplazar y usar ya"))
                                        : (captain ? say("Install as a new character", "Instalar como personaje nuevo")
                                                   : say("Install and use now", "Instalar y usar ya"));
        if (ImGui::Button(install, ImVec2(-FLT_MIN, 40))) installCharacter();
        if (ImGui::Button(say("Export .ambrelchar file…", "Exportar archivo .ambrelchar…"), ImVec2(-FLT_MIN, 0)))
            exportPack();
        // Closed before the pack button, so the checks of the model being edited do not lock
        // installing a finished pack.
        ImGui::EndDisabled();
    }
    if (ImGui::Button(say("Install a character (.ambrelchar)…", "Instalar un personaje (.ambrelchar)…"),
                      ImVec2(-FLT_MIN, 0))) {
        const std::filesystem::path file = am::openFileDialog(say("Install character", "Instalar personaje"),
                                                              say("Character", "Personaje"), "*.ambrelchar");
        // An empty path means no file was chosen, and nothing happens.
        if (!file.empty()) installPack(am::pathToUtf8(file));
    }
    if (installed.empty()) return;
    ImGui::TextUnformatted(say("Installed:", "Instalados:"));
    for (const am::CharacterInfo& entry : installed) {
        // OpenPopup and BeginPopup find each other through the id stack, so both must run between
        // this push and its PopID.
        ImGui::PushID(entry.id.c_str());
        ImGui::Bullet();
        ImGui::SameLine();
        if (entry.target != "captain") {
            ImGui::Text("%s  [%s]", entry.name.c_str(), colourName(entry.target).c_str());
        } else if (!entry.author.empty()) {
            ImGui::Text("%s  (%s)", entry.name.c_str(), entry.author.c_str());
        } else {
            // Names are printed as data, here unformatted and above through %s, so a percent sign
            // in one is not read as a format.
            ImGui::TextUnformatted(entry.name.c_str());
        }
        // Puts the button 70 pixels in from the right edge of the content, whatever the length of
        // the name.
        ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 70.0f);
        if (ImGui::SmallButton(say("Remove", "Quitar"))) {
            removeId = entry.id;
            ImGui::OpenPopup("##removechar");
        }
        // Carries the removal out of the popup: returning at once would skip EndPopup and PopID
        // and leave ImGui's stacks unbalanced. After removeListed `entry` may refer to an element
        // that is gone, so nothing below reads it.
        bool removed = false;
        if (ImGui::BeginPopup("##removechar")) {
            // This is a format string, so each translation needs exactly one %s for the name.
            ImGui::Text(say("Remove \"%s\" from the game?", "¿Quitar \"%s\" del juego?"), entry.name.c_str());
            if (ImGui::Button(say("Yes, remove", "Sí, quitar"))) {
                removeListed(entry);
                ImGui::CloseCurrentPopup();
                removed = true;
            }
            ImGui::SameLine();
            if (ImGui::Button("No")) ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
        ImGui::PopID();
        if (removed) return;  // the list just changed under the loop
    }
}

// `entry` normally belongs to the list that refreshInstalled rebuilds, so that call comes last,
// after the final use of the reference. It runs after a failure too, so the list is read again
// whatever the removal managed to do.
void App::removeListed(const am::CharacterInfo& entry) {
    // Only the listed entry's own folder goes: a captain and a Budlet model of one name and author
    // share an id, and removing by id alone would take both.
    const std::string name = entry.name;
    std::string error;
    if (am::removeInstalled(config.gameFolder(), entry, error)) {
        setStatus(say("Removed: ", "Quitado: ") + name, false);
    } else {
        setStatus(error, true);
    }
    refreshInstalled();
}

}  // namespace mm
