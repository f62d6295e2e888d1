// The "Mapa" tab: the map's name and author, its mirroring, the game modes it serves, a mission's
// rules, its light and music, and the tuning of the route network.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "maplib/document/catalogues.h"
#include "maplib/document/text_table.h"
#include "maplib/history/element_ops.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/language_picker.h"
#include "tools/devodizo/panel_widgets.h"

namespace am {

namespace {

// Fields are made this much narrower than the space left, because ImGui draws a field's label to
// its right.
constexpr float kNarrowLabel = 90.0f;    // room for the label right of a narrow field
constexpr std::int32_t kSceneAsset = 3;  // the asset index's kind of a game scene
// The areas whose music a mission may play, in the order of the base-stage list of the music ids.
constexpr const char* kMusicAreas[] = {"Impact Site", "Forest of Hope", "Forest Navel", "Distant Spring",
                                       "Final Trial"};
// Mission hours below these are the game's own day: a dawn before 5 h, a dusk before 6 h.
constexpr float kEarliestStart = 5.0f;
constexpr float kEarliestEnd = 6.0f;
constexpr float kRouteRowWidth = 160.0f;
// Bound on either side of x = 0 for dragging a barrier line.
constexpr float kBarrierLimit = 6000.0f;
// Factor between a stored tint byte and ImGui's colour channel of 0..1.
constexpr double kTintScale = 255.0;

// Holds for the next ImGui item only, so it has to be called again right before each field.
void setNarrowWidth() { ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - kNarrowLabel); }

// Works on a copy, as ImGui edits a fixed char array. The array starts zeroed and at most 255
// bytes are copied, so it always ends in a null. The string is written back only when ImGui
// reports an edit; until then a longer value stays whole.
bool editText(const char* label, std::string& value) {
    char buffer[256] = {};
    std::strncpy(buffer, value.c_str(), sizeof(buffer) - 1);
    setNarrowWidth();
    if (!ImGui::InputText(label, buffer, sizeof(buffer))) return false;
    value = buffer;
    return true;
}

// An hour slider that reads "as in the game" at 0 and stores 0 for anything below `earliest`.
bool editHour(const char* label, double& hour, float maximum, float earliest) {
    // ImGui slides a float while the document holds a double, so the value makes a round trip and
    // is stored only on a change.
    float value = static_cast<float>(hour);
    setNarrowWidth();
    // At 0 the translated text itself is the format string: without a conversion in it ImGui shows
    // it in place of the number, so a translation must not contain a percent sign.
    if (!ImGui::SliderFloat(label, &value, 0.0f, maximum, value > 0.0f ? "%.1f h" : ambrel::tr("como en el juego")))
        return false;
    // With `earliest` at 5, 4.9 is stored as 0 and 5.0 stays 5.0. A drag up from 0 therefore keeps
    // reading as the game's own day until it reaches 5.
    hour = value < earliest ? 0.0 : value;
    return true;
}

// Lets the user pick a mission's music by area name and stores the stage id at the same position.
// An empty string means the usual music.
bool editMusic(std::string& music) {
    const auto stages = ambrel::baseStageIds();
    // The shorter list sets the limit, so neither is read past its end if one of them grows.
    const std::size_t count = std::min(stages.size(), std::size(kMusicAreas));
    // One-based, with 0 for the usual music: a match with stages[2] gives 3 and shows
    // kMusicAreas[2], "Forest Navel". An id that matches none also shows as usual, but stays in
    // the document until the user picks something.
    std::size_t shown = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (music == stages[i]) shown = i + 1;
    }
    bool changed = false;
    setNarrowWidth();
    const char* usual = ambrel::tr("La de siempre");
    if (ImGui::BeginCombo(ambrel::tr("Música"), shown == 0 ? usual : kMusicAreas[shown - 1])) {
        if (ImGui::Selectable(usual, shown == 0)) {
            music.clear();
            changed = true;
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (ImGui::Selectable(kMusicAreas[i], shown == i + 1)) {
                music = stages[i];
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    return changed;
}

// The known game stages among the found scenes: those with a name of their own.
bool editBaseStage(const std::vector<ambrel::AssetEntry>& entries, std::string& baseStage) {
    bool changed = false;
    if (ImGui::BeginCombo(ambrel::tr("Como en"), stageDisplayName(baseStage).c_str())) {
        for (const ambrel::AssetEntry& entry : entries) {
            // Entries of another kind, and those the index holds an error for, are no choice.
            if (entry.kind != kSceneAsset || !entry.error.empty()) continue;
            const std::string name = stageDisplayName(entry.path);
            // A display name equal to the path means the scene has no name of its own.
            if (name == entry.path) continue;
            // ImGui hides what follows "##" but builds the row's id from it, so two scenes with
            // the same name remain separate choices.
            if (ImGui::Selectable((name + "##" + entry.path).c_str(), entry.path == baseStage)) {
                baseStage = entry.path;
                changed = true;
            }
        }
        ImGui::EndCombo();
    }
    return changed;
}

// The sun's bearing on the ground; its height and the length of its ground part stay.
bool editSunBearing(std::array<double, 3>& dir) {
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    // The angle runs from +x towards +z. A direction with x = 0 and z = 2 reads 90°; moved to 180°
    // it becomes x = -2 and z = 0, still of length 2.
    float bearing = static_cast<float>(std::atan2(dir[2], dir[0]) * kDegrees);
    if (!ImGui::SliderFloat(ambrel::tr("De dónde viene el sol"), &bearing, -180.0f, 180.0f, "%.0f°")) return false;
    const double length = std::hypot(dir[0], dir[2]);
    if (length == 0.0) return false;  // straight down: no bearing to turn
    const double radians = bearing / kDegrees;
    dir[0] = std::cos(radians) * length;
    dir[2] = std::sin(radians) * length;
    return true;
}

// Shows the three tint bytes as a colour and turns the result back into bytes: 0.5 gives 127.5,
// rounded to 128, and a typed 1.2 gives 306, held to 255.
bool editTint(std::array<std::int32_t, 3>& tint) {
    float colour[3];
    for (std::size_t i = 0; i < tint.size(); ++i) colour[i] = static_cast<float>(tint[i] / kTintScale);
    if (!ImGui::ColorEdit3(ambrel::tr("Color de la luz"), colour)) return false;
    // A typed channel may leave 0..1; the document holds bytes.
    for (std::size_t i = 0; i < tint.size(); ++i)
        tint[i] = static_cast<std::int32_t>(std::lround(std::clamp(colour[i] * kTintScale, 0.0, kTintScale)));
    return true;
}

// Draws the light and mood fields and tells whether one of them changed the map. Each result is
// joined with |=, which still calls every editor; a short-circuiting || would leave out the fields
// after the first changed one.
bool drawEnvironment(ambrel::MapDoc& map, const std::vector<ambrel::AssetEntry>& entries) {
    bool changed = false;
    // Music and day length belong to missions, so they appear only while the map has its story
    // enabled.
    if (map.story.enabled) {
        changed |= editMusic(map.music);
        changed |= editHour(ambrel::tr("Amanece a las"), map.startHour, 20.0f, kEarliestStart);
        changed |= editHour(ambrel::tr("Anochece a las"), map.endHour, 22.0f, kEarliestEnd);
        noteText(ambrel::tr("Días más cortos o más largos en las misiones. Menos de 5 h (o 6 h) = como en el juego."));
    }
    noteText(ambrel::tr("La luz, la niebla y los colores del cielo salen de un escenario del juego."));
    changed |= editBaseStage(entries, map.baseStage);
    changed |= editSunBearing(map.sunDir);
    changed |= sliderDouble(ambrel::tr("Brillo"), map.brightness, 0.4f, 1.6f, "%.2f");
    changed |= editTint(map.tint);
    changed |= sliderDouble(ambrel::tr("Niebla (distancia)"), map.fog, 0.2f, 4.0f, "x%.2f");
    noteText(
        ambrel::tr("Retoques sobre la luz del escenario elegido: más oscuro o más claro, luz cálida o fría, niebla "
                   "más cerca (cuevas, bosques espesos) o más lejos."));
    return changed;
}

// Ids of the pass rows, apart from the barrier lines' indices.
constexpr int kPassRowIds = 1000;

// Edits the spacing of the route network, its barrier lines and the passes through them, directly
// in the map. Returns true when anything was changed, added or removed.
bool drawRouteTuning(ambrel::MapDoc& map) {
    bool changed = false;
    noteText(ambrel::tr("Los Budlet siguen una red de caminos que se hace sola. Aquí puedes ajustarla."));
    changed |= sliderDouble(ambrel::tr("Separación de caminos"), map.routeStep, 80.0f, 300.0f, "%.0f");
    noteText(ambrel::tr("Líneas que los Budlet solo cruzan por puntos concretos (como la muralla de cada base)."));
    for (std::size_t i = 0; i < map.barrierX.size(); ++i) {
        // All rows use the same labels, so each needs an id of its own; otherwise ImGui would take
        // their fields and buttons for one.
        ImGui::PushID(static_cast<int>(i));
        float x = static_cast<float>(map.barrierX[i]);
        ImGui::SetNextItemWidth(kRouteRowWidth);
        if (ImGui::DragFloat(ambrel::tr("Línea en x"), &x, 1.0f, -kBarrierLimit, kBarrierLimit, "%.0f")) {
            map.barrierX[i] = x;
            changed = true;
        }
        ImGui::SameLine();
        const bool removed = ImGui::SmallButton(ambrel::tr("Quitar"));
        // Popped before the removal is handled, so that the break below cannot leave an id on
        // ImGui's stack.
        ImGui::PopID();
        if (removed) {
            map.barrierX.erase(map.barrierX.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
            // The later lines have moved down one index, so the loop stops here; the remaining
            // rows are back in the next frame.
            break;
        }
    }
    for (std::size_t i = 0; i < map.passes.size(); ++i) {
        ImGui::PushID(kPassRowIds + static_cast<int>(i));
        ambrel::MapPoint& pass = map.passes[i];
        float point[2] = {static_cast<float>(pass.x), static_cast<float>(pass.z)};
        ImGui::SetNextItemWidth(kRouteRowWidth);
        // Equal minimum and maximum tell ImGui to set no limit, unlike the barrier lines above.
        if (ImGui::DragFloat2(ambrel::tr("Paso"), point, 1.0f, 0.0f, 0.0f, "%.3f")) {
            pass.x = point[0];
            pass.z = point[1];
            changed = true;
        }
        ImGui::SameLine();
        const bool removed = ImGui::SmallButton(ambrel::tr("Quitar"));
        ImGui::PopID();
        if (removed) {
            map.passes.erase(map.passes.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
            break;
        }
    }
    if (ImGui::SmallButton(ambrel::tr("Añadir línea"))) {
        // A new line starts at x = 0 and gets its row in the next frame, since the rows were drawn
        // before the buttons.
        map.barrierX.push_back(0.0);
        changed = true;
    }
    ImGui::SameLine();
    if (ImGui::SmallButton(ambrel::tr("Añadir paso"))) {
        map.passes.push_back({});
        changed = true;
    }
    return changed;
}

}  // namespace

// Draws the whole tab each frame. The editors write straight into the document and only report
// whether they did; the reports are gathered and the document is touched once at the end. A closed
// header returns false, so the editors of that section do not run.
void App::drawMapProperties() {
    ambrel::MapDoc& map = doc.doc;
    bool changed = false;
    if (ImGui::CollapsingHeader(ambrel::tr("General"), ImGuiTreeNodeFlags_DefaultOpen)) {
        changed |= editText(ambrel::tr("Nombre"), map.name);
        changed |= editText(ambrel::tr("Autor"), map.author);
        ImGui::Spacing();
        // Mirroring serves two opposed players, so it is offered only while the map has the versus
        // mode.
        if ((map.modes & ambrel::kModeVs) != 0) {
            changed |= ImGui::Checkbox(ambrel::tr("Mapa espejo"), &map.rotate180);
            noteText(map.rotate180 ? ambrel::tr("Lo que pongas en un lado aparece igual en el otro, para que sea justo "
                                                "para los dos jugadores.")
                                   : ambrel::tr("Cada lado es distinto: tú decides dónde va todo."));
            // View options of the editor, not of the map.
            if (map.rotate180) ImGui::Checkbox(ambrel::tr("Mover a la vez lo de los dos jugadores"), &moveBothPlayers);
            ImGui::Checkbox(ambrel::tr("Ver el lado del otro jugador"), &showOtherSide);
        }
    }
    if (ImGui::CollapsingHeader(ambrel::tr("Modos de juego"), ImGuiTreeNodeFlags_DefaultOpen)) {
        // The boxes work on copies read from the map's mode bits every frame. A refused click thus
        // undoes itself: the bits stay and the box is ticked again in the next frame.
        bool vs = (map.modes & ambrel::kModeVs) != 0;
        bool solo = (map.modes & ambrel::kModeSolo) != 0;
        bool coop = (map.modes & ambrel::kModeCoop) != 0;
        // The clicks are joined with |= so that all three boxes are drawn even when the first was
        // clicked.
        bool clicked = ImGui::Checkbox("VS", &vs);
        ImGui::SameLine();
        clicked |= ImGui::Checkbox(ambrel::tr("Solo"), &solo);
        ImGui::SameLine();
        clicked |= ImGui::Checkbox(ambrel::tr("Coop"), &coop);
        if (clicked) {
            const std::int32_t modes =
                (vs ? ambrel::kModeVs : 0) | (solo ? ambrel::kModeSolo : 0) | (coop ? ambrel::kModeCoop : 0);
            // A map keeps at least one mode, so unticking the last one only gives a notice and
            // changes nothing.
            if (modes == 0) {
                notify(1, ambrel::tr("El mapa tiene que servir para algún modo."));
            } else {
                // Content of a dropped mode stays in the document for when it comes back.
                if ((map.modes & ~modes) != 0)
                    notify(0, ambrel::tr("Lo de ese modo no se borra: vuelve si lo marcas otra vez."));
                // Set after the comparison above, which needs the old bits to find a dropped mode,
                // and before the story and the selection are brought into line with the new ones.
                map.modes = modes;
                // Runs on every accepted click that leaves solo or co-op ticked, so also for a map
                // that already has its story.
                if (solo || coop) enableStory(map, coop);
                doc.pruneSelection();
                changed = true;
            }
        }
        noteText(
            ambrel::tr("VS: dos jugadores, uno contra otro. Solo y coop: una misión con capitanes, nave, cebollas y "
                       "un objetivo."));
    }
    // The mission of a solo or co-op map, with its medals and triggers (shown only then).
    changed |= drawMissionSection();
    noteText(ambrel::tr("Elige algo del mapa con «Mover y girar» para ver sus opciones aquí."));
    if (ImGui::CollapsingHeader(ambrel::tr("Ambiente"))) changed |= drawEnvironment(map, assetEntries());
    if (ImGui::CollapsingHeader(ambrel::tr("Opciones avanzadas"))) changed |= drawRouteTuning(map);
    // One call per frame however many fields changed; a new editor in this tab must add its result
    // to `changed` to be noticed here.
    if (changed) doc.touch();
}

}  // namespace am
