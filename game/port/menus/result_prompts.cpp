#include "game/port/menus/result_prompts.h"

#include "game/audio/system_sounds.h"
#include "game/port/coop_state.h"
#include "game/port/menus/menu_hooks.h"
#include "game/port/menus/versus_overlay.h"
#include "game/port/run_mode.h"
#include "game/port/versus_match.h"

namespace ambrel::menu {

namespace {
constexpr int kRematch = 1, kBackToTitle = 2;
}  // namespace

bool resultPromptsInput() {
    if (!coop::isTwoCaptainMode() || vs::matchView().winner < 0 || !versusResultShown()) return false;
    // In deterministic play both peers take the choice from the recorded pads (the versus flow).
    if (det::isDeterministic()) return true;
    const MenuHooks& h = menuHooks();
    const MenuSignals in = h.readSourceSignals != nullptr ? h.readSourceSignals(true, 0) : MenuSignals{};
    VersusOverlayState& v = versusOverlay();
    if (in.left || in.right || in.up || in.down) v.choice ^= 1;
    if (in.confirm || in.click) {
        playSysSeByIndex(kSeRowDecide1);
        v.announced = 0;
        vs::chooseEnd(v.choice == 0 ? kRematch : kBackToTitle);
    }
    return true;
}

}  // namespace ambrel::menu
