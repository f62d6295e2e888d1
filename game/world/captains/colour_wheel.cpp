/*
 * Turns a captain's wheel input into a preferred colour and a kind filter, then uses both to pick
 * the Budl to be grabbed next. ColourWheel::update steps the choice through what the formations
 * hold, accepts tests one Budl against it, and Navi::selectWheelBudl runs the update before it
 * searches the captain's own plate. The choice lives in two static slots shared by all of these
 * functions. A turn made with the buttons also keeps the earlier colour, which throwMade puts
 * back. saveState and restoreState copy both slots to and from eight words.
 */
#include "game/world/captains/colour_wheel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/port/input_hook.h"
#include "game/port/run_mode.h"
#include "game/world/budlet/budl.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/world/cplate.h"

namespace {

constexpr int kColours = 3;
constexpr int kKinds = 4;
constexpr float kWheelRange = 200.0f;  // the wheel Budl is strictly nearer than this
constexpr float kGridCell = 16.0f;

// Wraps negative steps too, where the plain C++ remainder would stay negative: modulo(-1, 3) is
// (-1 + 3) % 3 = 2. n must not be zero.
int modulo(int a, int n) { return ((a % n) + n) % n; }
bool setting(int (*accessor)()) { return accessor != nullptr && accessor() != 0; }

// Buttons that went down since the previous state, so a held button steps once. A missing captain
// or controller reads as no buttons.
std::uint32_t pressedButtons(const Navi* navi) {
    const Controller* c = navi != nullptr ? navi->controller : nullptr;
    return c != nullptr ? c->buttons & ~c->previousButtons : 0;
}

// Budlets following any captain in formation, by colour.
void formationCounts(const Navi* navi, int (&counts)[kColours]) {
    auto add = [&](const Navi* captain) {
        if (captain == nullptr || captain->plate == nullptr) return;
        for (int c = 0; c < kColours; ++c) counts[c] += captain->plate->colourCount[c];
    };
    // With a manager the given captain is ignored and every captain's plate is added up; it counts
    // alone only without one.
    if (naviMgr != nullptr) {
        for (int i = 0; i < naviMgr->numNavis(); ++i) add(naviMgr->getNavi(i));
    } else {
        add(navi);
    }
}

// The tick's wheel steps beyond the buttons: in a recorded run the player's recorded steps (the live
// wheel reaches it only through the recording); in a live run the mouse wheel, for the first
// player's captain, unless the wheel zooms the camera.
int tickWheelSteps(const Navi* navi) {
    if (navi == nullptr) return 0;
    const GameCoreHooks& hooks = gameCoreHooks();
    const bool wheelTurns = gamecore::setting(hooks.mouseWheelAction) == 0 && hooks.takeScrollSteps != nullptr;
    if (ambrel::det::isDeterministic()) {
        // The live steps are taken and dropped here, so they cannot pile up and reach a later
        // tick. When the input hook has run, this is left out.
        if (wheelTurns && !ambrel::det::inputHookRan()) hooks.takeScrollSteps();
        // The recorded byte is signed: 0xFF is one step back, not 255 forward.
        return static_cast<std::int8_t>(ambrel::det::takeExtByte(navi->playerIndex));
    }
    return wheelTurns && ColourWheel::slotOf(navi) == 0 ? hooks.takeScrollSteps() : 0;
}

}  // namespace

int ColourWheel::slotOf(const Navi* navi) {
    if (navi == nullptr) return 1;
    // A recorded run knows players only by index; a live one gives slot 0 to the captain of the
    // player on the first input source.
    const auto firstSource = naviHooks().mousePlayer;
    if (ambrel::det::isDeterministic() || firstSource == nullptr) return navi->playerIndex == 0 ? 0 : 1;
    return navi->playerIndex == firstSource() ? 0 : 1;
}

// A held object outranks the flower stage, so a carrier counts only as kind 3.
int ColourWheel::kindOf(const Budl& budl) { return budl.heldObject != nullptr ? kBombCarrier : budl.flowerStage; }

// The kind is stepped first, within the colour still in force, and then the colour. The result
// covers kind changes and colour changes made by button; a colour moved by wheel steps alone does
// not set it.
bool ColourWheel::update(Navi* navi, bool allowKindStep, int extraSteps) {
    Slot& slot = slots[slotOf(navi)];
    const std::uint32_t pressed = pressedButtons(navi);
    bool result = false;
    const bool up = (pressed & Controller::kPadUp) != 0;
    const bool down = (pressed & Controller::kPadDown) != 0;
    // Up and down pressed together cancel out.
    if (allowKindStep && setting(naviHooks().p2Selection) && up != down && navi != nullptr && navi->plate != nullptr) {
        bool present[kKinds] = {};
        CPlate& plate = *navi->plate;
        for (int i = plate.getFirst(); !plate.isDone(i); i = plate.getNext(i)) {
            auto* member = static_cast<Budl*>(plate.get(i));
            if (member == nullptr || (slot.colour != kNone && member->colour != slot.colour)) continue;
            const int kind = kindOf(*member);
            if (kind >= 0 && kind < kKinds) present[kind] = true;
        }
        // The list always begins with "any", so stepping can drop the filter. With kinds 0 and 3
        // present it is {-1, 0, 3}: up from 3 gives index (2 + 1) % 3 = 0, which is "any".
        int list[kKinds + 1] = {kNone};
        int size = 1;
        for (int k = 0; k < kKinds; ++k) {
            if (present[k]) list[size++] = k;
        }
        // A kind that is no longer present is stepped from as if it were "any".
        int at = 0;
        for (int i = 0; i < size; ++i) {
            if (list[i] == slot.kind) at = i;
        }
        const int next = list[modulo(at + (up ? 1 : -1), size)];
        result = next != slot.kind;
        slot.kind = next;
        // Only the first turn since the last restore is kept; later turns must not overwrite the
        // colour to go back to.
        if (!slot.saved) {
            slot.savedColour = slot.colour;
            slot.saved = true;
        }
    }
    const bool right = (pressed & Controller::kPadRight) != 0;
    const bool left = (pressed & Controller::kPadLeft) != 0;
    const int t = right == left ? 0 : (right ? 1 : -1);
    if (t != 0 && !slot.saved) {
        slot.savedColour = slot.colour;
        slot.saved = true;
    }
    const int k = t + extraSteps + tickWheelSteps(navi);
    // Without steps the code still goes on when a colour is set, because that colour may have left
    // the formations since the last tick.
    if (k == 0 && slot.colour == kNone) return result;
    int counts[kColours] = {};
    formationCounts(navi, counts);
    int present[kColours];
    int size = 0;
    for (int c = 0; c < kColours; ++c) {
        if (counts[c] > 0) present[size++] = c;
    }
    // No Budl follows anyone: the colour is dropped, while the kind filter and the saved colour
    // stay. This also keeps modulo from dividing by zero.
    if (size == 0) {
        slot.colour = kNone;
        return result;
    }
    // A colour that is not in the list counts as index 0. With colour 2 gone, colours 0 and 1
    // present and no steps, the choice falls to colour 0.
    int at = 0;
    for (int i = 0; i < size; ++i) {
        if (present[i] == slot.colour) at = i;
    }
    const int next = present[modulo(at + k, size)];
    if (next != slot.colour) {
        slot.colour = next;
        if (std::getenv("BUDLET_WHEEL_TRACE") != nullptr) {
            std::fprintf(stderr, "[WHEEL] preferred colour -> %d (in squad=%d)\n", next, size);
            std::fflush(stderr);
        }
        // A new colour chosen by button clears the kind filter, since that kind may not exist in
        // the new colour.
        if (t != 0) {
            slot.kind = kNone;
            return true;
        }
    }
    return result;
}

// Without a captain only the kind of slot 1 counts, matching accepts, which skips the colour test
// in that case.
bool ColourWheel::isActive(const Navi* navi) {
    if (navi == nullptr) return slots[1].kind != kNone;
    const Slot& slot = slots[slotOf(navi)];
    return slot.colour != kNone || slot.kind != kNone;
}

bool ColourWheel::accepts(const Navi* navi, Budl& budl) {
    const Slot& slot = slots[navi != nullptr ? slotOf(navi) : 1];
    if (navi != nullptr && slot.colour != kNone && budl.colour != slot.colour) return false;
    if (slot.kind == kNone) return true;
    // These two tests mirror kindOf: a carrier never passes as its flower stage.
    if (slot.kind == kBombCarrier) return budl.heldObject != nullptr;
    return budl.heldObject == nullptr && budl.flowerStage == slot.kind;
}

void ColourWheel::throwMade(const Navi* navi) {
    Slot& slot = slots[slotOf(navi)];
    // With kinds selectable the choice outlives the throw, and the saved colour stays kept.
    if (!slot.saved || setting(naviHooks().p2Selection)) return;
    slot.saved = false;
    slot.colour = slot.savedColour;
    slot.kind = kNone;
}

// Words are grouped by field, not by slot: 0-1 colour, 2-3 kind, 4-5 saved, 6-7 saved colour.
// restoreState reads the same layout, so both must change together.
int ColourWheel::saveState(std::int32_t (&words)[kRecordWords]) {
    for (int s = 0; s < 2; ++s) {
        words[s] = slots[s].colour;
        words[2 + s] = slots[s].kind;
        words[4 + s] = slots[s].saved ? 1 : 0;
        words[6 + s] = slots[s].savedColour;
    }
    return kRecordWords;
}

void ColourWheel::restoreState(const std::int32_t (&words)[kRecordWords]) {
    for (int s = 0; s < 2; ++s) {
        slots[s].colour = words[s];
        slots[s].kind = words[2 + s];
        slots[s].saved = words[4 + s] != 0;
        slots[s].savedColour = words[6 + s];
    }
}

void Navi::selectWheelBudl() {
    ColourWheel::update(this, false);
    wheelBudl = nullptr;
    if (plate == nullptr) return;
    auto search = [&](bool filtered) {
        float best = kWheelRange;
        for (int i = plate->getFirst(); !plate->isDone(i); i = plate->getNext(i)) {
            auto* budl = static_cast<Budl*>(plate->get(i));
            if (budl == nullptr) continue;
            // A cheap grid test before the square root. It cannot drop a nearer Budl, as a
            // distance below best spans at most this many cells: 200 / 16 gives 12, plus 1 is 13.
            // The window shrinks as best does.
            const int cells = int(best / kGridCell) + 1;
            if (std::fabs(std::floor(budl->position.x / kGridCell) - std::floor(position.x / kGridCell)) >
                    float(cells) ||
                std::fabs(std::floor(budl->position.z / kGridCell) - std::floor(position.z / kGridCell)) >
                    float(cells)) {
                continue;
            }
            const float dx = budl->position.x - position.x;
            const float dz = budl->position.z - position.z;
            const float d = std::sqrt(dx * dx + dz * dz);
            // The strict comparison keeps the earlier of two Budlets at equal distance.
            if (d < best && budl->currentStateId() == BudlStateId::kNormal && budl->canBeSwapped() &&
                (!filtered || ColourWheel::accepts(this, *budl))) {
                wheelBudl = budl;
                best = d;
            }
        }
    };
    search(true);
    // With no filter set the first search already took any colour and kind, so a second would find
    // nothing new. With one set and no match, the nearest usable Budl is taken instead.
    if (wheelBudl != nullptr || !ColourWheel::isActive(this)) return;
    search(false);
}
