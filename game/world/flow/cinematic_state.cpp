#include "game/world/flow/cinematic_state.h"

#include "game/screens/movie_player.h"
#include "game/world/flow/game_flow.h"

bool cinematicPlaying() {
    const MoviePlayer* player = gameflow().moviePlayer;
    return player != nullptr && player->playing != 0;
}
