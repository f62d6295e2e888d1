// The names and usage hints of the editor's tools, and the first-run tutorial.
#include <cmath>
#include <numbers>

#include "maplib/document/text_table.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/toolbar.h"

namespace am {

std::string App::toolName(int id) const {
    // The toolbar's tooltip titles are the tools' names.
    for (const ToolButton& button : toolButtons()) {
        if (button.tool == id) return ambrel::tr(button.title);
    }
    return {};
}

std::string App::toolHint() const {
    const char* hint = "";
    switch (tool) {
        case kToolMove:
            hint = "W: mover · E: girar · R: escalar · Q: giro por pasos · Supr: borrar";
            break;
        case kToolPlace:
            hint = "Haz clic en el mapa para poner lo elegido a la izquierda.";
            break;
        case kToolGround:
            hint = holeMode ? "Pinta con el ratón para hacer huecos."
                            : "Pinta con el ratón para añadir suelo (Mayús: hacer huecos).";
            break;
        case kToolRelief:
            hint = "Pinta con el ratón para subir o bajar el terreno (Mayús: al revés).";
            break;
        case kToolZone:
            hint = zoneRaise ? "Pinta una zona para elevarla, plana (Mayús: hundir)."
                             : "Pinta una zona para hundirla, plana (Mayús: elevar).";
            break;
        case kToolPaint:
            hint = "Pinta con el ratón para cambiar el aspecto del suelo.";
            break;
        case kToolWater:
            hint = waterErase ? "Pinta para quitar agua."
                              : "Pinta sobre el suelo para hacer un lago (Mayús: quitar agua).";
            break;
        case kToolWalls:
            hint = "Haz clic y arrastra para dibujar un muro.";
            break;
        case kToolRamps:
            hint = rampSecondStep ? "2/2: mueve el ratón a la zona alta y haz clic para crear."
                                  : "1/2: haz clic donde debe empezar la rampa.";
            break;
        case kToolDecorate:
            hint = decorErase ? "Pinta para quitar decoración." : "Pinta para esparcir decoración (Mayús: quitarla).";
            break;
        case kToolStrokes:
            hint = strokePoints.empty() ? "Haz clic en el mapa para poner el primer punto."
                                        : "Clic: otro punto. Retroceso: quitar el último. Intro: aplicar.";
            break;
        default:
            return {};
    }
    return ambrel::tr(hint);
}

}  // namespace am
