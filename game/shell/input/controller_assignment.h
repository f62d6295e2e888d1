#pragma once
// Which open controller drives player 1 and player 2, and which player the keyboard and mouse
// drive: automatically (first come, first served; a button press on another controller makes it
// player 1's) or by the hand assignment of the controllers menu. Main thread only.
#include <SDL.h>

namespace ambrel::input {

enum SourceKind : int { kSourceNone = 0, kSourceKeyboard = 1, kSourceController = 2 };

struct ManualSlot {
    int kind = kSourceNone;
    SDL_JoystickID id = -1;
};

// Written by the settings overlay's controller page and the controllers menu, which then call
// assignControllers.
extern bool manualAssignment;
extern ManualSlot manualSlots[2];    // player 1, player 2
extern bool pendingReassignment[2];  // the slot's controller went away; the next free one takes it
// The keyboard player: 0 the keyboard and mouse drive player 1, 1 player 2.
extern int firstPlayerSourceFlag;

// Recomputes the players' controllers and the keyboard player.
void assignControllers();
// Manual assignment off, no pending slots, both slots empty, then assignControllers.
void resetControllerAssignment();
// A button press on a controller: without a manual assignment it becomes player 1's, and player 1's
// former controller player 2's.
void promoteController(SDL_JoystickID id);
// A controller went away: a manual slot that held it becomes empty and pending.
void releaseManualSlots(SDL_JoystickID id);
// Forgets the players' controllers (all controllers closed).
void clearPlayerControllers();

// Player 0's or 1's controller, or null.
SDL_GameController* playerController(int player);

}  // namespace ambrel::input
