// The floor materials of the map's ground: their pictures, the palette grid the ground, paint and
// stroke panels share, the picker that adds or replaces one from the game's stages, and the paint
// tool's panel with cliff painting and the chosen material's settings.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>

#include "maplib/document/terrain_grid_ops.h"
#include "maplib/document/text_table.h"
#include "maplib/gameformats/model_pose.h"
#include "maplib/gameformats/texture_decode.h"
#include "maplib/image/image_ops.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/language_picker.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/preview/preview_textures.h"

namespace am {

namespace {

const ImVec4 kChosenTile(0.52f, 0.66f, 0.25f, 1.0f);
const ImVec4 kHint(0.59f, 0.62f, 0.56f, 1.0f);
// The tile loop and the "+" button both wrap on this count, so the grid stays regular when it
// changes.
constexpr int kTilesPerRow = 4;
constexpr int kMaterialPictureSide = 96;
constexpr float kPickerCellWidth = 104.0f;  // a material's button and its gap
// The normal is compared at unit length, so 0.8 lets faces tilt up to about 37 degrees: a 30
// degree slope has 0.87 and counts as ground, a 45 degree one has 0.71 and does not.
constexpr float kFlatNormal = 0.8f;         // a face whose normal points this far up is ground
// Shares pickerTarget with the palette indices (0 and up) and -1, which adds a material. The
// ground panel writes this same -2 as a literal, so the two must change together.
constexpr int kBorderTarget = -2;           // the picker's target for the border walls

void section(const char* spanish) { ImGuiCompat::SeparatorText(ambrel::tr(spanish)); }

// The area name of a game course, or the model's path for other stages.
std::string sourceName(const std::string& source) {
    const std::string name = courseDisplayName(source);
    return name.empty() ? source : name;
}

// The file name of a path without its folders and extension.
std::string fileStem(const std::string& path) {
    // Only the last extension goes: "stages/yard.old.bin" becomes "yard.old", and a name without a
    // dot is returned whole.
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Each used material of the model with its triangles and its flat ones, the picker's order for
// the target: walls (the least flat) first for the border, ground first otherwise.
std::vector<MaterialUse> materialUses(const ambrel::Model& model, bool border) {
    // Keyed by material index, so materials no triangle uses never get an entry and the list
    // starts in ascending index order before it is sorted.
    std::map<int, MaterialUse> uses;
    for (const ambrel::PosedTriangle& t : ambrel::posedTriangles(model)) {
        MaterialUse& use = uses[t.material];
        use.material = t.material;
        ++use.triangles;
        const ambrel::Vec3 a = t.positions[1] - t.positions[0];
        const ambrel::Vec3 b = t.positions[2] - t.positions[0];
        const ambrel::Vec3 n = cross(a, b);
        const float length = std::sqrt(dot(n, n));
        // A triangle without area has a zero normal; the length test keeps it out of the division,
        // though it still counts as a triangle. The absolute value makes the winding irrelevant,
        // so ceilings count as flat too.
        if (length > 0.0f && std::fabs(n.y / length) > kFlatNormal) ++use.floorTriangles;
    }
    std::vector<MaterialUse> list;
    for (const auto& [material, use] : uses) list.push_back(use);
    sortMaterialUses(list, border);
    return list;
}

}  // namespace

// Returns the texture of one material of a stage's model, or 0 when there is no picture to show.
// The picture is found by following material, texture attribute and texture in turn, each index
// checked against its list because any link may be absent. Results are kept by path and index, so
// the panels can ask again every frame.
unsigned int App::materialThumb(const std::string& path, int index) {
    const std::string key = path + "#" + std::to_string(index);
    if (const auto found = materialThumbs.find(key); found != materialThumbs.end()) return found->second;
    unsigned int texture = 0;
    const std::shared_ptr<const ambrel::Model> model = modelFor(path);
    if (model != nullptr && index >= 0 && static_cast<std::size_t>(index) < model->materials.size()) {
        const std::int32_t reference = model->materials[static_cast<std::size_t>(index)].texAttrIndex;
        if (reference >= 0 && static_cast<std::size_t>(reference) < model->texAttrs.size()) {
            const std::int32_t image = model->texAttrs[static_cast<std::size_t>(reference)].textureIndex;
            if (image >= 0 && static_cast<std::size_t>(image) < model->textures.size()) {
                const RgbaImage picture =
                    downscaleImage(ambrel::decodeTexture(model->textures[static_cast<std::size_t>(image)]),
                                   kMaterialPictureSide, kMaterialPictureSide);
                texture = uploadImageTexture(picture, false);
            }
        }
    }
    // A 0 is stored as well, so a material without a picture is not looked up and decoded again on
    // every frame.
    materialThumbs[key] = texture;
    return texture;
}

// Draws the material tiles for both the ground and the paint panel, so paintMaterial is one choice
// shared by the two. Changing or adding a material only fills in the picker's request here;
// drawFloorPicker acts on it.
void App::drawFloorPalette() {
    auto& palette = doc.doc.terrain.palette;
    // The list may have shrunk since the last frame, so the choice is brought back into range
    // before use. The empty case is separate because clamp needs its upper bound to be no lower
    // than the lower one, and size - 1 would be -1.
    paintMaterial = palette.empty() ? 0 : std::clamp(paintMaterial, 0, static_cast<int>(palette.size()) - 1);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (i % kTilesPerRow != 0) ImGui::SameLine();
        // Kept in a variable because a click changes paintMaterial between the push and the pop of
        // the colour; testing it again there would unbalance ImGui's style stack.
        const bool chosen = static_cast<int>(i) == paintMaterial;
        if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, kChosenTile);
        // Without a picture of the material the tile shows a question mark.
        const unsigned int picture = materialThumb(palette[i].source, palette[i].index);
        const bool clicked =
            picture != 0
                ? ImGuiCompat::ImageButton("##p", reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(picture)),
                                           ImVec2(56.0f, 56.0f))
                : ImGui::Button("?##p", ImVec2(64.0f, 64.0f));
        if (clicked) paintMaterial = static_cast<int>(i);
        if (chosen) ImGui::PopStyleColor();
        if (ImGui::IsItemHovered()) {
            char tip[300];
            std::snprintf(tip, sizeof tip, ambrel::tr("Suelo %zu (de %s)"), i + 1,
                          sourceName(palette[i].source).c_str());
            ImGui::SetTooltip("%s", tip);
        }
        bool removed = false;
        if (ImGui::BeginPopupContextItem("ctx")) {
            if (ImGui::MenuItem(ambrel::tr("Cambiar por otro"))) {
                pickerTarget = static_cast<int>(i);
                pickerSource = palette[i].source;
                pickerOpen = true;
            }
            // The last remaining material cannot be removed, so this menu never empties the
            // palette.
            if (palette.size() > 1 && ImGui::MenuItem(ambrel::tr("Quitar de la lista"))) {
                removed = ambrel::removeTerrainMaterial(doc.doc, i);
                if (removed) doc.touch();
            }
            ImGui::EndPopup();
        }
        ImGui::PopID();
        // Leaving the loop waits until EndPopup and PopID have run, which keeps ImGui's stacks
        // balanced. Going on would skip the tile that moved into slot i.
        if (removed) {
            // The rest of the frame (the chosen entry's settings) must not reach past the shorter list.
            paintMaterial = std::min(paintMaterial, static_cast<int>(palette.size()) - 1);
            break;
        }
    }
    if (palette.size() < ambrel::kMaxTerrainMaterials) {
        // The button continues the last row unless that row is full: with 5 materials it stands
        // beside the fifth, with 4 it starts a new row.
        if (!palette.empty() && palette.size() % kTilesPerRow != 0) ImGui::SameLine();
        if (ImGui::Button("+", ImVec2(64.0f, 64.0f))) {
            // pickerSource is left alone here, so the picker comes up at the stage viewed last.
            pickerTarget = -1;
            pickerOpen = true;
        }
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%s", ambrel::tr("Añadir otro suelo de los escenarios del juego"));
    }
    noteText(ambrel::tr("Clic derecho en un suelo para cambiarlo o quitarlo."));
}

// Shows the modal list of stages on the left and the chosen stage's materials on the right.
// Whoever opens it sets pickerTarget and pickerOpen first. Browsing changes only pickerSource; the
// map is written when a picture is clicked, through chooseFloorMaterial.
void App::drawFloorPicker() {
    // The popup is known by its shown title; the language does not change while it is open.
    const char* const kTitle = ambrel::tr("Elige un suelo");
    // The request is a flag because ImGui derives a popup's id from the current id stack. The
    // palette raises it inside a tile's PushID, where OpenPopup would name a different popup than
    // the BeginPopupModal below.
    if (pickerOpen) {
        ImGui::OpenPopup(kTitle);
        pickerOpen = false;
    }
    ImGui::SetNextWindowSize(ImVec2(900.0f, 600.0f), ImGuiCond_Appearing);
    if (!ImGui::BeginPopupModal(kTitle, nullptr)) return;
    noteText(pickerTarget == kBorderTarget
                 ? ambrel::tr("Elige el aspecto de las paredes del borde: sale de los escenarios del juego.")
                 : ambrel::tr("Elige un suelo de los escenarios del juego. Los primeros de cada lista son los que más "
                              "se usan como suelo."));
    // Leaves 40 pixels under both lists for the cancel button.
    const float listHeight = ImGui::GetContentRegionAvail().y - 40.0f;
    if (ImGui::BeginChild("courses", ImVec2(240.0f, listHeight), true)) {
        // The game's courses by their area names first, then the test stages by file name.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                ImGui::Dummy(ImVec2(0.0f, 6.0f));
                ImGui::TextColored(kHint, "%s", ambrel::tr("Escenarios de prueba"));
            }
            for (const ambrel::AssetEntry& entry : assetEntries()) {
                if (entry.kind != 0 || entry.category != "terrain" || !entry.error.empty()) continue;
                const std::string name = courseDisplayName(entry.path);
                // The first pass keeps entries with an area name and the second those without, so
                // each stage is listed once.
                if (name.empty() != (pass == 1)) continue;
                // The text after "##" is hidden but part of the id, so two stages with the same
                // shown name stay separate entries.
                const std::string label = (pass == 0 ? name : fileStem(entry.path)) + "##" + entry.path;
                if (ImGui::Selectable(label.c_str(), entry.path == pickerSource)) pickerSource = entry.path;
            }
        }
    }
    ImGui::EndChild();
    ImGui::SameLine();
    bool chosen = false;
    if (ImGui::BeginChild("mats", ImVec2(0.0f, listHeight), true)) {
        if (pickerSource.empty()) {
            noteText(ambrel::tr("Elige un escenario a la izquierda."));
        } else {
            // Going through all triangles of a model is done once per stage, not per frame. A
            // stage without a model gets an empty list, which also counts as done.
            if (materialUsage.count(pickerSource) == 0) {
                const std::shared_ptr<const ambrel::Model> model = modelFor(pickerSource);
                materialUsage[pickerSource] =
                    model != nullptr ? materialUses(*model, pickerTarget == kBorderTarget) : std::vector<MaterialUse>{};
            }
            // With 650 pixels free this gives 6 columns. The minimum of 1 keeps the remainder
            // below from dividing by zero in a very narrow window.
            const int columns = std::max(1, static_cast<int>(ImGui::GetContentRegionAvail().x / kPickerCellWidth));
            int cell = 0;
            for (const MaterialUse& use : materialUsage[pickerSource]) {
                const unsigned int picture = materialThumb(pickerSource, use.material);
                // Materials without a picture are skipped before cell is raised, so they leave no
                // gap in the grid.
                if (picture == 0) continue;
                if (cell % columns != 0) ImGui::SameLine();
                ++cell;
                ImGui::PushID(use.material);
                if (ImGuiCompat::ImageButton("##m", reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(picture)),
                                             ImVec2(88.0f, 88.0f))) {
                    chooseFloorMaterial(use.material);
                    chosen = true;
                }
                ImGui::PopID();
            }
        }
    }
    ImGui::EndChild();
    if (chosen || ImGui::Button(ambrel::tr("Cancelar"), ImVec2(120.0f, 0.0f))) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

// Writes the picked material of pickerSource where pickerTarget says: the border walls, a new
// palette entry, or an existing one. A target past the end of the palette is treated as an
// addition.
void App::chooseFloorMaterial(int material) {
    auto& terrain = doc.doc.terrain;
    ambrel::FloorMaterial record{pickerSource, material, 2, 0};
    if (pickerTarget == kBorderTarget) {
        // Attribute 1 is the one the paint panel lists as "Roca".
        record.attribute = 1;
        terrain.border = record;
    } else if (pickerTarget < 0 || static_cast<std::size_t>(pickerTarget) >= terrain.palette.size()) {
        // A full palette returns before touch, so the document is not marked as changed.
        if (terrain.palette.size() >= ambrel::kMaxTerrainMaterials) return;
        terrain.palette.push_back(record);
        // A layer holds one byte per grid corner, one more than the cells on each axis: 40 x 40
        // cells need 41 x 41 = 1681. Negative sizes are raised to 0 first, as the cast would turn
        // them into huge counts.
        const std::size_t vertices = static_cast<std::size_t>(std::max(terrain.sizeX, 0) + 1) *
                                     static_cast<std::size_t>(std::max(terrain.sizeZ, 0) + 1);
        // Layers run parallel to the palette, which has already grown. Going from 3 to 4
        // materials, this makes sure there are exactly 3 layers, so the zero-filled one added next
        // lands at index 3, beside its material.
        terrain.layers.resize(terrain.palette.size() - 1);
        terrain.layers.emplace_back(vertices, std::uint8_t{0});
        paintMaterial = static_cast<int>(terrain.palette.size()) - 1;
    } else {
        // The attribute and the painted layer stay, so the areas painted with the old material
        // take the new look. The drawing's size returns to 0, shown as "Normal".
        ambrel::TerrainMaterial& entry = terrain.palette[static_cast<std::size_t>(pickerTarget)];
        entry.source = pickerSource;
        entry.index = material;
        entry.uvScale = 0;
    }
    doc.touch();
}

// drawFloorPalette has to run before the settings at the end: it brings paintMaterial into range,
// and they index the palette with it.
void App::drawPaintPanel() {
    section("Pintar el suelo");
    noteText(ambrel::tr("Elige un suelo y pinta encima del mapa. Solo cambia el aspecto: la forma no."));
    drawBrushOptions();
    noteText(ambrel::tr("Alt + clic toma el material del suelo."));
    drawFloorPalette();

    section("Acantilados");
    noteText(
        ambrel::tr("Pinta del suelo elegido (mejor una roca) todas las pendientes fuertes del mapa, como las "
                   "paredes de los niveles del juego."));
    // AlwaysClamp holds values typed in with Ctrl + click to the same range as dragging.
    ImGui::SliderFloat(ambrel::tr("Desde la pendiente"), &cliffSlope, 0.4f, 3.0f, "%.1f", ImGuiSliderFlags_AlwaysClamp);
    if (ImGui::Button(ambrel::tr("Pintar acantilados"), ImVec2(-1.0f, 30.0f))) paintCliffs();

    auto& palette = doc.doc.terrain.palette;
    // The header is drawn even for an empty palette; the second test then stops before the
    // indexing below.
    if (!ImGui::CollapsingHeader(ambrel::tr("Ajustes del suelo elegido (avanzado)")) || palette.empty()) return;
    ambrel::TerrainMaterial& material = palette[static_cast<std::size_t>(paintMaterial)];
    static constexpr const char* kSounds[] = {"Sólido", "Roca", "Hierba", "Madera", "Barro"};
    // Only the label is clamped. A stored attribute of 7 shows as "Barro" with no entry marked in
    // the list, and stays 7 until one is picked.
    const int sound = std::clamp(material.attribute, 0, 4);
    if (ImGui::BeginCombo(ambrel::tr("Al pisarlo suena a"), ambrel::tr(kSounds[sound]))) {
        for (int i = 0; i < 5; ++i) {
            if (ImGui::Selectable(ambrel::tr(kSounds[i]), i == material.attribute) && i != material.attribute) {
                material.attribute = i;
                doc.touch();
            }
        }
        ImGui::EndCombo();
    }
    // The slider works in thousandths: a stored 0.005 shows as 5.00. Zero is shown as the word
    // "Normal" instead of a number.
    float shown = static_cast<float>(material.uvScale * 1000.0);
    if (ImGui::SliderFloat(ambrel::tr("Tamaño del dibujo"), &shown, 0.0f, 10.0f,
                           shown > 0.0f ? "%.2f" : ambrel::tr("Normal"))) {
        material.uvScale = shown / 1000.0;
        doc.touch();
    }
}

}  // namespace am
