/*
 * Lets the player answer a finished custom mission, a mission message or a decided versus match.
 * The mission prompts are tried first, and the versus choice is reached only when they decline the
 * frame. A shown prompt claims the frame even if nothing was pressed, so later consumers get no
 * input behind it.
 */
#include "game/port/menus/result_prompts.h"

#include <algorithm>

#include "game/audio/system_sounds.h"
#include "game/custom/mission_outcome.h"
#include "game/custom/mission_play.h"
#include "game/port/coop_state.h"
#include "game/port/menus/menu_hooks.h"
#include "game/port/menus/mission_overlay.h"
#include "game/port/menus/versus_overlay.h"
#include "game/port/run_mode.h"
#include "game/port/versus_match.h"

namespace ambrel::menu {

namespace {

constexpr int kRematch = 1, kBackToTitle = 2;
constexpr float kResultPromptDelaySeconds = 1.8f;

// A custom map's end of day or end of mission, and its trigger messages.
bool missionPromptsInput() {
    if (!missionActive()) return false;
    MissionOutcome& m = missionOutcome();
    // A negative result means the mission is still undecided. The delay keeps a button mashed at
    // the finish from choosing an option: at 1.5 seconds the prompt is not yet active.
    const bool result = m.result >= 0 && !m.endActionTaken && m.secondsSinceResult >= kResultPromptDelaySeconds;
    const bool message = m.result < 0 && !m.message.empty();
    if (!result && !message) return false;
    const MenuHooks& h = menuHooks();
    // Without the hook the signals are empty, but the prompt still holds the frame.
    const MenuSignals in = h.readSourceSignals != nullptr ? h.readSourceSignals(true, 0, true) : MenuSignals{};
    if (message) {
        if (in.confirm || in.click || in.back) {
            playSysSeByIndex(kSeRowDecide1);
            m.message.clear();
        }
        return true;
    }
    std::int32_t options[2] = {};
    const int count = missionResultOptions(options);
    MissionOverlayState& o = missionOverlay();
    if (in.left || in.right || in.up || in.down) {
        // The xor flips between options 0 and 1; with a single option only the sound plays.
        if (count > 1) o.choice ^= 1;
        playSysSeByIndex(kSeRowMove1);
    }
    if (in.confirm || in.click) {
        playSysSeByIndex(kSeRowDecide1);
        // Brings a leftover choice of 1 back to 0 when there is one option. The count must be at
        // least 1.
        const int chosen = std::clamp(o.choice, 0, count - 1);
        o.choice = 0;
        takeMissionEndOption(options[chosen]);
    }
    return true;
}

}  // namespace

bool resultPromptsInput() {
    if (missionPromptsInput()) return true;
    if (!coop::isTwoCaptainMode() || vs::matchView().winner < 0 || !versusResultShown()) return false;
    // In deterministic play both peers take the choice from the recorded pads (the versus flow).
    if (det::isDeterministic()) return true;
    const MenuHooks& h = menuHooks();
    const MenuSignals in = h.readSourceSignals != nullptr ? h.readSourceSignals(true, 0, true) : MenuSignals{};
    VersusOverlayState& v = versusOverlay();
    if (in.left || in.right || in.up || in.down) v.choice ^= 1;
    if (in.confirm || in.click) {
        playSysSeByIndex(kSeRowDecide1);
        // Cleared with the choice, before the match is told how to end.
        v.announced = 0;
        vs::chooseEnd(v.choice == 0 ? kRematch : kBackToTitle);
    }
    return true;
}

}  // namespace ambrel::menu
