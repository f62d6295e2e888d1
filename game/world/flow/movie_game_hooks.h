#pragma once
// What the movie player and the cinematics reach of the running game: the game's movie interface,
// the stage, rumble, captains, the Onions and the game flow's movie flags and pause flag.
#include "game/screens/movie_hooks.h"

namespace ambrel::flow {

zen::MovieHooks movieGameHooks();

}  // namespace ambrel::flow
