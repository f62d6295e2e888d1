/*
 * Holds the single hook table; a new one replaces it whole.
 */
#include "game/screens/movie_hooks.h"

namespace zen {

namespace {
MovieHooks gHooks;
}

void setMovieHooks(const MovieHooks& hooks) { gHooks = hooks; }
const MovieHooks& movieHooks() { return gHooks; }

}  // namespace zen
