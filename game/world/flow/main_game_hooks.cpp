/*
 * Keeps one set of hooks, replaced whole and read by reference.
 */
#include "game/world/flow/main_game_hooks.h"

namespace ambrel {

namespace {
MainGameHooks gHooks;
}

const MainGameHooks& mainGameHooks() { return gHooks; }
void setMainGameHooks(const MainGameHooks& hooks) { gHooks = hooks; }

}  // namespace ambrel
