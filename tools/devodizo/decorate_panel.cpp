// The decorate tool's panel: scatter or remove, how much and how varied, and the models the brush
// uses, as a ready-made mix or one by one.
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "maplib/document/text_table.h"
#include "maplib/history/element_ref.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/panel_widgets.h"

namespace am {

namespace {

const ImVec4 kChosenTile(0.52f, 0.66f, 0.25f, 1.0f);

// The label is the Spanish text handed to ambrel::tr when drawn. The order of the models matters,
// because the panel compares the whole list with the brush's.
struct DecorMix {
    const char* label;
    std::vector<std::string> models;
};

// Built on the first call and kept until the program ends, so references into it, such as the one
// defaultDecorModels returns, stay valid.
const std::vector<DecorMix>& decorMixes() {
    static const std::vector<DecorMix> mixes = {
        {"Pradera", {"objects/weeds/weed1.mod", "objects/plants/hutaba.mod", "objects/plants/hae.mod"}},
        {"Flores",
         {"objects/plants/tanpopo.mod", "objects/plants/ooinu_l.mod", "objects/plants/ooinu_s.mod",
          "objects/plants/clover.mod"}},
        {"Rocas", {"objects/weeds/stone1.mod", "objects/weeds/stone2.mod", "objects/weeds/stone3.mod"}},
        {"Orilla", {"objects/plants/mizukusa.mod", "objects/plants/ine.mod", "objects/plants/wakame_s.mod"}},
        {"Bosque",
         {"objects/plants/hae.mod", "objects/plants/chidome.mod", "objects/plants/kinokolt.mod",
          "objects/weeds/weed1.mod"}},
    };
    return mixes;
}

}  // namespace

// The default is whichever mix stands first, so reordering the mixes changes it.
const std::vector<std::string>& defaultDecorModels() { return decorMixes().front().models; }

// Changes only the brush settings that App::decorateAt reads when it is applied; no prop is added
// or removed here.
void App::drawDecoratePanel() {
    ImGuiCompat::SeparatorText(ambrel::tr("Decorar"));
    if (toggleButton(ambrel::tr("Poner"), !decorErase, ImVec2(110.0f, 34.0f))) decorErase = false;
    ImGui::SameLine();
    if (toggleButton(ambrel::tr("Quitar"), decorErase, ImVec2(110.0f, 34.0f))) decorErase = true;
    noteText(ambrel::tr(decorErase ? "Pinta para quitar la decoración elegida abajo (sin nada elegido, toda)."
                                   : "Pinta para esparcir lo elegido abajo, girado y de tamaños distintos. Mantén "
                                     "Mayús para quitar."));
    drawBrushOptions();
    ImGui::SliderFloat(ambrel::tr("Cuánta"), &decorDensity, 1.0f, 30.0f, "%.0f");
    ImGui::SliderFloat(ambrel::tr("Variedad de tamaño"), &decorSizeVariety, 0.0f, 0.6f, "%.2f");
    ImGui::Checkbox(ambrel::tr("Los Budlet no lo atraviesan"), &decorCollide);
    noteText(ambrel::tr("Para hierbas y flores, mejor sin marcar: así no cortan el paso."));

    ImGuiCompat::SeparatorText(ambrel::tr("¿Qué pones?"));
    const auto& mixes = decorMixes();
    for (std::size_t i = 0; i < mixes.size(); ++i) {
        // Three mixes to a row: SameLine is skipped for indices 0, 3 and so on, which starts a new
        // row.
        if (i % 3 != 0) ImGui::SameLine();
        // The lists are compared element by element in order, so the same models ticked one by one
        // in another order leave the mix unlit. A click replaces the whole choice and does not add
        // to it.
        if (toggleButton(ambrel::tr(mixes[i].label), decorModels == mixes[i].models, ImVec2(86.0f, 30.0f)))
            decorModels = mixes[i].models;
    }
    noteText(ambrel::tr("O elige uno a uno (puedes marcar varios):"));
    int tile = 0;
    for (const DecorationEntry& entry : decorationCatalog()) {
        // The groups are matched by their untranslated Spanish names, so renaming one in the
        // catalogue without changing it here would drop its tiles from the panel.
        if (std::strcmp(entry.group, "Plantas") != 0 && std::strcmp(entry.group, "Rocas y obstáculos") != 0) continue;
        // The picture buttons all share the label "##s", so the asset pushed here is what gives
        // each tile its own ImGui id.
        ImGui::PushID(entry.asset);
        if (tile % 4 != 0) ImGui::SameLine();
        const auto found = std::find(decorModels.begin(), decorModels.end(), entry.asset);
        const bool chosen = found != decorModels.end();
        // The flag is fixed before the button is drawn, so the push and the pop stay paired even
        // when the click changes the choice.
        if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, kChosenTile);
        // Without a loaded picture the tile shows the model's name.
        const unsigned int picture = thumbFor(entry.asset);
        const bool clicked =
            picture != 0
                ? ImGuiCompat::ImageButton("##s", reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(picture)),
                                           ImVec2(52.0f, 52.0f))
                : ImGui::Button(ambrel::tr(entry.label), ImVec2(60.0f, 60.0f));
        if (chosen) ImGui::PopStyleColor();
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", ambrel::tr(entry.label));
        if (clicked) {
            // The iterator is still valid here, since nothing has changed the list since the
            // search; it is looked up afresh for the next tile.
            if (chosen)
                decorModels.erase(found);
            else
                decorModels.emplace_back(entry.asset);
        }
        ImGui::PopID();
        // Counts only the tiles drawn, so skipped catalogue entries leave no gaps in the rows of
        // four.
        ++tile;
    }
}

}  // namespace am
