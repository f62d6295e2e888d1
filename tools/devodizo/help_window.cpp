// The editor's help window (F1): how a map is made, the view's controls and the keys, and the
// tutorial, game-folder and backup actions; and a new map copied from the game's own arena.
#include <string>

#include "maplib/document/map_json.h"
#include "maplib/document/text_table.h"
#include "platform/files.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/content/impact_arena.h"
#include "tools/devodizo/language_picker.h"

namespace am {

namespace {

constexpr float kHelpWidth = 620.0f;
constexpr float kArenaCameraDistance = 4000.0f;

const char* const kSteps[] = {
    "1. Da forma al suelo con «Dibujar suelo» y súbelo o bájalo con «Montañas y hoyos».",
    "2. Con «Poner cosas» añade piezas de la nave, pastillas, Grumpets y decoración.",
    "3. Coloca las salidas, cebollas y cohetes de cada jugador con «Mover y girar».",
    "4. Mira a la derecha si está listo y pulsa «Probar en el juego».",
    "5. Usa Vista para revisar colisión, rutas y pendientes antes de jugar.",
    "6. Las comprobaciones pueden mover elementos, crear suelo o corregir errores seguros.",
    "7. Rampas une dos alturas: marca primero el extremo bajo y después el alto.",
};

// The game's versus arena as the map.json text the game carries.
const std::string& arenaText() {
    static const std::string text = ambrel::writeMapJson(impactArena());
    return text;
}

}  // namespace

void App::drawHelp() {
    if (helpRequested) {
        ImGui::OpenPopup("###help");
        helpRequested = false;
    }
    ImGui::SetNextWindowSize(ImVec2(kHelpWidth, 0.0f));
    const std::string title = std::string(ambrel::tr("Ayuda")) + "###help";
    if (!ImGui::BeginPopupModal(title.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    languagePicker(config);
    ImGuiCompat::SeparatorText(ambrel::tr("Cómo se hace un mapa"));
    for (const char* step : kSteps) ImGui::TextWrapped("%s", ambrel::tr(step));
    ImGuiCompat::SeparatorText(ambrel::tr("La vista"));
    ImGui::TextWrapped("%s%s",
                       ambrel::tr("Botón derecho + arrastrar: girar la vista. Rueda: acercar y alejar. Botón central: "
                                  "desplazar. "),
                       ambrel::tr("Botón derecho + W A S D: volar."));
    ImGuiCompat::SeparatorText(ambrel::tr("Teclas"));
    ImGui::TextWrapped(
        "%s%s", ambrel::tr("1-9: herramientas · Ctrl+Z: deshacer · Ctrl+Y: rehacer · Ctrl+S: guardar · F5: probar · "),
        ambrel::tr("W: mover · E: girar · R: escalar · Q: giro por pasos · Supr: borrar · Ctrl+D: "
                   "duplicar · F: ver de cerca · T: vista desde arriba"));
    ImGui::TextWrapped("%s", ambrel::tr("Inicio: ver todo el mapa · C: catálogo grande · Mayús+A: menú rápido con lo "
                                        "último puesto · [ y ]: tamaño del pincel · Mayús+F5: probar desde donde mira "
                                        "la cámara · F1: esta ayuda"));
    ImGui::Spacing();
    if (ImGui::Button(ambrel::tr("Ver el tutorial otra vez"))) {
        tutorialStep = 0;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button(ambrel::tr("Cambiar carpetas del juego"))) {
        copyToField(setupAssetsPath, sizeof setupAssetsPath, config.assetsDir);
        copyToField(setupGamePath, sizeof setupGamePath, config.gameExe);
        screen = 0;
        ImGui::CloseCurrentPopup();
    }
    // Only a file can be recovered; a folder of that name is no backup.
    const std::string backup = ambrel::platform::joinPath(configDir(), "autosave.json");
    if (ambrel::platform::fileExists(backup)) {
        ImGui::SameLine();
        if (ImGui::Button(ambrel::tr("Recuperar copia automática"))) {
            // Saving then asks for a place, and the backup stays current meanwhile. A backup that
            // cannot be read leaves the open map as it was.
            if (openMap(backup)) {
                doc.path.clear();
                doc.modified = true;
            }
            ImGui::CloseCurrentPopup();
        }
    }
    ImGui::Spacing();
    if (ImGui::Button(ambrel::tr("Cerrar"), ImVec2(120.0f, 0.0f))) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void App::newFromArena() {
    ambrel::MapDoc arena;
    std::string error;
    const std::string& text = arenaText();
    if (!ambrel::parseMapJson(text.data(), text.size(), arena, error)) return;
    arena.name = ambrel::tr("Mi arena");
    arena.author.clear();
    doc.reset(arena, "");
    hiddenList.clear();
    lockedList.clear();
    camera.target = {0.0f, 0.0f, 0.0f};
    camera.distance = kArenaCameraDistance;
    notify(0, ambrel::tr("Copia de la arena del juego: cámbiala como quieras."));
}

}  // namespace am
