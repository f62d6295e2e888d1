// The mission section of the map's properties: what wins a solo or co-op mission, its days and
// time limit, the group it starts with, its medals and its triggers.
#include <imgui.h>

#include <array>

#include "maplib/document/text_table.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/mission_fields.h"
#include "tools/devodizo/panel_widgets.h"

namespace am {

namespace {

using mission::Choice;
using mission::fieldWidth;
using mission::slider;
using mission::sliderWithZero;

// An objective outside this table shows as "parts", the first item, yet draws no target slider,
// because the branches below compare the stored string itself. A second string changed here must
// change in those branches too.
constexpr std::array<Choice, 6> kObjectives{{{"Recuperar piezas de la nave", "parts"},
                                             {"Llevar pastillas a las cebollas", "pellets"},
                                             {"Conseguir Budlet", "budlet"},
                                             {"Derrotar a los jefes", "boss"},
                                             {"Aguantar los días", "survive"},
                                             {"Aguantar oleadas", "waves"}}};
// Same order as story.startBudlet, since the loop below uses one index for both. The labels also
// serve as ImGui IDs, so their translations must differ.
constexpr std::array<const char*, 3> kColourLabels{"Azules", "Rojos", "Amarillos"};
constexpr float kLoseWidth = 150.0f;
constexpr float kEndDayWidth = 190.0f;
// Seconds, so 20 minutes at most.
constexpr int kMaxTimeLimit = 1200;
constexpr int kMaxDays = 30;
constexpr int kMaxBudlet = 100;
constexpr int kMaxWaves = 50;
constexpr int kMaxPartsTarget = 30;
constexpr std::int32_t kFirstWaves = 3;

}  // namespace

// True when the map was edited in this frame. Results are gathered with |= rather than ||, which
// would skip drawing later controls once one of them had changed.
bool App::drawMissionSection() {
    ambrel::MapStory& story = doc.doc.story;
    if (!story.enabled || (doc.doc.modes & (ambrel::kModeSolo | ambrel::kModeCoop)) == 0) return false;
    if (!ImGui::CollapsingHeader(ambrel::tr("Misión (solo y coop)"), ImGuiTreeNodeFlags_DefaultOpen)) return false;
    bool changed = false;

    fieldWidth();
    // story.target is shared by the objectives and its 0 means all the parts or pellets, so going
    // from "parts" at 0 to "waves" would leave no waves; here it becomes 3, while a target of 5 is
    // kept.
    if (mission::typeCombo(ambrel::tr("Objetivo"), kObjectives, story.objective)) {
        // A waves mission needs some waves to hold out.
        if (story.objective == "waves" && story.target < 1) story.target = kFirstWaves;
        changed = true;
    }
    if (story.objective == "waves") {
        changed |= slider(ambrel::tr("Oleadas"), story.target, 1, kMaxWaves);
        noteText(ambrel::tr("Marca como «oleada» los disparadores que sacan enemigos (Disparadores, abajo)."));
    }

    changed |= sliderWithZero(ambrel::tr("Límite de tiempo"), story.timeLimit, 0, kMaxTimeLimit, "%d s",
                              ambrel::tr("Sin límite"));
    // Any stored end other than "endday" reads as losing. endDay is taken once, so both buttons
    // show the same state in the frame of a click; with the limit back at 0 they disappear but the
    // stored choice remains.
    if (story.timeLimit != 0) {
        const bool endDay = story.timeLimitEnd == "endday";
        if (toggleButton(ambrel::tr("Al acabar, pierdes"), !endDay, ImVec2(kLoseWidth, 0.0f))) {
            story.timeLimitEnd = "lose";
            changed = true;
        }
        ImGui::SameLine();
        if (toggleButton(ambrel::tr("Al acabar, se acaba el día"), endDay, ImVec2(kEndDayWidth, 0.0f))) {
            story.timeLimitEnd = "endday";
            changed = true;
        }
    }

    // "boss" and "survive" fall through with no target control, and "waves" drew its own above.
    if (story.objective == "budlet") {
        changed |= slider(ambrel::tr("Cuántos"), story.target, 1, kMaxBudlet);
    } else if (story.objective == "parts" || story.objective == "pellets") {
        changed |= sliderWithZero(ambrel::tr("Cuántas"), story.target, 0, kMaxPartsTarget, "%d", ambrel::tr("Todas"));
    }
    changed |= slider(ambrel::tr("Días"), story.days, 1, kMaxDays);

    // Only the view's filter: the map does not change.
    sliderWithZero(ambrel::tr("Ver el día"), previewDay, 0, kMaxDays, "%d", ambrel::tr("todos"));
    // Refers to the last item submitted, so it has to follow the day slider directly.
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", ambrel::tr("Enseña solo los enemigos que salen ese día (según «Sale desde/hasta el "
                                           "día»). No cambia el mapa."));

    ImGui::TextUnformatted(ambrel::tr("Budlet al empezar (en el grupo):"));
    for (std::size_t c = 0; c < kColourLabels.size(); ++c)
        changed |= slider(ambrel::tr(kColourLabels[c]), story.startBudlet[c], 0, kMaxBudlet);
    noteText(
        ambrel::tr("Al anochecer, los Budlet que no estén en el grupo ni junto a una cebolla o la nave se "
                   "pierden. Con varios días, la partida se guarda cada noche."));

    if (ImGui::CollapsingHeader(ambrel::tr("Medallas"))) {
        const std::array<std::pair<const char*, std::int32_t*>, 3> medals{
            {{"Bronce", &story.bronze}, {"Plata", &story.silver}, {"Oro", &story.gold}}};
        // The number format goes through tr, so a translation has to keep its single %d.
        for (const auto& [label, value] : medals)
            changed |=
                sliderWithZero(ambrel::tr(label), *value, 0, kMaxBudlet, ambrel::tr("%d Budlet"), ambrel::tr("No"));
        noteText(
            ambrel::tr("Budlet que hay que tener al cumplir la misión para cada medalla (bronce <= plata <= oro)."));
    }

    // Outside the medals header, so the triggers stay reachable when that is folded.
    changed |= drawTriggerEditor();
    return changed;
}

}  // namespace am
