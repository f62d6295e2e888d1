#pragma once
// The stick-driven sound's input from several players: each player's latest stick, stamped with
// its tick; the strongest entry of the last two ticks drives the sound, so a player whose stick
// rests does not silence another's.
#include <cstdint>

namespace vaudio {

struct StickInputEntry {
    int x = 0;
    int y = 0;
    std::uint32_t tick = 0;
    bool stamped = false;
};

inline constexpr int kStickInputPlayers = 4;
inline constexpr int kStickInputLimit = 127;
inline constexpr std::uint32_t kStickInputTicks = 2;  // entries older than this no longer count

// Records the player's entry at the tick and passes the strongest recent entry to setStickInput.
void setPlayerStickInput(int player, int x, int y, std::uint32_t tick);
const StickInputEntry& playerStickInput(int player);
// The strongest entry stamped within the last two ticks before `tick`, or null.
const StickInputEntry* strongestStickInput(std::uint32_t tick);
void resetStickInputs();

}  // namespace vaudio
