// The brush controls of the tool options row, shared by the painting tools. The brush is editor
// state, not part of the map: nothing here counts a document change.
#include <imgui.h>

#include "maplib/document/text_table.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/terrain_options.h"

namespace am {

void App::drawBrushStrip() {
    toolRowSeparator();
    // Typed values too stay in the range the brushes divide by.
    toolRowSlider("##brush", &brushSize, kBrushSizeMin, kBrushSizeMax, ambrel::tr("Pincel %.0f"),
                  ambrel::tr("Tamaño del pincel ([ y ], o Ctrl + rueda)"), 130.0f, ImGuiSliderFlags_AlwaysClamp);
    if (toolRowButton(ambrel::tr("Círculo"), brushShape == 0)) brushShape = 0;
    if (toolRowButton(ambrel::tr("Cuadrado"), brushShape == 1)) brushShape = 1;
    toolRowSeparator();
    if (toolRowButton(ambrel::tr("Suave"), brushEdge == 0)) brushEdge = 0;
    if (toolRowButton(ambrel::tr("Duro"), brushEdge == 1)) brushEdge = 1;
}

}  // namespace am
