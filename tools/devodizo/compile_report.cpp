// The "Informe" tab: what the last preview compile made of the map, its figures, a few counts of
// the document and the compiler's detail, which can be copied.
#include "tools/devodizo/compile_report.h"

#include <imgui.h>

#include <cstdint>
#include <set>
#include <string>

#include "maplib/document/text_table.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/routes.h"
#include "tools/devodizo/status_colours.h"

namespace am {

namespace {

constexpr std::uint64_t kKiB = 1024;
constexpr float kCopyButtonHeight = 30.0f;

// Adds one row to the open two-column table. The label is a key of the text table, the value is
// shown as it is.
void reportRow(const char* label, const std::string& value) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::TextUnformatted(ambrel::tr(label));
    ImGui::TableSetColumnIndex(1);
    ImGui::TextUnformatted(value.c_str());
}

}  // namespace

// Adding 1023 before the integer division rounds up: 2049 bytes give 3072 / 1024 = 3.
std::string kibText(std::uint64_t bytes) { return std::to_string((bytes + kKiB - 1) / kKiB) + " KiB"; }

std::size_t uniqueAssetCount(const ambrel::MapDoc& doc) {
    // Props and generators share one set, so a model used by both counts once: props "a", "a" and
    // a generator with file "b" give 2. An empty id would count as one id too.
    std::set<std::string> ids;
    for (const ambrel::MapProp& prop : doc.props) ids.insert(prop.asset);
    for (const ambrel::CourseGen& gen : doc.gens) ids.insert(gen.file.empty() ? gen.model : gen.file);
    return ids.size();
}

void App::drawCompileReport() {
    ImGuiCompat::SeparatorText(ambrel::tr("Resultado compilado"));
    // Nothing below is shown for an outdated result, so the compiled figures and the counts taken
    // from the document describe the same map.
    if (!previewCurrent()) {
        ImGui::TextWrapped("%s", preview.busy() ? ambrel::tr("Compilando los últimos cambios...")
                                                : ambrel::tr("Todavía no hay un informe actualizado."));
        return;
    }
    const PreviewResult& result = previewResult;
    // playable is asked first because it is the stronger verdict; a result that is built but not
    // playable falls to the amber line.
    if (result.playable) {
        ImGui::TextColored(kStatusGreen, "%s", ambrel::tr("Jugable"));
    } else if (result.built) {
        ImGui::TextColored(kStatusAmber, "%s", ambrel::tr("Compila con avisos"));
    } else {
        ImGui::TextColored(kStatusRed, "%s", ambrel::tr("No compila"));
    }
    const ambrel::MapDoc& map = doc.doc;
    // EndTable belongs inside the if: ImGui allows it only when BeginTable returned true.
    if (ImGui::BeginTable("##technical_report", 2,
                          ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH | ImGuiTableFlags_SizingStretchProp)) {
        reportRow("Vértices", std::to_string(result.vertexCount));
        reportRow("Triángulos de colisión", std::to_string(result.collisionTriangleCount));
        reportRow("Puntos de ruta", std::to_string(result.routePointCount));
        // Groups are counted here from the compiled routes, unlike the neighbouring rows, which
        // take ready figures from the result.
        reportRow("Grupos de rutas", std::to_string(routeGroupCount(routeComponents(result.routes))));
        reportRow("Decoración compilada", std::to_string(result.propCount));
        reportRow("Tamaño compilado", kibText(result.modelBytes));
        // From here on the rows count the document, not the compiled result.
        reportRow("Piezas", std::to_string(map.pieces.size()));
        reportRow("Pastillas", std::to_string(map.pellets.size()));
        reportRow("Enemigos", std::to_string(map.guards.size() + map.enemies.size()));
        reportRow("Construcciones", std::to_string(map.objects.size()));
        reportRow("Assets únicos", std::to_string(uniqueAssetCount(map)));
        ImGui::EndTable();
    }
    if (!result.message.empty()) {
        ImGui::Spacing();
        ImGuiCompat::SeparatorText(ambrel::tr("Detalle técnico"));
        // The message goes through "%s" because a percent sign in it would otherwise be read as a
        // format. The copy button hands over the same full text.
        ImGui::TextWrapped("%s", result.message.c_str());
        if (ImGui::Button(ambrel::tr("Copiar detalle"), ImVec2(-1.0f, kCopyButtonHeight))) {
            ImGui::SetClipboardText(result.message.c_str());
            notify(0, ambrel::tr("Detalle copiado al portapapeles."));
        }
    }
}

}  // namespace am
