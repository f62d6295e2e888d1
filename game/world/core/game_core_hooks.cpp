/*
 * Holds the one shared hook table and reads settings through it, with fixed answers for null
 * entries.
 */
#include "game/world/core/game_core_hooks.h"

namespace {
GameCoreHooks gHooks;
constexpr int kDefaultBudlLimit = 100;  // the creature limit setting's default
}  // namespace

GameCoreHooks& gameCoreHooks() { return gHooks; }
// Overwrites the whole table, so a null entry clears an earlier hook.
void setGameCoreHooks(const GameCoreHooks& hooks) { gHooks = hooks; }

namespace gamecore {

int budlLimit() { return gHooks.budlLimit != nullptr ? gHooks.budlLimit() : kDefaultBudlLimit; }
int setting(int (*accessor)()) { return accessor != nullptr ? accessor() : 0; }

}  // namespace gamecore
