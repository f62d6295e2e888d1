#pragma once
// Two-captain play on one machine. The title, file select, custom-map menus and the command line
// record a pending choice; the game core commits it when a day starts, and game code asks the
// committed flags. Main thread only.
#include <cstdint>

namespace ambrel::coop {

// Captain ids: 0 Vellick, 1 Duffo, 2 the red, 3 the yellow and 4 the blue Budlet captain, 5 to 9
// further built-in characters, 10 to 54 installed characters.
constexpr int kCaptainIdLimit = 55;  // ids from here on are not captains and become 0

void setTwoPlayers(bool on);
bool twoPlayersChosen();
void setSecondCaptainPending(bool on);
bool secondCaptainPending();
// Returns whether the player setup was chosen again since it was last taken, and clears it.
bool takeSetupChanged();

// Day set-up: commits the pending choice; returns whether the day runs with two captains.
bool commitMode();
bool isTwoCaptainMode();
bool modeChosenForRun();  // two players were committed for this run's day
void clearCommitted();    // leaving the game

int captainOf(int player);  // 0 for an index other than 0 or 1
void setCaptainFirstPlayer(int id);
void setCaptainSecondPlayer(int id);
bool sameCaptainChosen();

struct Tint {
    std::uint8_t red, green, blue;
    friend bool operator==(const Tint&, const Tint&) = default;
};
// Colour of the second captain: told apart from the first when both chose the same captain.
Tint secondCaptainTint();

// Budlet colour index (0 blue, 1 red, 2 yellow) of a Budlet captain; -1 for other ids.
int budletColourOfCaptain(int id);
bool usesSmallBody(int id);
int modelColourOfCaptain(int id);
// HD model kind of a built-in character (ids 5 to 8 give 11 to 14); -1 otherwise.
int characterModelSlot(int id);

}  // namespace ambrel::coop

namespace ambrel::multi {

void resetMode();        // the second player has no captain of their own
void markModeChanged();  // the player setup was chosen again

}  // namespace ambrel::multi
