// What an element sets off when the player is done with it: nothing, enemies, pellets, bomb rocks
// or ambrel around it, how many and how far apart.
#include <imgui.h>

#include <array>

#include "maplib/document/catalogues.h"
#include "maplib/document/text_table.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/slugs.h"

namespace am {

namespace {

// kActions and kChoices run in parallel: entry i of one is the stored word for entry i of the
// other, so both must be reordered together. Entry 0 stands for no action.
constexpr std::array<const char*, 5> kActions{"", "enemy", "pellet", "bomb", "ambrel"};
constexpr std::array<const char*, 5> kChoices{"No ocurre nada", "Aparecen enemigos", "Aparecen pellets",
                                              "Aparecen rocas bomba", "Aparece ámbrel"};
constexpr std::array<const char*, 3> kColours{"Roja", "Azul", "Amarilla"};
constexpr std::array<std::int32_t, 4> kNumbers{1, 5, 10, 20};
constexpr float kColourChipWidth = 78.0f;
constexpr float kNumberChipWidth = 55.0f;
constexpr int kMaxCount = 8;
constexpr float kMaxSpacing = 400.0f;
const ambrel::Reaction kNoReaction{};

// The search starts at 1, so an empty action and an unknown one both fall through to 0; "bomb"
// gives 3.
std::size_t choiceOf(const std::string& action) {
    for (std::size_t i = 1; i < kActions.size(); ++i) {
        if (action == kActions[i]) return i;
    }
    return 0;
}

}  // namespace

// Draws the controls for one frame and edits `reaction` in place. The result is true when a
// control changed something in this frame.
bool App::drawReactionEditor(ambrel::Reaction& reaction) {
    const std::size_t choice = choiceOf(reaction.action);
    bool changed = false;
    ImGui::SetNextItemWidth(-1.0f);
    if (ImGui::BeginCombo(ambrel::tr("Entonces ocurre"), ambrel::tr(kChoices[choice]))) {
        for (std::size_t i = 0; i < kChoices.size(); ++i) {
            // Picking the entry already shown changes nothing. An unknown action is shown as entry
            // 0, so picking that entry again keeps the stored action.
            if (!ImGui::Selectable(ambrel::tr(kChoices[i]), i == choice) || i == choice) continue;
            changed = true;
            if (i == 0) {
                // The whole reaction is reset, its value, count and radius included.
                reaction = kNoReaction;
                continue;
            }
            reaction.action = kActions[i];
            // A value is kept only if it fits the new action. Going from pellets to enemies, a
            // pellet id that findEnemy does not know is replaced by the default enemy.
            if (reaction.action == "enemy") {
                if (findEnemy(reaction.value) == nullptr) reaction.value = "ruzidi";
            } else if (reaction.action == "pellet") {
                if (!isPelletId(reaction.value)) reaction.value = "pr01";
            } else {
                // The remaining actions, "bomb" and "ambrel", are stored without a value.
                reaction.value.clear();
            }
        }
        ImGui::EndCombo();
    }
    // Nothing more for "nothing happens", also when the stored action is one the editor does not know.
    if (choiceOf(reaction.action) == 0) return changed;

    if (reaction.action == "enemy") {
        const ambrel::EnemyInfo* current = findEnemy(reaction.value);
        // An id missing from the catalogue is shown as it is stored, so the user sees what the map
        // holds.
        const char* preview = current != nullptr ? ambrel::tr(current->name) : reaction.value.c_str();
        if (ImGui::BeginCombo(ambrel::tr("Enemigo que aparece"), preview)) {
            for (const ambrel::EnemyInfo& entry : ambrel::enemyCatalog()) {
                if (ImGui::Selectable(ambrel::tr(entry.name), reaction.value == entry.id)) {
                    reaction.value = entry.id;
                    changed = true;
                }
            }
            ImGui::EndCombo();
        }
    } else if (reaction.action == "pellet") {
        // The id packs a colour and a number, and each row of buttons replaces one and keeps the
        // other: pressing "Azul" with number 5 chosen stores pelletId(1, 5).
        const PelletLook look = readPelletId(reaction.value);
        for (std::size_t c = 0; c < kColours.size(); ++c) {
            if (c > 0) ImGui::SameLine();
            if (toggleButton(ambrel::tr(kColours[c]), look.colour == static_cast<std::int32_t>(c),
                             ImVec2(kColourChipWidth, 0.0f))) {
                reaction.value = pelletId(static_cast<std::int32_t>(c), look.number);
                changed = true;
            }
        }
        for (std::size_t n = 0; n < kNumbers.size(); ++n) {
            if (n > 0) ImGui::SameLine();
            const std::string label = std::to_string(kNumbers[n]);
            if (toggleButton(label.c_str(), look.number == kNumbers[n], ImVec2(kNumberChipWidth, 0.0f))) {
                reaction.value = pelletId(look.colour, kNumbers[n]);
                changed = true;
            }
        }
    }
    // Typed values too stay in range: the map reader refuses a count outside 1..8.
    changed |= ImGui::SliderInt(ambrel::tr("Cantidad que aparece"), &reaction.count, 1, kMaxCount, "%d",
                                ImGuiSliderFlags_AlwaysClamp);
    // Spacing is offered from two things up. Lowering the count to 1 hides the slider but leaves
    // the stored radius alone.
    if (reaction.count > 1) {
        auto radius = static_cast<float>(reaction.radius);
        // The slider works on a float copy, written back only when it moves, so drawing alone does
        // not alter the stored radius.
        if (ImGui::SliderFloat(ambrel::tr("Separación al aparecer"), &radius, 0.0f, kMaxSpacing, "%.0f",
                               ImGuiSliderFlags_AlwaysClamp)) {
            reaction.radius = radius;
            changed = true;
        }
    }
    return changed;
}

}  // namespace am
