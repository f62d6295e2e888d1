/*
 * Answers questions about cut scenes from the game flow's movie player, giving a neutral value
 * when there is no player.
 */
#include "game/world/flow/cinematic_state.h"

#include "game/screens/cine_player.h"
#include "game/screens/movie_player.h"
#include "game/world/flow/game_flow.h"

bool cinematicPlaying() {
    const MoviePlayer* player = gameflow().moviePlayer;
    return player != nullptr && player->playing != 0;
}

std::uint32_t cinematicFlags() {
    const MoviePlayer* player = gameflow().moviePlayer;
    if (player == nullptr || player->playing == 0) return 0;
    // Entries without a cinematic are passed over; if no entry has one, the answer is 0 even while
    // playing.
    for (const CoreNode* n = player->playList.child; n != nullptr; n = n->next) {
        const zen::CinePlayer* cine = static_cast<const MovieInfo*>(n)->cine;
        if (cine != nullptr) return cine->flags;
    }
    return 0;
}

Vector3f cinematicFocus() {
    const MoviePlayer* player = gameflow().moviePlayer;
    return player != nullptr ? player->lastCamera.lookAt : Vector3f{};
}
