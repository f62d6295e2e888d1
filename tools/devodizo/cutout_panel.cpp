// The cut-out section of the Place tool on maps built on a game stage: a box framed over the stage,
// named and saved in the user's library of pieces, which any map can then place.
#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "maplib/document/text_table.h"
#include "maplib/gameformats/cut_id.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/icons.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/view_projection.h"

namespace am {

namespace {

constexpr float kBoxDragSpeed = 5.0f;
constexpr float kBelowGround = 50.0f;  // the box reaches this far under the ground it is brought to
// The least gap kept between the bottom and the top of the box when its heights are edited.
constexpr float kMinimumHeight = 10.0f;
constexpr float kMinimumSide = 20.0f;
constexpr float kMaximumSide = 3000.0f;

}  // namespace

// The box is six floats, the minimum x, y, z and then the maximum x, y, z. The widgets work on a
// centre, a size and a height pair derived from it anew on each call, and these are written back
// only when one of them changed, so an untouched box picks up no rounding.
void App::drawCutoutPanel() {
    if (!iconHeader(ambrel::tr("Recortar una pieza de este escenario"), Icon::Dots)) return;
    noteText(
        ambrel::tr("Elige una caja del nivel (un tronco, una raíz, una lata...) y guárdala en tu biblioteca: "
                   "luego la puedes poner en cualquier mapa. El mapa solo guarda dónde está el recorte; las "
                   "texturas salen de tu copia del juego."));
    ImGui::Checkbox(ambrel::tr("Ver la caja"), &showCutBox);
    std::array<float, 6>& box = cutBox;
    if (ImGui::Button(ambrel::tr("Llevar la caja a donde miro"))) {
        // The sizes are read before the box is overwritten, so bringing it over keeps its
        // dimensions. With ground at 200 and a height of 300 it then spans y 150 to 450.
        const float halfX = 0.5f * (box[3] - box[0]);
        const float halfZ = 0.5f * (box[5] - box[2]);
        const float height = box[4] - box[1];
        const float x = camera.target[0];
        const float z = camera.target[2];
        const float bottom = static_cast<float>(editContext().ground().groundHeight(x, z)) - kBelowGround;
        box = {x - halfX, bottom, z - halfZ, x + halfX, bottom + height, z + halfZ};
        showCutBox = true;
    }
    float centre[2] = {0.5f * (box[0] + box[3]), 0.5f * (box[2] + box[5])};
    float size[2] = {box[3] - box[0], box[5] - box[2]};
    float heights[2] = {box[1], box[4]};
    // Equal limits of 0 mean no limit to ImGui, so the centre may lie anywhere; the size below is
    // clamped even when typed.
    bool changed = ImGui::DragFloat2(ambrel::tr("Centro (x, z)"), centre, kBoxDragSpeed, 0.0f, 0.0f, "%.3f");
    changed |= ImGui::DragFloat2(ambrel::tr("Tamaño (x, z)"), size, kBoxDragSpeed, kMinimumSide, kMaximumSide, "%.0f",
                                 ImGuiSliderFlags_AlwaysClamp);
    changed |= ImGui::DragFloat2(ambrel::tr("Altura (desde, hasta)"), heights, kBoxDragSpeed, 0.0f, 0.0f, "%.3f");
    noteText(ambrel::tr("Sube «desde» para dejar fuera el suelo y quedarte solo con lo que sobresale."));
    if (changed) {
        // The top wins over the bottom: a range typed as 200 to 205 becomes 195 to 205, so the box
        // can never be flat or upside down.
        box = {centre[0] - 0.5f * size[0],
               std::min(heights[0], heights[1] - kMinimumHeight),
               centre[1] - 0.5f * size[1],
               centre[0] + 0.5f * size[0],
               heights[1],
               centre[1] + 0.5f * size[1]};
        showCutBox = true;
    }
    ImGui::InputText(ambrel::tr("Nombre"), cutName, sizeof cutName);
    // A piece needs a name. Clearing the name after a save disables the button again, which also
    // prevents a second save by a repeated click.
    ImGui::BeginDisabled(cutName[0] == '\0');
    if (ImGui::Button(ambrel::tr("Guardar en mi biblioteca"))) {
        const std::string id =
            ambrel::makeCutId(doc.doc.course, {box[0], box[1], box[2]}, {box[3], box[4], box[5]}, false);
        // Built anew: the stage may have been read differently when the id was last cut.
        cutoutModelCache.erase(id);
        // The model is built before anything is stored, so a box that yields none adds no entry to
        // the library and leaves the typed name in place for another try.
        if (const std::shared_ptr<const ambrel::Model> model = cutoutModelFor(id)) {
            config.pieces.emplace_back(cutName, id);
            config.save();
            // snprintf cuts a longer message to fit, so a long name or translation shortens the
            // toast and cannot overrun the buffer.
            char text[160];
            std::snprintf(text, sizeof text,
                          ambrel::tr("«%s» guardada: %zu triángulos. Está en Poner cosas > Mis piezas de cualquier "
                                     "mapa."),
                          cutName, model->triangleCount());
            notify(0, text);
            cutName[0] = '\0';
        } else {
            notify(2, ambrel::tr("No hay nada del escenario dentro de la caja (o es demasiado grande)."));
        }
    }
    ImGui::EndDisabled();
}

}  // namespace am
