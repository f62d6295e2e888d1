/*
 * Loads the controller layout and remembers which controller it serves.
 */
#include "game/screens/draw_controller.h"

namespace zen {

DrawController::DrawController(int number) : DrawScreen(kLayout, false, false), controllerNumber(number) {}

}  // namespace zen
