// The renderer: its present routine and swap interval, and the frustum's simulation-pass query.
#include "game/port/overlay/overlay_renderer.h"
#include "game/port/two_pass_tick.h"
#include "game/shell/window.h"
#include "game/shell/wiring/wiring.h"
#include "src/sysBrisel/render/bgx_graphics.h"

namespace ambrel::shell {

void wireRenderer() {
    BGXGraphics::hooks.present = overlay::drawAndHandle;
    BGXGraphics::hooks.setSwapInterval = window::applySwapInterval;
    ViewFrustum::setSimulationPassQuery(&det::isDeterministicFirstPass);
}

}  // namespace ambrel::shell
