/*
 * Works out which open controller each player gets, and does so afresh on every assignControllers
 * call. Places are remembered as SDL instance ids, in the manual slots or in the automatic pair,
 * and looked up again in the open list each time. The player handles are borrowed from that list,
 * so a change to the slots, the mode or the list has to be followed by assignControllers.
 */
#include "game/shell/input/controller_assignment.h"

#include <cstdio>

#include "game/shell/input/input_devices.h"

namespace ambrel::input {

bool manualAssignment = false;
ManualSlot manualSlots[2] = {};
bool pendingReassignment[2] = {false, false};
int firstPlayerSourceFlag = 0;

namespace {

constexpr SDL_JoystickID kNoId = -1;

struct Assignment {
    SDL_JoystickID autoIds[2] = {kNoId, kNoId};  // player 1's and player 2's controller
    SDL_GameController* players[2] = {nullptr, nullptr};
};

Assignment& assignment() {
    static Assignment state;
    return state;
}

bool heldBySlot(SDL_JoystickID id) {
    for (const ManualSlot& slot : manualSlots) {
        if (slot.kind == kSourceController && slot.id == id) return true;
    }
    return false;
}

// Fills pending slots first, so that a slot filled here gets its handle in the same call. With
// controllers 3 and 5 open and 3 held by player 1's slot, a pending second slot takes 5; with only
// 3 open it stays pending for a later call.
void assignManually(Assignment& state) {
    const auto& controllers = openControllers();
    for (int s = 0; s < 2; ++s) {
        if (!pendingReassignment[s] || controllers.empty()) continue;
        for (const OpenController& entry : controllers) {
            if (heldBySlot(entry.id)) continue;
            pendingReassignment[s] = false;
            manualSlots[s] = {kSourceController, entry.id};
            std::printf("[PC Port] Controller (id %d) reassigned to P%d\n", static_cast<int>(entry.id), s + 1);
            break;
        }
    }
    for (int s = 0; s < 2; ++s) {
        if (manualSlots[s].kind == kSourceController) {
            state.players[s] = findController(manualSlots[s].id);
        } else if (manualSlots[s].kind == kSourceKeyboard) {
            firstPlayerSourceFlag = s;
        }
    }
}

// Closed controllers give up their place, but player 2's is not moved up: the gap goes to the next
// controller without a place.
void assignAutomatically(Assignment& state) {
    for (SDL_JoystickID& id : state.autoIds) {
        if (id != kNoId && findController(id) == nullptr) id = kNoId;
    }
    for (const OpenController& entry : openControllers()) {
        if (entry.id == state.autoIds[0] || entry.id == state.autoIds[1]) continue;
        if (state.autoIds[0] == kNoId) {
            state.autoIds[0] = entry.id;
        } else if (state.autoIds[1] == kNoId) {
            state.autoIds[1] = entry.id;
        }
    }
    for (int p = 0; p < 2; ++p) {
        state.players[p] = state.autoIds[p] == kNoId ? nullptr : findController(state.autoIds[p]);
    }
}

}  // namespace

void assignControllers() {
    Assignment& state = assignment();
    firstPlayerSourceFlag = 0;
    // A keyboard or empty manual slot sets no handle, so its player must start at null.
    state.players[0] = state.players[1] = nullptr;
    if (manualAssignment) {
        assignManually(state);
    } else {
        assignAutomatically(state);
    }
}

void resetControllerAssignment() {
    manualAssignment = false;
    pendingReassignment[0] = pendingReassignment[1] = false;
    manualSlots[0] = manualSlots[1] = ManualSlot{};
    assignControllers();
}

void promoteController(SDL_JoystickID id) {
    if (manualAssignment) return;
    Assignment& state = assignment();
    if (id == state.autoIds[0] || findController(id) == nullptr) return;
    // With 4 and 7 assigned, a press on 9 gives 9 and 4, and 7 loses its place.
    state.autoIds[1] = state.autoIds[0];
    state.autoIds[0] = id;
    assignControllers();
}

void releaseManualSlots(SDL_JoystickID id) {
    for (int s = 0; s < 2; ++s) {
        if (manualSlots[s].kind == kSourceController && manualSlots[s].id == id) {
            manualSlots[s] = ManualSlot{};
            pendingReassignment[s] = true;
        }
    }
}

// Drops only the handles, which dangle once the controllers are closed; the remembered ids are
// checked by the next assignment.
void clearPlayerControllers() {
    Assignment& state = assignment();
    state.players[0] = state.players[1] = nullptr;
}

SDL_GameController* playerController(int player) {
    return player == 0 || player == 1 ? assignment().players[player] : nullptr;
}

}  // namespace ambrel::input
