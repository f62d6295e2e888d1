/*
 * Builds the progress record and resets it whole for a new game.
 */
#include "game/world/items/player_state.h"

PlayerState* playerState = nullptr;

PlayerState::PlayerState() {
    for (int i = 0; i < ResultFlags::kFlagCount; ++i) resultIndex[i] = static_cast<std::uint8_t>(i);
}

void PlayerState::initGame() { *this = PlayerState{}; }
