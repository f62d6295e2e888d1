/*
 * Keeps the one shared hook table; installing another replaces every entry at once.
 */
#include "game/screens/screen_prompt_hooks.h"

namespace q2d {
namespace {

ScreenPromptHooks sHooks;

}  // namespace

void setScreenPromptHooks(const ScreenPromptHooks& hooks) { sHooks = hooks; }

const ScreenPromptHooks& screenPromptHooks() { return sHooks; }

}  // namespace q2d
